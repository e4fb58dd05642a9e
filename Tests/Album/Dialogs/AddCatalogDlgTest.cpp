// The catalog editor's rows without a window: dates read from typed texts,
// a stored condition shown in the rows and kept by an unchanged OK, the
// rows made into conditions (names, kinds, sizes, shapes, dates, tags,
// camera values), the rows locked by the choices, and the empty,
// nameless or contradictory conditions refused with their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "AddCatalogDlg.h"
#include "QuorinApplication.h"
#include "WxBaseEnvironment.h"

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

namespace {

// Messages the dialog raised, in order. The list is global because Record is a plain function
// without state of its own; SetUp and the loops that check messages empty it, so that a case sees
// only what it caused itself.
std::vector<std::string> g_said;
// Takes the place of the message box: it keeps the text and returns 0 at once, so a refusal can be
// checked without a window waiting for an answer.
int Record(const wxString& text, int, int, bool)
{
    g_said.push_back(text.ToStdString());
    return 0;
}

// What the user does to one row: a choice made, or a text typed.
struct ROW_INPUT {
    unsigned row;
    int choice;
    // Null marks a choice. With a text set, Open types it and ignores the choice field.
    const wchar_t* text;
};
// Pick and Type let the tables below read as a list of user actions; whether text is null is what
// tells the two apart later.
ROW_INPUT Pick(unsigned row, int value) { return {row, value, nullptr}; }
ROW_INPUT Type(unsigned row, const wchar_t* text) { return {row, 0, text}; }

// Each test gets a dialog of its own, used without ever being opened as a window. The table tests
// call Open once per case on that same dialog, so Open has to replace the condition, the name and
// the rows the case before left behind.
class AddCatalogDlgTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The string table belongs to the global application object and outlives a suite, so it is
        // loaded only if this string is not there yet. The labels and messages compared below
        // depend on it.
        if (!g_App.m_StringTab.HaveString(L"SetRange")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
    }
    void SetUp() override
    {
        g_said.clear();
        // Installed before a test can reach CheckAndSetCondition, which reports its refusals
        // through this function.
        dlg.SetMessageBox(&Record);
    }
    // The rows of a stored condition, then the user's inputs, each followed
    // by the re-evaluation the list's change report causes.
    void Open(const SEARCH_CONDITION& stored, const wchar_t* name, std::vector<ROW_INPUT> inputs)
    {
        // The condition goes in before PrepareTree, because the rows have to show what was stored.
        dlg.SetCondition(stored);
        dlg.SetCatalogName(name);
        // A failed ASSERT ends only this helper, not the test that called it, and the macros need
        // a function returning void.
        ASSERT_TRUE(dlg.PrepareTree());
        for (const ROW_INPUT& in : inputs) {
            CPropItem* row = dlg.GetRow(in.row);
            ASSERT_NE(row, nullptr) << in.row;
            // A typed text must come back as Stored and a picked choice must exist in the row. A
            // slip in a table therefore stops Open with the row's number instead of passing as a
            // row nobody touched.
            if (in.text)
                ASSERT_EQ(row->SetValueFromText(in.text), CPropItem::Commit::Stored) << in.row;
            else
                ASSERT_TRUE(row->SetChoice(in.choice)) << "row " << in.row << " has no choice " << in.choice;
            // Runs after every input, not once at the end, because one choice unlocks the rows for
            // the next inputs: EXIF yes, then the ISO range, then its two ends.
            dlg.UpdateEditable();
        }
    }
    // Gives a row's state as one comparable text. A choice row gives the number of its choice,
    // another row its value, or "(unknown)" when the value flag is off, whatever the text buffer
    // holds. A missing row gives "(none)", so the comparison fails instead of a null pointer being
    // read.
    std::wstring Shown(unsigned id)
    {
        const CPropItem* row = dlg.GetRow(id);
        if (!row)
            return L"(none)";
        if (row->m_nKind == CPropItem::kChoice)
            return std::to_wstring(row->m_nChoice);
        return row->m_bHasValue ? row->m_szValue : L"(unknown)";
    }

    CAddCatalogDlg dlg;
};

