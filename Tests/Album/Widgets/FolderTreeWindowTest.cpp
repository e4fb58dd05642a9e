// The folder tree widgets on the real resources: picture counts over the
// folder icons ("+" from 100 on), drops of pictures onto a row, the check-box
// tree. The drawn trees are saved as FolderTreeWindowTest.png and
// CheckFolderTreeWindowTest.png in the working folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <wx/image.h>

#include "FolderNode.h"
#include "FolderTree.h"
#include "GuiTestEnvironment.h"
#include "QuorinImageList.h"
#include "RenderTestSupport.h"
#include "SCheckFolderTree.h"
#include "SFolderTree.h"
#include "TempFolder.h"

namespace {
namespace fs = std::filesystem;

// Writes a one-byte file and creates its missing parent folders first, since opening the stream
// would not create them. The pictures in these tests are thus picture files by name alone.
void Touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << "x";
}

// Pixels of a row's icon area that carry the count's colour.
int CountPixels(const CQuorinImage8& canvas, const TREE_ITEM_FLAT& row, int rowTop)
{
    // The count is found by colour: a window of 7 rows by 12 columns is scanned, so the result
    // lies between 0 and 84. A pixel counts when red, green and blue are each less than 40 away
    // from the skin's count colour, which also takes in slightly blended digit edges.
    const CPixel8 want = g_App.m_Skin.GetColor(CSFolderTree::kCountColour);
    int n = 0;
    for (int y = rowTop + CSFolderTree::kDigitsTop; y < rowTop + CSFolderTree::kDigitsTop + 7; ++y)
        for (int x = row.iconX + 2; x < row.iconX + 14; ++x) {
            const CPixel8 p = canvas.GetRow(unsigned(y))[x];
            n += std::abs(p.r - want.r) < 40 && std::abs(p.g - want.g) < 40 && std::abs(p.b - want.b) < 40;
        }
    return n;
}

// Copies the canvas pixel by pixel into a wxImage without its alpha and returns whether the file
// could be written.
bool SaveCanvas(const CQuorinImage8& canvas, const char* file)
{
    // wxImage writes PNG only through a registered handler. The lookup keeps a second call from
    // registering another one, and wxImage owns the handler from then on, so it is not deleted
    // here.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(int(canvas.m_nWidth), int(canvas.m_nHeight));
    for (unsigned y = 0; y < canvas.m_nHeight; ++y)
        for (unsigned x = 0; x < canvas.m_nWidth; ++x) {
            const CPixel8 p = canvas.GetRow(y)[x];
            image.SetRGB(int(x), int(y), p.r, p.g, p.b);
        }
    return image.SaveFile(file, wxBITMAP_TYPE_PNG);
}
} // namespace

TEST(FolderTreeWindow, CountsOverTheIconsAndDropsIntoTheRowsFolder)
{
    EXPECT_EQ(CSFolderTree::CountText(0), L"");
    EXPECT_EQ(CSFolderTree::CountText(5), L"5");
    EXPECT_EQ(CSFolderTree::CountText(42), L"42");
    EXPECT_EQ(CSFolderTree::CountText(99), L"99");
    EXPECT_EQ(CSFolderTree::CountText(150), L"+");

    TempFolder dir;
    const fs::path root = dir.Dir() / "photos";
    // The names begin with a to e because the row numbers used below rely on that order. The
    // counts cover one digit, two digits and the plus sign.
    for (const auto& [name, count] : std::vector<std::pair<std::string, int>>{{"a-five", 5}, {"b-forty-two", 42}, {"c-many", 150}})
        for (int i = 0; i < count; ++i)
            Touch(root / name / ("p" + std::to_string(i) + ".jpg"));
    Touch(root / "d-texts" / "a.txt");
    fs::create_directories(root / "e-empty");

    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(400, 300)));
    CSFolderTree tree;
    ASSERT_TRUE(CreateChild(owner, tree, 3));
    tree.MoveSprite(0, 0, 300, 200);
    CQuorinImageList strip;
    ASSERT_TRUE(strip.Create(CBasicImageResource::GetSkinPath("foldertree.png").wc_str(), 16));
    // Stops the test here if the strip was cut differently, because the next line indexes into it.
    ASSERT_EQ(strip.m_images.size(), 8u);
    tree.SetExpanIcon(strip.m_images[CFolderTree::kIconExpanded], strip.m_images[CFolderTree::kIconCollapsed]);

    CFolderNode top;
    CFolderTree::InitRootFolder(&top, &strip, {root.wstring() + L"/"});
    // The node made by the caller is not a row itself. Its first child stands for "photos" and
    // already has the subfolders as children, which the loop then searches one by one.
    auto* rootNode = static_cast<CFolderNode*>(top.m_childs.at(0));
    for (CTreeNode* c : rootNode->m_childs)
        CFolderTree::SearchNode(static_cast<CFolderNode*>(c), 1, &strip);
    // Has to be set before UpdateTable so that the subfolders become rows: "photos" and its five
    // subfolders make 6.
    rootNode->m_bExpanded = true;
    tree.SetRoot(&top);
    tree.UpdateTable();
    ASSERT_EQ(tree.GetRowCount(), 6);
    // Draws into m_canvas, which both the saved picture and the pixel counts below read.
    tree.OnRender(1);
    EXPECT_TRUE(SaveCanvas(tree.m_canvas, "FolderTreeWindowTest.png"));

    // Rows 1 to 3 carry counts; the text folder and the empty one none.
    const bool shows[6] = {false, true, true, true, false, false};
    int checked = 0;
    // Starts at 1 because row 0 is "photos" itself.
    for (int row = 1; row < 6; ++row) {
        SCOPED_TRACE(row);
        const TREE_ITEM_FLAT item = tree.GetRow(row);
        ASSERT_TRUE(item.hasIcon);
        const int pixels = CountPixels(tree.m_canvas, item, tree.GetItemYPos(row));
        EXPECT_EQ(pixels > 0, shows[row]) << pixels;
        ++checked;
    }
    EXPECT_EQ(checked, 5);

    // A picture and a text file dropped on "e-empty": the picture only moves.
    Touch(dir.Dir() / "in" / "new.jpg");
    Touch(dir.Dir() / "in" / "note.txt");
    wxArrayString files;
    files.Add(wxString((dir.Dir() / "in" / "new.jpg").string()));
    files.Add(wxString((dir.Dir() / "in" / "note.txt").string()));
    // Five pixels below the top of row 5, so the point lies inside the row of "e-empty".
    const wxPoint onEmpty(80, tree.GetItemYPos(5) + 5);
    tree.OnDragOver(onEmpty);
    EXPECT_EQ(tree.m_nHover.load(), 5);
    // True means that something was taken, not that the whole list was: the text file stays where
    // it is.
    EXPECT_TRUE(tree.OnDropFile(onEmpty, files));
    EXPECT_TRUE(fs::exists(root / "e-empty" / "new.jpg"));
    EXPECT_TRUE(fs::exists(dir.Dir() / "in" / "note.txt"));
    EXPECT_FALSE(fs::exists(root / "e-empty" / "note.txt"));
    // Below the rows nothing is taken.
    EXPECT_FALSE(tree.OnDropFile(wxPoint(80, 190), files));
    // Freed while the nodes and the strip still exist. Both are declared after the tree, so at the
    // end of the scope they are destroyed before it.
    tree.Free(true);
}

