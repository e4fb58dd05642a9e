// Erasing what is selected, on screen: a rectangle dragged with the real
// pointer and the Delete key of the frame clear an upper layer's pixels; the smart erase
// chosen in the enhancement menu fills a blemish under the program's own
// progress box; the edit menu's photo properties open the metadata dialog on the
// page's file.
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/uiaction.h>

#include "EditMenuTable.h"
#include "EditShellWindow.h"
#include "ExifDlg.h"
#include "ModalTestSupport.h"
#include "OVLayer.h"
#include "ScreenColours.h"

namespace {

constexpr int kLimitMs = 30000;
// The photo: 800 x 500, its left half red and its right half blue, with a
// yellow blemish of 24 x 24 pixels at (188, 238) in the red half.
constexpr int kWidth = 800;
constexpr int kHeight = 500;
const wxColour kRed(200, 30, 30), kBlue(30, 30, 200), kYellow(240, 230, 20);
const wxRect kBlemish(188, 238, 24, 24);

bool WritePhoto(const wxString& path)
{
    wxImage image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const wxColour& c = kBlemish.Contains(x, y) ? kYellow : x < kWidth / 2 ? kRed : kBlue;
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    image.SetOption(wxIMAGE_OPTION_QUALITY, 95);
    return image.SaveFile(path, wxBITMAP_TYPE_JPEG);
}

bool NoSpace() { return false; }

// The shell with the program's tools and the photo in an edit page, and the
// real pointer.
class SelectionEraseWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        photo = folder.Path() + "blemish.jpg";
        ASSERT_TRUE(WritePhoto(photo));
        ASSERT_TRUE(shell.StartWithTools(photo));
        page = shell.Page();
        page->m_view.m_pSpaceHeld = NoSpace;
    }
    void TearDown() override
    {
        if (page)
            page->SelectTool(nullptr);
    }
    bool Shows(wxPoint doc, const wxColour& c) { return NearColour(shot, shell.OnScreen(doc), c); }
    // The covering layer's green, whatever its exact shade on screen.
    bool ShowsGreen(wxPoint doc)
    {
        const wxPoint p = shell.OnScreen(doc);
        return wxRect(shot.GetSize()).Contains(p) && shot.GetGreen(p.x, p.y) > 150 && shot.GetRed(p.x, p.y) < 60
               && shot.GetBlue(p.x, p.y) < 60;
    }
    wxPoint Screen(wxPoint top)
    {
        const double scale = shell.dlg->GetScaleFactor();
        return shell.ScreenOf(wxPoint(int(top.x * scale), int(top.y * scale)));
    }
    void MoveTo(wxPoint screen)
    {
        pointer.MouseMove(screen);
        PumpUntil([] { return false; }, 60);
    }
    void Click(wxPoint screen)
    {
        MoveTo(screen);
        PumpUntil([] { return false; }, 100);
        pointer.MouseClick();
    }
    // Drags the rectangle selection tool from one document point to another.
    ::testing::AssertionResult DragRectangle(wxPoint from, wxPoint to)
    {
        if (!page->SelectTool(&g_Tools.m_RectSel))
            return ::testing::AssertionFailure() << "the rectangle tool did not enter";
        MoveTo(shell.ScreenOf(shell.OnScreen(from)));
        // The press must find the pointer where it was moved.
        PumpUntil([] { return false; }, 200);
        pointer.MouseDown();
        if (!PumpUntil([] { return g_Tools.m_RectSel.IsSelecting(); }, kLimitMs))
            return ::testing::AssertionFailure() << "the press never started a rectangle";
        for (int k = 1; k <= 6; ++k)
            MoveTo(shell.ScreenOf(shell.OnScreen(from + (to - from) * k / 6)));
        pointer.MouseUp();
        if (!PumpUntil([] { return !g_Tools.m_RectSel.IsSelecting(); }, kLimitMs))
            return ::testing::AssertionFailure() << "the release never ended the rectangle";
        const CChannel8& selection = page->m_doc.m_Channel;
        if (!selection.GetBuffer())
            return ::testing::AssertionFailure() << "no selection was made";
        // The screen maps the picture at best fit: the corners land within a
        // few document pixels of the asked ones.
        const wxPoint inside[] = {from + wxPoint(4, 4), to - wxPoint(4, 4)};
        for (const wxPoint& p : inside)
            if (selection.GetRow(unsigned(p.y))[p.x] != 255)
                return ::testing::AssertionFailure() << "the rectangle misses " << p.x << ", " << p.y;
        return ::testing::AssertionSuccess();
    }

    TempFolder folder;
    EditShell shell{folder};
    wxString photo;
    CSEditPage* page = nullptr;
    wxUIActionSimulator pointer;
    wxImage shot;
};

} // namespace

