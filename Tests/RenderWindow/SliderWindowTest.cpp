// The slider: rounding and limits of values at a scale with a unit, the
// step, the buttons, wheel and keys, the drag that reports once, clicks on
// the track, typed values through the prompt, and the drawing. The value is
// rendered text, hence the display; the last test drags a knob on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditSprite.h"
#include "FrameTestSupport.h"
#include "ModalTestSupport.h"
#include "QuorinApplication.h"
#include "RenderTestSupport.h"
#include "SMessageDlg.h"
#include "SStaticText.h"
#include "SStringDialog.h"
#include "SliderSprite.h"

namespace {

class SliderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateWindowTip(window));
        window.OnActivate(true);
        // 285 wide: a track of 200 pixels between the buttons.
        ASSERT_TRUE(slider.Create(&owner, nullptr, 7, wxRect(10, 10, 285, 20), 1));
        owner.m_children.push_back(&slider);
        slider.MoveSprite(10, 10, 285, 20);
    }
    // The reports (14) since the last call: (raw value, scale).
    std::vector<std::pair<int64_t, int64_t>> Reports()
    {
        DeliverAll(host, window);
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const SPRITE_MES& m : TakeReceived(owner, SMES_SLIDER))
            out.emplace_back(int64_t(m.wparam), m.lparam);
        return out;
    }
    std::wstring Label() const { return slider.m_label.m_szCaption; }
    void Key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        slider.OnKeyDown(event);
    }

    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    CSliderSprite slider;
    wxMouseEvent mouse;
};

} // namespace

TEST_F(SliderWindowTest, ValuesRoundHalfAwayFromZeroWithinTheRange)
{
    EXPECT_EQ(slider.m_plus.m_rect, wxRect(285 - 63, 2, 18, 18));
    EXPECT_EQ(slider.m_minus.m_rect, wxRect(2, 2, 16, 16));
    EXPECT_EQ(slider.m_label.m_rect, wxRect(285 - 40, 0, 35, 20));
    EXPECT_EQ(Label(), L"0");
    const struct {
        int minimum, maximum, scale;
        const wchar_t* unit;
        double shown;
        int value;
        const wchar_t* label;
    } cases[] = {
        {-100, 100, 10, L"mm", 2.35, 24, L"2.4mm"},   // 23.5 goes up
        {-100, 100, 10, L"mm", -2.35, -24, L"-2.4mm"}, // and -23.5 down
        {0, 100, 1, L"%", 42.5, 43, L"43%"},
        {0, 100, 1, L"%", 42.49, 42, L"42%"},
        {0, 100, 1, L"%", -3, 0, L"0%"},
        {0, 100, 1, L"", 1e12, 100, L"100"},
        {0, 1000, 100, L"", 0.25, 25, L"0.25"},
        {0, 1000, 100, L" EV", 10, 1000, L"10 EV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        slider.SetRange(c.minimum, c.maximum, 0, c.scale, c.unit);
        slider.SetValue(c.shown, true);
        EXPECT_EQ(slider.GetValue(), c.value);
        EXPECT_EQ(Label(), c.label);
        const auto reports = Reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], std::make_pair(int64_t(c.value), int64_t(c.scale)));
    }
    // SetRange keeps what it is given, the value too.
    slider.SetRange(0, 10, 50, 1, nullptr);
    EXPECT_EQ(slider.GetValue(), 50);
    EXPECT_EQ(std::wstring(slider.GetUnit()), L" EV");
    // Six characters of unit are kept whole; seven are cut with "..".
    slider.SetRange(0, 10, 5, 1, L"pixels");
    EXPECT_EQ(std::wstring(slider.GetUnit()), L"pixels");
    slider.SetRange(0, 10, 5, 1, L"percent");
    EXPECT_EQ(std::wstring(slider.GetUnit()), L"perce..");
    // Layout dialogs exchange the raw value as text.
    wchar_t text[16];
    slider.GetValueString(text, 16, 0);
    EXPECT_EQ(std::wstring(text), L"5");
    std::wstring typed = L"7.6";
    slider.SetValue(typed.data());
    EXPECT_EQ(slider.GetValue(), 8);
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(SliderWindowTest, SetValueRedrawsAndReportsOnlyWhenItMust)
{
    slider.SetRange(0, 100, 30, 1, nullptr);
    slider.OnRender(1);
    ASSERT_FALSE(slider.m_bRedrawAll);
    slider.SetValue(30, false);
    EXPECT_FALSE(slider.m_bRedrawAll);
    EXPECT_TRUE(Reports().empty());
    slider.SetValue(30, true);
    EXPECT_TRUE(slider.m_bRedrawAll);
    EXPECT_EQ(Reports().size(), 1u);
    slider.OnRender(2);
    slider.SetValue(31, false);
    EXPECT_TRUE(slider.m_bRedrawAll);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Label(), L"31");
}