// The check-box tree: a chosen folder and everything under it show checked
// boxes; clicking the selected row reports it again, without a click wave.
TEST(FolderTreeWindow, CheckTreeShowsChosenFoldersAndReportsEveryClick)
{
    TempFolder dir;
    const fs::path root = dir.Dir() / "photos";
    for (const char* name : {"a/inner", "b", "c"})
        fs::create_directories(root / name);

    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(400, 300)));
    CSCheckFolderTree tree;
    ASSERT_TRUE(CreateChild(owner, tree, 4));
    tree.MoveSprite(0, 0, 300, 200);
    CQuorinImageList boxes;
    ASSERT_TRUE(boxes.Create(CBasicImageResource::GetResourcePath("checkbox.png").wc_str(), 20));

    CFolderNode top;
    // No image list is given here, yet the rows must have an icon after drawing: the check-box
    // pictures come from the tree.
    CFolderTree::InitRootFolder(&top, nullptr, {root.wstring() + L"/"});
    auto* rootNode = static_cast<CFolderNode*>(top.m_childs.at(0));
    auto* a = static_cast<CFolderNode*>(rootNode->m_childs.at(0));
    CFolderTree::SearchNode(a, 1, nullptr);
    rootNode->m_bExpanded = true;
    // Both levels must be open for "inner" to get a row of its own.
    a->m_bExpanded = true;
    a->Check(true);
    tree.SetRoot(&top);
    tree.UpdateTable();
    ASSERT_EQ(tree.GetRowCount(), 5); // photos, a, inner, b, c
    tree.OnRender(1);
    EXPECT_TRUE(SaveCanvas(tree.m_canvas, "CheckFolderTreeWindowTest.png"));
    // Only "a" was checked. "inner" follows its parent, while "photos" above it stays unchecked.
    const bool checked[5] = {false, true, true, false, false};
    int rows = 0;
    for (int row = 0; row < 5; ++row) {
        const CTreeNode* node = tree.GetRow(row).node;
        ASSERT_NE(node->m_pIcon, nullptr) << row;
        // The same picture as the strip's cell for that state.
        const CQuorinImage8* want = boxes.m_images[checked[row] ? CSCheckFolderTree::kChecked
                                                                : CSCheckFolderTree::kUnchecked];
        EXPECT_EQ(node->m_pIcon->m_nWidth, want->m_nWidth) << row;
        // Compares four bytes a pixel, so a picture that differs in any channel fails.
        EXPECT_EQ(std::memcmp(node->m_pIcon->GetBuffer(), want->GetBuffer(), size_t(want->m_nWidth) * want->m_nHeight * 4), 0)
            << row;
        ++rows;
    }
    EXPECT_EQ(rows, 5);

    // Two clicks on the same row: two selection reports, no click wave.
    wxMouseEvent mouse;
    const wxPoint onB(80, tree.GetItemYPos(3) + 5);
    // Taken before the clicks, since a click wave would show up as one more sprite in the window.
    const size_t sprites = window.m_sprites.size();
    // Delivers and discards what the setup has posted, so that the reports counted below come from
    // the clicks alone.
    DeliverAll(host, window);
    TakeReceived(owner);
    int reports = 0;
    for (int click = 0; click < 2; ++click) {
        tree.OnMouseMove(onB, mouse);
        tree.OnLButtonDown(onB, mouse);
        tree.OnLButtonUp(onB, mouse);
        // The reports are posted, not called directly, so they must be delivered before the
        // owner's record is read.
        DeliverAll(host, window);
        reports += int(TakeReceived(owner, SMES_TREE_SELECT).size());
    }
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(window.m_sprites.size(), sprites);
    tree.Free(true);
}