TEST_F(SelectionEraseWindow, TheDeleteKeyClearsTheSelectedPixelsOfAnUpperLayer)
{
    // A green layer over the whole photo (the working colours are linear),
    // recorded as the program would.
    CQuorinImage16 cover;
    ASSERT_TRUE(cover.Create(kWidth, kHeight));
    std::fill_n(cover.GetBuffer(), cover.m_nTotalPixel, CPixel16{0x0300, 0x9480, 0x0300, 0xFFFF});
    ASSERT_TRUE(page->m_doc.AddImageLayer(&cover, L"cover", -1));
    ASSERT_TRUE(page->m_history.Backup(HIS_DOCUMENT, -1, L"cover", false, 0, nullptr, 0));
    page->SetModified();
    page->m_layerPage.UpdateList();
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] { return ShowsGreen({300, 100}) && ShowsGreen({600, 400}); }))
        << "the green layer never reached the screen";

    // A rectangle across both halves, from (300, 150) to (500, 350).
    ASSERT_TRUE(DragRectangle({300, 150}, {500, 350}));
    const int steps = page->m_history.GetStepCount();
    // Delete as a key event of the frame (Xvfb has no window manager to give
    // the frame the keyboard); the drag left the keyboard with the view.
    EXPECT_EQ(shell.dlg->GetFocus(), &page->m_view);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    key.SetEventObject(shell.frame);
    shell.frame->GetEventHandler()->ProcessEvent(key);
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetStepCount() == steps + 1; }, kLimitMs))
        << "the Delete key recorded no step";
    EXPECT_EQ(std::wstring(page->m_history.GetStep(steps).szCaption), g_App.m_StringTab.Str("hisdelsel"));
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] {
        return Shows({350, 250}, kRed) && Shows({450, 250}, kBlue) && ShowsGreen({250, 250}) && ShowsGreen({400, 400});
    })) << "the cleared pixels never showed the photo underneath";
    EXPECT_TRUE(shot.SaveFile("SelectionEraseWindowTest-1-deleted.png", wxBITMAP_TYPE_PNG));
    {
        wxMutexLocker lock(page->m_doc.m_Lock);
        const CQuorinImage16& layer = page->m_doc.m_rgpLayers[1]->m_Bmp;
        EXPECT_EQ(layer.GetRow(250)[400].a, 0);
        EXPECT_EQ(layer.GetRow(100)[400].a, 0xFFFF);
    }
}

