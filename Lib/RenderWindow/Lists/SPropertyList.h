#pragma once
#include <cstdint>

#include "EditSprite.h"
#include "PropItem.h"
#include "RationalText.h"
#include "SMenu.h"
#include "STree.h"
#include "SystemTime.h"

// A tree view whose leaf rows are named values: numbers, fractions (EXIF
// rationals), texts, date-times and choices, each with its name on the left
// and its value right of the value column. Rows the user may change carry
// the edit mark; a click on their value opens an edit field over it (or, for
// a choice, a menu of the choices). Ending the edit (a click elsewhere,
// Return, a picked choice) validates the value, stores it in the row and
// reports it to the parent as SMES_PROPERTY_EDITED; a refused value is
// explained in a message box and the row keeps its old one.
class CSPropertyList : public CSTree {
public:
    // What the current edit uses: nothing, the edit field, the choice menu,
    // or nothing because the row's range cannot be typed.
    enum : int { kEditNone = 0, kEditField = 1, kEditMenu = 2, kEditRefused = 3 };
    static constexpr unsigned kEditId = 1;
    static constexpr unsigned kMenuId = 2;
    static constexpr int kMenuZ = 201;
    // The choice menu's command of a choice is its value plus this.
    static constexpr int kChoiceCommand = 1000;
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
    // A choice among "text^value|..." with value current; -1 is unset, and
    // a value that none of the choices has shows "Unknown".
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

    // Opens the editor of a row (-1: none), ending the edit in hand first.
    void OnEditItem(int row);
    // Commits the edit field's text to the row being edited; false (after
    // the message box) when the text was refused. True when nothing was
    // being typed.
    bool UpdateItemData();
    CPropItem* GetEditItem() const { return m_pEditing; }
    int GetEditMode() const { return m_nEditMode; }

    bool OnCreate() override;
    void Free(bool all) override;
    bool DrawItem(int row) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    // Return ends the edit in hand; other keys go to the tree.
    void OnKeyDown(wxKeyEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    bool ProcessMessage(SpriteMesPtr mes) override;

    // The row's item when it is a property row, else null.
    CPropItem* GetPropItem(int row) const;

    // The edit mark of editable rows.
    CQuorinImage8 m_editIcon;
    // Where the values start.
    int m_nValueColumn = 100;
    CEditSprite m_edit;
    CSMenu m_choiceMenu;

private:
    // Appends the row to parent; false (the row deleted) without a parent.
    static bool AddRow(CPropItem* parent, CPropItem* row, uint32_t id, const wchar_t* name, uint8_t kind);
    // Renders the value (under the mutex): its text, "Unknown" for a row
    // without value, the current choice's text for a choice row.
    bool CreateItemValueBmp(CPropItem* item);
    // Tells the parent a row changed.
    void ReportEdited(CPropItem* item);
    // Whether the item is still one of the listed rows (the owner may have
    // rebuilt the rows meanwhile).
    bool IsListed(const CPropItem* item) const;

    // The row being edited and how; GUI thread.
    CPropItem* m_pEditing = nullptr;
    int m_nEditMode = kEditNone;
};
