// The brush and new-layer dialogs on screen: their controls start from the
// opener's values, changes show at once, OK hands them back and cancel
// leaves everything as it was.
#include <gtest/gtest.h>

#include "BareShellWindow.h"
#include "BrushDlg.h"
#include "EditSprite.h"
#include "ModalTestSupport.h"
#include "NewLayerDlg.h"

namespace {

// Both tests open a dialog inside a bare shell window and act on it from a ModalScript while the
// opening call blocks. The dialog's own state is checked inside the script, the opener's values
// after the call returns. The brush test sends one brush through three rounds, each starting from
// what the round before left, so their order matters. The new-layer test puts FakePicker in place
// of the real colour picker.
constexpr int kLimitMs = BareShellWindow::kLimitMs;

// Null when the control is missing or is not a slider; the scripts test for that before use.
CSliderSprite* Slider(CBrushDlg& box, unsigned id) { return dynamic_cast<CSliderSprite*>(box.GetDlgItem(id)); }

// The key goes straight to the control, so it arrives whether or not the control has the focus or
// is enabled. True says only that the control exists, not that it acted on the key.
bool Press(CDialogSprite& box, unsigned id, int key)
{
    CMessageSprite* control = box.GetDlgItem(id);
    if (!control)
        return false;
    wxKeyEvent event = KeyDown(key);
    control->OnKeyDown(event);
    return true;
}

// Answers of the colour picker the new-layer test plays: first cancel
// (alpha 0, the colour it was given kept), then opaque red.
int g_nPickerCalls = 0;
// The answer depends on the call count alone, so the count must be zero when the test begins.
// Every call after the first gives red.
CPixel16 FakePicker(CPixel16 colour)
{
    ++g_nPickerCalls;
    if (g_nPickerCalls == 1) {
        colour.a = 0;
        return colour;
    }
    return CPixel16{0, 0, 65535, 65535};
}

} // namespace

TEST(BrushDlgWindow, SlidersStartFromTheBrushAndOkHandsTheirValuesBack)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("brush.log"));
    CRenderFrame* frame = shell.frame;

    // Three different values, so that sliders wired to the wrong field would show.
    CPaintBrush brush;
    brush.m_nSize = 20;
    brush.m_nSoftness = 30;
    brush.m_nOpacity = 70;

    // A largest size of 1000 offers 512; moving the size slider redraws the
    // brush at once; OK takes all three values.
    wxImage shot;
    {
        // The braces around each round end its script before the next round sets up its own.
        ModalScript<CBrushDlg> user([&](CBrushDlg& box) {
            CSliderSprite* size = Slider(box, CBrushDlg::kSizeID);
            CSliderSprite* soft = Slider(box, CBrushDlg::kSoftnessID);
            CSliderSprite* opacity = Slider(box, CBrushDlg::kOpacityID);
            if (!size || !soft || !opacity) {
                ADD_FAILURE() << "the sliders are missing";
                // The dialog has to be ended by hand here: SetBrush does not return while it is
                // open.
                return box.EndDialog(CDialogSprite::kIDCancel);
            }
            EXPECT_EQ(size->GetMinimum(), 1);
            EXPECT_EQ(size->GetMaximum(), 512);
            EXPECT_EQ(size->GetValue(), 20);
            EXPECT_EQ(soft->GetValue(), 30);
            EXPECT_EQ(soft->GetMaximum(), 100) << "the softness range is the layout's";
            EXPECT_EQ(opacity->GetMaximum(), 100);
            EXPECT_EQ(opacity->GetValue(), 70);
            EXPECT_TRUE(soft->m_bEnabled);
            size->SetValue(120, true);
            // This is the dialog's working brush. The opener's brush takes the values only on OK,
            // as the cancel round shows.
            EXPECT_TRUE(PumpUntil([&] { return box.m_brush.m_nSize == 120; }, kLimitMs)) << "no rebuild";
            EXPECT_EQ(int(box.m_brush.m_Icon.m_nWidth), box.m_rcPreview.width);
            EXPECT_TRUE(PumpUntil([&] { return box.m_nAlpha == 255; }, kLimitMs)) << "the dialog never showed";
            // Nothing signals that painting is done, so 300 ms of pumping lets the screen catch up
            // before the shot.
            PumpUntil([] { return false; }, 300);
            shot = Screenshot(frame);
            EXPECT_TRUE(Press(box, CDialogSprite::kIDOK, WXK_RETURN));
        });
        EXPECT_TRUE(brush.SetBrush(1000, wxPoint(-1, -1), false));
        // Without this, a script that never ran would take all the checks inside it along
        // unnoticed.
        EXPECT_TRUE(user.Ran()) << "the brush dialog never opened";
    }
    EXPECT_EQ(brush.m_nSize, 120);
    EXPECT_EQ(brush.m_nSoftness, 30);
    EXPECT_EQ(brush.m_nOpacity, 70);
    // The mask must match both the new size 120 and the unchanged softness 30.
    EXPECT_EQ(int(brush.m_Mask.m_nWidth), CPaintBrush::MaskSide(120, 30)) << "OK rebuilds the mask";
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(shot.SaveFile("BrushDlgWindowTest-1-brush.png", wxBITMAP_TYPE_PNG));

    // Size only, at a given place: softness and opacity do not move.
    {
        ModalScript<CBrushDlg> user([&](CBrushDlg& box) {
            CSliderSprite* size = Slider(box, CBrushDlg::kSizeID);
            CSliderSprite* soft = Slider(box, CBrushDlg::kSoftnessID);
            if (!size || !soft) {
                ADD_FAILURE() << "the sliders are missing";
                return box.EndDialog(CDialogSprite::kIDCancel);
            }
            EXPECT_EQ(box.m_rect.GetTopLeft(), wxPoint(30, 50));
            EXPECT_FALSE(soft->m_bEnabled);
            // The arrow keys reach the sliders although this mode locks them. The checks after the
            // round show that 30 and 70 did not move.
            EXPECT_TRUE(Press(box, CBrushDlg::kSoftnessID, WXK_RIGHT));
            EXPECT_TRUE(Press(box, CBrushDlg::kOpacityID, WXK_LEFT));
            size->SetValue(8, true);
            EXPECT_TRUE(PumpUntil([&] { return box.m_brush.m_nSize == 8; }, kLimitMs)) << "no rebuild";
            EXPECT_TRUE(Press(box, CDialogSprite::kIDOK, WXK_RETURN));
        });
        EXPECT_TRUE(brush.SetBrush(256, wxPoint(30, 50), true));
        EXPECT_TRUE(user.Ran()) << "the brush dialog never opened";
    }
    EXPECT_EQ(brush.m_nSize, 8);
    EXPECT_EQ(brush.m_nSoftness, 30);
    EXPECT_EQ(brush.m_nOpacity, 70);

    // Cancel keeps the brush.
    {
        ModalScript<CBrushDlg> user([&](CBrushDlg& box) {
            if (CSliderSprite* size = Slider(box, CBrushDlg::kSizeID))
                size->SetValue(200, true);
            // Waiting until 200 has arrived makes sure that cancel has a change to throw away.
            EXPECT_TRUE(PumpUntil([&] { return box.m_brush.m_nSize == 200; }, kLimitMs)) << "no rebuild";
            wxKeyEvent escape = KeyDown(WXK_ESCAPE);
            box.OnKeyDown(escape);
        });
        EXPECT_FALSE(brush.SetBrush(256, wxPoint(-1, -1), false));
        EXPECT_TRUE(user.Ran()) << "the brush dialog never opened";
    }
    // 8 is the size from the second round; the 200 was dropped with the dialog.
    EXPECT_EQ(brush.m_nSize, 8);

    ASSERT_TRUE(shell.Close());
}

