/*
 * Shows a search condition record as three groups of editable rows and turns the rows back into a
 * record on OK. OnInitDialog has PrepareTree fill the tree from m_Condition, then creates the list
 * and gives it that tree. While the dialog is open, edits change the rows alone, and
 * UpdateEditable relocks them after each edit message. OnOK commits the pending edit first, then
 * CheckAndSetCondition builds a new record and stores it once all its checks have passed. The
 * render thread also reads the tree, so freeing nodes and changing row flags happen under the
 * list's mutex.
 */
#include "AddCatalogDlg.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <iterator>
#include <tuple>

#include "CheckRational.h"
#include "EditSprite.h"
#include "FormatCheck.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "SMessageDlg.h"
#include "SystemTime.h"

namespace {
// The whole-number rows that have no value show "Unknown" at these.
constexpr int kNoLength = 0;
// Used for the sides and ISO, where a stored 0 counts as a number; a length of 0 counts as no
// value.
constexpr int kNoNumber = -1;
// Fractions are stored in tenths (F-numbers) and ten-thousandths of a
// second (exposure times).
constexpr double kFNumberScale = 10;
// For example, F2.8 is stored as 28 and 1/125 second as 80.
constexpr double kShutterScale = 10000;
// A fraction read back lands a hair below the whole number it stands for
// ("3/10000" is 2.9999... ten-thousandths); this much is forgiven before
// cutting toward zero.
constexpr double kCutTolerance = 1e-7;
// Both years are themselves accepted by ParseTime.
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2100;

// When a row may be changed: always (gate 0), or when the gate row's value
// lies in [low, high], and the same for a second gate when it is set.
struct EDIT_RULE {
    uint32_t row;
    // Row ids start at 1, so 0 cannot be mistaken for a row.
    uint32_t gate;
    int low;
    int high;
    // When set, both gates must hold; 0 leaves the first gate to decide alone.
    uint32_t gate2;
    int low2;
    int high2;
};
// As an upper bound it makes a gate of 1 to kAny mean "a range is set", whatever the choice's
// exact value.
constexpr int kAny = INT_MAX;
// The rules test the gates' choices, not their locks, so their order does not matter, but a nested
// row must name both gates itself. The ISO "From" row, for instance, opens when EXIF is at 2 (yes)
// and the ISO range choice is at least 1. The shape gate ends at 3 because upright and wide (4 and
// 5) take no numbers. A new row without a rule here keeps the flag it was created with.
constexpr EDIT_RULE kEditRules[] = {
    {CAddCatalogDlg::kRowFileName, 0, 0, 0, 0, 0, 0},
    {CAddCatalogDlg::kRowFileType, 0, 0, 0, 0, 0, 0},
    {CAddCatalogDlg::kRowLengthRange, 0, 0, 0, 0, 0, 0},
    {CAddCatalogDlg::kRowLengthFrom, CAddCatalogDlg::kRowLengthRange, 1, kAny, 0, 0, 0},
    {CAddCatalogDlg::kRowLengthTo, CAddCatalogDlg::kRowLengthRange, 1, kAny, 0, 0, 0},
    {CAddCatalogDlg::kRowShape, 0, 0, 0, 0, 0, 0},
    {CAddCatalogDlg::kRowShapeFrom, CAddCatalogDlg::kRowShape, 1, 3, 0, 0, 0},
    {CAddCatalogDlg::kRowShapeTo, CAddCatalogDlg::kRowShape, 1, 3, 0, 0, 0},
    {CAddCatalogDlg::kRowTimeRange, 0, 0, 0, 0, 0, 0},
    {CAddCatalogDlg::kRowTimeFrom, CAddCatalogDlg::kRowTimeRange, 1, kAny, 0, 0, 0},
    {CAddCatalogDlg::kRowTimeTo, CAddCatalogDlg::kRowTimeRange, 1, kAny, 0, 0, 0},
    {CAddCatalogDlg::kRowTags, 0, 0, 0, 0, 0, 0},
    {CAddCatalogDlg::kRowAllTags, 0, 0, 0, 0, 0, 0},
    {CAddCatalogDlg::kRowExif, 0, 0, 0, 0, 0, 0},
    {CAddCatalogDlg::kRowMaker, CAddCatalogDlg::kRowExif, 2, 2, 0, 0, 0},
    {CAddCatalogDlg::kRowModel, CAddCatalogDlg::kRowExif, 2, 2, 0, 0, 0},
    {CAddCatalogDlg::kRowFlash, CAddCatalogDlg::kRowExif, 2, 2, 0, 0, 0},
    {CAddCatalogDlg::kRowIsoRange, CAddCatalogDlg::kRowExif, 2, 2, 0, 0, 0},
    {CAddCatalogDlg::kRowIsoFrom, CAddCatalogDlg::kRowExif, 2, 2, CAddCatalogDlg::kRowIsoRange, 1, kAny},
    {CAddCatalogDlg::kRowIsoTo, CAddCatalogDlg::kRowExif, 2, 2, CAddCatalogDlg::kRowIsoRange, 1, kAny},
    {CAddCatalogDlg::kRowFNumberRange, CAddCatalogDlg::kRowExif, 2, 2, 0, 0, 0},
    {CAddCatalogDlg::kRowFNumberFrom, CAddCatalogDlg::kRowExif, 2, 2, CAddCatalogDlg::kRowFNumberRange, 1, kAny},
    {CAddCatalogDlg::kRowFNumberTo, CAddCatalogDlg::kRowExif, 2, 2, CAddCatalogDlg::kRowFNumberRange, 1, kAny},
    {CAddCatalogDlg::kRowShutterRange, CAddCatalogDlg::kRowExif, 2, 2, 0, 0, 0},
    {CAddCatalogDlg::kRowShutterFrom, CAddCatalogDlg::kRowExif, 2, 2, CAddCatalogDlg::kRowShutterRange, 1, kAny},
    {CAddCatalogDlg::kRowShutterTo, CAddCatalogDlg::kRowExif, 2, 2, CAddCatalogDlg::kRowShutterRange, 1, kAny},
};

// Turns a null answer of the string table into empty text, so callers can build names and messages
// without a check.
const wchar_t* Str(const char* key)
{
    const wchar_t* text = g_App.m_StringTab.Str(key);
    return text ? text : L"";
}

// 1 when the item holds a condition of any kind, else 0: the "set a range"
// choice of its row.
int RangeChoice(const COMP_ITEM& item) { return item.kind != COMP_ITEM::kNone ? 1 : 0; }

// The "any, no, yes" choice of an equality item on 0 and 1.
int YesNoChoice(const COMP_ITEM& item) { return item.kind != COMP_ITEM::kNone ? item.a + 1 : 0; }

// The reverse of ParseTime: 20120715 splits into 2012, 7 and 15. A date of 0 or below means none
// and is not split.
_SYSTEMTIME DateOf(int32_t date)
{
    _SYSTEMTIME t;
    if (date > 0) {
        t.wYear = uint16_t(date / 10000);
        t.wMonth = uint16_t(date / 100 % 100);
        t.wDay = uint16_t(date % 100);
    }
    return t;
}

// A fraction in stored units, cut toward zero and kept within 32 bits (a
// typed 1e30 must not overflow the record).
int32_t StoredFraction(double value, double scale)
{
    // The tolerance takes the sign of the value, so it pushes away from zero on both sides:
    // 2.9999999999 becomes 3 and -2.9999999999 becomes -3, while 28.5 is still cut to 28.
    const double scaled = value * scale;
    const double cut = std::trunc(scaled + std::copysign(kCutTolerance, scaled));
    // The clamp is done on the double, because converting a double outside the range of int32_t is
    // undefined behavior.
    return int32_t(std::clamp(cut, double(INT32_MIN), double(INT32_MAX)));
}

// Matters where long has 64 bits; with a 32-bit long the bounds are those of the type and nothing
// changes.
int32_t ClampedNumber(long value) { return int32_t(std::clamp<long>(value, INT32_MIN, INT32_MAX)); }

// Taking the array by reference lets the compiler reject a field of another size, so the length
// given to sscpy cannot disagree with it.
void CopyText(wchar_t (&field)[COMP_ITEM::kTextChars], const wchar_t* text)
{
    sscpy(field, int(COMP_ITEM::kTextChars), text);
}
} // namespace

