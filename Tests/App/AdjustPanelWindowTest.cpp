// The edit page's adjustment panel on screen: its command groups in the
// left column, a real click on a group popping up that group's menu, a
// real click on a row running the command on the photo, the menu button
// popping up the whole edit menu, and the page's entry in the native menu
// bar: its rows, a command chosen there, and its enabled states answered
// for a document of two layers.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include "EditMenuTable.h"
#include "EditShellWindow.h"
#include "MessageCodes.h"
#include "OVLayer.h"
#include "ScreenColours.h"

namespace {

constexpr int kLimitMs = 30000;
// The photo: 800 x 500, its left half red and its right half blue.
constexpr int kWidth = 800;
constexpr int kHeight = 500;
const wxColour kRed(200, 30, 30), kBlue(30, 30, 200);

std::wstring Str(const char* key) { return g_App.m_StringTab.Str(key); }

// The labels of a native menu's rows, separators as "-".
std::vector<wxString> Labels(const wxMenu* menu)
{
    std::vector<wxString> labels;
    for (const wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
    return labels;
}

// Whether the native bar enables the command now.
bool BarEnables(wxWindow* frame, int id)
{
    wxUpdateUIEvent event(id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
    return !event.GetSetEnabled() || event.GetEnabled();
}

} // namespace

TEST(AdjustPanelWindow, GroupsMenusAndTheMenuBarOnAnEditPage)
{
    TempFolder folder;
    EditShell shell(folder);
    const wxString photo = folder.Path() + "halves.jpg";
    ASSERT_TRUE(WriteTwoColourPicture(photo, kWidth, kHeight, kRed, kBlue));
    ASSERT_TRUE(shell.Start());
    ASSERT_TRUE(shell.workspace.DevelopFile(photo));
    CSEditPage* page = shell.Page();
    ASSERT_NE(page, nullptr);
    CSAdjustPage& adjust = page->m_adjustPage;

    // The column: the menu button checked at the top, then the five groups
    // 100 pixels apart.
    EXPECT_EQ(adjust.m_rect.x, page->m_rect.x);
    EXPECT_EQ(adjust.m_rect.width, 180);
    EXPECT_EQ(adjust.m_rect.height, page->m_rect.height);
    const struct {
        unsigned id;
        int y;
        const char* caption;
    } items[] = {{1001, 0, "menu"},       {26, 40, "masking"}, {1, 140, "transform"},
                 {2, 240, "exposure"},    {3, 340, "color"},   {4, 440, "enhancement"}};
    ASSERT_EQ(adjust.m_panel.m_items.size(), std::size(items));
    for (const auto& item : items) {
        const PanelItemPtr got = adjust.m_panel.GetItem(item.id);
        ASSERT_TRUE(got) << item.id;
        EXPECT_EQ(got->rect.x, 25) << item.id;
        EXPECT_EQ(got->rect.y, item.y) << item.id;
        EXPECT_EQ(std::wstring(got->caption), Str(item.caption)) << item.id;
        EXPECT_EQ(got->checked, item.id == 1001) << item.id;
    }

    wxImage shot;
    auto shows = [&](wxPoint doc, const wxColour& c) { return NearColour(shot, shell.OnScreen(doc), c); };
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] { return shows({200, 250}, kRed) && shows({600, 250}, kBlue); }, kLimitMs))
        << "the photo never reached the screen";
    EXPECT_TRUE(shot.SaveFile("AdjustPanelWindowTest-1-page.png", wxBITMAP_TYPE_PNG));

    const double scale = shell.dlg->GetScaleFactor();
    auto screen = [&](wxPoint top) { return shell.ScreenOf(wxPoint(int(top.x * scale), int(top.y * scale))); };
    auto itemCentre = [&](unsigned id) {
        const wxRect r = adjust.m_panel.ClientToTop(adjust.m_panel.GetItem(id)->rect);
        return screen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    };
    wxUIActionSimulator pointer;
    auto click = [&](wxPoint at) {
        pointer.MouseMove(at);
        PumpUntil([] { return false; }, 150);
        pointer.MouseClick();
    };

    // A real click on the transform group pops its menu up beside the item.
    click(itemCentre(1));
    CSMenu& group = adjust.m_groupMenu;
    ASSERT_TRUE(PumpUntil([&] { return group.m_bVisible && group.m_nAnimFlags == CSMenu::kStill; }, kLimitMs))
        << "the transform menu never opened";
    ASSERT_GT(group.GetItemCount(), 3u);
    EXPECT_EQ(group.GetItem(0)->id, 10002u);
    EXPECT_GE(group.m_rect.x + group.GetItemArea().x, adjust.m_panel.ClientToTop(adjust.m_panel.GetItem(1)->rect).GetRight());
    PumpUntil([] { return false; }, 300);
    shot = Screenshot(shell.frame);
    EXPECT_TRUE(shot.SaveFile("AdjustPanelWindowTest-2-transform.png", wxBITMAP_TYPE_PNG));

    // A real click on "flip horizontally": red and blue change sides in one
    // step.
    const int flip = group.FindItem(nullptr, 10005);
    ASSERT_GE(flip, 0);
    click(screen(group.ClientToTop(wxPoint(group.GetItemArea().x + 40, group.GetItem(flip)->top + 10))));
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetStepCount() == 2; }, kLimitMs))
        << "the flip chosen in the menu never ran";
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] { return shows({200, 250}, kBlue) && shows({600, 250}, kRed); }, kLimitMs))
        << "the flipped photo never reached the screen";
    EXPECT_TRUE(shot.SaveFile("AdjustPanelWindowTest-3-flipped.png", wxBITMAP_TYPE_PNG));

    // The menu button pops up the whole edit menu: file, edit and program,
    // the command groups and the selection, and closing the photo.
    click(itemCentre(1001));
    CSMenu& edit = adjust.m_editMenu;
    ASSERT_TRUE(PumpUntil([&] { return edit.m_bVisible && edit.m_nAnimFlags == CSMenu::kStill; }, kLimitMs))
        << "the edit menu never opened";
    std::vector<unsigned> rows;
    for (size_t i = 0; i < edit.GetItemCount(); ++i)
        rows.push_back(edit.GetItem(int(i))->id);
    EXPECT_EQ(rows, std::vector<unsigned>({20, 21, 7, 0, 18001, 26, 1, 2, 3, 4, 6, 18002, 0, 21001}));
    // Undo is open now that the flip is recorded, redo is not.
    const SPRITE_MENU_ITEM* editRow = edit.GetItem(1);
    ASSERT_NE(editRow->subMenu, nullptr);
    EXPECT_TRUE(editRow->subMenu->GetItem(0)->enabled);
    EXPECT_FALSE(editRow->subMenu->GetItem(1)->enabled);
    PumpUntil([] { return false; }, 300);
    shot = Screenshot(shell.frame);
    EXPECT_TRUE(shot.SaveFile("AdjustPanelWindowTest-4-editmenu.png", wxBITMAP_TYPE_PNG));
    edit.CancelMenu(false);
    ASSERT_TRUE(PumpUntil([&] { return !edit.m_bVisible; }, kLimitMs));

    // The page's entry in the native bar mirrors the edit menu.
    wxMenuBar* bar = shell.frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const int photoMenu = bar->FindMenu(Str("menuPhoto"));
    ASSERT_NE(photoMenu, wxNOT_FOUND);
    wxMenu* native = bar->GetMenu(size_t(photoMenu));
    EXPECT_EQ(Labels(native),
              std::vector<wxString>({Str("menuFile"), Str("menuEdit"), Str("albumsysmenu"), "-", Str("menuWizard"),
                                     Str("masking"), Str("menuTransform"), Str("menuExposure"), Str("menuColor"),
                                     Str("menuEnhancement"), Str("menuSelection"), Str("Photo Property"), "-",
                                     Str("menuClose")}));
    wxMenu* transform = native->GetMenuItems()[6]->GetSubMenu();
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->GetMenuItems()[0]->GetItemLabelText(), Str("menuRotateRight"));

    // Undo chosen in the bar's edit menu brings the photo back as opened.
    // It was built when the page became current, so its own states are
    // those of then; the bar asks the panel before it shows.
    EXPECT_TRUE(BarEnables(shell.frame, 22001));
    EXPECT_FALSE(BarEnables(shell.frame, 22002));
    wxMenu* editNative = native->GetMenuItems()[1]->GetSubMenu();
    ASSERT_NE(editNative, nullptr);
    ASSERT_TRUE(editNative->SendEvent(22001));
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetCurStep() == 0; }, kLimitMs))
        << "undo chosen in the menu bar never ran";
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] { return shows({200, 250}, kRed) && shows({600, 250}, kBlue); }, kLimitMs))
        << "the undone flip never reached the screen";
    EXPECT_TRUE(shot.SaveFile("AdjustPanelWindowTest-5-undone.png", wxBITMAP_TYPE_PNG));
    EXPECT_FALSE(BarEnables(shell.frame, 22001));
    EXPECT_TRUE(BarEnables(shell.frame, 22002));

    // One layer: barrel, free crop and content-aware resize are open; with
    // a second layer the bar closes them.
    for (int id : {10007, 10008, 10011})
        EXPECT_TRUE(BarEnables(shell.frame, id)) << id;
    {
        wxMutexLocker lock(page->m_doc.m_Lock);
        wxSharedPtr<COVLayer> layer(new COVLayer);
        ASSERT_TRUE(layer->m_Bmp.Create(10, 10));
        std::fill_n(layer->m_Bmp.GetBuffer(), layer->m_Bmp.m_nTotalPixel, CPixel16{0, 0xFFFF, 0, 0xFFFF});
        page->m_doc.m_rgpLayers.push_back(layer);
    }
    for (int id : {10007, 10008, 10011})
        EXPECT_FALSE(BarEnables(shell.frame, id)) << id;
    EXPECT_TRUE(BarEnables(shell.frame, 10002));
}

