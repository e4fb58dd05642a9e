// The property list without drawing (rows are not listed, which would render
// their names): fractions simplified and shown,
// choice lists parsed, the row builders with their "Unknown" values, typed
// values validated per kind, and edits reported only once stored.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RenderTestSupport.h"
#include "SPropertyList.h"
#include "SkinnedWindowTest.h"

namespace {

// The list is a child of an owner that records the messages it receives, while the rows hang from
// a root item the fixture holds itself. That root is never handed to the list with SetRoot: the
// builders and the commit methods take the parent or the row as an argument, so they work without
// it.
class PropertyListTest : public SkinnedWindowTest {
protected:
    void SetUp() override
    {
        // g_App is shared by the tests of a process, so the table is loaded only when its
        // "Unknown" text is not there yet. The time builder needs that text for a row without a
        // value.
        if (!g_App.m_StringTab.HaveString(L"Unknown")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(g_App.GetResourceRoot() + "basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(800, 600)));
        ASSERT_TRUE(CreateChild(owner, list, 4));
        list.MoveSprite(0, 0, 400, 300);
    }
    void TearDown() override { window.DeleteRegisteredThreads(); }
    // The children are held as plain tree nodes. The unchecked cast holds because the tests add
    // children to root only through the list's builders, which make CPropItem rows; at() throws if
    // a builder added fewer rows than expected.
    CPropItem* Row(size_t i) { return static_cast<CPropItem*>(root.m_childs.at(i)); }
    // Messages are queued, so they are delivered to the owner before its records are read. Taking
    // them also empties the record, so each call returns only the edits made since the call
    // before.
    std::vector<SPRITE_MES> Edited()
    {
        DeliverAll(host, window);
        return TakeReceived(owner, SMES_PROPERTY_EDITED);
    }

    RecordingSprite owner;
    CSPropertyList list;
    CPropItem root;
};

} // namespace

TEST(Rational, ShownAsTheyAreMeant)
{
    // A numerator or denominator of 0 shows as "0". A whole ratio of denominator to numerator
    // becomes one over it (10/30 is 1/3), and a value above 1 becomes a decimal (7/2 is 3.5). The
    // last pair marks the limit of the 1% rule: 29.95 is near 30 too, but whole-number division of
    // 2995 by 100 gives 29, and the pair stays as it is.
    const struct {
        int32_t n, d;
        const char* shown;
    } cases[] = {
        {1, 250, "1/250"},  {10, 1, "10.0"}, {3, 10, "3/10"},    {33, 100, "33/100"}, {10, 30, "1/3"},
        {0, 5, "0"},        {1, 0, "0"},     {1, 1, "1/1"},   {-7, 10, "-7/10"},  {2, -200, "1/-100"}, {7, 2, "3.5"},
        {1000, 30005, "1/30"}, // 30.005 is within 1% of 30
        {100, 2995, "100/2995"}
    };
    for (const auto& c : cases)
        EXPECT_EQ(RationalText(RATIONAL{c.n, c.d}), c.shown) << c.n << "/" << c.d;
}

TEST(Rational, TypedNumbersBecomeFractionsOfTenThousand)
{
    // The number is first scaled by 10000 and then shown like any other fraction: 0.004 becomes
    // 40/10000 and so 1/250. 0.3 becomes 3000/10000, whose ratio of 3.33 is not whole, so it is
    // left unreduced.
    const struct {
        double x;
        const char* shown;
    } cases[] = {
        {0.004, "1/250"}, {0.5, "1/2"},   {0.3, "3000/10000"}, {2.5, "2.5"}, {1.0, "10000/10000"},
        {0, "0"},         {-2, "-20000/10000"}, // not -19999: the rounding keeps the sign's side
        {-0.25, "-1/4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RationalText(c.x), c.shown) << c.x;
}

TEST(PropItem, ChoicesAreParsedUntilAnEntryWithoutCaret)
{
    CPropItem item;
    EXPECT_EQ(item.ParseEnumString(L"Off^0|On^1"), 2);
    ASSERT_EQ(item.m_choices.size(), 2u);
    EXPECT_STREQ(item.m_choices[1].text, L"On");
    EXPECT_EQ(item.m_choices[1].value, 1);
    // Each parse replaces the choices of the one before, so the first choice is now -1 instead of
    // 0. "broken" ends the parse, and "Later^9" behind it is not counted although it is well
    // formed.
    EXPECT_EQ(item.ParseEnumString(L"Auto^-1|Manual^7|broken|Later^9"), 2);
    EXPECT_EQ(item.m_choices[0].value, -1);
    EXPECT_EQ(item.ParseEnumString(L""), 0);
    EXPECT_EQ(item.ParseEnumString(nullptr), 0);
    // A text of 70 characters keeps 63.
    EXPECT_EQ(item.ParseEnumString((std::wstring(70, L'x') + L"^3").c_str()), 1);
    EXPECT_EQ(std::wstring(item.m_choices[0].text).size(), 63u);
    // The current choice is matched by value and not by position: the single choice sits at index
    // 0 but has the value 3. A value that no choice has gives a null text, which callers must
    // expect.
    item.m_nChoice = 3;
    EXPECT_NE(item.GetChoiceText(), nullptr);
    item.m_nChoice = 4;
    EXPECT_EQ(item.GetChoiceText(), nullptr);
}

TEST(PropItem, TypedValuesAreCheckedByKind)
{
    // The range counts for the number kinds only. 0xFFFFFE is 16777214, so 20000000 is out of
    // range, while fractions are stored although their limits are both 0. Text that is no number
    // is told apart from a number outside the range. A choice row refuses even "1", since choices
    // are set by CommitChoice.
    const struct {
        uint8_t kind;
        int32_t lo, hi;
        const wchar_t* typed;
        CPropItem::Commit result;
        const wchar_t* stored;
    } cases[] = {
        {CPropItem::kUnsigned, 0, 0xFFFFFE, L"250", CPropItem::Commit::Stored, L"250"},
        {CPropItem::kUnsigned, 0, 0xFFFFFE, L"20000000", CPropItem::Commit::OutOfRange, L"old"},
        {CPropItem::kUnsigned, 0, 0xFFFFFE, L"-1", CPropItem::Commit::OutOfRange, L"old"},
        {CPropItem::kUnsigned, 0, 0xFFFFFE, L"abc", CPropItem::Commit::NotANumber, L"old"},
        {CPropItem::kUnsigned, 0, 0xFFFFFE, L"0", CPropItem::Commit::Stored, L"0"},
        {CPropItem::kUnsigned, 0, 0xFFFFFE, L"+12", CPropItem::Commit::Stored, L"12"},
        {CPropItem::kSigned, -2147483647, 2147483647, L"-40", CPropItem::Commit::Stored, L"-40"},
        {CPropItem::kSigned, -2147483647, 2147483647, L"99999999999", CPropItem::Commit::OutOfRange, L"old"},
        {CPropItem::kRational, 0, 0, L"0.004", CPropItem::Commit::Stored, L"1/250"},
        {CPropItem::kRational, 0, 0, L"1/125", CPropItem::Commit::Stored, L"1/125"},
        {CPropItem::kRational, 0, 0, L"28/10", CPropItem::Commit::Stored, L"2.8"},
        {CPropItem::kRational, 0, 0, L"abc", CPropItem::Commit::NotANumber, L"old"},
        {CPropItem::kText, 255, 3, L"Quorin", CPropItem::Commit::Stored, L"Quorin"},
        {CPropItem::kChoice, 0, 0, L"1", CPropItem::Commit::Refused, L"old"},
    };
    for (const auto& c : cases) {
        CPropItem item;
        item.m_nKind = c.kind;
        item.m_nMin = c.lo;
        item.m_nMax = c.hi;
        // Every case starts from an old text, a cleared value flag and an existing bitmap, so a
        // refused value can be seen to leave all three alone and a stored one to change all three.
        item.SetValueText(L"old");
        item.m_bHasValue = 0;
        ASSERT_TRUE(item.m_valueBmp.Create(4, 4));
        EXPECT_EQ(item.SetValueFromText(c.typed), c.result) << c.typed;
        EXPECT_STREQ(item.m_szValue, c.stored) << c.typed;
        const bool stored = c.result == CPropItem::Commit::Stored;
        EXPECT_EQ(item.m_bHasValue, stored ? 1 : 0) << c.typed;
        // A new value is rendered again at the next draw.
        EXPECT_EQ(item.m_valueBmp.GetBuffer() == nullptr, stored) << c.typed;
    }
    // A typed text longer than the field keeps 255 characters.
    CPropItem text;
    text.m_nKind = CPropItem::kText;
    EXPECT_EQ(text.SetValueFromText(std::wstring(300, L'a').c_str()), CPropItem::Commit::Stored);
    EXPECT_EQ(std::wstring(text.m_szValue).size(), 255u);
}

TEST_F(PropertyListTest, BuildersAddRowsOnlyWhenTheyHaveSomethingToShow)
{
    CPropItem other;
    // A row needs a parent to hang from; without one the builder fails even with a real value and
    // the last argument set.
    EXPECT_FALSE(list.AddShortNode(1, 7, L"No parent", nullptr, 0, true));
    // The last argument decides about a missing value: false drops the row, true adds it marked as
    // having no value. For this builder 0 is the missing value, as the empty text, the all-zero
    // time, an unlisted choice and a fraction with denominator 0 are for the others.
    EXPECT_FALSE(list.AddShortNode(1, 0, L"ISO", &root, 0, false));
    EXPECT_TRUE(list.AddShortNode(1, 0, L"ISO", &root, 0, true));
    EXPECT_TRUE(list.AddShortNode(2, 400, L"ISO speed", &root, 0, false));
    EXPECT_TRUE(list.AddIntNode(3, -5, L"Offset", &root, 0, false));
    EXPECT_FALSE(list.AddStringNode(4, L"", L"Artist", &root, false));
    EXPECT_TRUE(list.AddStringNode(4, std::wstring(300, L'w').c_str(), L"Comment", &root, false));
    // The second time has no hour, minute or second, and its row shows the date alone.
    const _SYSTEMTIME shot = MakeSystemTime(2013, 7, 4, 18, 30, 5), midnight = MakeSystemTime(2013, 7, 4);
    EXPECT_FALSE(list.AddTimeNode(5, _SYSTEMTIME(), L"Taken", &root, false));
    EXPECT_TRUE(list.AddTimeNode(5, shot, L"Taken", &root, false));
    EXPECT_TRUE(list.AddTimeNode(6, midnight, L"Digitized", &root, false));
    EXPECT_TRUE(list.AddTimeNode(7, _SYSTEMTIME(), L"Changed", &root, true));
    EXPECT_FALSE(list.AddEnumNode(8, L"Flash", L"Off^0|On^1", -1, &root, false));
    EXPECT_TRUE(list.AddEnumNode(8, L"Flash", L"Off^0|On^1", 1, &root, false));
    EXPECT_FALSE(list.AddRationalNode(9, RATIONAL{1, 0}, L"Exposure", &root, false));
    EXPECT_TRUE(list.AddRationalNode(9, RATIONAL{1, 250}, L"Exposure", &root, false));
    EXPECT_TRUE(list.AddRationalNode(10, RATIONAL{1, 0}, L"Aperture", &root, true));
    // A code none of the choices has is no value.
    EXPECT_TRUE(list.AddEnumNode(11, L"Metering", L"Spot^3", 65535, &root, true));

    // The rows stand in the order of the successful calls. A refused call leaves no gap, which is
    // why its id can be used again by the next one. A null value means that the text is compared
    // after the loop. What a row without a value shows depends on its kind: "0" for numbers and
    // fractions, "Unknown" for a time, nothing for a choice.
    const struct {
        uint32_t id;
        uint8_t kind;
        const wchar_t* value;
        uint8_t hasValue;
        int32_t lo, hi;
    } rows[] = {
        {1, CPropItem::kUnsigned, L"0", 0, 0, 16777214},
        {2, CPropItem::kUnsigned, L"400", 1, 0, 16777214},
        {3, CPropItem::kSigned, L"-5", 1, -2147483647, 2147483647},
        {4, CPropItem::kText, nullptr, 1, 255, 3},
        {5, CPropItem::kText, L"2013-07-04 18:30:05", 1, 255, 3},
        {6, CPropItem::kText, L"2013-07-04", 1, 255, 3},
        {7, CPropItem::kText, L"Unknown", 0, 255, 3},
        {8, CPropItem::kChoice, L"On", 1, 0, 0},
        {9, CPropItem::kRational, L"1/250", 1, 0, 0},
        {10, CPropItem::kRational, L"0", 0, 0, 0},
        {11, CPropItem::kChoice, L"", 0, 0, 0},
    };
    ASSERT_EQ(root.m_childs.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const CPropItem* row = Row(i);
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(row->m_nID, rows[i].id);
        EXPECT_EQ(row->m_nKind, rows[i].kind);
        if (rows[i].value) {
            EXPECT_STREQ(row->m_szValue, rows[i].value);
        }
        EXPECT_EQ(row->m_bHasValue, rows[i].hasValue);
        EXPECT_EQ(row->m_nMin, rows[i].lo);
        EXPECT_EQ(row->m_nMax, rows[i].hi);
        EXPECT_EQ(row->m_bEditable, 0);
        EXPECT_EQ(row->m_pParent, &root);
    }
    // Ids start at 1 and indexes at 0, so this is the row with id 4. Its 300 characters were cut
    // to the 255 a value holds.
    EXPECT_EQ(std::wstring(Row(3)->m_szValue), std::wstring(255, L'w'));
    EXPECT_STREQ(Row(7)->GetName(), L"Flash");
    EXPECT_EQ(Row(7)->m_nChoice, 1);
}

TEST_F(PropertyListTest, EditsAreReportedOnlyOnceStored)
{
    ASSERT_TRUE(list.AddShortNode(1, 100, L"ISO", &root, 0, false));
    ASSERT_TRUE(list.AddRationalNode(2, RATIONAL{1, 60}, L"Exposure", &root, false));
    ASSERT_TRUE(list.AddEnumNode(3, L"Flash", L"Off^0|On^1", 0, &root, false));
    // The builders leave rows read-only, and the commit methods refuse such rows, so the flag has
    // to be set before any edit.
    for (size_t i = 0; i < 3; ++i)
        Row(i)->m_bEditable = 1;

    // One value fails by its range and the other by its form. Neither may send a message or touch
    // the old text.
    EXPECT_EQ(list.CommitText(Row(0), L"20000000"), CPropItem::Commit::OutOfRange);
    EXPECT_EQ(list.CommitText(Row(1), L"fast"), CPropItem::Commit::NotANumber);
    EXPECT_TRUE(Edited().empty());
    EXPECT_STREQ(Row(0)->m_szValue, L"100");

    EXPECT_EQ(list.CommitText(Row(1), L"0.004"), CPropItem::Commit::Stored);
    EXPECT_STREQ(Row(1)->m_szValue, L"1/250");
    auto edited = Edited();
    ASSERT_EQ(edited.size(), 1u);
    // The message carries the address of the row and not its id, so the row must still exist when
    // the owner handles it.
    EXPECT_EQ(edited[0].lparam, reinterpret_cast<long long>(Row(1)));
    EXPECT_EQ(edited[0].wparam, 0u);

    // The second argument is the value of a choice, not its index. The stored number and the shown
    // text have to change together.
    EXPECT_TRUE(list.CommitChoice(Row(2), 1));
    EXPECT_EQ(Row(2)->m_nChoice, 1);
    EXPECT_STREQ(Row(2)->m_szValue, L"On");
    edited = Edited();
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].lparam, reinterpret_cast<long long>(Row(2)));
    // A value none of the choices has changes nothing.
    EXPECT_FALSE(list.CommitChoice(Row(2), 5));
    EXPECT_EQ(Row(2)->m_nChoice, 1);

    // Rows the user may not change, or that are disabled, take nothing.
    Row(0)->m_bEditable = 0;
    // 200 lies within the range of this row, so only the cleared edit flag can be the reason for
    // the refusal.
    EXPECT_EQ(list.CommitText(Row(0), L"200"), CPropItem::Commit::Refused);
    Row(2)->m_bEnabled = 0;
    // The row is still editable and 0 is one of its choices, so being disabled is enough to
    // refuse. The next call fails for another reason: that row is editable and enabled but holds a
    // fraction and has no choices.
    EXPECT_FALSE(list.CommitChoice(Row(2), 0));
    EXPECT_FALSE(list.CommitChoice(Row(1), 0));
    EXPECT_TRUE(Edited().empty());
}