CAddCatalogDlg::CAddCatalogDlg() = default;

CAddCatalogDlg::~CAddCatalogDlg() = default;

// Uses the box given by SetMessageBox, or QuorinMessageBox when none was set.
int CAddCatalogDlg::Say(const wxString& text)
{
    return (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, MSGBOX_ICON_ERROR, MSGBOX_OK, false);
}

// The constant false lets a check report and leave in one statement: return Refuse(...).
bool CAddCatalogDlg::Refuse(const char* labelKey)
{
    // The format comes from the string table, so it goes through CheckedFormat with the one string
    // argument it is used with and a built-in text.
    const wchar_t* format = CheckedFormat(g_App.m_StringTab.Str("ErrorPropSet"), "s", L"%s: this range is not valid.");
    Say(wxString::Format(wxString(format), wxString(Str(labelKey))));
    return false;
}

// Looks at direct children, not deeper, and passes over nodes that are not CPropItem. A null
// parent gives null, which GetRow relies on while the groups do not exist.
CPropItem* CAddCatalogDlg::GetPropItem(const CPropItem* parent, unsigned id)
{
    if (!parent)
        return nullptr;
    for (CTreeNode* child : parent->m_childs) {
        auto* item = dynamic_cast<CPropItem*>(child);
        if (item && item->m_nID == id)
            return item;
    }
    return nullptr;
}