TEST(BrushDlgWindow, NewLayerDialogTakesNameAndPickedColour)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("newlayer.log"));
    CRenderFrame* frame = shell.frame;

    // FakePicker chooses its answer by this count, so a leftover value would skip the cancel
    // answer.
    g_nPickerCalls = 0;
    CNewLayerDlg dialog;
    dialog.m_strName = L"Layer 3";
    dialog.m_pChooseColour = FakePicker;
    ASSERT_TRUE(dialog.Create("IDD_DLG_NEWLAYER", wxRect()));
    wxImage shot;
    ModalScript<CNewLayerDlg> user([&](CNewLayerDlg& box) {
        auto* name = dynamic_cast<CEditSprite*>(box.GetDlgItem(CNewLayerDlg::kNameID));
        if (!name) {
            ADD_FAILURE() << "the name field is missing";
            return box.EndDialog(CDialogSprite::kIDCancel);
        }
        EXPECT_EQ(std::wstring(name->GetString()), L"Layer 3");
        EXPECT_EQ(g_pMainWindow->GetFocus(), name) << "the name field has the focus";
        // The picker's cancel keeps the transparent colour: a checkerboard.
        EXPECT_TRUE(Press(box, CNewLayerDlg::kColourButtonID, WXK_RETURN));
        EXPECT_TRUE(PumpUntil([&] { return g_nPickerCalls == 1; }, kLimitMs)) << "the picker never opened";
        EXPECT_EQ(box.m_color.a, 0);
        // Column 8 of row 0 is a grey cell, so 128 shows the bare checkerboard. Column 0 is white
        // and would read 255.
        EXPECT_EQ(box.m_swatch.GetRow(0)[8].g, 128);
        EXPECT_TRUE(Press(box, CNewLayerDlg::kColourButtonID, WXK_RETURN));
        EXPECT_TRUE(PumpUntil([&] { return g_nPickerCalls == 2; }, kLimitMs)) << "the picker never opened again";
        // The same pixel turns from grey to pure red, so the opaque colour covers the
        // checkerboard.
        EXPECT_EQ(box.m_swatch.GetRow(0)[8].r, 255);
        EXPECT_EQ(box.m_swatch.GetRow(0)[8].g, 0);
        wchar_t sky[] = L"Sky";
        name->SetValue(sky);
        EXPECT_TRUE(PumpUntil([&] { return box.m_nAlpha == 255; }, kLimitMs)) << "the dialog never showed";
        PumpUntil([] { return false; }, 300);
        shot = Screenshot(frame);
        EXPECT_TRUE(Press(box, CDialogSprite::kIDOK, WXK_RETURN));
    });
    EXPECT_EQ(dialog.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran()) << "the new-layer dialog never opened";
    EXPECT_EQ(dialog.m_strName, L"Sky");
    // The layer colour has 16 bits a channel, so full red is 65535 here and 255 in the swatch.
    EXPECT_EQ(dialog.m_color.r, 65535);
    EXPECT_EQ(dialog.m_color.a, 65535);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(shot.SaveFile("BrushDlgWindowTest-2-newlayer.png", wxBITMAP_TYPE_PNG));

    ASSERT_TRUE(shell.Close());
}
