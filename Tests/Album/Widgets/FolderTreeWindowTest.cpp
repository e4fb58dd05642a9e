// The folder tree widget on the real resources: picture counts over the
// folder icons ("+" from 100 on), drops of pictures onto a row. The drawn
// tree is saved as FolderTreeWindowTest.png in the working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <wx/image.h>

#include "FolderNode.h"
#include "FolderTree.h"
#include "GuiTestEnvironment.h"
#include "QuorinImageList.h"
#include "RenderTestSupport.h"
#include "SFolderTree.h"
#include "TempFolder.h"

namespace {
namespace fs = std::filesystem;

void Touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << "x";
}

// Pixels of a row's icon area that carry the count's colour.
int CountPixels(const CQuorinImage8& canvas, const TREE_ITEM_FLAT& row, int rowTop)
{
    const CPixel8 want = g_App.m_Skin.GetColor(CSFolderTree::kCountColour);
    int n = 0;
    for (int y = rowTop + CSFolderTree::kDigitsTop; y < rowTop + CSFolderTree::kDigitsTop + 7; ++y)
        for (int x = row.iconX + 2; x < row.iconX + 14; ++x) {
            const CPixel8 p = canvas.GetRow(unsigned(y))[x];
            n += std::abs(p.r - want.r) < 40 && std::abs(p.g - want.g) < 40 && std::abs(p.b - want.b) < 40;
        }
    return n;
}

bool SaveCanvas(const CQuorinImage8& canvas, const char* file)
{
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
    ASSERT_EQ(strip.m_images.size(), 8u);
    tree.SetExpanIcon(strip.m_images[CFolderTree::kIconExpanded], strip.m_images[CFolderTree::kIconCollapsed]);

    CFolderNode top;
    CFolderTree::InitRootFolder(&top, &strip, {root.wstring() + L"/"});
    auto* rootNode = static_cast<CFolderNode*>(top.m_childs.at(0));
    for (CTreeNode* c : rootNode->m_childs)
        CFolderTree::SearchNode(static_cast<CFolderNode*>(c), 1, &strip);
    rootNode->m_bExpanded = true;
    tree.SetRoot(&top);
    tree.UpdateTable();
    ASSERT_EQ(tree.GetRowCount(), 6);
    tree.OnRender(1);
    EXPECT_TRUE(SaveCanvas(tree.m_canvas, "FolderTreeWindowTest.png"));

    // Rows 1 to 3 carry counts; the text folder and the empty one none.
    const bool shows[6] = {false, true, true, true, false, false};
    int checked = 0;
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
    const wxPoint onEmpty(80, tree.GetItemYPos(5) + 5);
    tree.OnDragOver(onEmpty);
    EXPECT_EQ(tree.m_nHover.load(), 5);
    EXPECT_TRUE(tree.OnDropFile(onEmpty, files));
    EXPECT_TRUE(fs::exists(root / "e-empty" / "new.jpg"));
    EXPECT_TRUE(fs::exists(dir.Dir() / "in" / "note.txt"));
    EXPECT_FALSE(fs::exists(root / "e-empty" / "note.txt"));
    // Below the rows nothing is taken.
    EXPECT_FALSE(tree.OnDropFile(wxPoint(80, 190), files));
    tree.Free(true);
}