// The row ids are unique across the three groups, so the order of the search does not affect the
// result. Before PrepareTree and after Free the group pointers are null and no row is found.
CPropItem* CAddCatalogDlg::GetRow(unsigned id) const
{
    for (CPropItem* group : {m_pBasic, m_pTagTime, m_pExif})
        if (CPropItem* row = GetPropItem(group, id))
            return row;
    return nullptr;
}

CPropItem* CAddCatalogDlg::GetGroup(uint32_t id) const
{
    return GetPropItem(&m_root, id);
}

// A missing row reads as 0, which is the "any" or "no range" choice of the choice rows, so it adds
// no condition.
int CAddCatalogDlg::Choice(unsigned id) const
{
    const CPropItem* row = GetRow(id);
    return row ? row->m_nChoice : 0;
}

// Reads the leading number of the row's text. Text that starts with no number gives 0, and a
// number too large for long stops at the limit of long, which ClampedNumber then fits into the
// record.
long CAddCatalogDlg::Number(unsigned id) const
{
    const CPropItem* row = GetRow(id);
    return row ? std::wcstol(row->m_szValue, nullptr, 10) : 0;
}

// Points into the row's own text, so callers copy or parse it before the row can change.
const wchar_t* CAddCatalogDlg::Text(unsigned id) const
{
    const CPropItem* row = GetRow(id);
    // A row without a value holds the "Unknown" it shows, not a text.
    return row && row->m_bHasValue ? row->m_szValue : L"";
}

