/*
 * Runs the folder tree's static functions, its nodes and the drop move against real folders made
 * on disk. The fixture makes the folders anew for each test; a test then fills the shared top node
 * by InitRootFolder, often through ListRoot, before it may ask for a child by index. Listing goes
 * down only as deep as asked, so tests call SearchNode or LookIntoNode to go further and compare
 * counts, icons, marks and paths. Node pointers held across a second listing or a refresh show
 * which nodes were kept. Later tests change the disk between two calls to see what the tree or the
 * move makes of it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/utils.h>

#include "DroppedFiles.h"
#include "FolderNode.h"
#include "FileBytes.h"
#include "FolderTree.h"
#include "QuorinImageList.h"
#include "SCheckFolderTree.h"
#include "SFolderTag.h"
#include "TempFolder.h"
#include "WxBaseEnvironment.h"

namespace {
::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

namespace fs = std::filesystem;

// The default content is one byte, which is no real picture. Files written this way are still
// counted as pictures, so the tests rest on file names and not on content.
void Touch(const fs::path& p, const std::string& bytes = "x")
{
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the next listing or read.
    std::ofstream(p, std::ios::binary) << bytes;
}

// An index past the end throws from at() and fails the test instead of reading beyond the
// children. The cast relies on the tree holding nothing but CFolderNode objects.
CFolderNode* Child(CFolderNode* node, size_t i) { return static_cast<CFolderNode*>(node->m_childs.at(i)); }

// Gives the shown names, which may be cut, in the order the tree keeps them; comparing the whole
// vector checks order and completeness at once.
std::vector<std::wstring> ChildNames(const CFolderNode* node)
{
    std::vector<std::wstring> out;
    for (const CTreeNode* c : node->m_childs)
        out.push_back(c->GetName());
    return out;
}

// An icon strip of eight cells, told apart by their addresses.
struct Strip {
    // The images stay blank, since only their pointers are compared. Eight cells must cover the
    // icon indexes the tree uses.
    Strip()
    {
        for (int i = 0; i < 8; ++i)
            list.m_images.push_back(new CQuorinImage8);
    }
    CQuorinImageList list;
};

// photos/ with folders of 5, 42 and 150 pictures, one of text files only,
// an empty one, a hidden one, a link to a folder, a link to a picture, and a
// folder with a 200-character name.
class FolderTreeTest : public ::testing::Test {
protected:
    // The counts depend on the mixed extensions: five gets p0.PNG, p1.jpg, p2.PNG, p3.jpg and
    // p4.PNG, and reaches 5 only if upper and lower case both count. p1.jpg is also the target of
    // the picture link and the clashing name in the drop test.
    void SetUp() override
    {
        root = dir.Dir() / "photos";
        for (const auto& [name, count] : std::vector<std::pair<std::string, int>>{{"five", 5}, {"Forty", 42}, {"many", 150}})
            for (int i = 0; i < count; ++i)
                Touch(root / name / ("p" + std::to_string(i) + (i % 2 ? ".jpg" : ".PNG")));
        Touch(root / "texts" / "a.txt");
        Touch(root / "texts" / "b.doc");
        fs::create_directories(root / "empty");
        Touch(root / ".hidden" / "h.jpg");
        fs::create_directory_symlink(root / "five", root / "link");
        fs::create_symlink(root / "five" / "p1.jpg", root / "linked.jpg");
        Touch(root / "top.jpg");
        longName = std::string(200, 'L');
        Touch(root / longName / "deep" / "x.jpg");
    }
    // A root node of the test's folder, listed depth levels.
    CFolderNode* ListRoot(int depth)
    {
        // InitRootFolder already lists each root one level, and SearchNode lists this one again to
        // the wanted depth. The second listing has to replace the children, or every name would
        // come twice.
        CFolderTree::InitRootFolder(&top, &strip.list, {root.wstring() + L"/"});
        CFolderNode* r = Child(&top, 0);
        CFolderTree::SearchNode(r, depth, &strip.list);
        return r;
    }

    TempFolder dir;
    fs::path root;
    std::string longName;
    CFolderNode top;
    Strip strip;
};
} // namespace

TEST_F(FolderTreeTest, ListingCountsPicturesAndLeavesOutHiddenEntriesAndLinks)
{
    CFolderNode* r = ListRoot(1);
    // A 200-character name is shown as 125 characters and two dots, 127 in all.
    const std::wstring longShown = std::wstring(125, L'L') + L"..";
    // The order ignores case: by character code Forty and the long name would come before empty.
    // The tests below use these positions, such as 1 for five and 3 for the long name, so a new
    // folder in SetUp may shift them.
    EXPECT_EQ(ChildNames(r), (std::vector<std::wstring>{L"empty", L"five", L"Forty", longShown, L"many", L"texts"}));
    EXPECT_EQ(r->m_nPictureCount, 1) << "top.jpg; the linked picture is not counted";
    EXPECT_EQ(r->m_pIcon, strip.list.m_images[CFolderTree::kIconPictures]);
    EXPECT_TRUE(r->m_bListed);
    // Index 3, the long name, is left out here and looked at on its own below.
    const struct {
        size_t index;
        int count;
        int icon;
    } want[] = {{0, 0, CFolderTree::kIconFolder}, {1, 5, CFolderTree::kIconPictures}, {2, 42, CFolderTree::kIconPictures},
                {4, 150, CFolderTree::kIconPictures}, {5, 0, CFolderTree::kIconFolder}};
    int checked = 0;
    for (const auto& w : want) {
        SCOPED_TRACE(w.index);
        CFolderNode* c = Child(r, w.index);
        EXPECT_EQ(c->m_nKind, CFolderNode::kKindFolder);
        EXPECT_EQ(c->m_nPictureCount, 0) << "depth 1 makes children without listing them";
        EXPECT_FALSE(c->m_bListed);
        EXPECT_EQ(c->m_pParent, r);
        // Count and icon are filled in only when the folder itself is listed, so the same node
        // goes from 0 to its real count here.
        CFolderTree::SearchNode(c, 1, &strip.list);
        EXPECT_EQ(c->m_nPictureCount, w.count);
        EXPECT_EQ(c->m_pIcon, strip.list.m_images[size_t(w.icon)]);
        ++checked;
    }
    EXPECT_EQ(checked, 5);

    // The long name is shown cut; its path keeps the whole name.
    CFolderNode* longNode = Child(r, 3);
    EXPECT_EQ(longNode->GetPath(), root.wstring() + L"/" + std::wstring(200, L'L') + L"/");
    CFolderTree::SearchNode(longNode, 2, &strip.list);
    ASSERT_EQ(ChildNames(longNode), std::vector<std::wstring>{L"deep"});
    EXPECT_EQ(Child(longNode, 0)->m_nPictureCount, 1);
    EXPECT_TRUE(Child(longNode, 0)->m_bListed) << "depth 2 lists the children too";

    // A folder that has gone keeps no children and no count.
    fs::remove_all(root / "five");
    // The parent was not listed again, so its node for the removed folder is still there to be
    // asked.
    CFolderNode* five = Child(r, 1);
    CFolderTree::SearchNode(five, 1, &strip.list);
    EXPECT_TRUE(five->m_childs.empty());
    EXPECT_EQ(five->m_nPictureCount, 0);
    EXPECT_EQ(five->m_pIcon, strip.list.m_images[CFolderTree::kIconFolder]);
}

TEST_F(FolderTreeTest, RootsStandAloneAndTheHomeFolderComesFirst)
{
    CFolderTree::InitRootFolder(&top, nullptr, {root.wstring() + L"/", (root / "many").wstring() + L"/"});
    ASSERT_EQ(top.m_childs.size(), 2u);
    CFolderNode* second = Child(&top, 1);
    // A root is held in top's children but has no parent, so a walk up through m_pParent ends at
    // the root and never meets top.
    EXPECT_EQ(second->m_pParent, nullptr);
    EXPECT_EQ(second->GetPath(), (root / "many").wstring() + L"/");
    EXPECT_STREQ(second->GetName(), second->GetPath().c_str());
    EXPECT_EQ(second->m_nPictureCount, 150);
    EXPECT_EQ(Child(&top, 0)->m_childs.size(), 6u);
    EXPECT_EQ(Child(&top, 0)->m_pIcon, nullptr) << "no strip, no icons";

    const auto& roots = CFolderTree::GetRootFolders();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots[0], wxGetHomeDir().ToStdWstring() + L"/");
    int checked = 0;
    for (const std::wstring& r : roots) {
        EXPECT_EQ(r.back(), L'/');
        ++checked;
    }
    EXPECT_EQ(checked, int(roots.size()));
}

// Between two refreshes one mount root appears (with a volume in it) and
// another goes away: the roots follow the disk, while the home folder's node,
// and what was listed and expanded under it, stays as it was.
TEST_F(FolderTreeTest, RefreshFollowsMountRootsThatComeAndGo)
{
    const std::wstring home = root.wstring() + L"/";
    // At first media holds a folder, run is missing and mnt is empty. A missing mount root is left
    // out, while an empty one is kept.
    const fs::path media = dir.Dir() / "media", run = dir.Dir() / "run-media", mnt = dir.Dir() / "mnt";
    fs::create_directories(media / "CARD");
    fs::create_directories(mnt);
    const std::vector<std::wstring> mountRoots = {media.wstring() + L"/", run.wstring() + L"/", mnt.wstring() + L"/"};

    CFolderTree::InitRootFolder(&top, &strip.list, CFolderTree::GetRootFolders(home, mountRoots));
    auto rootPaths = [this] {
        std::vector<std::wstring> paths;
        for (size_t i = 0; i < top.m_childs.size(); ++i)
            paths.push_back(Child(&top, i)->GetPath());
        return paths;
    };
    ASSERT_EQ(rootPaths(), (std::vector<std::wstring>{home, mountRoots[0], mountRoots[2]}));
    EXPECT_EQ(ChildNames(Child(&top, 1)), std::vector<std::wstring>{L"CARD"});
    CFolderNode* homeNode = Child(&top, 0);
    // The path goes below the home root, and the node is kept to be compared after the refresh.
    CFolderNode* many = static_cast<CFolderNode*>(CFolderTree::LookIntoNode(&top, home + L"many/", &strip.list));
    ASSERT_NE(many, nullptr);
    homeNode->m_bExpanded = true;

    fs::remove_all(media);
    fs::create_directories(run / "USB STICK");
    // mnt stays a root but gains a folder, so the refresh has to list it again, unlike the home
    // folder.
    fs::create_directories(mnt / "backup");
    CFolderTree::RefreshRoots(&top, &strip.list, CFolderTree::GetRootFolders(home, mountRoots));
    EXPECT_EQ(rootPaths(), (std::vector<std::wstring>{home, mountRoots[1], mountRoots[2]}));
    // Comparing pointers shows that the node itself was kept; an equal path alone would also fit a
    // rebuilt one.
    EXPECT_EQ(Child(&top, 0), homeNode);
    EXPECT_TRUE(homeNode->m_bExpanded);
    EXPECT_EQ(CFolderTree::LookIntoNode(&top, home + L"many", &strip.list), many) << "the home branch was not relisted";
    EXPECT_EQ(ChildNames(Child(&top, 1)), std::vector<std::wstring>{L"USB STICK"});
    EXPECT_EQ(ChildNames(Child(&top, 2)), std::vector<std::wstring>{L"backup"});
    EXPECT_EQ(Child(&top, 1)->m_pParent, nullptr);
    EXPECT_EQ(Child(&top, 1)->m_pIcon, strip.list.m_images[CFolderTree::kIconFolder]);

    // Another first root: the whole tree is built again.
    CFolderTree::RefreshRoots(&top, &strip.list, CFolderTree::GetRootFolders(mountRoots[2], {home}));
    // homeNode and many belong to the tree from before this rebuild and are not used past it.
    EXPECT_EQ(rootPaths(), (std::vector<std::wstring>{mountRoots[2], home}));
}

TEST_F(FolderTreeTest, PathsResolveWithOrWithoutTheFinalSlash)
{
    // Pic and Pictures share a prefix: neither is taken for the other.
    fs::create_directories(root / "Pictures" / "2019");
    fs::create_directories(root / "Pic" / "a" / "b");
    // Only the first level is listed here, so finding Pic/a/b makes LookIntoNode list Pic and then
    // a on its way down.
    ListRoot(1);
    const std::wstring base = root.wstring();
    struct Case {
        std::wstring text;
        std::wstring want; // the node's path, empty for none
    } cases[] = {
        {base + L"/Pic", base + L"/Pic/"},
        {base + L"/Pic/", base + L"/Pic/"},
        {base + L"/Pictures", base + L"/Pictures/"},
        {base + L"/Pic/a/b", base + L"/Pic/a/b/"},
        {base + L"/Pictures/2019/", base + L"/Pictures/2019/"},
        {base, base + L"/"},
        {base + L"/Pi", L""},
        {base + L"/Pic/zz", L""},
        {L"/elsewhere/x", L""},
    };
    int checked = 0;
    for (const Case& c : cases) {
        // A path must match whole folder names: /Pi is the start of Pic and of Pictures, yet gives
        // null, as does a path with a missing last folder or one outside the roots.
        CFolderNode* n = CFolderTree::LookIntoNode(&top, c.text, &strip.list);
        if (c.want.empty()) {
            EXPECT_EQ(n, nullptr) << std::string(wxString(c.text).utf8_str());
        } else {
            ASSERT_NE(n, nullptr) << std::string(wxString(c.text).utf8_str());
            EXPECT_EQ(n->GetPath(), c.want);
        }
        ++checked;
    }
    EXPECT_EQ(checked, int(std::size(cases)));
    // The found node is listed, so that its own marks are right.
    CFolderNode* a = CFolderTree::LookIntoNode(&top, base + L"/Pic/a", &strip.list);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ChildNames(a), std::vector<std::wstring>{L"b"});
}

TEST_F(FolderTreeTest, CheckingReachesDescendantsAlsoThoseListedLater)
{
    CFolderNode* r = ListRoot(1);
    // Only the first level exists now. The folder below the long name is made by the later listing
    // and has to take the mark from its parent.
    r->Check(true);
    EXPECT_TRUE(Child(r, 0)->m_bChecked);
    CFolderNode* longNode = Child(r, 3);
    CFolderTree::SearchNode(longNode, 1, &strip.list);
    ASSERT_EQ(longNode->m_childs.size(), 1u);
    EXPECT_TRUE(Child(longNode, 0)->m_bChecked);
    r->Check(false);
    EXPECT_FALSE(Child(longNode, 0)->m_bChecked);

    // Freed nodes lose kind, listing and piece.
    r->Free();
    // Free empties the node but leaves the object itself, so r can still be read. longNode hung
    // below it and is not used again.
    EXPECT_EQ(r->m_nKind, 0);
    EXPECT_FALSE(r->m_bListed);
    EXPECT_TRUE(r->m_strPathPiece.empty());
    EXPECT_TRUE(r->m_childs.empty());
}

TEST_F(FolderTreeTest, DroppedPicturesMoveButNeverReplaceAFile)
{
    // The drop folder lies beside photos, not in it.
    const fs::path drop = dir.Dir() / "drop";
    Touch(drop / "new.jpg", "new picture");
    Touch(drop / "notes.txt", "text");
    Touch(drop / "p1.jpg", "same name as a picture in five");
    const std::string kept = ReadFileBytes(root / "five" / "p1.jpg");
    const int moved = CDroppedFiles::MoveIntoFolder(
        (root / "five").wstring(), {(drop / "new.jpg").wstring(), (drop / "notes.txt").wstring(),
                                    (drop / "p1.jpg").wstring()});
    // Of three files only new.jpg moves: notes.txt is no picture and p1.jpg meets a file of the
    // same name. The result counts the files moved, not those offered.
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(ReadFileBytes(root / "five" / "new.jpg"), "new picture");
    EXPECT_FALSE(fs::exists(drop / "new.jpg"));
    EXPECT_TRUE(fs::exists(drop / "notes.txt"));
    EXPECT_FALSE(fs::exists(root / "five" / "notes.txt"));
    EXPECT_EQ(ReadFileBytes(root / "five" / "p1.jpg"), kept) << "the folder's own file stays";
    EXPECT_EQ(ReadFileBytes(drop / "p1.jpg"), "same name as a picture in five") << "the dropped one stays too";

    // Nor is a link of the picture's name replaced, even one leading nowhere.
    fs::create_symlink(drop / "nowhere", root / "five" / "dangling.jpg");
    Touch(drop / "dangling.jpg", "dropped");
    // The link's target was never made, so a check that follows links would call the name free.
    // The target folder is given with its final slash here and without it above.
    EXPECT_EQ(CDroppedFiles::MoveIntoFolder((root / "five").wstring() + L"/", {(drop / "dangling.jpg").wstring()}), 0);
    EXPECT_TRUE(fs::is_symlink(root / "five" / "dangling.jpg"));
    EXPECT_EQ(ReadFileBytes(drop / "dangling.jpg"), "dropped");
}

TEST_F(FolderTreeTest, BreadcrumbNamesAndInheritedChecks)
{
    CFolderNode* r = ListRoot(1);
    CSFolderTag tag;
    CFolderNode slash;
    slash.m_strPathPiece = L"/";
    CFolderNode backslash;
    backslash.m_strPathPiece = L"name\\";
    CFolderNode mounts;
    mounts.m_strPathPiece = L"/media/ann/";
    // The name is the node's own piece without a final slash or backslash, except that a lone
    // slash stays. Slashes inside a root's piece remain, as in /media/ann. The long name is cut at
    // 127 characters with no dots, unlike the tree's own shown name.
    struct Case {
        CTreeNode* node;
        std::wstring want;
    } cases[] = {
        {r, root.wstring()},
        {Child(r, 1), L"five"},
        {Child(r, 3), std::wstring(127, L'L')},
        {&slash, L"/"},
        {&backslash, L"name"},
        {&mounts, L"/media/ann"},
    };
    int checked = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(tag.GetNodeName(c.node), c.want);
        ++checked;
    }
    EXPECT_EQ(checked, 6);

    // The flag is set directly and not through Check, so no other node is marked and the answers
    // below come from looking at the node and its ancestors.
    Child(r, 1)->m_bChecked = true;
    CFolderTree::SearchNode(Child(r, 3), 2, &strip.list);
    EXPECT_TRUE(CSCheckFolderTree::IsCheckedOrInChecked(Child(r, 1)));
    // A checked sibling does not count, only the node itself or a folder above it.
    EXPECT_FALSE(CSCheckFolderTree::IsCheckedOrInChecked(Child(r, 3)));
    EXPECT_FALSE(CSCheckFolderTree::IsCheckedOrInChecked(Child(Child(r, 3), 0)));
    r->m_bChecked = true;
    // The mark is two levels up: neither deep nor the long folder is checked, but the root above
    // them is.
    EXPECT_TRUE(CSCheckFolderTree::IsCheckedOrInChecked(Child(Child(r, 3), 0)));
}
