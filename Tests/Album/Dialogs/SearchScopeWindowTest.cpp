// The search scope dialog in the real window: stored folders come up
// checked with everything below them, a missing one is told, clicks check
// and uncheck whole branches, OK needs a folder and collects the outermost
// ones. The dialog is saved as SearchScopeWindowTest.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>


#include "AlbumWindowSupport.h"
#include "ModalTestSupport.h"
#include "SMessageDlg.h"
#include "SearchScopeDlg.h"
#include "TempFolder.h"

namespace {
namespace fs = std::filesystem;

std::vector<std::string> g_said;
int Record(const wxString& text, int icon, int, bool)
{
    g_said.push_back(std::to_string(icon) + ":" + text.ToStdString());
    return MSGBOX_ID_OK;
}

// The rows as "name" or "name*" when drawn checked.
std::string Rows(CSTree& tree)
{
    std::string out;
    for (int i = 0; i < tree.GetRowCount(); ++i) {
        const CTreeNode* node = tree.GetRow(i).node;
        // Roots are named by their whole path.
        const wxString name = wxString(node->GetName()).BeforeLast('/').AfterLast('/');
        out += (i ? "|" : "") + (name.empty() ? wxString(node->GetName()) : name).ToStdString()
            + (CSCheckFolderTree::IsCheckedOrInChecked(node) ? "*" : "");
    }
    return out;
}

CFolderNode* NodeOf(CSTree& tree, const char* name)
{
    for (int i = 0; i < tree.GetRowCount(); ++i)
        if (wxString(tree.GetRow(i).node->GetName()) == name)
            return static_cast<CFolderNode*>(tree.GetRow(i).node);
    return nullptr;
}

// What the tree reports for a click on a node's row.
void Click(CSearchScopeDlg& dialog, CFolderNode* node)
{
    SpriteMesPtr mes(new SPRITE_MES);
    mes->code = SMES_TREE_SELECT;
    mes->lparam = int64_t(reinterpret_cast<intptr_t>(node));
    dialog.ProcessMessage(mes);
}

} // namespace

TEST(SearchScopeWindow, StoredFoldersClicksAndOk)
{
    AlbumFrame album;
    ASSERT_TRUE(album.created);
    album.Show();
    ASSERT_TRUE(PumpUntil([&] { return album.window->GetCanvasSize().x > 400; })) << "the window never took its size";

    TempFolder dir;
    const fs::path home = dir.Dir() / "home";
    const fs::path volumes = dir.Dir() / "volumes";
    for (const fs::path& p : {home / "Pictures" / "2024", home / "Pictures" / "2025", home / "Music",
                              volumes / "Photos" / "Raw"})
        fs::create_directories(p);
    const std::wstring homeRoot = home.wstring() + L"/";
    const std::wstring volumesRoot = volumes.wstring() + L"/";
    g_said.clear();

    std::string opened, expanded, afterClicks, afterUncheck;
    int refused = -1;
    CSearchScopeDlg dialog;
    dialog.SetRoots({homeRoot, volumesRoot});
    dialog.SetMessageBox(&Record);
    dialog.SetSearchFolders({homeRoot + L"Pictures", volumesRoot + L"Photos/", homeRoot + L"Gone"});
    ASSERT_TRUE(dialog.Create("IDD_DLG_DBFOLDER", wxRect()));
    ModalScript<CSearchScopeDlg> user([&](CSearchScopeDlg& d) {
        CSCheckFolderTree& tree = d.GetTree();
        opened = Rows(tree);
        for (const char* name : {"Pictures", "Photos"}) {
            CFolderNode* node = NodeOf(tree, name);
            node->m_bExpanded = true;
            d.OnFolderExpand(node);
        }
        expanded = Rows(tree);
        EXPECT_TRUE(SaveComposed(d, "SearchScopeWindowTest.png"));
        // A folder inside a checked one stays checked; Music gets checked.
        Click(d, NodeOf(tree, "2024"));
        Click(d, NodeOf(tree, "Music"));
        afterClicks = Rows(tree);
        // Unchecking the outer folders unchecks all below them.
        for (const char* name : {"Pictures", "Photos", "Music"})
            Click(d, NodeOf(tree, name));
        afterUncheck = Rows(tree);
        refused = d.OnOK() ? 1 : 0;
        Click(d, NodeOf(tree, "Pictures"));
        Click(d, NodeOf(tree, "Raw"));
        d.OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());

    EXPECT_EQ(opened, "home|Music|Pictures*|volumes|Photos*");
    EXPECT_EQ(expanded, "home|Music|Pictures*|2024*|2025*|volumes|Photos*|Raw*");
    EXPECT_EQ(afterClicks, "home|Music*|Pictures*|2024*|2025*|volumes|Photos*|Raw*");
    EXPECT_EQ(afterUncheck, "home|Music|Pictures|2024|2025|volumes|Photos|Raw");
    EXPECT_EQ(refused, 0);
    ASSERT_EQ(g_said.size(), 3u);
    EXPECT_EQ(g_said[0].rfind("3:The folder " + fs::path(homeRoot + L"Gone").string() + " no longer exists", 0), 0u)
        << g_said[0];
    EXPECT_EQ(g_said[1], "3:Check at least one folder.");
    EXPECT_EQ(g_said[2].rfind("0:", 0), 0u);
    EXPECT_EQ(dialog.GetSearchFolders(),
              (std::vector<std::wstring>{homeRoot + L"Pictures/", volumesRoot + L"Photos/Raw/"}));
}