// Discards the old nodes and builds new ones from m_Condition, so the condition must be set before
// this runs. The list shows the result after SetRoot and UpdateTable, which OnInitDialog calls.
bool CAddCatalogDlg::PrepareTree()
{
    {
        wxMutexLocker lock(m_list.m_mutex);
        m_root.FreeChilds();
    }
    auto group = [this](uint32_t id, const char* key, bool expanded) {
        auto* g = static_cast<CPropItem*>(m_root.AddChild(new CPropItem));
        g->m_nID = id;
        g->SetName(Str(key));
        g->m_bExpanded = expanded;
        return g;
    };
    m_pBasic = group(kGroupBasic, "Basic Information", true);
    m_pTagTime = group(kGroupTagTime, "TagTime", true);
    m_pExif = group(kGroupExif, "Exif", false);

    const SEARCH_CONDITION& c = m_Condition;
    const COMP_ITEM* item = c.item;
    CSPropertyList& l = m_list;
    // For rows that come from a text item of the record.
    auto text = [&l](uint32_t id, const COMP_ITEM& from, const char* key, CPropItem* parent, int chars, int filter) {
        // One character longer than the stored field, which leaves room for the terminator.
        wchar_t value[COMP_ITEM::kTextChars + 1];
        from.GetText(value);
        l.AddStringNode(id, value, Str(key), parent, true);
        CPropItem* row = GetPropItem(parent, id);
        // On a text row m_nMin and m_nMax carry no number range: they hold the length limit and
        // the input filter of its edit field.
        row->m_nMin = chars;
        row->m_nMax = filter;
    };
    auto choice = [&l](uint32_t id, const char* key, const char* choices, int value, CPropItem* parent) {
        l.AddEnumNode(id, Str(key), Str(choices), value, parent, true);
    };
    auto number = [&l](uint32_t id, int value, const char* key, CPropItem* parent, int marker) {
        l.AddIntNode(id, value, Str(key), parent, marker, true);
    };
    // The stored integer becomes a rational over its scale, so an F-number of 28 is given to the
    // row as 28/10.
    auto fraction = [&l](uint32_t id, int32_t value, int32_t scale, const char* key, CPropItem* parent) {
        l.AddRationalNode(id, RATIONAL{value, scale}, Str(key), parent, true);
    };

    // Basic information.
    text(kRowFileName, item[kAttrFileName], "SubStringFileName", m_pBasic, kFileNameChars, CEditSprite::FILTER_ASCII);
    const COMP_ITEM& type = item[kAttrFileType];
    // An equality shows its own value (1 for JPEG, 8 for raw). A range of any extent shows as
    // "other", the one choice that CheckAndSetCondition stores as a range.
    const int typeValue = type.kind == COMP_ITEM::kEqual ? type.a : type.kind == COMP_ITEM::kRange ? kTypeOther : kTypeAny;
    choice(kRowFileType, "FileType", "FileTypeEnum", typeValue, m_pBasic);
    const COMP_ITEM& length = item[kAttrFileLength];
    choice(kRowLengthRange, "Filelength", "SetRange", RangeChoice(length), m_pBasic);
    number(kRowLengthFrom, length.a, "From", m_pBasic, kNoLength);
    number(kRowLengthTo, length.b, "To", m_pBasic, kNoLength);
    // Four items of the record share this one row. CheckAndSetCondition fills at most one of them;
    // should a record hold several, the first match below wins.
    int shape = kShapeNone;
    // The landscape value is 0 or 1 and follows kShapeUpright: 4 + 0 is upright, 4 + 1 is wide.
    if (item[kAttrLandscape].kind != COMP_ITEM::kNone)
        shape = kShapeUpright + item[kAttrLandscape].a;
    else if (item[kAttrLongerSide].kind != COMP_ITEM::kNone)
        shape = kShapeLonger;
    else if (item[kAttrHeight].kind != COMP_ITEM::kNone)
        shape = kShapeHeight;
    else if (item[kAttrWidth].kind != COMP_ITEM::kNone)
        shape = kShapeWidth;
    choice(kRowShape, "FileShape", "FileShapeEnum", shape, m_pBasic);
    // Relies on the width, height and longer side attributes following each other in the same
    // order as the shape values: height is shape 2 and so picks kAttrWidth + 1. Other shapes take
    // the width item, just to fill the two rows. CheckAndSetCondition uses the same arithmetic, so
    // both must change together.
    const COMP_ITEM& side = shape >= kShapeWidth && shape <= kShapeLonger ? item[kAttrWidth + shape - kShapeWidth]
                                                                           : item[kAttrWidth];
    number(kRowShapeFrom, side.a, "From", m_pBasic, kNoNumber);
    number(kRowShapeTo, side.b, "To", m_pBasic, kNoNumber);

    // Tags and time.
    const COMP_ITEM& date = item[kAttrDate];
    choice(kRowTimeRange, "TimeRange", "SetRange", RangeChoice(date), m_pTagTime);
    // make_tuple turns both label keys into const char*, so the two tuples have one type, as the
    // braced list requires.
    for (const auto& [id, value, key] : {std::make_tuple(kRowTimeFrom, date.a, "FromTime"),
                                         std::make_tuple(kRowTimeTo, date.b, "ToTime")}) {
        l.AddTimeNode(id, DateOf(value), Str(key), m_pTagTime, true);
        // A row without a date still shows "Unknown", but its edit field
        // opens empty rather than holding that word.
        if (CPropItem* row = GetPropItem(m_pTagTime, id); row && !row->m_bHasValue)
            row->SetValueText(L"");
    }
    // The tags are a field of their own and not a COMP_ITEM, so this row cannot use the text
    // helper and sets its limit and filter by hand.
    wchar_t tags[SEARCH_CONDITION::kTagChars + 1];
    c.GetTags(tags);
    l.AddStringNode(kRowTags, tags, Str("TagKeyword"), m_pTagTime, true);
    if (CPropItem* row = GetPropItem(m_pTagTime, kRowTags)) {
        row->m_nMin = kKeywordChars;
        row->m_nMax = CEditSprite::FILTER_ALL;
    }
    choice(kRowAllTags, "TagANDOR", "ORAND", c.allTags ? 1 : 0, m_pTagTime);

    // EXIF.
    choice(kRowExif, "HaveExif", "AllYesNo", YesNoChoice(item[kAttrExif]), m_pExif);
    text(kRowMaker, item[kAttrMaker], "MakerKeyword", m_pExif, kKeywordChars, CEditSprite::FILTER_ASCII);
    text(kRowModel, item[kAttrModel], "ModelKeyword", m_pExif, kKeywordChars, CEditSprite::FILTER_ASCII);
    choice(kRowFlash, "exifFlash", "AllYesNo", YesNoChoice(item[kAttrFlash]), m_pExif);
    const COMP_ITEM& iso = item[kAttrIso];
    choice(kRowIsoRange, "exifISO", "SetRange", RangeChoice(iso), m_pExif);
    number(kRowIsoFrom, iso.a, "From", m_pExif, kNoNumber);
    number(kRowIsoTo, iso.b, "To", m_pExif, kNoNumber);
    const COMP_ITEM& fnumber = item[kAttrFNumber];
    choice(kRowFNumberRange, "exifFnumber", "SetRange", RangeChoice(fnumber), m_pExif);
    fraction(kRowFNumberFrom, fnumber.a, int32_t(kFNumberScale), "From", m_pExif);
    fraction(kRowFNumberTo, fnumber.b, int32_t(kFNumberScale), "To", m_pExif);
    const COMP_ITEM& shutter = item[kAttrExposure];
    choice(kRowShutterRange, "exifShutter", "SetRange", RangeChoice(shutter), m_pExif);
    fraction(kRowShutterFrom, shutter.a, int32_t(kShutterScale), "From", m_pExif);
    fraction(kRowShutterTo, shutter.b, int32_t(kShutterScale), "To", m_pExif);

    // Comes last because the gates are looked up among the rows; a gate not yet added would read
    // as 0 and lock the rows behind it.
    UpdateEditable();
    return true;
}