TEST_F(SliderWindowTest, ButtonsWheelAndKeysMoveByTheStep)
{
    // range, scale -> step, over the 200-pixel track
    const struct {
        int maximum, scale, step;
    } steps[] = {{100, 1, 1}, {1000, 1, 5}, {1000, 10, 1}, {10000, 10, 5}, {60000, 100, 3}};
    for (const auto& s : steps)
        EXPECT_EQ((slider.SetRange(0, s.maximum, 0, s.scale, nullptr), slider.GetStep()), s.step) << s.maximum;

    slider.SetRange(0, 1000, 500, 1, nullptr);
    // action, value after it
    struct Action {
        const char* what;
        int value;
    };
    std::vector<Action> done;
    auto button = [&](unsigned id) {
        slider.PostMessage(SMES_BUTTON, id, 0, id == CSliderSprite::kPlusID ? &slider.m_plus : &slider.m_minus);
    };
    button(CSliderSprite::kPlusID);
    DeliverAll(host, window);
    done.push_back({"plus", slider.GetValue()});
    button(CSliderSprite::kMinusID);
    button(CSliderSprite::kMinusID);
    DeliverAll(host, window);
    done.push_back({"minus twice", slider.GetValue()});
    slider.OnMouseWheel(wxPoint(50, 10), 120); // away from the user: lower
    done.push_back({"wheel away", slider.GetValue()});
    slider.OnMouseWheel(wxPoint(50, 10), -120);
    slider.OnMouseWheel(wxPoint(50, 10), -120);
    done.push_back({"wheel toward twice", slider.GetValue()});
    Key(WXK_RIGHT);
    done.push_back({"right", slider.GetValue()});
    Key(WXK_LEFT);
    Key(WXK_LEFT);
    Key(WXK_UP);
    done.push_back({"left twice", slider.GetValue()});
    const int expected[] = {505, 495, 490, 500, 505, 495};
    ASSERT_EQ(done.size(), std::size(expected));
    for (size_t i = 0; i < done.size(); ++i)
        EXPECT_EQ(done[i].value, expected[i]) << done[i].what;
    // Every move reported, Up not.
    EXPECT_EQ(Reports().size(), 9u);
    // At the ends the value stays within the range and still reports.
    slider.SetValue(1000, false);
    Key(WXK_RIGHT);
    EXPECT_EQ(slider.GetValue(), 1000);
    EXPECT_EQ(Reports().size(), 1u);
    // Disabled: nothing.
    slider.m_bEnabled = false;
    Key(WXK_LEFT);
    slider.OnMouseWheel(wxPoint(50, 10), 120);
    EXPECT_EQ(slider.GetValue(), 1000);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(SliderWindowTest, DraggingReportsOnceAtTheReleaseAndTrackClicksAtOnce)
{
    slider.SetRange(0, 100, 0, 1, nullptr);
    slider.OnRender(1);
    // The knob (16 wide) sits at the track's start: the track begins at 20.
    ASSERT_EQ(slider.GetKnobRect(), wxRect(20, 3, 16, 14));
    slider.OnLButtonDown(wxPoint(28, 10), mouse);
    ASSERT_TRUE(slider.IsDragging());
    wxMouseEvent drag(wxEVT_MOTION);
    drag.SetLeftDown(true);
    // 46 pixels are a quarter of the 184 the knob travels.
    slider.OnMouseMove(wxPoint(28 + 46, 10), drag);
    EXPECT_EQ(slider.GetValue(), 25);
    EXPECT_EQ(Label(), L"25");
    slider.OnMouseMove(wxPoint(28 + 92, 10), drag);
    EXPECT_EQ(slider.GetValue(), 50);
    EXPECT_TRUE(Reports().empty());
    slider.OnLButtonUp(wxPoint(28 + 92, 10), mouse);
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_EQ(Reports(), (std::vector<std::pair<int64_t, int64_t>>{{50, 1}}));
    // The knob has followed the pointer.
    EXPECT_EQ(slider.ValueToPos(), 28 + 92);

    // A drag that leaves the slider ends there, with one report.
    slider.OnRender(2);
    slider.OnLButtonDown(wxPoint(28 + 92, 10), mouse);
    slider.OnMouseMove(wxPoint(28 + 100, 10), drag);
    slider.OnMouseMove(wxPoint(28 + 100, 60), drag);
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_EQ(Reports().size(), 1u);

    // A click on the track sets the value under it at once.
    slider.OnLButtonDown(wxPoint(20 + 8 + 46, 10), mouse);
    EXPECT_EQ(slider.GetValue(), 25);
    EXPECT_EQ(Reports(), (std::vector<std::pair<int64_t, int64_t>>{{25, 1}}));
}

TEST_F(SliderWindowTest, DrawsTheTrackTheFillAndTheKnob)
{
    const CQuorinImage8& c = slider.m_canvas;
    auto at = [&](int value, int x) {
        slider.SetRange(0, 100, value, 1, nullptr);
        slider.OnRender(unsigned(value + 1));
        return c.GetRow(10)[x];
    };
    // Left of the knob the track is lit, more toward the knob; right of it
    // the track is as it was.
    const CPixel8 plain110 = at(0, 110), plain150 = at(0, 150), plain40 = at(0, 40);
    const CPixel8 lit110 = at(50, 110), lit150 = at(50, 150), lit40 = at(50, 40);
    const wxRect knob = slider.GetKnobRect();
    ASSERT_EQ(knob.x + 8, slider.ValueToPos());
    ASSERT_EQ(knob.x, 112);
    EXPECT_GT(lit110.r, plain110.r + 40);
    EXPECT_GT(lit110.r - plain110.r, lit40.r - plain40.r);
    EXPECT_EQ(lit150.r, plain150.r);
    // Nothing is drawn right of the track bitmap (the value lies there).
    EXPECT_EQ(c.GetRow(10)[285 - 44].a, 0);
    // Disabled: no knob.
    slider.m_bEnabled = false;
    slider.SetRedrawFlag();
    slider.OnRender(2);
    const CPixel8 wasKnob = c.GetRow(10)[knob.x + 8];
    slider.m_bEnabled = true;
    slider.SetRedrawFlag();
    slider.OnRender(3);
    const CPixel8 isKnob = c.GetRow(10)[knob.x + 8];
    EXPECT_NE(wasKnob.r, isKnob.r);
}

TEST_F(SliderWindowTest, TypedValuesAreNumbersOrFractions)
{
    slider.SetRange(0, 1000, 500, 100, nullptr);
    // typed, value after it, error box shown
    const struct {
        const wchar_t* typed;
        int value;
        bool error;
    } cases[] = {
        {L"1/4", 25, false},
        {L"7.5", 750, false},
        {L"12", 1000, false}, // limited
        {L"abc", 1000, true},
        {L"", 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.typed));
        std::wstring initial, label, title;
        wxRect placed;
        ModalScript<CSStringDialog> user([&](CSStringDialog& prompt) {
            auto* field = static_cast<CEditSprite*>(prompt.GetDlgItem(CSStringDialog::kTextID));
            initial = field->GetString();
            label = static_cast<CSStaticText*>(prompt.GetDlgItem(CSStringDialog::kLabelID))->m_strText;
            title = prompt.m_szTitle;
            placed = prompt.m_rect;
            field->SetText(c.typed, false);
            prompt.OnOK();
        });
        std::wstring error;
        ModalScript<CSMessageDlg> box([&](CSMessageDlg& message) {
            error = message.m_szText;
            message.EndDialog(MSGBOX_ID_OK);
        });
        const int before = slider.GetValue();
        slider.PostMessage(SMES_BUTTON, CSliderSprite::kLabelID, 0, &slider.m_label);
        DeliverAll(host, window);
        EXPECT_TRUE(user.Ran()) << "no prompt";
        EXPECT_EQ(initial, wxString::Format("%g", before / 100.0).ToStdWstring());
        EXPECT_EQ(label, L"Enter a value from 0 to 10:");
        EXPECT_EQ(title, L"Enter Value");
        // At the slider's top-right corner, or flipped left of it.
        const wxPoint corner = slider.ClientToTop(wxPoint(285, 0));
        EXPECT_TRUE(placed.GetPosition() == corner || placed.GetRight() + 1 == corner.x);
        EXPECT_EQ(slider.GetValue(), c.value);
        EXPECT_EQ(box.Ran(), c.error);
        if (c.error) {
            EXPECT_EQ(error, g_App.m_StringTab.Str("sliderInputFormat"));
        }
        // Only a value taken is reported.
        EXPECT_EQ(Reports().size(), c.error || !c.typed[0] ? 0u : 1u);
    }
    // A cancelled prompt changes nothing.
    ModalScript<CSStringDialog> user([&](CSStringDialog& prompt) { prompt.EndDialog(CDialogSprite::kIDCancel); });
    slider.PostMessage(SMES_BUTTON, CSliderSprite::kLabelID, 0, &slider.m_label);
    DeliverAll(host, window);
    EXPECT_TRUE(user.Ran());
    EXPECT_EQ(slider.GetValue(), 1000);
    EXPECT_TRUE(Reports().empty());
}

