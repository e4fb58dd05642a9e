// The property list drawn: group rows as tree rows, value rows with their
// names, the separator, values right of the value column, the edit mark of
// editable rows and the line under each row; a cut value's tip and the
// cursor over rows; values edited in place (numbers, fractions, texts,
// choices) and refused values explained in the message box. The canvas is
// kept as PropertyListWindowTest.png.
#include <gtest/gtest.h>

#include <string>

#include "FrameTestSupport.h"
#include "GuiTestEnvironment.h"
#include "ModalTestSupport.h"
#include "RenderTestSupport.h"
#include "SMessageDlg.h"
#include "SPropertyList.h"
#include "SStaticText.h"

namespace {

class PropertyListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!g_App.m_StringTab.HaveString(L"Unknown")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(g_App.GetResourceRoot() + "basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateWindowTip(window));
        ASSERT_TRUE(CreateChild(owner, list, 4));
        list.MoveSprite(20, 10, 400, 220);
        list.m_nValueColumn = 140;
        // Camera (ISO, Exposure, Flash), Comment, Taken, Lens (disabled).
        camera = static_cast<CPropItem*>(root.AddChild(new CPropItem));
        camera->SetName(L"Camera");
        camera->m_bExpanded = true;
        ASSERT_TRUE(list.AddShortNode(1, 400, L"ISO speed", camera, 0, false));
        ASSERT_TRUE(list.AddRationalNode(2, RATIONAL{1, 250}, L"Exposure", camera, false));
        ASSERT_TRUE(list.AddEnumNode(3, L"Flash", L"Off^0|On^1", 1, camera, false));
        ASSERT_TRUE(list.AddStringNode(4, L"A comment far too long to be shown whole in its column", L"Comment",
                                       &root, false));
        ASSERT_TRUE(list.AddTimeNode(5, MakeSystemTime(2013, 7, 4, 18, 30, 5), L"Taken", &root, false));
        ASSERT_TRUE(list.AddStringNode(6, L"50 mm", L"Lens", &root, false));
        list.SetRoot(&root);
        for (int row : {1, 2, 3, 4, 6})
            Item(row)->m_bEditable = 1;
        Item(6)->m_bEnabled = 0;
        g_bAnimation = false;
    }
    void TearDown() override
    {
        g_bAnimation = true;
        window.DeleteRegisteredThreads();
    }
    CPropItem* Item(int row) { return list.GetPropItem(row); }
    CPixel8 At(int x, int y) const { return list.m_canvas.GetRow(unsigned(y))[x]; }

    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    CSPropertyList list;
    CPropItem root;
    CPropItem* camera = nullptr;
    wxMouseEvent mouse;
};

bool IsGrey(CPixel8 p, int v) { return p.b == v && p.g == v && p.r == v && p.a == 255; }

} // namespace

TEST_F(PropertyListWindowTest, RowsShowNamesValuesMarksAndLines)
{
    ASSERT_EQ(list.GetRowCount(), 7);
    ASSERT_EQ(list.GetPropItem(0), camera);
    list.SelectItem(0, false, false);
    list.OnRender(1);
    EXPECT_TRUE(list.m_canvas.SaveToFile("PropertyListWindowTest.png", false));

    const int W = 400, h = list.m_nRowHeight;
    int checked = 0;
    for (int row = 1; row < list.GetRowCount(); ++row) {
        SCOPED_TRACE(row);
        const CPropItem* item = Item(row);
        const int top = row * h;
        // Values start right of the column, past the indent.
        const int level = row <= 3 ? 2 : 1;
        EXPECT_EQ(item->m_ptValue.x, 140 + level * 12 + 22);
        ASSERT_NE(item->m_valueBmp.GetBuffer(), nullptr);
        // The separator fades from grey 32 at the row's top; the row's
        // bottom pixel row is a line of grey 32.
        EXPECT_TRUE(IsGrey(At(141, top), 32));
        const CPixel8 low = At(141, top + h - 2);
        EXPECT_TRUE(IsGrey(low, low.r) && low.r >= 24 && low.r < 32) << int(low.r);
        EXPECT_TRUE(IsGrey(At(5, top + h - 1), 32));
        EXPECT_TRUE(IsGrey(At(W - 1, top + h - 1), 32));
        // Only editable rows carry the edit mark.
        bool marked = false;
        for (int x = W - 32; x < W - 32 + int(list.m_editIcon.m_nWidth); ++x)
            for (int y = top + 1; y < top + h - 1; ++y)
                marked |= !IsGrey(At(x, y), 0) && At(x, y).a != 0;
        EXPECT_EQ(marked, item->m_bEditable != 0);
        ++checked;
    }
    EXPECT_EQ(checked, 6);
    EXPECT_TRUE(Item(4)->m_bValueCut);
    EXPECT_FALSE(Item(1)->m_bValueCut);
    // The choice row shows the current choice.
    EXPECT_STREQ(Item(3)->m_szValue, L"On");
}