// Works out each flag anew from the current choices, so it can be called after any edit. Locked
// rows keep their values, which come back into use when the gate opens again.
void CAddCatalogDlg::UpdateEditable()
{
    {
        // The render thread draws the rows with their flags.
        wxMutexLocker lock(m_list.m_mutex);
        auto within = [this](uint32_t gate, int low, int high) {
            if (!gate)
                return true;
            const int value = Choice(gate);
            return value >= low && value <= high;
        };
        for (const EDIT_RULE& rule : kEditRules)
            if (CPropItem* row = GetRow(rule.row))
                row->m_bEditable = within(rule.gate, rule.low, rule.high) && within(rule.gate2, rule.low2, rule.high2);
    }
    // The mutex has been released by now; the redraw is requested once the flags are complete.
    m_list.SetRedrawFlag();
    m_list.UpdateRectangle(wxRect(), true);
}

// Reads up to three numbers in the order year, month, day: "2012/7/1" gives 20120701. A day that
// is left out stays 0, so "2012-07" gives 20120700, which sorts before each day of that month.
int CAddCatalogDlg::ParseTime(const wchar_t* text)
{
    if (!text)
        return 0;
    auto separator = [](wchar_t ch) {
        return ch == L' ' || ch == L'\t' || ch == L'-' || ch == L'/' || ch == L':' || ch == L'\\' || ch == L'_';
    };
    // Year, month and day; each taken modulo 65536 as it is read, so that
    // no run of digits can overflow.
    unsigned fields[3] = {0, 0, 0};
    const wchar_t* p = text;
    for (unsigned& field : fields) {
        // A run of separators counts as one, and leading ones are skipped.
        while (*p && separator(*p))
            ++p;
        if (!*p)
            break;
        for (; *p >= L'0' && *p <= L'9'; ++p)
            field = (field * 10 + unsigned(*p - L'0')) & 0xFFFFu;
        // Drops what follows the digits up to the next separator, so "15th" reads as 15. A word
        // without leading digits leaves its field at 0, which is refused for a year or a month.
        while (*p && !separator(*p))
            ++p;
    }
    const unsigned year = fields[0], month = fields[1], day = fields[2];
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day > 31)
        return 0;
    // The largest result, 21001231, fits in an int. Numeric order is date order, so the caller can
    // compare two dates with >=.
    return int(year * 10000 + month * 100 + day);
}