TEST(AdjustPanelWindow, APluginPageOffersThreeGroupsAndNoMenuBar)
{
    TempFolder folder;
    EditShell shell(folder);
    ASSERT_TRUE(shell.Start());
    // A page of the host editor's image, made as the plug-in modes make it.
    CSEditPage page(L"plugin");
    page.m_bPlugin = true;
    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(24, 16));
    ASSERT_TRUE(page.m_doc.AddImageLayer(&image, L"Plug-in image", 0));
    ASSERT_TRUE(page.Create(nullptr, shell.dlg, 77, wxRect(0, 0, 900, 600), 1));
    ASSERT_TRUE(page.m_history.Backup(255, -1, L"hisopen", false, 0, nullptr, 0));
    const CPanelSprite& panel = page.m_adjustPage.m_panel;
    const struct {
        unsigned id;
        int y;
    } items[] = {{2, 0}, {3, 100}, {4, 200}};
    ASSERT_EQ(panel.m_items.size(), std::size(items));
    for (const auto& item : items) {
        const PanelItemPtr got = panel.GetItem(item.id);
        ASSERT_TRUE(got) << item.id;
        EXPECT_EQ(got->rect.y, item.y) << item.id;
    }
    // Becoming current clears the bar an earlier page left and adds
    // nothing.
    page.m_adjustPage.PrepareEditMenu();
    ASSERT_TRUE(shell.dlg->AppendToMenuBar(&page.m_adjustPage.m_editMenu, "Earlier", &page));
    ASSERT_NE(shell.frame->GetMenuBar(), nullptr);
    page.AfterChangeToCurPage();
    EXPECT_EQ(shell.frame->GetMenuBar(), nullptr);
    page.m_history.RemoveFile();
}
