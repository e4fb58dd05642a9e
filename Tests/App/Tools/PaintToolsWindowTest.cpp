// The repair brush and the colour-range selection on an edit page through
// the X server's pointer: the tools picked from the tool pane, a repair
// stroke over a blemish filled by the real progress box, and the
// colour-range dialog refusing OK without an option, cancelled, then
// choosing its green preset from its menu, previewing
// the layer and then the mask, and selecting the green block on OK.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/imagjpeg.h>
#include <wx/uiaction.h>

#include "ColorSpace.h"
#include "EditShellWindow.h"
#include "GlobalData.h"
#include "ModalTestSupport.h"
#include "SMessageDlg.h"
#include "SelColorDlg.h"
#include "ToolManagement.h"

namespace {

// Longest wait for a condition such as a picked tool or a recorded step. Wait() takes its own
// fixed times instead, for pauses with nothing to test.
constexpr int kLimitMs = kEditShellLimitMs;

// 1200 x 800: blue, a green block at (100, 100)-(399, 299) and a small red
// blemish around (800, 500).
constexpr int kWidth = 1200;
constexpr int kHeight = 800;
// Blemish and background lie far apart (220 against 40 in red, 20 against 170 in blue), so a pixel
// within 20 or 30 of kBlue cannot be a blemish left unrepaired.
const wxColour kBlue(40, 60, 170), kGreen(30, 200, 30), kRed(220, 20, 20);

bool WritePhoto(const wxString& path)
{
    wxImage image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool green = x >= 100 && x < 400 && y >= 100 && y < 300;
            // The strict bounds give 789 to 811 across and 489 to 511 down, 23 pixels each way,
            // which a 60 pixel brush passing along row 500 covers completely.
            const bool blemish = std::abs(x - 800) < 12 && std::abs(y - 500) < 12;
            const wxColour& c = green ? kGreen : blemish ? kRed : kBlue;
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
    // JPEG is lossy; the high quality keeps the colours close to the constants that the later
    // checks compare with.
    image.SetOption(wxIMAGE_OPTION_QUALITY, 95);
    // The handler list is global to wxWidgets and takes ownership of the new handler, so one is
    // added only when none is registered yet.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    return image.SaveFile(path, wxBITMAP_TYPE_JPEG);
}

// Compares channel by channel, with the tolerance included. The bounds test comes first because
// the colour getters may not be asked for a point outside the image.
bool Near(const wxImage& shot, wxPoint p, const wxColour& c, int tolerance)
{
    return wxRect(shot.GetSize()).Contains(p) && std::abs(shot.GetRed(p.x, p.y) - c.Red()) <= tolerance
           && std::abs(shot.GetGreen(p.x, p.y) - c.Green()) <= tolerance
           && std::abs(shot.GetBlue(p.x, p.y) - c.Blue()) <= tolerance;
}

void Wait(int ms)
{
    // The condition never holds, so events are pumped for the whole time; a plain sleep would
    // leave the window unable to handle input or repaint.
    PumpUntil([] { return false; }, ms);
}

} // namespace

