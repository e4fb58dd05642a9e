// The layout dialog without a display: widgets made from control records,
// data exchange between controls and variables, end codes, the fade-in, the
// tick, drawing, dragging and the dimmed base layer. Loading layouts and the
// modal loop need the GUI toolkit: DialogWindowTest.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "DialogControlKinds.h"
#include "DialogSprite.h"
#include "EditSprite.h"
#include "FlatSimpleList.h"
#include "MemIDList.h"
#include "SCheckBox.h"
#include "SRatioButton.h"
#include "SStaticText.h"
#include "SkinnedWindowTest.h"

namespace {

// A dialog that counts the messages it is handed.
class TestDialog : public CDialogSprite {
public:
    bool ProcessMessage(SpriteMesPtr mes) override
    {
        received.push_back(*mes);
        return CDialogSprite::ProcessMessage(mes);
    }
    std::vector<SPRITE_MES> received;
};

class DialogSpriteTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        host.client = wxSize(800, 600);
        window.SetHost(&host);
        ASSERT_TRUE(window.Create());
        window.SetCanvasSize(800, 600);
        if (!g_App.m_StringTab.HaveString(L"dlgUpdateRange")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(g_App.GetResourceRoot() + "basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
        ASSERT_TRUE(dialog.CSprite::Create(nullptr, &window, 77, wxRect(100, 80, 300, 200), g_nCurDlgZOrder));
        // The test data holds no message box layout: the box with which a
        // refused number is reported cannot be made here and answers at
        // once. MessageBoxWindowTest shows it on screen.
        root = g_App.GetResourceRoot();
        g_App.SetResourceRoot(wxString::FromUTF8(DORVEX_TEST_DATA));
    }
    void TearDown() override { g_App.SetResourceRoot(root); }

    CDialogSprite::_CTRL_INFO_* AddControl(uint8_t type, unsigned id, wxRect rect = wxRect(10, 40, 120, 24))
    {
        auto info = std::make_unique<CDialogSprite::_CTRL_INFO_>();
        info->type = type;
        info->id = id;
        info->rect = rect;
        dialog.m_controls.push_back(std::move(info));
        return dialog.m_controls.back().get();
    }
    // Static texts hold any text (the copy is kept even where it cannot be
    // rendered), so they stand in for the edit fields of real dialogs.
    void SetText(unsigned id, const wchar_t* text)
    {
        std::wstring copy = text;
        static_cast<CDialogControl*>(dialog.GetDlgItem(id))->SetValue(copy.data());
    }
    std::wstring TextOf(unsigned id)
    {
        wchar_t buffer[64];
        static_cast<CDialogControl*>(dialog.GetDlgItem(id))->GetValueString(buffer, 64, 0);
        return buffer;
    }
    wxKeyEvent Key(int code)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        return key;
    }

    TestDialog dialog;
    wxMouseEvent event;
    wxString root;
};

} // namespace

