#pragma once
#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

#include "QuorinImage8.h"
#include "TreeNode.h"

// One choice of a choice row.
struct ENUM_ITEM {
    static constexpr int kTextSize = 64;
    int32_t value = 0;
    wchar_t text[kTextSize] = {};
};

// A row of a property list: a named value (a number, a fraction, a text or
// date, or a choice) with the range it accepts, shown to the right of its
// name. Rows with children are plain tree rows.
class CPropItem : public CTreeNode {
public:
    enum : uint8_t { kUnsigned = 1, kSigned = 3, kRational = 4, kText = 6, kChoice = 7 };
    // What a typed value made of a row.
    enum class Commit { Stored, NotANumber, OutOfRange, Refused };
    static constexpr int kValueSize = 256;
    static constexpr int kEnumTextSize = 1024;

    CPropItem() = default;
    ~CPropItem() override;

    // Drops the choices, then everything a node drops.
    void Free() override;
    // Fills the choices from "text^value|text^value..." (at most 1023
    // characters; each text cut to 63), stopping at an entry without "^".
    // The number of choices.
    int ParseEnumString(const wchar_t* text);
    // The text of the choice whose value is the choice value; null when
    // there is none.
    const wchar_t* GetChoiceText() const;
    // Stores a typed value: numbers must read as whole numbers within the
    // range, fractions as CheckRational reads them (kept as "1/250" or
    // "10.0"), texts are kept as typed (up to 255 characters). On success
    // the row has a value and its value picture is rebuilt at the next draw;
    // otherwise the row keeps its old value. Choices and other kinds are
    // refused.
    Commit SetValueFromText(const wchar_t* text);
    // Makes the choice with this value current, with its text as the value
    // text; false (nothing changes) for a value none of the choices has.
    bool SetChoice(int32_t value);
    void SetValueText(const wchar_t* text);

    uint32_t m_nID = 0;
    wchar_t m_szValue[kValueSize] = {};
    uint8_t m_nKind = 0;
    // Kinds 1 and 3: the accepted range. Kind 6: the longest text and the
    // edit field's input filter.
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;
    int32_t m_nChoice = 0;
    std::vector<ENUM_ITEM> m_choices;
    uint8_t m_bEditable = 0;
    uint8_t m_bEnabled = 1;
    // 0 shows "Unknown" in place of the value.
    uint8_t m_bHasValue = 1;
    // The rendered value; written under the showing list's mutex.
    CQuorinImage8 m_valueBmp;
    // The value was shortened to fit its column; its whole text shows as a
    // tip.
    bool m_bValueCut = false;
    // Where the value was last drawn (canvas coordinates).
    wxPoint m_ptValue;
};