// Items that differ from an empty condition, as "index:kind,a,b,text".
std::string Items(const SEARCH_CONDITION& c)
{
    std::string out;
    for (int i = 0; i < SEARCH_CONDITION::kItems; ++i) {
        const COMP_ITEM& it = c.item[i];
        // An item is skipped only when kind, both numbers and text are all empty. A kind with zero
        // numbers still counts: photos without EXIF come out as "7:1,0,0".
        if (it.kind == 0 && it.a == 0 && it.b == 0 && it.text[0] == 0)
            continue;
        // The space goes in front of every entry but the first. A width range at index 2 from 100
        // to 4000 becomes "2:2,100,4000".
        out += (out.empty() ? "" : " ") + std::to_string(i) + ":" + std::to_string(it.kind) + ","
               + std::to_string(it.a) + "," + std::to_string(it.b);
        if (it.text[0])
            out += "," + std::string(wxString(it.text).ToUTF8());
    }
    // Tags lie outside the item array, so they come last, followed by the all-tags flag, as in
    // "tags:sea boat,0". Without tags the flag is left out as well.
    if (c.tags[0])
        out += (out.empty() ? "" : " ") + std::string("tags:") + std::string(wxString(c.tags).ToUTF8()) + ","
               + std::to_string(c.allTags);
    return out;
}

// Makes a condition from pairs of attribute index and item; whatever is not named keeps the
// default of SEARCH_CONDITION.
SEARCH_CONDITION With(std::initializer_list<std::pair<int, COMP_ITEM>> items, const wchar_t* tags = L"",
                      uint8_t all = 0)
{
    SEARCH_CONDITION c;
    for (const auto& [index, item] : items)
        c.item[index] = item;
    // The count leaves the last place for the terminator, which wcsncpy does not write when the
    // source fills the whole count. A shorter source is padded with zeros up to the count.
    wcsncpy(c.tags, tags, SEARCH_CONDITION::kTagChars - 1);
    c.allTags = all;
    return c;
}

} // namespace

// A date is packed as year * 10000 + month * 100 + day, so 2012/7/1 gives 20120701, and 0 means
// that no date could be read. ParseTime is static, so this test needs no dialog.
TEST(AddCatalogDlgParseTime, DateTextsGiveYearMonthDayOrZero)
{
    // The 300 zeros change the length of the first field but not its value. The string is a
    // variable of its own because the table keeps only its c_str() pointer, which must stay valid
    // through the loop.
    const std::wstring longField = std::wstring(300, L'0') + L"2012-7-1";
    const struct {
        const wchar_t* text;
        int date;
    } cases[] = {
        {L"2012/7/1", 20120701},
        {L"2012-07-15", 20120715},
        {L"2012\\07\\15", 20120715},
        {L"2012:7:4 18:30:05", 20120704},
        {L"  2012__7--4", 20120704},       // a run of separators is one
        {L"2012y7m4d", 0},                  // letters belong to the field: one field only
        {L"2012y-7m-4d", 20120704},         // a field's number is its leading digits
        {L"1979-12-31", 0},                 // before 1980
        {L"1980-01-01", 19800101},
        {L"2100-12-31", 21001231},
        {L"2101-01-01", 0},
        {L"2012-5", 20120500},              // the day may be missing
        {L"2012-05-00", 20120500},
        {L"2012", 0},                       // the month may not
        {L"2012-13-01", 0},
        {L"2012-00-10", 0},
        {L"2012-02-31", 20120231},          // the month's length is not checked
        {L"2012-02-32", 0},
        {L"x2012-7-1", 0},                  // a field without a leading digit is 0
        {L"67548-1-1", 20120101},           // 67548 modulo 65536 is 2012
        {longField.c_str(), 20120701},      // a long field reads as far as it goes
        {L"Unknown", 0},
        {L"", 0},
        {nullptr, 0},
    };
    // The failure message shows at most 40 characters, which keeps the 308-character case
    // readable, and names the null case instead of making a string from it.
    for (const auto& c : cases)
        EXPECT_EQ(CAddCatalogDlg::ParseTime(c.text), c.date) << (c.text ? wxString(c.text).Left(40) : "null");
}