TEST_F(PropertyListWindowTest, ACutValueShowsWholeAsATipAndRowsTakeTheHand)
{
    list.OnRender(1);
    const int h = list.m_nRowHeight;
    const CPropItem* comment = Item(4);
    ASSERT_TRUE(comment->m_bValueCut);
    list.OnMouseMove(wxPoint(300, 4 * h + h / 2), mouse);
    EXPECT_TRUE(window.m_tip.m_bVisible);
    EXPECT_EQ(window.m_tip.m_rect.GetPosition(), wxPoint(20, 10) + comment->m_ptValue - wxPoint(4, 4));
    // A value that fits shows no tip.
    list.OnMouseMove(wxPoint(300, 5 * h + h / 2), mouse);
    EXPECT_FALSE(window.m_tip.m_bVisible);

    // The hand over editable rows and rows with children; the arrow over
    // read-only and disabled rows.
    const struct {
        int row;
        bool hand;
    } rows[] = {{0, true}, {1, true}, {4, true}, {5, false}, {6, false}};
    for (const auto& r : rows) {
        host.cursor = wxCURSOR_NONE;
        const int arrows = host.arrowCursors;
        list.OnSetCursor(wxPoint(60, r.row * h + h / 2));
        EXPECT_EQ(host.cursor == wxCURSOR_HAND, r.hand) << r.row;
        EXPECT_EQ(host.arrowCursors > arrows, !r.hand) << r.row;
    }
}

TEST_F(PropertyListWindowTest, ClickingAValueEditsItInPlace)
{
    list.OnRender(1);
    const int h = list.m_nRowHeight;
    auto click = [&](wxPoint p) {
        list.OnLButtonDown(p, mouse);
        list.OnLButtonUp(p, mouse);
    };
    auto edited = [&] {
        DeliverAll(host, window);
        return TakeReceived(owner, SMES_PROPERTY_EDITED);
    };

    // An unsigned number: the field lies over the value and takes digits
    // and signs only.
    click(wxPoint(300, 1 * h + h / 2));
    ASSERT_EQ(list.GetEditItem(), Item(1));
    EXPECT_EQ(list.GetEditMode(), CSPropertyList::kEditField);
    EXPECT_TRUE(list.m_edit.m_bVisible);
    const int x = 140 + 2 * 12 + 1;
    EXPECT_EQ(list.m_edit.m_rect, wxRect(x, h - 2, 400 - x - 17, h + 4));
    EXPECT_STREQ(list.m_edit.GetString(), L"400");
    EXPECT_TRUE(list.m_edit.Accepts(L'7') && list.m_edit.Accepts(L'-'));
    EXPECT_FALSE(list.m_edit.Accepts(L'a') || list.m_edit.Accepts(L'.'));
    // A click on a name ends the edit: the value is stored and reported.
    list.m_edit.SetText(L"800", false);
    click(wxPoint(30, 5 * h + h / 2));
    EXPECT_FALSE(list.m_edit.m_bVisible);
    EXPECT_EQ(list.GetEditItem(), nullptr);
    EXPECT_STREQ(Item(1)->m_szValue, L"800");
    auto messages = edited();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].lparam, reinterpret_cast<long long>(Item(1)));

    // A fraction takes "." and "/"; Return ends the edit.
    click(wxPoint(300, 2 * h + h / 2));
    ASSERT_EQ(list.GetEditItem(), Item(2));
    EXPECT_TRUE(list.m_edit.Accepts(L'/') && list.m_edit.Accepts(L'.'));
    list.m_edit.SetText(L"0.004", false);
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    list.OnKeyDown(enter);
    EXPECT_STREQ(Item(2)->m_szValue, L"1/250");
    EXPECT_EQ(edited().size(), 1u);

    // A text row: any character below 128, as long as the row allows.
    click(wxPoint(300, 4 * h + h / 2));
    ASSERT_EQ(list.GetEditItem(), Item(4));
    EXPECT_EQ(list.m_edit.GetInputFilter(), CEditSprite::FILTER_ASCII);
    EXPECT_EQ(list.m_edit.GetMaxLength(), 255);
    // A click on another value while one is typed only ends that edit.
    list.m_edit.SetText(L"Shot at dawn", false);
    click(wxPoint(300, 1 * h + h / 2));
    EXPECT_EQ(list.GetEditItem(), nullptr);
    EXPECT_STREQ(Item(4)->m_szValue, L"Shot at dawn");
    EXPECT_EQ(edited().size(), 1u);

    // A number row of a range the field cannot check is not typed into.
    Item(1)->m_nMax = 100;
    click(wxPoint(300, 1 * h + h / 2));
    EXPECT_EQ(list.GetEditMode(), CSPropertyList::kEditRefused);
    EXPECT_FALSE(list.m_edit.m_bVisible);
    click(wxPoint(30, 5 * h + h / 2));

    // A choice row pops its choices up; picking one stores it.
    click(wxPoint(300, 3 * h + h / 2));
    ASSERT_EQ(list.GetEditMode(), CSPropertyList::kEditMenu);
    ASSERT_EQ(list.m_choiceMenu.GetItemCount(), 2u);
    EXPECT_EQ(list.m_choiceMenu.GetItem(0)->id, 1000u);
    EXPECT_EQ(list.m_choiceMenu.GetItem(1)->text, L"On");
    EXPECT_EQ(window.GetTopPopup(), &list.m_choiceMenu);
    list.m_choiceMenu.OnClick(0);
    messages = edited();
    EXPECT_EQ(Item(3)->m_nChoice, 0);
    EXPECT_STREQ(Item(3)->m_szValue, L"Off");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].lparam, reinterpret_cast<long long>(Item(3)));
    EXPECT_EQ(list.GetEditItem(), nullptr);
}

