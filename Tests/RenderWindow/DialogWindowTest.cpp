// Layout dialogs on the X server: layouts read into widget sprites, the
// modal loop with real pointer input, data exchange, end codes, nested
// dialogs, the dimmed base layer, and the tooltip and focus marker shown
// over a dialog. The layouts are the hand-written ones in data/rc.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "DialogSprite.h"
#include "EditSprite.h"
#include "FrameTestSupport.h"
#include "MemIDList.h"
#include "QuorinApplication.h"
#include "RenderFrame.h"
#include "RenderWindow.h"
#include "SCheckBox.h"
#include "SRatioButton.h"
#include "SStaticText.h"
#include "SliderSprite.h"

namespace {

// Codes with which a test ends a dialog that its script left running.
constexpr int kStranded = -100;
constexpr int kTimedOut = -101;
const char* const kEndHelp = " (-100: the script stopped early, -101: the dialog was still up after two minutes)";

// A dialog whose set-up and user are played by the test: init binds the
// variables, script runs once the modal loop has started.
class ScriptedDialog : public CDialogSprite {
public:
    bool OnInitDialog() override
    {
        if (init && !init(*this))
            return false;
        if (script) {
            wxTheApp->CallAfter([this, alive = std::weak_ptr<bool>(m_alive)] {
                if (alive.expired())
                    return;
                script(*this);
                // A script that stopped early (a failed assertion) must not
                // leave the loop running.
                if (GetEndCode() == 0)
                    EndDialog(kStranded);
            });
        }
        return true;
    }
    std::function<bool(ScriptedDialog&)> init;
    std::function<void(ScriptedDialog&)> script;

private:
    // A script still queued when the dialog is gone does not run.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Ends a dialog that is still up after the time limit.
class GuardTimer : public wxTimer {
public:
    explicit GuardTimer(CDialogSprite& dialog) : m_dialog(dialog) {}
    void Notify() override { m_dialog.EndDialog(kTimedOut); }

private:
    CDialogSprite& m_dialog;
};

int RunModal(CDialogSprite& dialog)
{
    GuardTimer guard(dialog);
    guard.StartOnce(120000);
    const int code = dialog.DoModal();
    guard.Stop();
    return code;
}

class DialogWindowTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure())
            return;
        // The layouts of this test; the pictures stay those of the pack.
        root = g_App.GetResourceRoot();
        g_App.SetResourceRoot(wxString::FromUTF8(DORVEX_TEST_DATA));
        g_App.m_StringTab.AddString(L"dlgTestTitle", L"Photo settings");
        g_App.m_StringTab.AddString(L"dlgTestIntro", L"Choose how to save:");
        g_App.m_StringTab.AddString(L"dlgTestKeep", L"Keep the original");
        g_App.m_StringTab.Sort();
    }
    void TearDown() override
    {
        if (!root.empty())
            g_App.SetResourceRoot(root);
        FrameTest::TearDown();
    }

    wxString root;
};

struct ExpectedControl {
    uint8_t type;
    unsigned id; // 0: a static text without an id of its own
    wxRect rect;
    const wchar_t* label;
};

} // namespace