TEST_F(SelectionEraseWindow, SmartEraseFromTheEnhancementMenuFillsTheBlemish)
{
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] { return Shows({200, 250}, kYellow) && Shows({100, 250}, kRed); }))
        << "the photo never reached the screen";
    // The blemish with a margin of 12 pixels selected, as a selection tool
    // leaves it (the drag itself is the Delete test's).
    {
        wxMutexLocker lock(page->m_doc.m_Lock);
        CChannel8& selection = page->m_doc.m_Channel;
        ASSERT_TRUE(selection.Create(kWidth, kHeight));
        std::fill_n(selection.GetBuffer(), selection.m_nbyteSize, uint8_t(0));
        for (int y = kBlemish.y - 12; y < kBlemish.GetBottom() + 13; ++y)
            std::fill_n(selection.GetRow(unsigned(y)) + kBlemish.x - 12, kBlemish.width + 24, uint8_t(255));
    }
    page->SetModified();
    const int steps = page->m_history.GetStepCount();

    CSAdjustPage& adjust = page->m_adjustPage;
    const wxRect item = adjust.m_panel.ClientToTop(adjust.m_panel.GetItem(MENU_ENHANCEMENT)->rect);
    Click(Screen(wxPoint(item.x + item.width / 2, item.y + item.height / 2)));
    CSMenu& group = adjust.m_groupMenu;
    ASSERT_TRUE(PumpUntil([&] { return group.m_bVisible && group.m_nAnimFlags == CSMenu::kStill && group.m_rect.x > 0; },
                          kLimitMs))
        << "the enhancement menu never opened";
    const int row = group.FindItem(nullptr, 13015);
    ASSERT_GE(row, 0) << "the enhancement menu offers no smart erase";
    PumpUntil([] { return false; }, 200);
    shot = Screenshot(shell.frame);
    EXPECT_TRUE(shot.SaveFile("SelectionEraseWindowTest-2-menu.png", wxBITMAP_TYPE_PNG));
    Click(Screen(group.ClientToTop(wxPoint(group.GetItemArea().x + 40, group.GetItem(row)->top + 10))));
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetStepCount() == steps + 1; }, kLimitMs))
        << "the smart erase recorded no step";
    EXPECT_EQ(std::wstring(page->m_history.GetStep(steps).szCaption), g_App.m_StringTab.Str("hismarterase"));
    EXPECT_EQ(page->m_doc.m_Channel.GetBuffer(), nullptr) << "the selection is dropped";
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] {
        return Shows({200, 250}, kRed) && Shows({190, 240}, kRed) && Shows({210, 260}, kRed) && Shows({600, 250}, kBlue);
    })) << "the filled blemish never reached the screen";
    EXPECT_TRUE(shot.SaveFile("SelectionEraseWindowTest-4-erased.png", wxBITMAP_TYPE_PNG));
    {
        wxMutexLocker lock(page->m_doc.m_Lock);
        const CPixel16 middle = page->m_doc.m_rgpLayers[0]->m_Bmp.GetRow(250)[200];
        EXPECT_GT(middle.r, 4 * middle.g) << "the blemish's yellow is gone";
    }
}

TEST_F(SelectionEraseWindow, ThePhotoPropertiesOfTheEditMenuOpenTheMetadataDialogOnThePhoto)
{
    int opened = 0;
    page->m_view.SetExifDialog([&](CMetaData::EXIF_INFO* info, const wchar_t* path) { ++opened; CExifDlg::Show(info, path); });
    std::wstring name;
    ModalScript<CExifDlg> exif([&](CExifDlg& d) {
        const CPropItem* row =
            CExifDlg::GetPropItem(CExifDlg::GetPropItem(&d.GetRoot(), CExifDlg::kGroupFile), CExifDlg::kRowName);
        name = row ? row->m_szValue : L"(none)";
        // Once drawn, the dialog hides the photo's middle.
        EXPECT_TRUE(shell.ScreenUntil(shot, [&] { return !Shows({200, 250}, kRed) && !Shows({600, 250}, kBlue); }))
            << "the dialog never reached the screen";
        EXPECT_TRUE(shot.SaveFile("SelectionEraseWindowTest-5-properties.png", wxBITMAP_TYPE_PNG));
        d.EndDialog(CDialogSprite::kIDCancel);
    });
    CSAdjustPage& adjust = page->m_adjustPage;
    const wxRect item = adjust.m_panel.ClientToTop(adjust.m_panel.GetItem(CSAdjustPage::kMenuItem)->rect);
    MoveTo(Screen(wxPoint(item.x + item.width / 2, item.y + item.height / 2 + 200)));
    PumpUntil([] { return false; }, 300);
    Click(Screen(wxPoint(item.x + item.width / 2, item.y + item.height / 2)));
    CSMenu& edit = adjust.m_editMenu;
    // Shown beside the button, not where it was made.
    ASSERT_TRUE(PumpUntil([&] { return edit.m_bVisible && edit.m_nAnimFlags == CSMenu::kStill && edit.m_rect.x > 0; },
                          kLimitMs))
        << "the edit menu never opened";
    const int row = edit.FindItem(nullptr, 18002);
    ASSERT_GE(row, 0) << "the edit menu offers no photo properties";
    EXPECT_EQ(edit.GetItem(row)->text, std::wstring(g_App.m_StringTab.Str("Photo Property")));
    PumpUntil([] { return false; }, 300);
    Click(Screen(edit.ClientToTop(wxPoint(edit.GetItemArea().x + 40, edit.GetItem(row)->top + 10))));
    ASSERT_TRUE(PumpUntil([&] { return exif.Ran() && shell.dlg->GetTopPopup() == nullptr; }, kLimitMs))
        << "the photo properties opened no dialog";
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(name, L"blemish.jpg");
}