namespace {

// The real window, for the message boxes of refused values.
class PropertyListFrameTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        list = new CSPropertyList;
        list->m_bAutoDelete = true;
        ASSERT_TRUE(list->Create(nullptr, window, 10, wxRect(20, 40, 400, 200), 1));
        list->MoveSprite(20, 40, 400, 200);
        ASSERT_TRUE(list->AddShortNode(1, 400, L"ISO speed", &root, 0, false));
        ASSERT_TRUE(list->AddRationalNode(2, RATIONAL{1, 250}, L"Exposure", &root, false));
        for (CTreeNode* node : root.m_childs)
            static_cast<CPropItem*>(node)->m_bEditable = 1;
        list->SetRoot(&root);
        window->AddSprite(list);
    }

    // Types the text into a row's field and ends the edit; the text of the
    // message box that comes up, answered with OK.
    std::wstring Refused(int row, const wchar_t* typed)
    {
        std::wstring seen;
        ModalScript<CSMessageDlg> user([&](CSMessageDlg& box) {
            seen = static_cast<CSStaticText*>(box.GetDlgItem(CSMessageDlg::kTextID))->m_strText;
            box.EndDialog(MSGBOX_ID_OK);
        });
        list->OnEditItem(row);
        list->m_edit.SetText(typed, false);
        list->OnEditItem(-1);
        EXPECT_TRUE(user.Ran()) << "no message box came up for " << typed;
        return seen;
    }

    CPropItem root;
    CSPropertyList* list = nullptr;
};

} // namespace

TEST_F(PropertyListFrameTest, RefusedValuesAreExplainedAndLeaveTheRow)
{
    EXPECT_EQ(Refused(0, L"20000000"), L"Please enter a whole number from 0 to 16777214.");
    EXPECT_STREQ(list->GetPropItem(0)->m_szValue, L"400");
    EXPECT_EQ(Refused(1, L"1/0"), std::wstring(g_App.m_StringTab.Str("propUpdateErr")));
    EXPECT_STREQ(list->GetPropItem(1)->m_szValue, L"1/250");
    EXPECT_EQ(list->GetEditItem(), nullptr);

    // A value being typed, as the user sees it
    // (PropertyListWindowTest-editing.png).
    list->OnEditItem(1);
    list->m_edit.SetText(L"1/125", false);
    PumpUntil([] { return false; }, 600);
    EXPECT_TRUE(Screenshot(frame).SaveFile("PropertyListWindowTest-editing.png", wxBITMAP_TYPE_PNG));
    list->OnEditItem(-1);
    EXPECT_STREQ(list->GetPropItem(1)->m_szValue, L"1/125");
}