// Collects into a local record, so each early return leaves m_Condition as it was. The first
// failed check is the one reported.
bool CAddCatalogDlg::CheckAndSetCondition()
{
    SEARCH_CONDITION c;
    COMP_ITEM* item = c.item;

    // The file name holds the words.
    if (const wchar_t* name = Text(kRowFileName); *name) {
        item[kAttrFileName].kind = COMP_ITEM::kWords;
        CopyText(item[kAttrFileName].text, name);
    }

    // The kind of file: JPEG, raw, or the other image kinds 2 to 7.
    switch (const int type = Choice(kRowFileType)) {
    case kTypeJpeg:
    case kTypeRaw:
        // The values of these two choices are also the file type codes of the record, so the
        // choice is stored unchanged.
        item[kAttrFileType] = COMP_ITEM{COMP_ITEM::kEqual, type, 0, {}};
        break;
    case kTypeOther:
        // The end of a range is not part of it: 2 to 8 covers types 2 to 7 and leaves out 8, which
        // is raw.
        item[kAttrFileType] = COMP_ITEM{COMP_ITEM::kRange, 2, 8, {}};
        break;
    default:
        break;
    }

    if (Choice(kRowLengthRange) != 0) {
        COMP_ITEM& length = item[kAttrFileLength];
        length.kind = COMP_ITEM::kRange;
        length.a = ClampedNumber(Number(kRowLengthFrom));
        length.b = ClampedNumber(Number(kRowLengthTo));
        // Equal ends are refused as well. Two rows without a number both read as 0 and end up
        // here.
        if (length.a >= length.b)
            return Refuse("Filelength");
    }

    const int shape = Choice(kRowShape);
    if (shape >= kShapeWidth && shape <= kShapeLonger) {
        // Shape 3 (longer side) gives kAttrWidth + 2, the same mapping by which PrepareTree reads
        // the item back.
        COMP_ITEM& side = item[kAttrWidth + shape - kShapeWidth];
        side.kind = COMP_ITEM::kRange;
        side.a = ClampedNumber(Number(kRowShapeFrom));
        side.b = ClampedNumber(Number(kRowShapeTo));
        if (side.a >= side.b)
            return Refuse("FileShape");
    } else if (shape == kShapeUpright || shape == kShapeWide) {
        item[kAttrLandscape].kind = COMP_ITEM::kEqual;
        // Stores 0 for upright and 1 for wide.
        item[kAttrLandscape].a = shape - kShapeUpright;
    }

    if (Choice(kRowTimeRange) != 0) {
        // The end date is not in the range.
        COMP_ITEM& date = item[kAttrDate];
        date.kind = COMP_ITEM::kDateRange;
        // An unset row gives empty text, which ParseTime answers with 0, so a missing date is
        // refused like an unreadable one.
        date.a = ParseTime(Text(kRowTimeFrom));
        date.b = ParseTime(Text(kRowTimeTo));
        // From 2012-07-01 to 2012-08-01 therefore covers July; the same date twice is refused.
        if (date.a == 0 || date.b == 0 || date.a >= date.b)
            return Refuse("TimeRange");
    }

    if (const wchar_t* tags = Text(kRowTags); *tags) {
        sscpy(c.tags, int(SEARCH_CONDITION::kTagChars), tags);
        // Set only together with tags, since how tags are combined is no condition by itself.
        c.allTags = Choice(kRowAllTags) != 0 ? 1 : 0;
    }

    if (const int exif = Choice(kRowExif); exif != kExifAny) {
        item[kAttrExif].kind = COMP_ITEM::kEqual;
        // Undoes YesNoChoice: "no" (1) is stored as 0 and "yes" (2) as 1.
        item[kAttrExif].a = exif - 1;
        // The camera's values are asked only of photos with EXIF.
        if (exif == kExifYes) {
            // Locked rows can still hold text and numbers entered earlier, so it is the EXIF
            // choice that decides here whether they enter the record.
            if (const wchar_t* maker = Text(kRowMaker); *maker) {
                item[kAttrMaker].kind = COMP_ITEM::kWords;
                CopyText(item[kAttrMaker].text, maker);
            }
            if (const wchar_t* model = Text(kRowModel); *model) {
                item[kAttrModel].kind = COMP_ITEM::kWords;
                CopyText(item[kAttrModel].text, model);
            }
            // The flash row offers the same three choices as the EXIF row and so shares its
            // constants.
            if (const int flash = Choice(kRowFlash); flash != kExifAny) {
                item[kAttrFlash].kind = COMP_ITEM::kEqual;
                item[kAttrFlash].a = flash - 1;
            }
            if (Choice(kRowIsoRange) != 0) {
                COMP_ITEM& iso = item[kAttrIso];
                iso.kind = COMP_ITEM::kRange;
                iso.a = ClampedNumber(Number(kRowIsoFrom));
                iso.b = ClampedNumber(Number(kRowIsoTo));
                if (iso.a >= iso.b)
                    return Refuse("exifISO");
            }
            // The two fraction ranges differ in rows, attribute, scale and label but follow the
            // same checks.
            struct FRACTION_RANGE {
                unsigned choice, from, to;
                int attribute;
                double scale;
                const char* label;
            };
            const FRACTION_RANGE fractions[] = {
                {kRowFNumberRange, kRowFNumberFrom, kRowFNumberTo, kAttrFNumber, kFNumberScale, "exifFnumber"},
                {kRowShutterRange, kRowShutterFrom, kRowShutterTo, kAttrExposure, kShutterScale, "exifShutter"},
            };
            for (const FRACTION_RANGE& f : fractions) {
                if (Choice(f.choice) == 0)
                    continue;
                double from = 0, to = 0;
                const CPropItem* fromRow = GetRow(f.from);
                const CPropItem* toRow = GetRow(f.to);
                // Takes the row's text directly and not through Text; a text that CheckRational
                // cannot read refuses the range.
                if (!fromRow || !toRow || !CheckRational(fromRow->m_szValue, &from)
                    || !CheckRational(toRow->m_szValue, &to) || from >= to)
                    return Refuse(f.label);
                // Exposures from 1/125 to 1/60 become 80 and 166: 166.67 is cut, not rounded.
                item[f.attribute] =
                    COMP_ITEM{COMP_ITEM::kRange, StoredFraction(from, f.scale), StoredFraction(to, f.scale), {}};
            }
        }
    }

    // The tags lie outside the item array, so they are tested separately; tags alone make a valid
    // condition.
    const bool any = c.tags[0] != 0
                     || std::any_of(std::begin(c.item), std::end(c.item),
                                    [](const COMP_ITEM& i) { return i.kind != COMP_ITEM::kNone; });
    if (!any) {
        Say(Str("NoCondition"));
        return false;
    }
    // OnOK has already read the name field, but this method is public and must also work when
    // called directly. The name is checked last, so a problem in the rows is reported first.
    if (!UpdateData(true))
        return false;
    if (m_strName.empty()) {
        Say(Str("NameNotSet"));
        return false;
    }
    m_Condition = c;
    return true;
}