namespace {
class SliderOnScreenTest : public FrameTest {};
} // namespace

TEST_F(SliderOnScreenTest, ARealDragOfTheKnobReportsOnce)
{
    auto* owner = new RecordingSprite;
    owner->m_bAutoDelete = true;
    ASSERT_TRUE(owner->Create(nullptr, window, 1, wxRect(0, 0, 600, 200), 1));
    // The owner deletes it with itself.
    auto* made = new CSliderSprite;
    made->m_bAutoDelete = true;
    CSliderSprite& slider = *made;
    ASSERT_TRUE(slider.Create(owner, nullptr, 7, wxRect(100, 80, 385, 20), 1));
    slider.MoveSprite(100, 80, 385, 20);
    slider.SetRange(0, 100, 20, 1, L"%");
    owner->m_children.push_back(&slider);
    window->AddSprite(owner);
    // Drawn, with the knob at 20 of 100.
    ASSERT_TRUE(PumpUntil([&] { return !slider.GetKnobRect().IsEmpty(); }, 20000)) << "the slider never drew";
    const wxRect knob = slider.GetKnobRect();
    wxImage shot;
    // The knob's light ring, 4 pixels right of its centre.
    const wxPoint knobOnScreen = OnScreen(slider.ClientToTop(wxPoint(knob.x + knob.width / 2 + 4, 11)));
    const bool shown = PumpUntil(
        [&] {
            shot = Screenshot(frame);
            return shot.GetRed(knobOnScreen.x, knobOnScreen.y) > 100;
        },
        20000);
    EXPECT_TRUE(shot.SaveFile("SliderWindowTest.png", wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(shown) << "the knob never reached the screen";

    // Press on the knob, move 142 pixels right (half the knob's 284-pixel
    // travel), release.
    wxUIActionSimulator pointer;
    const wxPoint start = slider.ClientToTop(wxPoint(knob.x + knob.width / 2, 10));
    pointer.MouseMove(ScreenPoint(start));
    ASSERT_TRUE(PumpUntil([&] { return slider.m_bPointerOver.load(); }, 20000)) << "the pointer never got there";
    pointer.MouseDown();
    ASSERT_TRUE(PumpUntil([&] { return slider.IsDragging(); }, 20000)) << "the press did not take the knob";
    for (int dx = 20; dx <= 142; dx += 20)
        pointer.MouseMove(ScreenPoint(start + wxPoint(std::min(dx, 142), 0)));
    pointer.MouseMove(ScreenPoint(start + wxPoint(142, 0)));
    ASSERT_TRUE(PumpUntil([&] { return slider.GetValue() == 70; }, 20000)) << "the drag never reached 70";
    EXPECT_TRUE(TakeReceived(*owner, SMES_SLIDER).empty());
    pointer.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return !slider.IsDragging(); }, 20000)) << "the release did not end the drag";
    ASSERT_TRUE(PumpUntil([&] { return !owner->received.empty(); }, 20000)) << "no report";
    const std::vector<SPRITE_MES> reports = TakeReceived(*owner, SMES_SLIDER);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].wparam, 70u);
    EXPECT_EQ(std::wstring(slider.m_label.m_szCaption), L"70%");
}
