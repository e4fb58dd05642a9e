// Check boxes, radio buttons and static texts: their states, the messages
// they post, their values as text and what they draw. Labels stay empty
// here: rendering text needs a display (the dialog window test has one).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "SCheckBox.h"
#include "SRatioButton.h"
#include "SStaticText.h"
#include "SkinnedWindowTest.h"

namespace {

class CheckBoxTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        window.SetHost(&host);
        ASSERT_TRUE(window.Create());
        ASSERT_TRUE(parent.Create(nullptr, &window, 1, wxRect(0, 0, 300, 200), 1));
    }
    template <class T>
    void Add(T& control, unsigned id, CSprite* owner)
    {
        ASSERT_TRUE(control.Create(owner, owner ? nullptr : &window, id, wxRect(10, 10, 120, 24), 2, nullptr));
        if (owner)
            owner->m_children.push_back(&control);
    }
    // (code, wparam, lparam) of what the parent received since the last call.
    std::vector<std::tuple<uint32_t, uint64_t, int64_t>> Received()
    {
        host.DispatchEvents(window);
        std::vector<std::tuple<uint32_t, uint64_t, int64_t>> out;
        for (const SPRITE_MES& m : parent.received)
            out.emplace_back(m.code, m.wparam, m.lparam);
        parent.received.clear();
        return out;
    }
    static wxKeyEvent Key(int code)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        return key;
    }
    // Every opaque pixel of icon cell `cell` shows unchanged at (2, 2).
    static bool ShowsCell(const CQuorinImage8& canvas, int cell)
    {
        const CQuorinImage8& mark = *g_App.m_ImageResource.GetIconList().m_images[size_t(cell)];
        int opaque = 0;
        for (unsigned y = 0; y < mark.m_nHeight; ++y) {
            for (unsigned x = 0; x < mark.m_nWidth; ++x) {
                const CPixel8 m = mark.GetRow(y)[x];
                if (m.a != 255)
                    continue;
                const CPixel8 c = canvas.GetRow(y + 2)[x + 2];
                if (c.r != m.r || c.g != m.g || c.b != m.b || c.a != 255)
                    return false;
                ++opaque;
            }
        }
        return opaque > 0;
    }

    RecordingSprite parent;
    wxMouseEvent event;
};

using Messages = std::vector<std::tuple<uint32_t, uint64_t, int64_t>>;

} // namespace

TEST_F(CheckBoxTest, CheckBoxTogglesOnClickSpaceAndReturn)
{
    CSCheckBox box;
    Add(box, 31, &parent);
    box.OnLButtonDown(wxPoint(100, 20), event); // anywhere on it
    EXPECT_TRUE(box.GetCheck());
    wxKeyEvent space = Key(WXK_SPACE), enter = Key(WXK_RETURN), other = Key('A');
    box.OnKeyDown(space);
    EXPECT_FALSE(box.GetCheck());
    box.OnKeyDown(enter);
    box.OnKeyDown(other);
    EXPECT_TRUE(box.GetCheck());
    EXPECT_EQ(Received(), (Messages{{SMES_CHECK, 31, 1}, {SMES_CHECK, 31, 0},
                                    {SMES_CHECK, 31, 1}}));

    // Disabled, it ignores everything.
    box.m_bEnabled = false;
    box.OnLButtonDown(wxPoint(5, 5), event);
    box.OnKeyDown(space);
    EXPECT_TRUE(box.GetCheck());
    EXPECT_TRUE(Received().empty());

    // Without a message-sprite parent it changes silently.
    CSCheckBox loose;
    Add(loose, 32, nullptr);
    loose.OnLButtonDown(wxPoint(5, 5), event);
    EXPECT_TRUE(loose.GetCheck());
    EXPECT_EQ(host.DispatchEvents(window), 0u);
}

TEST_F(CheckBoxTest, RadioButtonOnlyTurnsItselfOn)
{
    CSRatioButton radio;
    Add(radio, 40, &parent);
    wxKeyEvent space = Key(WXK_SPACE), enter = Key(WXK_RETURN);
    radio.OnLButtonDown(wxPoint(5, 5), event);
    EXPECT_TRUE(radio.GetCheck());
    // Already on: clicks and keys change nothing and post nothing.
    radio.OnLButtonDown(wxPoint(5, 5), event);
    radio.OnKeyDown(space);
    EXPECT_TRUE(radio.GetCheck());
    EXPECT_EQ(Received(), (Messages{{SMES_CHECK, 40, 1}}));
    // The owner turns it off; Return turns it on again.
    wchar_t off[] = L"0";
    radio.SetValue(off);
    radio.OnKeyDown(enter);
    EXPECT_EQ(Received(), (Messages{{SMES_CHECK, 40, 1}}));
}