TEST_F(DialogSpriteTest, OneWidgetPerControlOfAKnownKind)
{
    AddControl(CDialogSprite::CTRL_TYPE_STATIC, 1000, wxRect(10, 40, 200, 20));
    AddControl(CDialogSprite::CTRL_TYPE_BUTTON, 5100, wxRect(200, 160, 80, 26));
    AddControl(CDialogSprite::CTRL_TYPE_CHECK, 1001);
    AddControl(CDialogSprite::CTRL_TYPE_RADIO, 1002);
    AddControl(CDialogSprite::CTRL_TYPE_EDIT, 1003);
    AddControl(CDialogSprite::CTRL_TYPE_LIST, 1004, wxRect(10, 70, 200, 100));
    ASSERT_TRUE(dialog.CreateEachCtrl());
    ASSERT_EQ(dialog.m_children.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const auto& c = *dialog.m_controls[i];
        ASSERT_NE(c.sprite, nullptr) << i;
        EXPECT_EQ(dialog.m_children[i], c.sprite) << i;
        EXPECT_EQ(c.sprite->m_pParent, &dialog) << i;
        EXPECT_EQ(c.sprite->m_pTopWnd, &window) << i;
        EXPECT_EQ(c.sprite->m_rect, c.rect) << i;
        EXPECT_EQ(c.sprite->m_nZOrder, 2) << i;
        EXPECT_TRUE(c.sprite->m_bAutoDelete) << i;
    }
    EXPECT_NE(dynamic_cast<CSStaticText*>(dialog.m_controls[0]->sprite), nullptr);
    EXPECT_NE(dynamic_cast<CSButton*>(dialog.m_controls[1]->sprite), nullptr);
    EXPECT_NE(dynamic_cast<CSCheckBox*>(dialog.m_controls[2]->sprite), nullptr);
    EXPECT_NE(dynamic_cast<CSRatioButton*>(dialog.m_controls[3]->sprite), nullptr);
    EXPECT_NE(dynamic_cast<CEditSprite*>(dialog.m_controls[4]->sprite), nullptr);
    // A list box is a flat list whose scroll bar has found its place.
    const auto* list = dynamic_cast<CFlatSimpleList*>(dialog.m_controls[5]->sprite);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_scrollBar.m_rect, wxRect(200 - CSScrollBar::kThickness, 0, CSScrollBar::kThickness, 100));
    // Static texts get an id of their own; the others keep the layout's.
    EXPECT_NE(dialog.m_controls[0]->sprite->m_nID, 1000u);
    EXPECT_EQ(dialog.GetDlgItem(5100)->m_nID, 5100u);
    EXPECT_EQ(dialog.GetDlgItem(1002), dialog.m_controls[3]->sprite);
    EXPECT_EQ(dialog.GetDlgItem(1000), dialog.m_controls[0]->sprite);
    EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);

    // The widgets go with the dialog's Free, and so do the records.
    const uint32_t button = dialog.GetDlgItem(5100)->m_nMemID;
    dialog.Free(false);
    EXPECT_FALSE(g_MemID.IsMemValid(button));
    EXPECT_TRUE(dialog.m_controls.empty());
    EXPECT_TRUE(dialog.m_children.empty());
}

TEST_F(DialogSpriteTest, KindsWithoutAWidgetFailTheDialog)
{
    EXPECT_TRUE(dialog.CreateEachCtrl()); // no controls at all
    for (uint8_t type : {CDialogSprite::CTRL_TYPE_UNKNOWN}) {
        SCOPED_TRACE(int(type));
        EXPECT_EQ(FindDialogControlMaker(type), nullptr);
        TestDialog other;
        ASSERT_TRUE(other.CSprite::Create(nullptr, &window, 78, wxRect(0, 0, 200, 100), 160));
        auto button = std::make_unique<CDialogSprite::_CTRL_INFO_>();
        button->type = CDialogSprite::CTRL_TYPE_BUTTON;
        button->id = 5100;
        button->rect = wxRect(10, 40, 60, 20);
        other.m_controls.push_back(std::move(button));
        auto odd = std::make_unique<CDialogSprite::_CTRL_INFO_>();
        odd->type = type;
        odd->rect = wxRect(10, 70, 60, 20);
        other.m_controls.push_back(std::move(odd));
        EXPECT_FALSE(other.CreateEachCtrl());
    }
}

TEST_F(DialogSpriteTest, SavingReadsNumbersAndRefusesBadOnes)
{
    AddControl(CDialogSprite::CTRL_TYPE_STATIC, 1);
    ASSERT_TRUE(dialog.CreateEachCtrl());
    const int kSkip = INT_MIN;
    // type, text, stored value (kSkip: refused; the message it shows is
    // checked on screen by MessageBoxWindowTest)
    const struct {
        int type;
        const wchar_t* text;
        long long stored;
    } cases[] = {
        {CDialogSprite::DATA_INT, L"42", 42},
        {CDialogSprite::DATA_INT, L"   17", 17},
        {CDialogSprite::DATA_INT, L"12abc", 12},
        {CDialogSprite::DATA_INT, L"abc", 0},
        {CDialogSprite::DATA_INT, L"-8", -8},
        {CDialogSprite::DATA_INT, L"", 0},
        {CDialogSprite::DATA_INT, L"99999999999", INT_MAX},
        {CDialogSprite::DATA_UINT, L"3000", 3000},
        {CDialogSprite::DATA_UINT, L"0", 0},
        {CDialogSprite::DATA_UINT, L"99999999999", UINT_MAX},
        {CDialogSprite::DATA_UINT, L"-1", kSkip},
        {CDialogSprite::DATA_RANGE, L"10", 10},
        {CDialogSprite::DATA_RANGE, L"100", 100},
        {CDialogSprite::DATA_RANGE, L"9", kSkip},
        {CDialogSprite::DATA_RANGE, L"101", kSkip},
        // 2^32 + 50 must not wrap into the range.
        {CDialogSprite::DATA_RANGE, L"4294967346", kSkip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " '" << wxString(c.text) << "'");
        dialog.m_dataPairs.clear();
        int value = -12345;
        dialog.AddUpdateDataPair(1, &value, c.type, 100, 10);
        SetText(1, c.text);
        const bool passed = dialog.UpdateData(true);
        EXPECT_EQ(passed, c.stored != kSkip);
        EXPECT_EQ(value, c.stored != kSkip ? int(c.stored) : -12345);
    }
}