// Opens an empty condition without inputs, so what is checked here is the tree as PrepareTree
// builds it.
TEST_F(AddCatalogDlgTest, GroupsComeInOrderWithTheirRowsAndExpansion)
{
    Open(SEARCH_CONDITION(), L"", {});
    const struct {
        uint32_t id;
        bool expanded;
        // Ids in the order of display, which is not ascending: 71 and 72, the ends of the shape
        // range, follow right after row 6.
        std::vector<unsigned> rows;
    } groups[] = {
        {CAddCatalogDlg::kGroupBasic, true, {1, 2, 3, 4, 5, 6, 71, 72}},
        {CAddCatalogDlg::kGroupTagTime, true, {10, 11, 12, 25, 26}},
        {CAddCatalogDlg::kGroupExif, false, {9, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
    };
    ASSERT_NE(dlg.GetGroup(CAddCatalogDlg::kGroupBasic), nullptr);
    // The root is reached through the parent of one group; counting its children then shows that
    // there is no fourth group.
    const CTreeNode* root = dlg.GetGroup(CAddCatalogDlg::kGroupBasic)->m_pParent;
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->m_childs.size(), 3u);
    for (size_t g = 0; g < 3; ++g) {
        // The tree holds plain CTreeNode pointers. Groups and rows are both CPropItem, which is
        // what makes this cast and the one on the rows valid.
        auto* group = static_cast<CPropItem*>(root->m_childs[g]);
        EXPECT_EQ(group->m_nID, groups[g].id) << g;
        EXPECT_EQ(bool(group->m_bExpanded), groups[g].expanded) << g;
        std::vector<unsigned> ids;
        for (const CTreeNode* row : group->m_childs)
            ids.push_back(static_cast<const CPropItem*>(row)->m_nID);
        // Comparing the whole list catches a missing, an extra and a misplaced row alike.
        EXPECT_EQ(ids, groups[g].rows) << g;
    }
    // Labels come from the string table; an empty text row shows "Unknown".
    EXPECT_STREQ(dlg.GetRow(CAddCatalogDlg::kRowIsoRange)->GetName(), L"ISO speed");
    EXPECT_EQ(Shown(CAddCatalogDlg::kRowFileName), L"(unknown)");
    EXPECT_EQ(Shown(CAddCatalogDlg::kRowTimeFrom), L"(unknown)");
    // A date row without a date opens its edit field empty.
    EXPECT_STREQ(dlg.GetRow(CAddCatalogDlg::kRowTimeTo)->m_szValue, L"");
    // Text rows: their lengths and input filters (the tag row takes any
    // character).
    EXPECT_EQ(dlg.GetRow(CAddCatalogDlg::kRowFileName)->m_nMin, 62);
    // On a text row m_nMax holds the input filter and m_nMin a length, not the limits of a number.
    EXPECT_EQ(dlg.GetRow(CAddCatalogDlg::kRowFileName)->m_nMax, CEditSprite::FILTER_ASCII);
    EXPECT_EQ(dlg.GetRow(CAddCatalogDlg::kRowMaker)->m_nMin, 31);
    EXPECT_EQ(dlg.GetRow(CAddCatalogDlg::kRowTags)->m_nMin, 31);
    EXPECT_EQ(dlg.GetRow(CAddCatalogDlg::kRowTags)->m_nMax, CEditSprite::FILTER_ALL);
}

// Every case makes the full trip: Open turns the condition into rows, and CheckAndSetCondition
// turns the untouched rows back into a condition. A rounding or a default added on either way
// would show as a difference.
TEST_F(AddCatalogDlgTest, StoredConditionsShowInTheRowsAndAnUnchangedOkKeepsThem)
{
    const struct {
        const char* what;
        SEARCH_CONDITION stored;
        // Only the rows a case is about are listed, choice rows by number. A stored no or yes is
        // shifted by one, so flash 0 shows as choice 1. F-numbers are stored in tenths, 28 for
        // 2.8, and exposures in ten-thousandths: 20 is 20/10000, shown as 1/500, and 5000 is 1/2.
        std::vector<std::pair<unsigned, std::wstring>> shown;
    } cases[] = {
        {"height range",
         With({{kAttrHeight, {COMP_ITEM::kRange, 600, 1200, {}}}}),
         {{6, L"2"}, {71, L"600"}, {72, L"1200"}}},
        {"longer side",
         With({{kAttrLongerSide, {COMP_ITEM::kRange, 2000, 6000, {}}}}),
         {{6, L"3"}, {71, L"2000"}, {72, L"6000"}}},
        {"file length",
         With({{kAttrFileLength, {COMP_ITEM::kRange, 1000, 50000, {}}}}),
         {{3, L"1"}, {4, L"1000"}, {5, L"50000"}}},
        {"wider than high", With({{kAttrLandscape, {COMP_ITEM::kEqual, 1, 0, {}}}}), {{6, L"5"}, {71, L"0"}}},
        {"other kinds", With({{kAttrFileType, {COMP_ITEM::kRange, 2, 8, {}}}}), {{2, L"100"}}},
        {"raw", With({{kAttrFileType, {COMP_ITEM::kEqual, 8, 0, {}}}}), {{2, L"8"}}},
        {"dates",
         With({{kAttrDate, {COMP_ITEM::kDateRange, 20120701, 20120715, {}}}}),
         {{10, L"1"}, {11, L"2012-07-01"}, {12, L"2012-07-15"}}},
        {"name and tags",
         With({{kAttrFileName, {COMP_ITEM::kWords, 0, 0, {L'I', L'M', L'G'}}}}, L"sea boat", 1),
         {{1, L"IMG"}, {25, L"sea boat"}, {26, L"1"}}},
        {"camera",
         With({{kAttrExif, {COMP_ITEM::kEqual, 1, 0, {}}},
               {kAttrMaker, {COMP_ITEM::kWords, 0, 0, {L'C', L'a', L'n', L'o', L'n'}}},
               {kAttrFlash, {COMP_ITEM::kEqual, 0, 0, {}}},
               {kAttrIso, {COMP_ITEM::kRange, 100, 800, {}}},
               {kAttrFNumber, {COMP_ITEM::kRange, 28, 56, {}}},
               {kAttrExposure, {COMP_ITEM::kRange, 20, 5000, {}}}}),
         {{9, L"2"}, {13, L"Canon"}, {15, L"1"}, {16, L"1"}, {17, L"100"}, {18, L"800"}, {19, L"1"}, {20, L"2.8"},
          {21, L"5.6"}, {22, L"1"}, {23, L"1/500"}, {24, L"1/2"}}},
        // 1/60 s stored as 166 ten-thousandths is kept by an unchanged OK.
        {"exposure in ten-thousandths",
         With({{kAttrExif, {COMP_ITEM::kEqual, 1, 0, {}}}, {kAttrExposure, {COMP_ITEM::kRange, 20, 166, {}}}}),
         {{22, L"1"}, {23, L"1/500"}}},
        // 3/10000 reads as 2.9999... ten-thousandths: it must stay 3.
        {"short exposures",
         With({{kAttrExif, {COMP_ITEM::kEqual, 1, 0, {}}}, {kAttrExposure, {COMP_ITEM::kRange, 3, 29, {}}}}),
         {{23, L"3/10000"}, {24, L"29/10000"}}},
        {"without EXIF", With({{kAttrExif, {COMP_ITEM::kEqual, 0, 0, {}}}}), {{9, L"1"}, {15, L"0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_said.clear();
        // The name has to be there, because an OK without one is refused.
        Open(c.stored, L"Kept", {});
        for (const auto& [row, text] : c.shown)
            EXPECT_EQ(Shown(row), text) << "row " << row;
        // If the OK is refused, the dialog's own message is printed as the explanation; the check
        // for an empty list guards the access to its first entry.
        ASSERT_TRUE(dlg.CheckAndSetCondition()) << (g_said.empty() ? "" : g_said[0]);
        EXPECT_EQ(Items(dlg.GetCondition()), Items(c.stored));
        // Items gives the readable difference; this comparison of the first kStoredSize bytes can
        // also catch what Items does not print.
        EXPECT_EQ(std::memcmp(&dlg.GetCondition(), &c.stored, SEARCH_CONDITION::kStoredSize), 0);
    }
}

// Every case starts from an empty condition, so the expected items are exactly what the inputs
// produced.
TEST_F(AddCatalogDlgTest, RowsMakeTheConditions)
{
    using D = CAddCatalogDlg;
    const struct {
        const char* what;
        // Applied in this order, so a later pick can take back an earlier one. The last two cases
        // rely on that: values are typed first and their switch is changed afterwards.
        std::vector<ROW_INPUT> inputs;
        // The form is that of Items, with kind 1 for equal, 2 for a range, 3 for a date range and
        // 4 for words. "7:1,1,0 14:2,100,800" thus reads as EXIF yes and ISO 100 to 800.
        const char* items;
    } cases[] = {
        {"wider than high alone", {Pick(D::kRowShape, 5)}, "5:1,1,0"},
        {"not wider than high", {Pick(D::kRowShape, 4)}, "5:1,0,0"},
        {"width range", {Pick(D::kRowShape, 1), Type(D::kRowShapeFrom, L"100"), Type(D::kRowShapeTo, L"4000")},
         "2:2,100,4000"},
        {"name words", {Type(D::kRowFileName, L"IMG 2012")}, "0:4,0,0,IMG 2012"},
        {"JPEG", {Pick(D::kRowFileType, 1)}, "1:1,1,0"},
        {"raw", {Pick(D::kRowFileType, 8)}, "1:1,8,0"},
        {"other kinds", {Pick(D::kRowFileType, 100)}, "1:2,2,8"},
        {"file length in bytes", {Pick(D::kRowLengthRange, 1), Type(D::kRowLengthFrom, L"0"), Type(D::kRowLengthTo, L"1048576")},
         "6:2,0,1048576"},
        {"dates with either separator",
         {Pick(D::kRowTimeRange, 1), Type(D::kRowTimeFrom, L"2012/7/1"), Type(D::kRowTimeTo, L"2012-07-15")},
         "8:3,20120701,20120715"},
        {"any one tag", {Type(D::kRowTags, L"sea boat")}, "tags:sea boat,0"},
        {"all tags", {Type(D::kRowTags, L"Sée"), Pick(D::kRowAllTags, 1)}, "tags:Sée,1"},
        {"photos without EXIF", {Pick(D::kRowExif, 1)}, "7:1,0,0"},
        {"ISO range", {Pick(D::kRowExif, 2), Pick(D::kRowIsoRange, 1), Type(D::kRowIsoFrom, L"100"), Type(D::kRowIsoTo, L"800")},
         "7:1,1,0 14:2,100,800"},
        {"F-numbers in tenths",
         {Pick(D::kRowExif, 2), Pick(D::kRowFNumberRange, 1), Type(D::kRowFNumberFrom, L"2.8"),
          Type(D::kRowFNumberTo, L"5.6")},
         "7:1,1,0 15:2,28,56"},
        // The list keeps a typed fraction to the nearest ten-thousandth:
        // 1/60 is held as 167/10000.
        {"exposure in ten-thousandths",
         {Pick(D::kRowExif, 2), Pick(D::kRowShutterRange, 1), Type(D::kRowShutterFrom, L"1/500"),
          Type(D::kRowShutterTo, L"1/60")},
         "7:1,1,0 16:2,20,167"},
        {"ten-thousandths typed as decimals are not cut below",
         {Pick(D::kRowExif, 2), Pick(D::kRowShutterRange, 1), Type(D::kRowShutterFrom, L"0.0003"),
          Type(D::kRowShutterTo, L"0.0029")},
         "7:1,1,0 16:2,3,29"},
        {"an exposure time too long for the record is held at its largest",
         {Pick(D::kRowExif, 2), Pick(D::kRowShutterRange, 1), Type(D::kRowShutterFrom, L"0.5"),
          Type(D::kRowShutterTo, L"99999999999")},
         "7:1,1,0 16:2,5000,2147483647"},
        {"maker, model and flash",
         {Pick(D::kRowExif, 2), Type(D::kRowMaker, L"Canon"), Type(D::kRowModel, L"EOS"), Pick(D::kRowFlash, 2)},
         "7:1,1,0 9:4,0,0,Canon 10:4,0,0,EOS 13:1,1,0"},
        // Camera rows with EXIF "no" stay locked and are not written.
        {"camera values need EXIF yes",
         {Pick(D::kRowExif, 2), Type(D::kRowMaker, L"Canon"), Pick(D::kRowIsoRange, 1), Type(D::kRowIsoFrom, L"100"),
          Type(D::kRowIsoTo, L"800"), Pick(D::kRowFlash, 2), Pick(D::kRowExif, 1)},
         "7:1,0,0"},
        // Ranges that were set up and then switched off are ignored.
        {"a range switched off",
         {Pick(D::kRowLengthRange, 1), Type(D::kRowLengthFrom, L"900"), Type(D::kRowLengthTo, L"100"),
          Pick(D::kRowLengthRange, 0), Pick(D::kRowShape, 5)},
         "5:1,1,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_said.clear();
        Open(SEARCH_CONDITION(), L"Catalog", c.inputs);
        ASSERT_TRUE(dlg.CheckAndSetCondition()) << (g_said.empty() ? "" : g_said[0]);
        EXPECT_EQ(Items(dlg.GetCondition()), c.items);
        // An accepted OK must also be silent.
        EXPECT_TRUE(g_said.empty());
    }
}

TEST_F(AddCatalogDlgTest, AFileTypeOutsideTheChoicesSetsNoTypeCondition)
{
    // The shape is picked so that the condition is not empty; otherwise the OK would be refused
    // for that reason and the file type would not be tested.
    Open(SEARCH_CONDITION(), L"Catalog", {Pick(CAddCatalogDlg::kRowShape, 5)});
    // Written straight into the row, because Open accepts a pick only when SetChoice finds it
    // among the row's choices.
    dlg.GetRow(CAddCatalogDlg::kRowFileType)->m_nChoice = 4;
    ASSERT_TRUE(dlg.CheckAndSetCondition());
    // Only the shape item at index 5 may appear; an item at index 1 would mean that the unlisted
    // type was stored.
    EXPECT_EQ(Items(dlg.GetCondition()), "5:1,1,0");
}

TEST_F(AddCatalogDlgTest, RowsAreLockedByTheChoices)
{
    using D = CAddCatalogDlg;
    // The rows that stay editable in every case: those outside the camera group that are not the
    // end of a range, and the EXIF choice itself.
    const std::vector<unsigned> always = {1, 2, 3, 6, 9, 10, 25, 26};
    // Works on a copy, so the base list stays the same for the next case. Sorting puts the added
    // ids in their places: plus({4, 5}) gives 1, 2, 3, 4, 5, 6, 9, 10, 25, 26.
    auto plus = [&](std::initializer_list<unsigned> more) {
        std::vector<unsigned> all = always;
        all.insert(all.end(), more);
        std::sort(all.begin(), all.end());
        return all;
    };
    const struct {
        const char* what;
        std::vector<ROW_INPUT> inputs;
        // The camera rows are locked on two levels. EXIF yes frees 13 to 15 and the range switches
        // 16, 19 and 22; the ends of a range, such as 17 and 18 for switch 16, need that switch as
        // well. Taking EXIF back locks them all, even with a range still switched on.
        std::vector<unsigned> editable;
    } cases[] = {
        {"nothing chosen", {}, plus({})},
        {"file length range", {Pick(D::kRowLengthRange, 1)}, plus({4, 5})},
        {"height range", {Pick(D::kRowShape, 2)}, plus({71, 72})},
        {"wider than high", {Pick(D::kRowShape, 5)}, plus({})},
        {"time range", {Pick(D::kRowTimeRange, 1)}, plus({11, 12})},
        {"EXIF no", {Pick(D::kRowExif, 1), Pick(D::kRowIsoRange, 1)}, plus({})},
        {"EXIF yes", {Pick(D::kRowExif, 2)}, plus({13, 14, 15, 16, 19, 22})},
        {"EXIF yes, all ranges",
         {Pick(D::kRowExif, 2), Pick(D::kRowIsoRange, 1), Pick(D::kRowFNumberRange, 1), Pick(D::kRowShutterRange, 1)},
         plus({13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24})},
        {"ranges chosen before EXIF yes is taken back",
         {Pick(D::kRowExif, 2), Pick(D::kRowShutterRange, 1), Pick(D::kRowExif, 0)}, plus({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With an empty input list Open never reaches its own UpdateEditable call, so the first
        // case checks the locks that PrepareTree leaves.
        Open(SEARCH_CONDITION(), L"", c.inputs);
        std::vector<unsigned> editable;
        for (uint32_t g : {D::kGroupBasic, D::kGroupTagTime, D::kGroupExif})
            for (const CTreeNode* n : dlg.GetGroup(g)->m_childs) {
                const auto* row = static_cast<const CPropItem*>(n);
                if (row->m_bEditable)
                    editable.push_back(row->m_nID);
            }
        // The rows are collected group by group, which puts 71 and 72 before 10, and 9 after 26;
        // sorting makes the list comparable with the expected one.
        std::sort(editable.begin(), editable.end());
        EXPECT_EQ(editable, c.editable);
    }
}

// Covers three reasons for a refusal: nothing set, no name, and a range whose start is not below
// its end. Equal ends count as wrong too, and so does a range switched on with nothing typed.
TEST_F(AddCatalogDlgTest, EmptyNamelessAndContradictoryConditionsAreRefused)
{
    using D = CAddCatalogDlg;
    // The rows start empty; a refused OK leaves the dialog's condition
    // empty too, not half made.
    const SEARCH_CONDITION before;
    const struct {
        const char* what;
        const wchar_t* name;
        // The case with the year 1979 shows that comparing the ends is not enough. ParseTime gives
        // 0 for 1979-12-31, which lies below 20120101, and still the range must be refused,
        // because 0 is no date. A file length of 0, in contrast, is a valid start.
        std::vector<ROW_INPUT> inputs;
        // The full text is compared, since a range message begins with the label of its row and so
        // proves which range was refused.
        const char* said;
    } cases[] = {
        {"no condition", L"Name", {}, "Set at least one condition for the catalog."},
        {"only locked camera rows", L"Name", {Pick(D::kRowExif, 2), Type(D::kRowMaker, L"Canon"), Pick(D::kRowExif, 0)},
         "Set at least one condition for the catalog."},
        {"no name", L"", {Pick(D::kRowShape, 5)}, "Give the catalog a name."},
        {"ISO backwards", L"Name",
         {Pick(D::kRowExif, 2), Pick(D::kRowIsoRange, 1), Type(D::kRowIsoFrom, L"800"), Type(D::kRowIsoTo, L"100")},
         "ISO speed: the start of the range must lie below its end."},
        {"sizes equal", L"Name",
         {Pick(D::kRowLengthRange, 1), Type(D::kRowLengthFrom, L"5000"), Type(D::kRowLengthTo, L"5000")},
         "File size in bytes: the start of the range must lie below its end."},
        {"no sizes typed", L"Name", {Pick(D::kRowLengthRange, 1)},
         "File size in bytes: the start of the range must lie below its end."},
        {"width backwards", L"Name", {Pick(D::kRowShape, 1), Type(D::kRowShapeFrom, L"900"), Type(D::kRowShapeTo, L"10")},
         "Shape in pixels: the start of the range must lie below its end."},
        {"a year before 1980", L"Name",
         {Pick(D::kRowTimeRange, 1), Type(D::kRowTimeFrom, L"1979-12-31"), Type(D::kRowTimeTo, L"2012-01-01")},
         "Date taken: the start of the range must lie below its end."},
        {"no dates typed", L"Name", {Pick(D::kRowTimeRange, 1)},
         "Date taken: the start of the range must lie below its end."},
        {"the same day twice", L"Name",
         {Pick(D::kRowTimeRange, 1), Type(D::kRowTimeFrom, L"2012-07-01"), Type(D::kRowTimeTo, L"2012/7/1")},
         "Date taken: the start of the range must lie below its end."},
        {"F-numbers backwards", L"Name",
         {Pick(D::kRowExif, 2), Pick(D::kRowFNumberRange, 1), Type(D::kRowFNumberFrom, L"5.6"),
          Type(D::kRowFNumberTo, L"2.8")},
         "F-number: the start of the range must lie below its end."},
        {"no exposure times typed", L"Name", {Pick(D::kRowExif, 2), Pick(D::kRowShutterRange, 1)},
         "Exposure time in seconds: the start of the range must lie below its end."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_said.clear();
        Open(before, c.name, c.inputs);
        EXPECT_FALSE(dlg.CheckAndSetCondition());
        // Exactly one message: the check has to stop at the first problem. The ASSERT also
        // protects the access to the first entry below.
        ASSERT_EQ(g_said.size(), 1u);
        EXPECT_EQ(g_said[0], c.said);
        // The dialog's condition is left as it was.
        EXPECT_EQ(Items(dlg.GetCondition()), Items(before));
    }

    // A fraction row holding what no fraction reads is refused too.
    g_said.clear();
    // The end of the range is valid and EXIF is yes, so only the start, filled in next, can be the
    // cause of the refusal.
    Open(before, L"Name", {Pick(D::kRowExif, 2), Pick(D::kRowShutterRange, 1), Type(D::kRowShutterTo, L"1/60")});
    // Set directly, because Open lets a typed text through only when the row reports it as Stored.
    // CheckAndSetCondition thus meets a text that is no fraction and must answer with the usual
    // range message.
    dlg.GetRow(D::kRowShutterFrom)->SetValueText(L"fast");
    EXPECT_FALSE(dlg.CheckAndSetCondition());
    ASSERT_EQ(g_said.size(), 1u);
    EXPECT_EQ(g_said[0], "Exposure time in seconds: the start of the range must lie below its end.");
}
