// The colour picker on screen: a preset swatch and OK, a click on the
// wheel, and cancel, each played with the X server's pointer.
#include <gtest/gtest.h>

#include <functional>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "AppWindowSupport.h"
#include "ColorPickerDlg.h"
#include "QuorinApplication.h"
#include "RenderFrame.h"
#include "RenderWindow.h"
#include "ScreenTestSupport.h"

namespace {

// The tests steer the real pointer over a frame that SetUp builds afresh each time. Pick queues
// the script and then calls QuorinPickAColor, which blocks; the queued script runs from the
// picker's own event loop. The script has to end the picker, by OK or Cancel, for Pick to return.
// A GuardTimer cancels a picker that is left open, so a failed step cannot hang the run.
constexpr int kLimitMs = 30000;
// Set by the window's destructor. The raw frame and window pointers cannot tell that their objects
// are gone, so TearDown goes by this flag.
bool g_windowGone = false;

class ReadyWindow : public CRenderWindow {
public:
    ~ReadyWindow() override { g_windowGone = true; }
    void OnInitDialog() override
    {
        // The window is marked ready before the base class does its own initialisation.
        SetReady(true);
        CRenderWindow::OnInitDialog();
    }
};

// Ends a picker that is still up after the time limit.
class GuardTimer : public wxTimer {
public:
    explicit GuardTimer(CRenderWindow* window) : m_window(window) {}
    void Notify() override
    {
        // With no popup open, or one that is not a dialog, the cast gives null and nothing
        // happens.
        if (auto* dialog = dynamic_cast<CDialogSprite*>(m_window->GetTopPopup()))
            dialog->EndDialog(CDialogSprite::kIDCancel);
    }

private:
    CRenderWindow* m_window;
};

class ColorPickerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureResources());
        g_windowGone = false;
        // The frame takes over the window; the window pointer kept here is only borrowed.
        frame = new CRenderFrame(std::make_unique<ReadyWindow>(), nullptr, "Dorvex");
        window = frame->GetRenderWindow();
        ASSERT_TRUE(frame->Create());
        frame->Show();
        frame->OnInitDialog();
        // Sent by hand so that the test does not depend on the desktop activating the frame.
        wxActivateEvent activate(wxEVT_ACTIVATE, true, frame->GetId());
        frame->GetEventHandler()->ProcessEvent(activate);
        // Clicks are worked out from the layout, so the window must have its real size before a
        // test starts.
        ASSERT_TRUE(PumpUntil([&] { return window->GetCanvasSize().x > 400; }, kLimitMs))
            << "the window never took its size";
    }
    void TearDown() override
    {
        // The frame is null when SetUp stopped early, and must not be touched once the window is
        // gone. Closing finishes later in the event loop, hence the wait.
        if (frame && !g_windowGone) {
            frame->Close(true);
            EXPECT_TRUE(PumpUntil([] { return g_windowGone; }, kLimitMs)) << "the window did not close";
        }
    }

    // Runs the picker from colour while script plays the user once the
    // picker is on the screen.
    CPixel16 Pick(CPixel16 colour, std::function<void(CColorPickerDlg&)> script)
    {
        // Queued before the picker exists. The script is captured by copy, as it runs after this
        // statement has ended.
        frame->CallAfter([this, script] {
            CColorPickerDlg* picker = nullptr;
            const bool up = PumpUntil(
                [&] {
                    picker = dynamic_cast<CColorPickerDlg*>(window->GetTopPopup());
                    // Alpha 255 means fully opaque, so the script does not act on a picker still
                    // fading in.
                    return picker && picker->m_nAlpha == 255;
                },
                kLimitMs);
            if (!up) {
                ADD_FAILURE() << "the picker never showed";
                return;
            }
            PumpUntil([] { return false; }, 200);
            script(*picker);
        });
        GuardTimer guard(window);
        // Twice kLimitMs, so a single wait that fails reports its own message before the guard
        // steps in.
        guard.StartOnce(60000);
        const CPixel16 result = QuorinPickAColor(colour);
        guard.Stop();
        return result;
    }

    // The screen point of a point of a sprite.
    wxPoint OnScreen(const CSprite* s, wxPoint p) const
    {
        // Sprite positions are unscaled while the frame counts scaled pixels. At a scale of 1.5
        // the point (100, 40) becomes (150, 60) before the frame's place on screen is added.
        const wxPoint top = s->ClientToTop(p);
        const double scale = window->GetScaleFactor();
        return frame->ClientToScreen(wxPoint(int(top.x * scale), int(top.y * scale)));
    }
    void ClickAt(const CSprite* s, wxPoint p)
    {
        wxUIActionSimulator pointer;
        pointer.MouseMove(OnScreen(s, p));
        // Lets the window handle the move before the button goes down.
        PumpUntil([] { return false; }, 60);
        pointer.MouseClick();
    }
    void ClickOK(CColorPickerDlg& picker)
    {
        CSprite* ok = picker.GetDlgItem(CDialogSprite::kIDOK);
        ASSERT_NE(ok, nullptr);
        ClickAt(ok, wxPoint(ok->m_rect.width / 2, ok->m_rect.height / 2));
    }

    wxGUIEventLoop loop;
    wxEventLoopActivator active{&loop};
    CRenderFrame* frame = nullptr;
    CRenderWindow* window = nullptr;
};

} // namespace