TEST_F(DialogWindowTest, LayoutControlsBecomeWidgetSprites)
{
    CDialogSprite dialog;
    ASSERT_TRUE(dialog.Create("IDD_DLG_TEST", wxRect()));
    EXPECT_EQ(dialog.m_nClientWidth, 360u);
    EXPECT_EQ(dialog.m_nClientHeight, 230u + 25);
    EXPECT_EQ(std::wstring(dialog.m_szTitle), L"Photo settings");
    // Centred over the main window, hidden until it runs.
    const wxSize canvas = window->GetCanvasSize();
    EXPECT_NEAR(dialog.m_rect.x, (canvas.x - 360) / 2, 1);
    EXPECT_NEAR(dialog.m_rect.y, (canvas.y - 255) / 2, 1);
    EXPECT_EQ(dialog.m_rect.GetSize(), wxSize(360, 255));
    EXPECT_EQ(dialog.m_nZOrder, g_nCurDlgZOrder);
    EXPECT_FALSE(dialog.m_bVisible);

    // Every control directly on the dialog, in layout order, 30 lower; the
    // one inside the panel is skipped; keys show the table's text.
    using C = CDialogSprite;
    const ExpectedControl expected[] = {
        {C::CTRL_TYPE_STATIC, 0, wxRect(20, 40, 200, 20), L"Choose how to save:"},
        {C::CTRL_TYPE_STATIC, 1010, wxRect(240, 40, 80, 20), L"0"},
        {C::CTRL_TYPE_CHECK, 1001, wxRect(20, 70, 200, 24), L"Keep the original"},
        {C::CTRL_TYPE_EDIT, 1011, wxRect(230, 70, 110, 24), L"photo"},
        {C::CTRL_TYPE_RADIO, 1002, wxRect(20, 100, 140, 24), L"Portrait"},
        {C::CTRL_TYPE_RADIO, 1003, wxRect(170, 100, 140, 24), L"Landscape"},
        {C::CTRL_TYPE_STATIC, 1006, wxRect(20, 134, 320, 2), L""},
        {C::CTRL_TYPE_BUTTON, 1007, wxRect(20, 146, 140, 48), L"Preview"},
        {C::CTRL_TYPE_BUTTON, 1005, wxRect(180, 158, 80, 26), L"Apply these settings to every photo of the folder"},
        {C::CTRL_TYPE_SLIDER, 1012, wxRect(20, 198, 300, 20), L""},
        {C::CTRL_TYPE_BUTTON, 5100, wxRect(160, 220, 90, 28), L"OK"},
        {C::CTRL_TYPE_BUTTON, 5101, wxRect(260, 220, 90, 28), L"Cancel"},
    };
    ASSERT_EQ(dialog.m_controls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& c = *dialog.m_controls[i];
        EXPECT_EQ(c.type, expected[i].type);
        if (expected[i].id) {
            EXPECT_EQ(c.id, expected[i].id);
        }
        EXPECT_EQ(c.rect, expected[i].rect);
        EXPECT_EQ(std::wstring(c.label), expected[i].label);
        EXPECT_EQ(c.source, nullptr);
        ASSERT_NE(c.sprite, nullptr);
        EXPECT_EQ(c.sprite->m_rect, c.rect);
    }
    EXPECT_EQ(dialog.GetDlgItem(1009), nullptr);
    // The text field shows its text; the slider takes the layout's range
    // and start value.
    EXPECT_EQ(std::wstring(static_cast<CEditSprite*>(dialog.GetDlgItem(1011))->GetString()), L"photo");
    const auto* slider = dynamic_cast<CSliderSprite*>(dialog.GetDlgItem(1012));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMinimum(), 5);
    EXPECT_EQ(slider->GetMaximum(), 200);
    EXPECT_EQ(slider->GetValue(), 40);
    EXPECT_EQ(std::wstring(static_cast<CSCheckBox*>(dialog.GetDlgItem(1001))->m_strLabel), L"Keep the original");
    // The long caption was cut and becomes the button's tip.
    EXPECT_EQ(std::wstring(static_cast<CSButton*>(dialog.GetDlgItem(1005))->m_szTip),
              L"Apply these settings to every photo of the folder");
    // The close button comes last, in the top-right corner.
    ASSERT_EQ(dialog.m_children.back(), &dialog.m_closeButton);
    EXPECT_EQ(dialog.m_closeButton.m_rect, wxRect(360 - 32, 1, 31, 31));
    EXPECT_EQ(dialog.m_closeButton.m_nID, 5101u);
    EXPECT_EQ(window->GetFocus(), dialog.GetDlgItem(5100));

    // Layouts that cannot make a dialog.
    for (const char* name : {"IDD_DLG_NONE", "IDD_DLG_MISNAMED", "IDD_DLG_BROKEN"}) {
        CDialogSprite failing;
        EXPECT_FALSE(failing.Create(name, wxRect())) << name;
    }
    static int asserts;
    asserts = 0;
    wxAssertHandler_t old = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++asserts; });
    CDialogSprite boxed;
    EXPECT_FALSE(boxed.Create("IDD_DLG_STATICBOX", wxRect()));
    wxSetAssertHandler(old);
    EXPECT_EQ(asserts, 1);

    // A given rectangle places and sizes the dialog.
    CDialogSprite placed;
    ASSERT_TRUE(placed.Create("IDD_DLG_TEST", wxRect(30, 20, 400, 300)));
    EXPECT_EQ(placed.m_rect, wxRect(30, 20, 400, 300));
}