bool CAddCatalogDlg::OnInitDialog()
{
    // Must run before SetRoot and UpdateTable below, which need the finished tree.
    PrepareTree();
    // A dialog too small for the margins still gets a list of at least 1 by 1: a width of 300
    // leaves 280, a width of 15 leaves 1.
    const wxRect at(kListLeft, kListTop, std::max(m_rect.width - kListWidthLess, 1),
                    std::max(m_rect.height - kListHeightLess, 1));
    if (!m_list.Create(this, nullptr, kListId, at, kControlZ))
        return false;
    // Lays out the list's scroll bar along its right edge.
    m_list.MoveSprite(at.x, at.y, at.width, at.height);
    {
        wxMutexLocker lock(m_mutex);
        // Makes the list, a member of this object, one of the dialog's controls.
        m_children.push_back(&m_list);
    }
    m_list.m_nValueColumn = kLabelColumn;
    m_list.SetRoot(&m_root);
    m_list.UpdateTable();
    if (auto* field = dynamic_cast<CEditSprite*>(GetDlgItem(kNameId))) {
        AddUpdateDataPair(kNameId, &m_strName, DATA_STRING, 0, 0);
        // The stored name goes in whole before the limit is set: the field
        // would cut a name of the full length to make room for "..", and OK
        // would then store the cut name.
        UpdateData(false);
        field->SetMaxLength(kNameChars);
        field->SetInputFilter(CEditSprite::FILTER_FILE_NAME, nullptr);
    }
    // The base class runs last, when the list and the name binding are in place.
    return CDialogSprite::OnInitDialog();
}

