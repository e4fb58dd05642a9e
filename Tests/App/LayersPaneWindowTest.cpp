// The layers pane on the program's edit page: a blank layer and a layer from
// a picture file added through the pane's menu, a layer hidden and shown by
// real clicks on its eye, moved down and merged by real clicks on the
// strip, and the merge undone by a real click on the history pane; each
// step checked on the screen.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "EditShellWindow.h"
#include "ScreenColours.h"

namespace {

constexpr int kLimitMs = 30000;
// The photo: 800 x 500, its left half red and its right half blue; the
// loaded picture: 200 x 100 yellow, centred on it.
constexpr int kWidth = 800;
constexpr int kHeight = 500;
const wxColour kRed(200, 30, 30), kBlue(30, 30, 200), kGreen(30, 200, 30), kYellow(230, 230, 40);

} // namespace

TEST(LayersPaneWindow, LayersAddedHiddenMovedAndMergedByRealClicksAndUndone)
{
    TempFolder folder;
    EditShell shell(folder);
    const wxString photo = folder.Path() + "halves.jpg", tile = folder.Path() + "tile.png";
    ASSERT_TRUE(WriteTwoColourPicture(photo, kWidth, kHeight, kRed, kBlue));
    ASSERT_TRUE(WriteTwoColourPicture(tile, 200, 100, kYellow, kYellow));
    ASSERT_TRUE(shell.StartWithTools(photo));
    CSEditPage* page = shell.Page();
    CSLayerPage& pane = page->m_layerPage;
    ASSERT_TRUE(pane.IsVisible(false)) << "the layers pane is open in the column";
    // The new-layer dialog answers green; the file chooser the tile.
    pane.SetNewLayerAsk([](std::wstring& name, CPixel16& colour) {
        name = L"Green";
        CQuorinImage8 c8;
        CQuorinImage16 c16;
        if (!c8.Create(1, 1))
            return false;
        c8.GetRow(0)[0] = CPixel8{uint8_t(kGreen.Blue()), uint8_t(kGreen.Green()), uint8_t(kGreen.Red()), 255};
        if (!c16.From8Bit(&c8, 1))
            return false;
        colour = c16.GetRow(0)[0];
        return true;
    });
    pane.SetChoosePicture([&] { return tile; });
    COVDoc& doc = page->m_doc;

    wxImage shot;
    auto shows = [&](wxPoint p, const wxColour& c) { return NearColour(shot, shell.OnScreen(p), c); };
    auto screenUntil = [&](const std::function<bool()>& done) { return shell.ScreenUntil(shot, done, kLimitMs); };
    ASSERT_TRUE(screenUntil([&] { return shows({200, 250}, kRed) && shows({600, 250}, kBlue); }))
        << "the photo never reached the screen";
    EXPECT_TRUE(pane.m_list.GetRowCount() == 1);

    const double scale = shell.dlg->GetScaleFactor();
    wxUIActionSimulator pointer;
    auto click = [&](wxPoint top) {
        pointer.MouseMove(shell.ScreenOf(wxPoint(int(top.x * scale), int(top.y * scale))));
        PumpUntil([] { return false; }, 100);
        pointer.MouseClick();
    };
    auto clickStrip = [&](unsigned id) {
        const wxRect r = pane.m_strip.ClientToTop(pane.m_strip.GetItem(id)->rect);
        click(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    };
    auto clickEye = [&](int row) {
        const wxRect& eye = pane.m_list.Node(row)->m_rcEye;
        click(pane.m_list.ClientToTop(wxPoint(eye.x + 10, eye.y + 8 - pane.m_list.m_nScrollOffset)));
    };
    auto chooseFromMenu = [&](unsigned id) {
        clickStrip(CSLayerPage::kNew);
        if (!PumpUntil([&] { return pane.m_newMenu.m_bVisible && pane.m_newMenu.GetItemCount() == 4; }, kLimitMs))
            return false;
        PumpUntil([] { return false; }, 300);
        shot = Screenshot(shell.frame);
        pane.m_newMenu.ClickMenuItem(pane.m_newMenu.FindItem(nullptr, id));
        return true;
    };

    // A blank green layer through the menu covers the photo.
    ASSERT_TRUE(chooseFromMenu(CSLayerPage::kBlankLayer)) << "the new-layer menu never opened";
    EXPECT_TRUE(shot.SaveFile("LayersPaneWindowTest-1-menu.png", wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(PumpUntil([&] { return pane.m_list.GetRowCount() == 2; }, kLimitMs)) << "no row for the layer";
    ASSERT_TRUE(screenUntil([&] { return shows({200, 250}, kGreen) && shows({600, 250}, kGreen); }))
        << "the green layer never reached the screen";
    EXPECT_EQ(page->m_history.GetStepCount(), 2);
    EXPECT_TRUE(shot.SaveFile("LayersPaneWindowTest-2-blank.png", wxBITMAP_TYPE_PNG));

    // A real click on its eye hides it, a second one shows it again.
    clickEye(0);
    ASSERT_TRUE(PumpUntil([&] { return doc.m_rgpLayers[1]->m_bVisible == 0; }, kLimitMs)) << "the eye never hid it";
    ASSERT_TRUE(screenUntil([&] { return shows({200, 250}, kRed) && shows({600, 250}, kBlue); }))
        << "the hidden layer still shows";
    EXPECT_TRUE(shot.SaveFile("LayersPaneWindowTest-3-hidden.png", wxBITMAP_TYPE_PNG));
    EXPECT_EQ(page->m_history.GetStepCount(), 3);
    // Past the double-click time: the list takes double clicks as nothing.
    PumpUntil([] { return false; }, 700);
    clickEye(0);
    ASSERT_TRUE(PumpUntil([&] { return doc.m_rgpLayers[1]->m_bVisible == 1; }, kLimitMs)) << "the eye never showed it";

    // The tile from its file goes on top, centred.
    ASSERT_TRUE(chooseFromMenu(CSLayerPage::kLoadLayer)) << "the new-layer menu never opened again";
    ASSERT_TRUE(PumpUntil([&] { return pane.m_list.GetRowCount() == 3; }, kLimitMs)) << "no row for the tile";
    ASSERT_TRUE(screenUntil([&] { return shows({400, 250}, kYellow) && shows({100, 250}, kGreen); }))
        << "the tile never reached the screen";
    EXPECT_EQ(std::wstring(doc.m_rgpLayers[2]->m_szName), L"tile");
    EXPECT_TRUE(shot.SaveFile("LayersPaneWindowTest-4-tile.png", wxBITMAP_TYPE_PNG));

    // Down puts the tile under the green layer, which hides it.
    ASSERT_TRUE(PumpUntil([&] { return pane.m_strip.GetItem(CSLayerPage::kDown)->enabled; }, kLimitMs));
    clickStrip(CSLayerPage::kDown);
    ASSERT_TRUE(PumpUntil([&] { return doc.m_nCurLayer == 1; }, kLimitMs)) << "down never moved the tile";
    EXPECT_EQ(std::wstring(doc.m_rgpLayers[1]->m_szName), L"tile");
    ASSERT_TRUE(screenUntil([&] { return shows({400, 250}, kGreen); })) << "the moved tile still shows";
    EXPECT_TRUE(shot.SaveFile("LayersPaneWindowTest-5-down.png", wxBITMAP_TYPE_PNG));

    // Merge puts the tile into the photo: with the green layer hidden the
    // photo shows it.
    const int beforeMerge = page->m_history.GetStepCount();
    clickStrip(CSLayerPage::kMerge);
    ASSERT_TRUE(PumpUntil([&] { return doc.m_rgpLayers.size() == 2; }, kLimitMs)) << "merge never happened";
    ASSERT_TRUE(PumpUntil([&] { return pane.m_list.GetRowCount() == 2; }, kLimitMs));
    clickEye(0);
    ASSERT_TRUE(PumpUntil([&] { return doc.m_rgpLayers[1]->m_bVisible == 0; }, kLimitMs));
    ASSERT_TRUE(screenUntil(
        [&] { return shows({400, 250}, kYellow) && shows({100, 250}, kRed) && shows({700, 250}, kBlue); }))
        << "the merged photo never showed";
    EXPECT_TRUE(shot.SaveFile("LayersPaneWindowTest-6-merged.png", wxBITMAP_TYPE_PNG));

    // A real click on the history's row before the merge brings the three
    // layers back.
    CSHistoryPage& history = page->m_historyPage;
    ASSERT_TRUE(history.IsVisible(false)) << "the history pane is open in the column";
    const int row = beforeMerge - 1;
    ASSERT_GT(history.m_list.GetRowCount(), row);
    history.m_list.EnsureItemVisible(row);
    PumpUntil([] { return false; }, 300);
    click(history.m_list.ClientToTop(wxPoint(60, history.m_list.GetItemYPos(row) + 10)));
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetCurStep() == row; }, kLimitMs))
        << "the click on the history row never restored it";
    ASSERT_TRUE(PumpUntil([&] { return pane.m_list.GetRowCount() == 3; }, kLimitMs)) << "the rows never came back";
    EXPECT_EQ(doc.m_rgpLayers.size(), 3u);
    ASSERT_TRUE(screenUntil([&] { return shows({400, 250}, kGreen) && shows({100, 250}, kGreen); }))
        << "the undone merge never showed";
    EXPECT_TRUE(shot.SaveFile("LayersPaneWindowTest-7-undone.png", wxBITMAP_TYPE_PNG));
}