TEST_F(DialogWindowTest, ModalDialogExchangesDataAndEndsWithItsCode)
{
    const wxImage before = Screenshot(frame);
    int keep = 1, portrait = 0, landscape = 1, percent = 50;
    ScriptedDialog dialog;
    ASSERT_TRUE(dialog.Create("IDD_DLG_TEST", wxRect()));
    dialog.init = [&](ScriptedDialog& d) {
        d.AddUpdateDataPair(1001, &keep, CDialogSprite::DATA_INT, 0, 0);
        d.AddUpdateDataPair(1002, &portrait, CDialogSprite::DATA_INT, 0, 0);
        d.AddUpdateDataPair(1003, &landscape, CDialogSprite::DATA_INT, 0, 0);
        d.AddUpdateDataPair(1010, &percent, CDialogSprite::DATA_RANGE, 100, 0);
        return d.UpdateData(false);
    };
    wxImage shot;
    dialog.script = [&](ScriptedDialog& d) {
        // Up, faded in and on the screen.
        EXPECT_EQ(window->GetTopPopup(), &d);
        EXPECT_EQ(d.m_nZOrder, 160);
        EXPECT_EQ(g_nCurDlgZOrder, 161);
        const wxPoint middle = OnScreen(wxPoint(d.m_rect.x + 180, d.m_rect.y + 20));
        ASSERT_TRUE(PumpUntil([&] {
            return d.m_nAlpha == 255
                   && Screenshot(frame).GetRed(middle.x, middle.y) != before.GetRed(middle.x, middle.y);
        })) << "the dialog never showed";
        // The variables reached the controls.
        auto* check = static_cast<CSCheckBox*>(d.GetDlgItem(1001));
        auto* portraitButton = static_cast<CSRatioButton*>(d.GetDlgItem(1002));
        auto* landscapeButton = static_cast<CSRatioButton*>(d.GetDlgItem(1003));
        EXPECT_TRUE(check->GetCheck());
        EXPECT_FALSE(portraitButton->GetCheck());
        EXPECT_TRUE(landscapeButton->GetCheck());
        EXPECT_EQ(static_cast<CSStaticText*>(d.GetDlgItem(1010))->m_strText, L"50");
        EXPECT_EQ(window->GetFocus(), d.GetDlgItem(5100));

        // Hovering the button with the cut caption shows it whole as a tip
        // at the button's bottom-right corner.
        CSprite* cut = d.GetDlgItem(1005);
        wxUIActionSimulator pointer;
        pointer.MouseMove(CentreOf(cut));
        // Six frames of hovering: generous for slow (sanitizer) builds.
        ASSERT_TRUE(PumpUntil([&] { return window->m_tip.m_bVisible.load(); }, 20000))
            << "no tip over the cut caption";
        const wxPoint corner = cut->ClientToTop(wxPoint(cut->m_rect.width, cut->m_rect.height));
        EXPECT_EQ(window->m_tip.m_rect.GetPosition(), corner);
        EXPECT_EQ(std::wstring(window->m_tip.m_szText), L"Apply these settings to every photo of the folder");

        // Tab moves the focus; the marker covers the large button fully.
        CSprite* preview = d.GetDlgItem(1007);
        for (int i = 0; i < 20 && window->GetFocus() != preview; ++i)
            window->NextFocus(false);
        ASSERT_EQ(window->GetFocus(), preview);
        EXPECT_EQ(window->m_focusIndicate.m_rect, preview->ClientToTop(wxRect(0, 0, 140, 48)));
        EXPECT_TRUE(window->m_focusIndicate.m_bVisible);
        EXPECT_EQ(int(window->m_focusIndicate.m_nAlpha), 255);
        // The tip's text is painted bright on the screen; the marker shows
        // at the top left of the button.
        auto anyPixel = [&](const wxRect& r, auto test) {
            for (int y = r.y; y < r.GetBottom(); ++y)
                for (int x = r.x; x < r.GetRight(); ++x) {
                    const wxPoint p = OnScreen(wxPoint(x, y));
                    if (test(shot.GetRed(p.x, p.y), shot.GetGreen(p.x, p.y), shot.GetBlue(p.x, p.y)))
                        return true;
                }
            return false;
        };
        const wxRect tip = window->m_tip.m_rect;
        const wxRect marker(window->m_focusIndicate.m_rect.GetPosition(), wxSize(26, 26));
        auto bothOnScreen = [&] {
            shot = Screenshot(frame);
            return anyPixel(tip, [](int r, int g, int b) { return r > 250 && g > 250 && b > 250; })
                   && anyPixel(marker, [](int r, int, int b) { return b - r > 60; }); // the accent
        };
        EXPECT_TRUE(PumpUntil(bothOnScreen, 20000)) << "the tip's text or the focus marker never reached the screen";
        EXPECT_TRUE(shot.SaveFile("DialogWindowTest.png", wxBITMAP_TYPE_PNG));

        // The user unticks the check box, picks portrait and presses OK.
        ClickOn(check);
        ASSERT_TRUE(PumpUntil([&] { return !check->GetCheck(); })) << "the check box took no click";
        ClickOn(portraitButton);
        ASSERT_TRUE(PumpUntil([&] { return portraitButton->GetCheck(); })) << "the radio button took no click";
        ClickOn(d.GetDlgItem(5100));
        EXPECT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; })) << "OK did not end the dialog";
    };

    const int code = RunModal(dialog);
    EXPECT_EQ(code, CDialogSprite::kIDOK) << kEndHelp;
    EXPECT_TRUE(IsFading(window)); // the closed dialog fades out
    EXPECT_EQ(keep, 0);
    EXPECT_EQ(portrait, 1);
    EXPECT_EQ(landscape, 1); // the group is the owner's business
    EXPECT_EQ(percent, 50);
    // Gone: out of the popups and the registry, widgets deleted, z-order back.
    EXPECT_EQ(g_nCurDlgZOrder, 160);
    EXPECT_EQ(window->GetTopPopup(), nullptr);
    EXPECT_EQ(dialog.m_nMemID, 0u);
    EXPECT_FALSE(g_MemID.IsMemValid(static_cast<const void*>(&dialog)));
    EXPECT_TRUE(dialog.m_controls.empty());
    EXPECT_TRUE(dialog.m_children.empty());
}