bool CAddCatalogDlg::OnOK()
{
    // The order matters: UpdateItemData puts the value still being typed into its row, and
    // CheckAndSetCondition reads the rows. The first step that fails keeps the dialog open.
    if (!UpdateData(true) || !m_list.UpdateItemData() || !CheckAndSetCondition())
        return false;
    return CDialogSprite::OnOK();
}

bool CAddCatalogDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_PROPERTY_EDITED:
        // An edited choice may be a gate of other rows.
        UpdateEditable();
        break;
    case SMES_TREE_SELECT:
        if (mes->sender == &m_list) {
            // The sender is tested first because lparam is a tree node in the list's messages;
            // another sender's value must not be cast.
            auto* node = reinterpret_cast<CTreeNode*>(mes->lparam);
            if (node && !node->m_childs.empty()) {
                // Groups have children and value rows have none, so selecting a group opens or
                // closes it.
                node->m_bExpanded = !node->m_bExpanded;
                m_list.UpdateTable();
            }
        }
        break;
    case SMES_TREE_EXPAND:
        // Rebuilds the visible rows without toggling the node, unlike a selection.
        if (mes->sender == &m_list)
            m_list.UpdateTable();
        break;
    default:
        break;
    }
    return CDialogSprite::ProcessMessage(mes);
}

void CAddCatalogDlg::Free(bool all)
{
    // The list goes with the dialog's children (or here, when it never
    // became one); its rows point at the nodes, which go after it.
    CDialogSprite::Free(all);
    m_list.Free(all);
    {
        wxMutexLocker lock(m_list.m_mutex);
        m_root.FreeChilds();
    }
    // From here on GetRow finds nothing, so a late Choice or Text call gives its default and does
    // not touch freed nodes.
    m_pBasic = m_pTagTime = m_pExif = nullptr;
}
