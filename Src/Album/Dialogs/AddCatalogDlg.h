#pragma once
#include <cstdint>
#include <string>

#include "DialogSprite.h"
#include "PropItem.h"
#include "SPropertyList.h"
#include "SearchCondition.h"

// The catalog editor: the name of a user catalog and the search condition
// that selects its photos. The condition is shown as a property list of
// three groups (basic information, tags and time, EXIF), one row for each
// part of each item of the record; rows that do not apply are locked. The
// rows become the record only when OK is pressed, and an empty or
// contradictory condition keeps the dialog open after a message.
//
// Use: construct, Create("IDD_DLG_SEARCH", wxRect()); for a change copy the
// stored condition and name in (SetCondition, SetCatalogName); DoModal;
// when it answered kIDOK take GetCondition and GetCatalogName.
class CAddCatalogDlg : public CDialogSprite {
public:
    static constexpr unsigned kNameId = 1003;
    static constexpr unsigned kListId = 100;
    // The name field takes 30 characters at most and refuses the
    // characters that file names cannot hold.
    static constexpr int kNameChars = 30;
    // Where the list lies: its left and top, the room it leaves at the
    // right and below, and the width of its label column.
    static constexpr int kListLeft = 10;
    static constexpr int kListTop = 70;
    static constexpr int kListWidthLess = 20;
    static constexpr int kListHeightLess = 110;
    static constexpr int kLabelColumn = 165;

    // The group rows.
    enum : uint32_t { kGroupBasic = 1001, kGroupExif = 1002, kGroupTagTime = 1003 };
    // The value rows.
    enum : uint32_t {
        kRowFileName = 1,
        kRowFileType = 2,
        kRowLengthRange = 3,
        kRowLengthFrom = 4,
        kRowLengthTo = 5,
        kRowShape = 6,
        kRowExif = 9,
        kRowTimeRange = 10,
        kRowTimeFrom = 11,
        kRowTimeTo = 12,
        kRowMaker = 13,
        kRowModel = 14,
        kRowFlash = 15,
        kRowIsoRange = 16,
        kRowIsoFrom = 17,
        kRowIsoTo = 18,
        kRowFNumberRange = 19,
        kRowFNumberFrom = 20,
        kRowFNumberTo = 21,
        kRowShutterRange = 22,
        kRowShutterFrom = 23,
        kRowShutterTo = 24,
        kRowTags = 25,
        kRowAllTags = 26,
        kRowShapeFrom = 71,
        kRowShapeTo = 72,
    };
    // Values of the choice rows.
    enum : int { kTypeAny = 0, kTypeJpeg = 1, kTypeRaw = 8, kTypeOther = 100 };
    enum : int { kShapeNone = 0, kShapeWidth = 1, kShapeHeight = 2, kShapeLonger = 3, kShapeUpright = 4, kShapeWide = 5 };
    enum : int { kExifAny = 0, kExifNo = 1, kExifYes = 2 };
    // Lengths of the text rows.
    static constexpr int kFileNameChars = 62;
    static constexpr int kKeywordChars = 31;

    using MessageBox = int (*)(const wxString& text, int icon, int buttons, bool check);

    CAddCatalogDlg();
    ~CAddCatalogDlg() override;

    void SetCondition(const SEARCH_CONDITION& condition) { m_Condition = condition; }
    const SEARCH_CONDITION& GetCondition() const { return m_Condition; }
    void SetCatalogName(const wchar_t* name) { m_strName = name ? name : L""; }
    const std::wstring& GetCatalogName() const { return m_strName; }
    // Tests answer the messages themselves.
    void SetMessageBox(MessageBox box) { m_pMessageBox = box; }

    // Builds the rows, the list (false when it cannot be made) and binds
    // the name field.
    bool OnInitDialog() override;
    // Commits the value being typed and the rows; closes only when the rows
    // make an acceptable condition with a name.
    bool OnOK() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void Free(bool all) override;

    // The groups and rows from the condition, with their editable flags.
    bool PrepareTree();
    // Locks the rows that do not apply to the choices made, and redraws.
    void UpdateEditable();
    // The rows as a condition record; false, after a message, when they do
    // not make one (a range whose start is not below its end, an unreadable
    // date or fraction, no condition at all, no name). The dialog's
    // condition changes only when it succeeds.
    bool CheckAndSetCondition();
    // A date text ("2012-07-15", "2012/7/1") as year * 10000 + month * 100 +
    // day, or 0 when it names no date from 1980 to 2100.
    static int ParseTime(const wchar_t* text);
    // The direct child of parent with that id, or null.
    static CPropItem* GetPropItem(const CPropItem* parent, unsigned id);
    // A value row of any group, or null.
    CPropItem* GetRow(unsigned id) const;
    CPropItem* GetGroup(uint32_t id) const;

    CSPropertyList& GetList() { return m_list; }

private:
    int Say(const wxString& text);
    // The ErrorPropSet message naming the row label of that key; false.
    bool Refuse(const char* labelKey);
    int Choice(unsigned id) const;
    long Number(unsigned id) const;
    const wchar_t* Text(unsigned id) const;

    SEARCH_CONDITION m_Condition;
    std::wstring m_strName;
    // Declared before the list, so that the list (whose rows point at the
    // nodes) is destroyed first.
    CPropItem m_root;
    CSPropertyList m_list;
    CPropItem* m_pBasic = nullptr;
    CPropItem* m_pTagTime = nullptr;
    CPropItem* m_pExif = nullptr;
    MessageBox m_pMessageBox = nullptr;
};