TEST_F(CheckBoxTest, ValuesAsText)
{
    CSCheckBox box;
    Add(box, 1, &parent);
    const struct {
        const wchar_t* text;
        bool checked;
    } cases[] = {{L"1", true}, {L"0", false}, {L" 7", true}, {L"abc", false}, {L"-1", true}, {L"", false}};
    wchar_t buffer[8];
    for (const auto& c : cases) {
        std::wstring text = c.text;
        box.SetValue(text.data());
        EXPECT_EQ(box.GetCheck(), c.checked) << text;
        box.GetValueString(buffer, 8, 0);
        EXPECT_EQ(std::wstring(buffer), c.checked ? L"1" : L"0") << text;
    }

    CSStaticText text;
    ASSERT_TRUE(text.Create(&parent, nullptr, 2, wxRect(0, 0, 100, 20), 2, nullptr, 0, 0));
    text.GetValueString(buffer, 8, 0);
    EXPECT_EQ(std::wstring(buffer), L"");
    // The copy is replaced whether or not it renders (no display here).
    wchar_t six[] = L"abcdef";
    text.SetValue(six);
    const struct {
        int size;
        const wchar_t* expected;
    } cuts[] = {{8, L"abcdef"}, {7, L"abcd.."}, {6, L"abc.."}, {4, L"a.."}};
    for (const auto& c : cuts) {
        text.GetValueString(buffer, c.size, 0);
        EXPECT_EQ(std::wstring(buffer), c.expected) << c.size;
    }
}

TEST_F(CheckBoxTest, MarksComeFromTheIconStrip)
{
    CSCheckBox box;
    CSRatioButton radio;
    Add(box, 1, &parent);
    Add(radio, 2, &parent);
    const struct {
        bool value, enabled;
        int boxCell, radioCell;
    } cases[] = {{false, true, 0, 6}, {true, true, 1, 7}, {false, false, 2, 8}, {true, false, 3, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value << " enabled " << c.enabled);
        for (CSCheckBox* control : {&box, static_cast<CSCheckBox*>(&radio)}) {
            control->m_bValue = c.value;
            control->m_bEnabled = c.enabled;
            control->SetRedrawFlag();
            ASSERT_TRUE(control->OnRender(1));
        }
        EXPECT_TRUE(ShowsCell(box.m_canvas, c.boxCell));
        EXPECT_TRUE(ShowsCell(radio.m_canvas, c.radioCell));
    }
    // Nothing changed: nothing is drawn.
    EXPECT_FALSE(box.OnRender(2));
}

TEST_F(CheckBoxTest, ThinStaticTextsAreSeparators)
{
    // Which rows (horizontal) or columns (vertical) hold a grey line.
    const struct {
        int w, h;
        bool horizontal;
        int lines;
    } cases[] = {{60, 1, true, 1}, {60, 3, true, 2}, {60, 4, true, 2}, {1, 50, false, 1}, {4, 50, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        CSStaticText line;
        ASSERT_TRUE(line.Create(&parent, nullptr, 3, wxRect(0, 0, c.w, c.h), 2, nullptr, 0, 0));
        ASSERT_TRUE(line.OnRender(1));
        const int across = c.horizontal ? c.h : c.w;
        const int along = c.horizontal ? c.w : c.h;
        for (int i = 0; i < across; ++i) {
            const CPixel8 p = c.horizontal ? line.m_canvas.GetRow(unsigned(i))[along / 2]
                                           : line.m_canvas.GetRow(unsigned(along / 2))[i];
            if (i < c.lines) {
                // 0x505050 laid at full strength over transparent black.
                EXPECT_NEAR(p.r, 0x50, 1) << i;
                EXPECT_NEAR(p.g, 0x50, 1) << i;
                EXPECT_GE(p.a, 254) << i;
            } else {
                EXPECT_EQ(p.a, 0) << i;
            }
        }
    }
    // A text that cannot be rendered creates no sprite (no display here).
    CSStaticText failed;
    EXPECT_FALSE(failed.Create(&parent, nullptr, 4, wxRect(0, 0, 100, 20), 2, L"text", 0, 0));
    EXPECT_EQ(failed.m_nMemID, 0u);
}