TEST_F(DialogWindowTest, NestedRefusedAndDimmedDialogs)
{
    g_bAnimation = false;
    ScriptedDialog outer;
    ASSERT_TRUE(outer.Create("IDD_DLG_TEST", wxRect(20, 20, 360, 255)));
    outer.m_bDimBackground = true;
    int innerCode = 0, refusedCode = -1;
    outer.script = [&](ScriptedDialog& d) {
        // Without animations the dialog is whole at once.
        EXPECT_EQ(int(d.m_nAlpha), 255);
        EXPECT_TRUE(window->m_baseLayer.m_bVisible);

        // A dialog from a dialog lies above it; its close button cancels it.
        ScriptedDialog inner;
        ASSERT_TRUE(inner.Create("IDD_DLG_TEST", wxRect()));
        EXPECT_EQ(inner.m_nZOrder, 161);
        inner.script = [&](ScriptedDialog& i) {
            EXPECT_EQ(window->GetTopPopup(), &i);
            EXPECT_EQ(g_nCurDlgZOrder, 162);
            ClickOn(&i.m_closeButton);
            EXPECT_TRUE(PumpUntil([&] { return i.GetEndCode() != 0; })) << "the close button did not end the dialog";
        };
        innerCode = RunModal(inner);
        EXPECT_EQ(g_nCurDlgZOrder, 161);
        EXPECT_EQ(window->GetTopPopup(), &d);
        EXPECT_TRUE(window->m_baseLayer.m_bVisible); // the outer one is still up

        // A dialog whose set-up refuses never shows.
        ScriptedDialog refused;
        ASSERT_TRUE(refused.Create("IDD_DLG_TEST", wxRect()));
        refused.init = [](ScriptedDialog&) { return false; };
        refusedCode = refused.DoModal();
        EXPECT_EQ(refused.m_nMemID, 0u);
        EXPECT_EQ(g_nCurDlgZOrder, 161);
        EXPECT_EQ(window->GetTopPopup(), &d);

        // Escape, a hot key of the dialog, cancels it.
        wxKeyEvent escape(wxEVT_KEY_DOWN);
        escape.m_keyCode = WXK_ESCAPE;
        window->OnKeyDown(escape);
    };
    const int code = RunModal(outer);
    g_bAnimation = true;
    EXPECT_FALSE(IsFading(window)); // without animations it just goes
    EXPECT_EQ(code, CDialogSprite::kIDCancel) << kEndHelp;
    EXPECT_EQ(innerCode, CDialogSprite::kIDCancel) << kEndHelp;
    EXPECT_EQ(refusedCode, 0);
    EXPECT_FALSE(window->m_baseLayer.m_bVisible);
    EXPECT_EQ(g_nCurDlgZOrder, 160);
}