TEST_F(ColorPickerWindowTest, PresetThenOKGivesTheOpaquePreset)
{
    // Red has no green, so green reaching 65535 proves that the white swatch was taken.
    const CPixel16 red{0, 0, 65535, 65535};
    wxImage shot;
    const CPixel16 result = Pick(red, [&](CColorPickerDlg& picker) {
        shot = Screenshot(frame);
        // Preset 0 (white) is the first swatch of the panel.
        CSprite* panel = nullptr;
        for (CSprite* child : picker.m_children)
            if (child->m_nID == CColorPickerDlg::kSwatchPanelID)
                panel = child;
        ASSERT_NE(panel, nullptr);
        ClickAt(panel, wxPoint(8, 8));
        ASSERT_TRUE(PumpUntil([&] { return picker.GetColor().g == 65535; }, kLimitMs)) << "the swatch took no click";
        PumpUntil([] { return false; }, 200);
        const wxImage white = Screenshot(frame);
        EXPECT_TRUE(white.SaveFile("ColorPickerWindowTest-2-white.png", wxBITMAP_TYPE_PNG));
        ClickOK(picker);
        // The end code stays 0 while the picker is open, so any other value means it has ended.
        EXPECT_TRUE(PumpUntil([&] { return picker.GetEndCode() != 0; }, kLimitMs)) << "OK did not end the picker";
    });
    EXPECT_TRUE(shot.SaveFile("ColorPickerWindowTest-1-red.png", wxBITMAP_TYPE_PNG));
    EXPECT_EQ(result.b, 65535);
    EXPECT_EQ(result.g, 65535);
    EXPECT_EQ(result.r, 65535);
    EXPECT_EQ(result.a, 65535);
}

TEST_F(ColorPickerWindowTest, WheelClickPicksTheHueAndCancelGivesTransparent)
{
    const CPixel16 red{0, 0, 65535, 65535};
    // Stays -1 if the script gives up early, which fails the check below. At 50 pixels from the
    // centre, one pixel sideways turns the hue by about 209 of 65536, so a tolerance of 700 covers
    // roughly three pixels.
    int hue = -1;
    const CPixel16 cancelled = Pick(red, [&](CColorPickerDlg& picker) {
        // Fifty pixels straight up from the centre: hue a quarter turn.
        const wxPoint centre = picker.GetWheel().GetCentre();
        ClickAt(&picker, wxPoint(centre.x, centre.y - 50));
        // The starting red has hue 0, so any other value means the click arrived. The HSL pixel
        // keeps the hue in r.
        ASSERT_TRUE(PumpUntil([&] { return picker.GetWheel().GetHSL().r != 0; }, kLimitMs))
            << "the wheel took no click";
        hue = picker.GetWheel().GetHSL().r;
        PumpUntil([] { return false; }, 200);
        const wxImage shot = Screenshot(frame);
        EXPECT_TRUE(shot.SaveFile("ColorPickerWindowTest-3-wheel.png", wxBITMAP_TYPE_PNG));
        CSprite* cancel = picker.GetDlgItem(CDialogSprite::kIDCancel);
        ASSERT_NE(cancel, nullptr);
        ClickAt(cancel, wxPoint(cancel->m_rect.width / 2, cancel->m_rect.height / 2));
        EXPECT_TRUE(PumpUntil([&] { return picker.GetEndCode() != 0; }, kLimitMs)) << "Cancel did not end the picker";
    });
    // The screen's pixel grid may move the click by a pixel.
    EXPECT_NEAR(hue, 16383, 700);
    // Cancel gives back the colour the picker was opened with, at alpha 0. Green is still 0
    // although the wheel had moved on to another hue.
    EXPECT_EQ(cancelled.r, 65535);
    EXPECT_EQ(cancelled.g, 0);
    EXPECT_EQ(cancelled.a, 0);
}