TEST_F(DialogSpriteTest, PairsRunInOrderUntilOneFails)
{
    AddControl(CDialogSprite::CTRL_TYPE_STATIC, 1);
    AddControl(CDialogSprite::CTRL_TYPE_STATIC, 2);
    AddControl(CDialogSprite::CTRL_TYPE_STATIC, 3);
    AddControl(CDialogSprite::CTRL_TYPE_CHECK, 4);
    ASSERT_TRUE(dialog.CreateEachCtrl());
    int first = 0, range = 0, last = 0, check = 0;
    std::wstring name = L"old";
    dialog.AddUpdateDataPair(1, &first, CDialogSprite::DATA_INT, 0, 0);
    dialog.AddUpdateDataPair(2, &range, CDialogSprite::DATA_RANGE, 5, 1);
    dialog.AddUpdateDataPair(3, &last, CDialogSprite::DATA_INT, 0, 0);
    dialog.AddUpdateDataPair(3, &name, CDialogSprite::DATA_STRING, 0, 0);
    dialog.AddUpdateDataPair(4, &check, CDialogSprite::DATA_INT, 0, 0);
    SetText(1, L"7");
    SetText(2, L"6");
    SetText(3, L"8 apples");
    SetText(4, L"1");
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(first, 7); // before the failing pair: stored
    EXPECT_EQ(last, 0);  // after it: untouched
    EXPECT_EQ(name, L"old");
    SetText(2, L"5");
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(range, 5);
    EXPECT_EQ(last, 8);
    EXPECT_EQ(name, L"8 apples");
    EXPECT_EQ(check, 1);

    // An unknown id is a programming error and binds nothing.
    static int asserts;
    asserts = 0;
    wxAssertHandler_t old = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++asserts; });
    dialog.AddUpdateDataPair(99, &first, CDialogSprite::DATA_INT, 0, 0);
    wxSetAssertHandler(old);
    EXPECT_EQ(asserts, 1);
    EXPECT_EQ(dialog.m_dataPairs.size(), 5u);

    // A control whose widget is gone fails the exchange both ways.
    dialog.m_controls[1]->sprite = nullptr;
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_FALSE(dialog.UpdateData(false));
}

TEST_F(DialogSpriteTest, LoadingWritesTheVariablesIntoTheControls)
{
    for (unsigned id = 1; id <= 4; ++id)
        AddControl(CDialogSprite::CTRL_TYPE_STATIC, id);
    AddControl(CDialogSprite::CTRL_TYPE_CHECK, 5);
    ASSERT_TRUE(dialog.CreateEachCtrl());
    int negative = -25, ranged = 64, on = 1;
    unsigned big = 4000000000u;
    std::wstring text = L"Portrait";
    dialog.AddUpdateDataPair(1, &negative, CDialogSprite::DATA_INT, 0, 0);
    dialog.AddUpdateDataPair(2, &big, CDialogSprite::DATA_UINT, 0, 0);
    dialog.AddUpdateDataPair(3, &ranged, CDialogSprite::DATA_RANGE, 100, 0);
    dialog.AddUpdateDataPair(4, &text, CDialogSprite::DATA_STRING, 0, 0);
    dialog.AddUpdateDataPair(5, &on, CDialogSprite::DATA_INT, 0, 0);
    EXPECT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(TextOf(1), L"-25");
    EXPECT_EQ(TextOf(2), L"4000000000");
    EXPECT_EQ(TextOf(3), L"64");
    EXPECT_EQ(TextOf(4), L"Portrait");
    EXPECT_TRUE(static_cast<CSCheckBox*>(dialog.GetDlgItem(5))->GetCheck());
    // And back unchanged.
    negative = ranged = on = 0;
    big = 0;
    text.clear();
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(negative, -25);
    EXPECT_EQ(big, 4000000000u);
    EXPECT_EQ(ranged, 64);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(text, L"Portrait");
}