TEST_F(SelectionEraseWindow, TheSelectionPanelFloatsAboveTheSelectionAndItsEraseButtonFillsIt)
{
    CSEditView& view = page->m_view;
    const CPanelSprite& panel = view.GetSelPanel();
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] { return Shows({200, 250}, kYellow); })) << "the photo never reached the screen";
    EXPECT_FALSE(panel.IsVisible(false)) << "no selection, no panel";
    // The blemish with a margin of 12 pixels selected, as a selection tool
    // leaves it.
    const wxRect selected(kBlemish.x - 12, kBlemish.y - 12, kBlemish.width + 24, kBlemish.height + 24);
    {
        wxMutexLocker lock(page->m_doc.m_Lock);
        CChannel8& selection = page->m_doc.m_Channel;
        ASSERT_TRUE(selection.Create(kWidth, kHeight));
        std::fill_n(selection.GetBuffer(), selection.m_nbyteSize, uint8_t(0));
        for (int y = selected.y; y <= selected.GetBottom(); ++y)
            std::fill_n(selection.GetRow(unsigned(y)) + selected.x, selected.width, uint8_t(255));
    }
    page->SetModified();
    ASSERT_TRUE(PumpUntil([&] { return panel.IsVisible(false); }, kLimitMs)) << "the selection panel never showed";
    // 20 pixels above the selection's top-left corner, four buttons wide.
    const wxPoint corner = view.SrcToClient(selected.GetTopLeft());
    EXPECT_NEAR(panel.m_rect.x, corner.x, 1);
    EXPECT_NEAR(panel.m_rect.y, corner.y - 20, 1);
    EXPECT_EQ(panel.m_rect.GetSize(), wxSize(80, 20));
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] {
        const wxPoint p = view.ClientToTop(panel.m_rect.GetPosition() + wxPoint(10, 10));
        const double scale = shell.dlg->GetScaleFactor();
        return !NearColour(shot, wxPoint(int(p.x * scale), int(p.y * scale)), kRed);
    })) << "the selection panel never reached the screen";
    EXPECT_TRUE(shot.SaveFile("SelectionEraseWindowTest-6-panel.png", wxBITMAP_TYPE_PNG));

    // A painting tool hides it; a selection tool shows it again.
    ASSERT_TRUE(page->SelectTool(&g_Tools.m_Camera));
    EXPECT_FALSE(panel.IsVisible(false));
    ASSERT_TRUE(page->SelectTool(&g_Tools.m_RectSel));
    EXPECT_TRUE(panel.IsVisible(false));
    page->SelectTool(nullptr);

    // A real click on its smart erase button fills the blemish in one step.
    const int steps = page->m_history.GetStepCount();
    const wxRect erase = panel.GetItem(CSEditView::kSelEraseItem)->rect;
    const wxPoint centre = view.ClientToTop(panel.m_rect.GetPosition() + erase.GetPosition() + wxPoint(10, 10));
    MoveTo(Screen(centre + wxPoint(0, 60)));
    Click(Screen(centre));
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetStepCount() == steps + 1; }, kLimitMs))
        << "the panel's smart erase recorded no step";
    EXPECT_EQ(std::wstring(page->m_history.GetStep(steps).szCaption), g_App.m_StringTab.Str("hismarterase"));
    ASSERT_TRUE(PumpUntil([&] { return !panel.IsVisible(false); }, kLimitMs)) << "the panel stayed without a selection";
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] { return Shows({200, 250}, kRed); })) << "the blemish stayed";
}
