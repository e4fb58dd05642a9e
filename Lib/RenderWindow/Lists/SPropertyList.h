#pragma once
#include <cstdint>

#include "PropItem.h"
#include "Rational.h"
#include "STree.h"
#include "SystemTime.h"

// A tree view whose leaf rows are named values: numbers, fractions (EXIF
// rationals), texts, date-times and choices, each with its name on the left
// and its value right of the value column. Rows the user may change carry
// the edit mark; a committed change is validated, stored in the row and
// reported to the parent as SMES_PROPERTY_EDITED.
class CSPropertyList : public CSTree {
public:
    // Bounds of the unsigned and signed number rows.
    static constexpr int32_t kUnsignedMax = 0xFFFFFE;
    static constexpr int32_t kSignedMin = -2147483647;
    static constexpr int32_t kSignedMax = 2147483647;
    // Text rows: the longest text and the edit field's input filter.
    static constexpr int32_t kTextMax = 255;
    static constexpr int32_t kTextFilter = 3;

    // Each builder appends a row to parent and answers true, or adds
    // nothing and answers false (a null parent, or a value that is unset and
    // not asked for always).
    // An unsigned number (0 to 16777214); a value equal to marker shows
    // "Unknown".
    bool AddShortNode(uint32_t id, int value, const wchar_t* name, CPropItem* parent, int marker, bool always);
    // A signed number; a value equal to marker shows "Unknown".
    bool AddIntNode(uint32_t id, int value, const wchar_t* name, CPropItem* parent, int marker, bool always);
    // A text of up to 255 characters; an empty one shows "Unknown".
    bool AddStringNode(uint32_t id, const wchar_t* text, const wchar_t* name, CPropItem* parent, bool always);
    // A date-time ("2013-07-04 18:30:05", or the date alone at hour 0),
    // never editable; a time without a year shows "Unknown".
    bool AddTimeNode(uint32_t id, const _SYSTEMTIME& time, const wchar_t* name, CPropItem* parent, bool always);
    // A choice among "text^value|..." with value current; -1 is unset.
    bool AddEnumNode(uint32_t id, const wchar_t* name, const wchar_t* choices, int value, CPropItem* parent,
                     bool always);
    // A fraction ("1/250", "10.0"); a zero denominator shows "Unknown".
    bool AddRationalNode(uint32_t id, RATIONAL value, const wchar_t* name, CPropItem* parent, bool always);

    // Stores a typed value in an editable, enabled row (CPropItem::
    // SetValueFromText); when it was stored the row is redrawn and the
    // parent told (SMES_PROPERTY_EDITED, lparam the row). A row that refuses
    // the text keeps its value and nothing is posted.
    CPropItem::Commit CommitText(CPropItem* item, const wchar_t* text);
    // Makes a choice current in an editable, enabled choice row, the same way.
    bool CommitChoice(CPropItem* item, int32_t value);

    bool OnCreate() override;
    bool DrawItem(int row) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;

    // The row's item when it is a property row, else null.
    CPropItem* GetPropItem(int row) const;

    // The edit mark of editable rows.
    CQuorinImage8 m_editIcon;
    // Where the values start.
    int m_nValueColumn = 100;

private:
    // Appends the row to parent; false (the row deleted) without a parent.
    static bool AddRow(CPropItem* parent, CPropItem* row, uint32_t id, const wchar_t* name, uint8_t kind);
    // Renders the value (under the mutex): its text, "Unknown" for a row
    // without value, the current choice's text for a choice row.
    bool CreateItemValueBmp(CPropItem* item);
    // Tells the parent a row changed.
    void ReportEdited(CPropItem* item);
};