TEST_F(DialogSpriteTest, EndCodesFromButtonsAndKeys)
{
    AddControl(CDialogSprite::CTRL_TYPE_STATIC, 1);
    ASSERT_TRUE(dialog.CreateEachCtrl());
    int value = 0;
    dialog.AddUpdateDataPair(1, &value, CDialogSprite::DATA_RANGE, 9, 1);
    SetText(1, L"12");

    // OK, by button message or Return, keeps the dialog open while the
    // value is out of range.
    dialog.PostMessage(SMES_BUTTON, CDialogSprite::kIDOK, 0, nullptr);
    host.DispatchEvents(window);
    wxKeyEvent enter = Key(WXK_RETURN);
    dialog.OnKeyDown(enter);
    EXPECT_EQ(dialog.GetEndCode(), 0);
    SetText(1, L"3");
    dialog.OnKeyDown(enter);
    EXPECT_EQ(dialog.GetEndCode(), CDialogSprite::kIDOK);
    EXPECT_EQ(value, 3);
    // A closing dialog gets no more messages.
    const size_t before = dialog.received.size();
    dialog.PostMessage(SMES_BUTTON, CDialogSprite::kIDCancel, 0, nullptr);
    host.DispatchEvents(window);
    EXPECT_EQ(dialog.received.size(), before);
    EXPECT_EQ(dialog.GetEndCode(), CDialogSprite::kIDOK);

    // Escape and the cancel button cancel; other ids do nothing.
    dialog.m_nEndCode = 0;
    dialog.OnBtnClicked(1234);
    EXPECT_EQ(dialog.GetEndCode(), 0);
    wxKeyEvent escape = Key(WXK_ESCAPE);
    dialog.OnKeyDown(escape);
    EXPECT_EQ(dialog.GetEndCode(), CDialogSprite::kIDCancel);
    dialog.m_nEndCode = 0;
    dialog.PostMessage(SMES_BUTTON, (uint64_t(1) << 32) + CDialogSprite::kIDCancel, 0, nullptr);
    host.DispatchEvents(window);
    EXPECT_EQ(dialog.GetEndCode(), CDialogSprite::kIDCancel);
}

TEST_F(DialogSpriteTest, FadeInAndTick)
{
    // Alpha follows the 100 ms from the start; at the end it is still.
    dialog.m_nAnimFlags = CDialogSprite::kFadingIn;
    dialog.m_nStartTime = 1000;
    dialog.m_nEndTime = 1100;
    const struct {
        unsigned now;
        int alpha;
    } steps[] = {{990, 0}, {1000, 0}, {1020, 51}, {1050, 127}, {1099, 252}, {1100, 255}};
    for (const auto& s : steps) {
        dialog.OnRender(s.now);
        EXPECT_EQ(int(dialog.m_nAlpha), s.alpha) << s.now;
    }
    EXPECT_EQ(dialog.m_nAnimFlags, CDialogSprite::kStill);
    // An end code set meanwhile leaves the dialog invisible at the end.
    dialog.m_nAnimFlags = CDialogSprite::kFadingIn;
    dialog.EndDialog(CDialogSprite::kIDCancel);
    dialog.OnRender(1200);
    EXPECT_EQ(int(dialog.m_nAlpha), 0);
    dialog.m_nAnimFlags = CDialogSprite::kStill;
    dialog.m_nEndCode = 0;

    // With a period of 3, every third rendered frame posts 101 (3, 0) to
    // the dialog itself, redrawn or not.
    dialog.m_nTickPeriod = 3;
    for (unsigned i = 0; i < 7; ++i)
        dialog.OnRender(2000 + i);
    host.DispatchEvents(window);
    ASSERT_EQ(dialog.received.size(), 2u);
    for (const SPRITE_MES& m : dialog.received) {
        EXPECT_EQ(m.code, SMES_TICK);
        EXPECT_EQ(m.wparam, 3u);
        EXPECT_EQ(m.lparam, 0);
        EXPECT_EQ(m.sender, nullptr);
    }
}