TEST(PaintToolsWindow, ARepairStrokeAndAColourRangeSelectionOfTheRealPointer)
{
    TempFolder folder;
    EditShell shell(folder);
    const wxString photo = folder.Path() + "blemish.jpg";
    ASSERT_TRUE(WritePhoto(photo));
    ASSERT_TRUE(shell.StartWithTools(photo));
    CSEditPage* page = shell.Page();
    // A constant answer replaces the query for the space key, so the state of a real keyboard
    // cannot influence the run.
    page->m_view.m_pSpaceHeld = [] { return false; };
    CSToolPage& pane = page->m_toolPage;
    ASSERT_TRUE(pane.IsVisible(false));
    // Both buttons are asserted here because screenOfItem and the check near the end dereference
    // GetItem() without testing it.
    ASSERT_TRUE(pane.m_toolPanel.GetItem(8)) << "the repair brush has its button";
    ASSERT_TRUE(pane.m_toolPanel.GetItem(4)) << "the colour range has its button";
    const double scale = shell.dlg->GetScaleFactor();
    // Turns unscaled dialog coordinates into screen ones: the scale is applied first, then
    // ScreenOf. At a scale of 1.5 the point (100, 40) is passed on as (150, 60).
    const auto screenOfTop = [&](wxPoint top) {
        return shell.ScreenOf(wxPoint(int(top.x * scale), int(top.y * scale)));
    };
    const auto screenOfItem = [&](unsigned id) {
        const wxRect r = pane.m_toolPanel.ClientToTop(pane.m_toolPanel.GetItem(id)->rect);
        return screenOfTop(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    };
    wxUIActionSimulator pointer;
    // The pause between move and press lets the window handle the move before the button arrives.
    const auto clickAt = [&](wxPoint screen) {
        pointer.MouseMove(screen);
        Wait(100);
        pointer.MouseClick();
    };

    // The repair brush, hard and 60 pixels wide, from its button.
    ASSERT_TRUE(g_Data.WriteProfileInt("PaintSettings", "PaintSize_Repair", 60));
    ASSERT_TRUE(g_Data.WriteProfileInt("PaintSettings", "PaintSoft_Repair", 0));
    ASSERT_TRUE(g_Data.WriteProfileInt("PaintSettings", "PaintOpacity_Repair", 100));
    // The settings have to be stored before this click, since the brush is expected to have size
    // 60 as soon as the tool is current.
    clickAt(screenOfItem(8));
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetObject() == &g_Tools.m_Repair; }, kLimitMs))
        << "the click never picked the repair brush";
    ASSERT_EQ(g_Tools.m_Repair.m_brush.m_nSize, 60);

    // A short stroke over the blemish; the tint shows while the button is
    // held.
    pointer.MouseMove(shell.ScreenOf(shell.OnScreen({790, 500})));
    Wait(100);
    pointer.MouseDown();
    // The moves wait for the stroke to have begun; sent earlier, they could be handled before the
    // press and paint nothing.
    ASSERT_TRUE(PumpUntil([&] { return g_Tools.m_Repair.IsPainting(); }, kLimitMs)) << "the press never began a stroke";
    for (int x = 795; x <= 810; x += 5) {
        pointer.MouseMove(shell.ScreenOf(shell.OnScreen({x, 500})));
        Wait(10);
    }
    wxImage shot;
    // Each try takes a new screenshot, because painting reaches the screen some time after the
    // stroke begins. The red blemish cannot pass for the tint: its green is 20, far from 255 even
    // with a tolerance of 40.
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(shell.frame);
            return Near(shot, shell.OnScreen({800, 500}), wxColour(0, 255, 0), 40);
        },
        kLimitMs))
        << "the green tint never reached the screen";
    EXPECT_TRUE(shot.SaveFile("PaintToolsWindowTest-1-tint.png", wxBITMAP_TYPE_PNG));
    // The release starts the fill, which ends later, so the test waits for the second history step
    // before it looks at the result.
    pointer.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetStepCount() == 2; }, kLimitMs))
        << "the fill never recorded its step";
    EXPECT_FALSE(g_Tools.m_Repair.IsPainting());
    const HIS_HEAD& step = page->m_history.GetStep(1);
    EXPECT_EQ(step.nType, CPaintTool::kRectStep);
    EXPECT_EQ(step.nStepID, 8) << "the repair brush's id";
    {
        // The blemish is filled with the blue around it.
        wxMutexLocker lock(page->m_doc.m_Lock);
        // The pixel is copied while the lock is held and converted to 8-bit sRGB, the form of
        // kBlue. The block ends before the next PumpUntil, so no events are pumped under the lock.
        const CPixel16 p = page->m_doc.m_rgpLayers[0]->m_Bmp.GetRow(500)[800];
        CPixel8 s;
        CColorSpace::PixelToSRGB8(&p, &s, 1);
        EXPECT_NEAR(s.r, kBlue.Red(), 20);
        EXPECT_NEAR(s.g, kBlue.Green(), 20);
        EXPECT_NEAR(s.b, kBlue.Blue(), 20);
    }
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(shell.frame);
            return Near(shot, shell.OnScreen({800, 500}), kBlue, 30);
        },
        kLimitMs))
        << "the filled blemish never reached the screen";
    EXPECT_TRUE(shot.SaveFile("PaintToolsWindowTest-2-repaired.png", wxBITMAP_TYPE_PNG));

    // The colour range from its button. OK with no option on tells so and
    // keeps the dialog; Cancel leaves the document as it was.
    const auto centre = [](const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); };
    int refusals = 0;
    wxImage refusedShot;
    {
        // The script is set up before the click that opens the dialog and runs while the dialog is
        // up; the code after the click only waits for it to finish.
        ModalScript<CSelColorDlg> script([&](CSelColorDlg& box) {
            CMessageSprite* ok = box.GetDlgItem(CDialogSprite::kIDOK);
            CMessageSprite* cancel = box.GetDlgItem(CDialogSprite::kIDCancel);
            if (!ok || !cancel) {
                ADD_FAILURE() << "the dialog lacks its buttons";
                // An ASSERT would leave only this lambda and the dialog would stay open, so the
                // failure is added by hand and the dialog ended.
                return box.EndDialog(CDialogSprite::kIDCancel);
            }
            {
                // The message box has its own script, nested in the dialog's. The inner block ends
                // that script before Cancel is clicked.
                ModalScript<CSMessageDlg> message([&](CSMessageDlg& m) {
                    ++refusals;
                    Wait(400);
                    refusedShot = Screenshot(shell.frame);
                    m.EndDialog(CDialogSprite::kIDOK);
                });
                clickAt(screenOfTop(box.ClientToTop(centre(ok->m_rect))));
                EXPECT_TRUE(PumpUntil([&] { return message.Ran(); }, kLimitMs)) << "OK said nothing";
            }
            EXPECT_EQ(box.GetEndCode(), 0) << "the dialog stays open";
            Wait(200);
            clickAt(screenOfTop(box.ClientToTop(centre(cancel->m_rect))));
        });
        clickAt(screenOfItem(4));
        ASSERT_TRUE(PumpUntil([&] { return script.Ran() && page->m_view.GetObject() == nullptr; }, kLimitMs))
            << "the dialog never came and went";
    }
    EXPECT_EQ(refusals, 1);
    ASSERT_TRUE(refusedShot.IsOk());
    EXPECT_TRUE(refusedShot.SaveFile("PaintToolsWindowTest-3-nooption.png", wxBITMAP_TYPE_PNG));
    EXPECT_EQ(page->m_doc.m_Channel.GetBuffer(), nullptr) << "cancelled: nothing selected";
    EXPECT_EQ(page->m_history.GetStepCount(), 2);

    // Again: the dialog opens at once; its
    // preset button and the menu's "Green" are clicked, the preview follows
    // on a tick, and OK selects the green block.
    bool previewed = false;
    wxImage dialogShot, maskShot;
    {
        ModalScript<CSelColorDlg> script([&](CSelColorDlg& box) {
            CMessageSprite* presets = box.GetDlgItem(CSelColorDlg::kPresetButtonID);
            CMessageSprite* ok = box.GetDlgItem(CDialogSprite::kIDOK);
            if (!presets || !ok) {
                ADD_FAILURE() << "the dialog lacks its buttons";
                return box.EndDialog(CDialogSprite::kIDCancel);
            }
            clickAt(screenOfTop(box.ClientToTop(centre(presets->m_rect))));
            if (!PumpUntil([&] { return box.m_menu.m_bVisible && box.m_menu.GetItemCount() == 8; }, kLimitMs)) {
                ADD_FAILURE() << "the preset menu never opened";
                return box.EndDialog(CDialogSprite::kIDCancel);
            }
            Wait(400);
            const wxRect area = box.m_menu.GetItemArea();
            // Indices start at 0, so this is the third entry, whose id is 3. Checking the id makes
            // a reordered menu fail here and not as a wrong colour later.
            const int green = 2;
            EXPECT_EQ(box.m_menu.GetItem(green)->id, 3u);
            clickAt(screenOfTop(box.m_menu.ClientToTop(wxPoint(area.x + 30, box.m_menu.GetItemPos(green) + 8))));
            EXPECT_TRUE(PumpUntil([&] { return box.m_range.m_nHueOffset == 63776; }, kLimitMs))
                << "the menu's choice never reached the range";
            // Both conditions count: a buffer may still show the old range, and a clear flag alone
            // does not prove that an image exists. The result is kept and checked later, so that
            // the script still goes on to OK.
            previewed = PumpUntil([&] { return !box.m_bDirty && box.m_preview.GetBuffer() != nullptr; }, kLimitMs);
            Wait(500);
            dialogShot = Screenshot(shell.frame);
            // The mask display: the selection as grey, white on the block.
            CMessageSprite* maskDisplay = box.GetDlgItem(CSelColorDlg::kMaskDisplayID);
            if (maskDisplay) {
                clickAt(screenOfTop(box.ClientToTop(wxPoint(maskDisplay->m_rect.x + 8, maskDisplay->m_rect.y + 10))));
                EXPECT_TRUE(PumpUntil([&] { return box.m_nDisplay == CSelColorDlg::kShowMask; }, kLimitMs));
                // The preview is read in document pixels: (250, 200) lies in the middle of the
                // green block, (600, 600) on plain blue.
                const CPixel8 block = box.m_preview.GetRow(200)[250], rest = box.m_preview.GetRow(600)[600];
                EXPECT_EQ(int(block.r), 255);
                EXPECT_EQ(int(rest.r), 0);
                Wait(500);
                maskShot = Screenshot(shell.frame);
            }
            clickAt(screenOfTop(box.ClientToTop(centre(ok->m_rect))));
        });
        clickAt(screenOfItem(4));
        ASSERT_TRUE(PumpUntil([&] { return script.Ran() && page->m_doc.m_Channel.GetBuffer() != nullptr; }, kLimitMs))
            << "the dialog never selected anything";
    }
    EXPECT_TRUE(previewed) << "no preview after the preset";
    ASSERT_TRUE(dialogShot.IsOk());
    EXPECT_TRUE(dialogShot.SaveFile("PaintToolsWindowTest-4-range.png", wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(maskShot.IsOk()) << "the mask display was not reached";
    EXPECT_TRUE(maskShot.SaveFile("PaintToolsWindowTest-5-mask.png", wxBITMAP_TYPE_PNG));
    EXPECT_EQ(page->m_view.GetObject(), nullptr) << "the colour range never stays current";
    EXPECT_FALSE(pane.m_toolPanel.GetItem(4)->checked);
    const CChannel8& selection = page->m_doc.m_Channel;
    // The width is checked first because the probes index the rows up to column 800.
    ASSERT_EQ(selection.m_nWidth, unsigned(kWidth));
    struct Probe {
        wxPoint at;
        int value;
    };
    // Two points in the block, one of them 10 pixels from its corner, then the background, the
    // repaired spot and a point just outside the block's corner.
    const Probe probes[] = {{{250, 200}, 255}, {{110, 110}, 255}, {{600, 400}, 0}, {{800, 500}, 0}, {{50, 50}, 0}};
    for (const Probe& p : probes)
        EXPECT_EQ(selection.GetRow(unsigned(p.at.y))[p.at.x], p.value) << p.at.x << "," << p.at.y;
    EXPECT_EQ(page->m_history.GetStepCount(), 2) << "a selection records no step";
    Wait(500);
    shot = Screenshot(shell.frame);
    EXPECT_TRUE(shot.SaveFile("PaintToolsWindowTest-6-selected.png", wxBITMAP_TYPE_PNG));
}