TEST_F(DialogSpriteTest, FrameTitleShadeAndSeeThroughSmallDialogs)
{
    ASSERT_TRUE(dialog.m_frameImage.LoadFile(CBasicImageResource::GetResourcePath("dialogframe.png")));
    ASSERT_TRUE(dialog.OnRender(1));
    auto maxAlpha = [](const CQuorinImage8& img) {
        int m = 0;
        for (unsigned i = 0; i < img.m_nTotalPixel; ++i)
            m = std::max(m, int(img.GetBuffer()[i].a));
        return m;
    };
    // 300 x 200 is small: slightly see-through.
    EXPECT_EQ(maxAlpha(dialog.m_canvas), 220);
    // The frame's dark inside (0x20) is lifted toward white in the title
    // band: 32 + (255 - 32) * o / 255 with o = (223 * 255 / 256) * 120 / 256.
    const CPixel8 band = dialog.m_canvas.GetRow(20)[150];
    const CPixel8 body = dialog.m_canvas.GetRow(100)[150];
    EXPECT_EQ(body.g, 0x20);
    EXPECT_NEAR(band.g, 32 + 223 * 104 / 255, 2);

    // A large dialog keeps the frame's alpha unless asked to limit it.
    TestDialog large;
    ASSERT_TRUE(large.CSprite::Create(nullptr, &window, 79, wxRect(0, 0, 500, 420), 160));
    large.m_frameImage.DuplicateFrom(&dialog.m_frameImage);
    ASSERT_TRUE(large.OnRender(1));
    EXPECT_EQ(maxAlpha(large.m_canvas), 255);
    large.m_bLimitAlpha = true;
    large.SetRedrawFlag();
    ASSERT_TRUE(large.OnRender(2));
    EXPECT_EQ(maxAlpha(large.m_canvas), 220);
}

TEST_F(DialogSpriteTest, DraggedByItsTopBandInsideTheWindow)
{
    AddControl(CDialogSprite::CTRL_TYPE_CHECK, 1, wxRect(10, 5, 60, 20));
    ASSERT_TRUE(dialog.CreateEachCtrl());
    // A press on a child goes to the child.
    dialog.OnLButtonDown(wxPoint(20, 10), event);
    EXPECT_FALSE(dialog.m_bDragging);
    EXPECT_TRUE(static_cast<CSCheckBox*>(dialog.GetDlgItem(1))->GetCheck());
    // Below the top 40 pixels nothing starts.
    dialog.OnLButtonDown(wxPoint(150, 40), event);
    EXPECT_FALSE(dialog.m_bDragging);

    dialog.OnLButtonDown(wxPoint(150, 39), event);
    ASSERT_TRUE(dialog.m_bDragging);
    EXPECT_EQ(window.GetMouseCaptures().size(), 1u);
    dialog.OnMouseMove(wxPoint(170, 49), event); // 20 right, 10 down
    EXPECT_EQ(dialog.m_rect, wxRect(120, 90, 300, 200));
    // The pointer would leave the window's canvas: the dialog stays.
    dialog.OnMouseMove(wxPoint(-130, 0), event);
    EXPECT_EQ(dialog.m_rect, wxRect(120, 90, 300, 200));
    dialog.OnLButtonUp(wxPoint(170, 49), event);
    EXPECT_FALSE(dialog.m_bDragging);
    EXPECT_TRUE(window.GetMouseCaptures().empty());
}

TEST_F(DialogSpriteTest, DialogAskingForItDimsTheWindowBeneath)
{
    ASSERT_TRUE(window.CreateOwnSprites());
    window.RenderOneTime(1); // the back canvas
    for (unsigned i = 0; i < window.m_backCanvas.m_nTotalPixel; ++i)
        window.m_backCanvas.GetBuffer()[i] = CPixel8{40, 200, 100, 255};

    window.Popup(&dialog);
    EXPECT_FALSE(window.m_baseLayer.m_bVisible);
    window.RemovePopup(&dialog);

    dialog.m_bDimBackground = true;
    window.Popup(&dialog);
    ASSERT_TRUE(window.m_baseLayer.m_bVisible);
    // Half-bright grey: (40 + 3 * 100 + 6 * 200) / 20 = 77.
    const CPixel8 p = window.m_baseLayer.m_canvas.GetRow(10)[10];
    EXPECT_EQ(p.r, 77);
    EXPECT_EQ(p.g, 77);
    EXPECT_EQ(p.b, 77);
    EXPECT_EQ(p.a, 255);
    window.RemovePopup(&dialog);
    EXPECT_FALSE(window.m_baseLayer.m_bVisible);
    window.m_sprites.clear();
}
