/*
 * Shows named values as rows of a tree and lets the user change them in place. The builders turn
 * each value into text, limits and a has-value flag on a new row; drawing renders that text once
 * into a bitmap kept by the row. A click opens either the shared edit field or the shared choice
 * menu, and m_pEditing with m_nEditMode remember which row it serves. Ending the edit leads
 * through CommitText or CommitChoice, which change the row under m_mutex and tell the parent after
 * the lock is released. Since rows can be rebuilt during an edit, the remembered pointer is
 * checked with IsListed before a commit.
 */
#include "SPropertyList.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <string>

#include "BasicImageResource.h"
#include "FormatCheck.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"

namespace {
// Skin colours of the row names: editable, read-only and disabled rows.
constexpr int kEditableColour = 0;
constexpr int kReadOnlyColour = 1;
constexpr int kDisabledColour = 2;
// Strength of the band over a row with children and over the selected row.
constexpr int kGroupBand = 45;
constexpr int kSelectedBand = 20;
// Left of the name or icon, and the gap after an icon.
constexpr int kNameLeft = 16;
constexpr int kNameAfterIcon = 20;
// The value starts this far right of the value column (plus the indent);
// its picture leaves this much of the list free on the right.
constexpr int kValueLeft = 22;
constexpr int kValueRoom = 40;
// The edit mark this far from the right edge.
constexpr int kEditMarkRight = 32;
// The separator's grey fades from top to bottom; the row's bottom line.
constexpr int kSeparatorTop = 32;
constexpr int kSeparatorBottom = 24;
constexpr uint8_t kLineGrey = 32;
constexpr int kTipOffset = 4;
// "Unknown" of a time row is cut to this many characters.
constexpr int kUnknownTimeSize = 32;
// The edit field over a value: one pixel right of the column, two above and
// below the row, short of the scroll bar on the right.
constexpr int kEditLeft = 1;
constexpr int kEditAbove = 2;
constexpr int kEditRight = 17;
// Characters a number or a fraction row takes.
constexpr const wchar_t* kNumberChars = L"0123456789-+";
constexpr const wchar_t* kFractionChars = L"0123456789-+./";
// Longest text the edit field of a text row is given as its limit.
constexpr int kLongestEditLimit = 4095;

// A missing string becomes an empty one, because AddTimeNode builds a std::wstring from the result
// and that must not be given null.
const wchar_t* UnknownText()
{
    const wchar_t* text = g_App.m_StringTab.Str("Unknown");
    return text ? text : L"";
}

CPixel8 Grey(int v) { return CPixel8{uint8_t(v), uint8_t(v), uint8_t(v), 255}; }
} // namespace

// Takes over the row in both outcomes: it is deleted here when there is no parent, so the builders
// can allocate first and simply return this answer. Name, id and kind are filled in before the row
// is attached, so the tree receives a finished row.
bool CSPropertyList::AddRow(CPropItem* parent, CPropItem* row, uint32_t id, const wchar_t* name, uint8_t kind)
{
    if (!parent) {
        delete row;
        return false;
    }
    row->m_nID = id;
    row->m_nKind = kind;
    row->SetName(name);
    parent->AddChild(row);
    return true;
}

bool CSPropertyList::AddShortNode(uint32_t id, int value, const wchar_t* name, CPropItem* parent, int marker,
                                  bool always)
{
    // An unset value adds no row unless the caller asks for one.
    if (value == marker && !always)
        return false;
    auto* row = new CPropItem;
    // The marker is formatted like any number, but m_bHasValue is then false and drawing shows
    // "Unknown" in place of this text.
    row->SetValueText(wxString::Format("%u", unsigned(value)).wc_str());
    // These two limits are the full range that OnEditItem looks for; a row given narrower ones
    // gets no edit field.
    row->m_nMin = 0;
    row->m_nMax = kUnsignedMax;
    row->m_bHasValue = value != marker;
    return AddRow(parent, row, id, name, CPropItem::kUnsigned);
}

bool CSPropertyList::AddIntNode(uint32_t id, int value, const wchar_t* name, CPropItem* parent, int marker,
                                bool always)
{
    if (value == marker && !always)
        return false;
    auto* row = new CPropItem;
    row->SetValueText(wxString::Format("%d", value).wc_str());
    // The lower limit is one above the smallest 32-bit number. OnEditItem compares against this
    // same constant, so both must change together.
    row->m_nMin = kSignedMin;
    row->m_nMax = kSignedMax;
    row->m_bHasValue = value != marker;
    return AddRow(parent, row, id, name, CPropItem::kSigned);
}

bool CSPropertyList::AddStringNode(uint32_t id, const wchar_t* text, const wchar_t* name, CPropItem* parent,
                                   bool always)
{
    const bool empty = !text || !*text;
    if (empty && !always)
        return false;
    auto* row = new CPropItem;
    row->SetValueText(text);
    // A text row has no numeric range. The two fields carry the longest text (255) and the edit
    // field's input filter instead, and OnEditItem reads them that way.
    row->m_nMin = kTextMax;
    row->m_nMax = kTextFilter;
    row->m_bHasValue = !empty;
    return AddRow(parent, row, id, name, CPropItem::kText);
}

bool CSPropertyList::AddTimeNode(uint32_t id, const _SYSTEMTIME& t, const wchar_t* name, CPropItem* parent,
                                 bool always)
{
    // Year 0 marks an unset time; the other fields are not looked at for this.
    if (t.wYear == 0 && !always)
        return false;
    auto* row = new CPropItem;
    if (t.wYear == 0) {
        // Keeps at most 31 characters of the translated word.
        row->SetValueText(std::wstring(UnknownText()).substr(0, kUnknownTimeSize - 1).c_str());
        row->m_bHasValue = 0;
    } else if (t.wHour == 0) {
        row->SetValueText(wxString::Format("%d-%02d-%02d", t.wYear, t.wMonth, t.wDay).wc_str());
    } else {
        row->SetValueText(wxString::Format("%d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                                           t.wMinute, t.wSecond)
                              .wc_str());
    }
    row->m_nMin = kTextMax;
    row->m_nMax = kTextFilter;
    return AddRow(parent, row, id, name, CPropItem::kText);
}

bool CSPropertyList::AddEnumNode(uint32_t id, const wchar_t* name, const wchar_t* choices, int value,
                                 CPropItem* parent, bool always)
{
    if (value == -1 && !always)
        return false;
    auto* row = new CPropItem;
    // The choices must be parsed and the current one set before GetChoiceText can find its text.
    // With "Off^0|On^1" and value 1 the row shows "On".
    row->ParseEnumString(choices);
    row->m_nChoice = value;
    const wchar_t* text = row->GetChoiceText();
    if (text)
        row->SetValueText(text);
    // A code that none of the choices has shows "Unknown", as other rows
    // without a value do.
    row->m_bHasValue = text != nullptr;
    return AddRow(parent, row, id, name, CPropItem::kChoice);
}

bool CSPropertyList::AddRationalNode(uint32_t id, RATIONAL value, const wchar_t* name, CPropItem* parent,
                                     bool always)
{
    if (value.denominator == 0 && !always)
        return false;
    auto* row = new CPropItem;
    row->SetValueText(RationalText(value).wc_str());
    // With a zero denominator the row keeps whatever RationalText produced, but this flag makes
    // drawing show "Unknown".
    row->m_bHasValue = value.denominator != 0;
    return AddRow(parent, row, id, name, CPropItem::kRational);
}

CPropItem::Commit CSPropertyList::CommitText(CPropItem* item, const wchar_t* text)
{
    // Rows that are null, read-only or disabled are turned away before the lock is taken;
    // UpdateItemData shows no message for this result.
    if (!item || !item->m_bEditable || !item->m_bEnabled)
        return CPropItem::Commit::Refused;
    CPropItem::Commit result;
    {
        // The inner block ends the lock before ReportEdited runs, so the parent is told without
        // m_mutex being held here.
        wxMutexLocker lock(m_mutex);
        result = item->SetValueFromText(text);
    }
    if (result == CPropItem::Commit::Stored)
        ReportEdited(item);
    return result;
}

bool CSPropertyList::CommitChoice(CPropItem* item, int32_t value)
{
    // The kind is tested as well, since a choice value means nothing to a number or text row.
    if (!item || item->m_nKind != CPropItem::kChoice || !item->m_bEditable || !item->m_bEnabled)
        return false;
    bool chosen;
    {
        wxMutexLocker lock(m_mutex);
        chosen = item->SetChoice(value);
    }
    if (chosen)
        ReportEdited(item);
    return chosen;
}

// Both commit methods come here once their lock is released. The message carries the address of
// the row, not a copy of its value, so the receiver reads the row itself.
void CSPropertyList::ReportEdited(CPropItem* item)
{
    m_bRedrawAll = true;
    // After the row holds its new value, so that the owner never reads a
    // value that is then refused.
    PostToParent(SMES_PROPERTY_EDITED, 0, reinterpret_cast<long long>(item), nullptr);
}

bool CSPropertyList::OnCreate()
{
    if (!CSTree::OnCreate() || !m_editIcon.LoadFile(CBasicImageResource::GetResourcePath("propedit.png")))
        return false;
    // The size is a placeholder: OnEditItem moves the field over a value each time it shows it.
    // One field serves all rows, hidden between edits.
    if (!m_edit.Create(this, nullptr, kEditId, wxRect(0, 0, 100, 20), 2, L""))
        return false;
    m_edit.ShowSprite(false);
    m_children.push_back(&m_edit);
    // The menu is not put among m_children as the edit field is, so Free has to release it
    // separately.
    return m_choiceMenu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ);
}

void CSPropertyList::Free(bool all)
{
    // The edit is dropped without storing the typed text, before the base class frees its part, so
    // that no row pointer is kept past that point.
    m_pEditing = nullptr;
    m_nEditMode = kEditNone;
    if (all)
        m_choiceMenu.Free(true);
    CSTree::Free(all);
}

// Compares addresses without reading through the pointer, so it can be asked about a row that has
// since been deleted. Null answers false.
bool CSPropertyList::IsListed(const CPropItem* item) const
{
    wxMutexLocker lock(m_mutex);
    return item && std::any_of(m_rows.begin(), m_rows.end(),
                               [item](const TREE_ITEM_FLAT& r) { return r.node == item; });
}

void CSPropertyList::OnEditItem(int row)
{
    CPropItem* item = row >= 0 ? GetPropItem(row) : nullptr;
    // A further click on the row being typed leaves the field alone; otherwise the text typed so
    // far would be committed and the field reopened.
    if (item && item == m_pEditing && m_nEditMode == kEditField && m_edit.m_bVisible)
        return;
    if (m_pEditing) {
        // UpdateItemData reads m_pEditing and m_nEditMode, so both are cleared after it. Its
        // answer is ignored: a refused text has been explained in a message box and the edit ends
        // all the same.
        m_edit.ShowSprite(false);
        UpdateItemData();
        m_pEditing = nullptr;
        m_nEditMode = kEditNone;
    }
    if (!item)
        return;
    m_nEditMode = kEditNone;
    // The field starts where the value does, indent included: column 100 at level 0 gives x = 101.
    const int x = m_nValueColumn + GetRow(row).level * kIndent + kEditLeft;
    const int top = GetItemYPos(row);
    // In a list 300 wide with x = 101 the field is 300 - 101 - 17 = 182 wide and ends at 283. A
    // row height of 20 gives a field 24 high that starts 2 above the row.
    const wxRect field(x, top - kEditAbove, m_rect.width - x - kEditRight, m_nRowHeight + 2 * kEditAbove);
    switch (item->m_nKind) {
    case CPropItem::kUnsigned:
    case CPropItem::kSigned: {
        // Number rows are typed only with their full range: 0 to 16777214 when unsigned, and 0 or
        // -2147483647 up to 2147483647 when signed. A row limited to 1 to 10 ends in kEditRefused
        // and no field opens.
        const bool fullRange = item->m_nKind == CPropItem::kUnsigned
                                   ? item->m_nMin == 0 && item->m_nMax == kUnsignedMax
                                   : (item->m_nMin == 0 || item->m_nMin == kSignedMin) && item->m_nMax == kSignedMax;
        if (fullRange) {
            m_edit.SetInputFilter(CEditSprite::FILTER_ALLOWED, kNumberChars);
            m_nEditMode = kEditField;
        } else {
            m_nEditMode = kEditRefused;
        }
        break;
    }
    case CPropItem::kRational:
        m_edit.SetInputFilter(CEditSprite::FILTER_ALLOWED, kFractionChars);
        m_nEditMode = kEditField;
        break;
    case CPropItem::kText:
        // An allowed set would be empty: everything instead.
        m_edit.SetInputFilter(item->m_nMax == CEditSprite::FILTER_ALLOWED ? CEditSprite::FILTER_ALL : item->m_nMax,
                              nullptr);
        if (item->m_nMin <= kLongestEditLimit)
            m_edit.SetMaxLength(item->m_nMin);
        m_nEditMode = kEditField;
        break;
    case CPropItem::kChoice:
        // One menu serves all choice rows, so the previous row's entries are removed before this
        // row's are added.
        m_choiceMenu.Free(false);
        // A choice with value 2 becomes command 1002; ProcessMessage takes the 1000 off again.
        for (const ENUM_ITEM& choice : item->m_choices)
            m_choiceMenu.AddMenuItemI(nullptr, unsigned(choice.value + kChoiceCommand), choice.text, nullptr, nullptr,
                                      nullptr, wxITEM_NORMAL);
        m_nEditMode = kEditMenu;
        if (m_pTopWnd)
            m_pTopWnd->PopupMenu(&m_choiceMenu, ClientToTop(wxPoint(x, top)), true, true, this);
        break;
    default:
        break;
    }
    if (m_nEditMode == kEditField) {
        m_edit.MoveSprite(field.x, field.y, field.width, field.height);
        m_edit.ShowSprite(true);
        m_edit.SetText(item->m_szValue, true);
        if (m_pTopWnd)
            m_pTopWnd->Focus(&m_edit, false);
    }
    // Set last, and also when no editor opened. Ending such an edit stores nothing, because
    // UpdateItemData returns early for modes other than kEditField. ProcessMessage accepts a menu
    // command once this pointer is in place.
    m_pEditing = item;
    m_bRedrawAll = true;
}

bool CSPropertyList::UpdateItemData()
{
    CPropItem* item = m_pEditing;
    // A row that has left the list counts as nothing to do: the typed text is discarded and the
    // answer is true.
    if (!item || m_nEditMode != kEditField || !IsListed(item))
        return true;
    // A null string from the field is taken as empty, and the text is cut to 255 characters before
    // the row parses it.
    const std::wstring typed = std::wstring(m_edit.GetString() ? m_edit.GetString() : L"").substr(0, kTextMax);
    switch (CommitText(item, typed.c_str())) {
    case CPropItem::Commit::Stored:
        return true;
    case CPropItem::Commit::NotANumber:
        QuorinMessageBox(g_App.m_StringTab.Str("propUpdateErr"), MSGBOX_ICON_ERROR, MSGBOX_OK, false);
        return false;
    case CPropItem::Commit::OutOfRange: {
        // The text may show the minimum and maximum, and the value after
        // them; any other format is not trusted.
        const wchar_t* format = g_App.m_StringTab.Str("dlgUpdateRange");
        if (!FormatMatches(format, "ii") && !FormatMatches(format, "iii"))
            format = L"Please enter a whole number from %d to %d.";
        // Overflow is absorbed in two steps: wcstol stops at the limits of long, and the clamp
        // brings a wider long into int. Typing 99999999999 is therefore reported as 2147483647.
        const long typedValue = std::wcstol(typed.c_str(), nullptr, 10);
        const int shown = int(std::clamp<long>(typedValue, INT_MIN, INT_MAX));
        const wxString text = wxString::Format(wxString(format), item->m_nMin, item->m_nMax, shown);
        QuorinMessageBox(text, MSGBOX_ICON_ERROR, MSGBOX_OK, false);
        return false;
    }
    default:
        return false;
    }
}

// Callers test for a negative row first, since the index goes straight to GetRow. The cast gives
// null for tree nodes of another type.
CPropItem* CSPropertyList::GetPropItem(int row) const
{
    return dynamic_cast<CPropItem*>(GetRow(row).node);
}

bool CSPropertyList::CreateItemValueBmp(CPropItem* item)
{
    // A bitmap already present is reused as it is, so a changed value shows only after the old
    // bitmap has been dropped.
    if (item->m_valueBmp.GetBuffer())
        return true;
    const wchar_t* text = item->m_szValue;
    if (!item->m_bHasValue)
        text = UnknownText();
    else if (item->m_nKind == CPropItem::kChoice)
        text = item->GetChoiceText();
    // A canvas 300 wide with the column at 100 leaves 300 - 100 - 40 = 160 pixels. The lower bound
    // of 1 keeps the limit positive in a very narrow list.
    const int limit = std::max(int(m_canvas.m_nWidth) - m_nValueColumn - kValueRoom, 1);
    bool cut = false;
    if (!g_App.m_ImageResource.StringToBitmap(text ? text : L"", &item->m_valueBmp, nullptr,
                                              CBasicImageResource::GetDefaultFontSize() + kNameSizeExtra, limit,
                                              &cut))
        return false;
    // OnMouseMove reads this flag to decide whether the whole value needs a tip.
    item->m_bValueCut = cut;
    return true;
}

// For a leaf row the answer is true when it starts at or below the bottom of the canvas. A row
// that was drawn, one scrolled off the top and one whose bitmap could not be made all answer
// false. On the way it records in the flat row where icon and name ended up.
bool CSPropertyList::DrawItem(int row)
{
    TREE_ITEM_FLAT& flat = m_rows[size_t(row)];
    auto* item = dynamic_cast<CPropItem*>(flat.node);
    const int h = m_nRowHeight;
    // Group rows and foreign nodes get the band first, so the tree's own drawing lands on top of
    // it.
    if (!item || !item->m_childs.empty()) {
        DrawHighlightTag(row * h, kGroupBand, h);
        return CSTree::DrawItem(row);
    }
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    // Row 5 at height 20 with a scroll offset of 30 starts at 70. The band calls take the
    // unscrolled row * h instead.
    const int top = row * h - m_nScrollOffset;
    if (top >= H)
        return true;
    if (top + h <= 0)
        return false;
    // Rendering comes after the two visibility tests, so rows out of view cost no text bitmap.
    if (!CreateItemValueBmp(item))
        return false;
    if (row == m_nSelected)
        DrawHighlightTag(row * h, kSelectedBand, h);
    if (!item->m_nameBmp.GetBuffer()
        && !g_App.m_ImageResource.StringToBitmap(item->GetName() ? item->GetName() : L"", &item->m_nameBmp, nullptr,
                                                 CBasicImageResource::GetDefaultFontSize() + kNameSizeExtra))
        return false;

    const int indent = flat.level * kIndent;
    flat.hitStartX = indent;
    flat.iconX = indent + kNameLeft;
    int x = indent + kNameLeft;
    flat.hasIcon = false;
    flat.hasExpandIcon = false;
    if (const CQuorinImage8* icon = item->m_pIcon; icon && icon->GetBuffer()) {
        CBasicImageResource::BlendImage(&m_canvas, icon, x, top + (h - int(icon->m_nHeight)) / 2, true, wxRect(),
                                        256);
        flat.hasIcon = true;
        // The icon starts at indent + 16 and the name at indent + 20 plus the icon's width, which
        // leaves a gap of 4: a 16-pixel icon at indent 0 covers 16 to 31 and the name starts at
        // 36.
        x = indent + int(icon->m_nWidth) + kNameAfterIcon;
    }
    // Disabled wins over editable, so a row that is both takes the disabled colour.
    const CPixel8 colour = g_App.m_Skin.GetColor(!item->m_bEnabled ? kDisabledColour
                                                 : item->m_bEditable ? kEditableColour
                                                                     : kReadOnlyColour);
    const CQuorinImage8& name = item->m_nameBmp;
    const int nameTop = top + (h - int(name.m_nHeight)) / 2;
    CBasicImageResource::BlendText(&m_canvas, &name, x, nameTop, colour, wxRect(0, 0, W, H));
    flat.textX = x;
    flat.textTop = std::max(nameTop, 0);
    // The name counts as visible in full when it ends before both the value column and the canvas
    // edge.
    flat.nameVisible = x + int(name.m_nWidth) <= std::min(W, m_nValueColumn);

    // The separator between names and values.
    const int sx = m_nValueColumn + 1;
    if (sx >= 0 && sx < W) {
        // Shades go by the distance from the row's own top, so a half-scrolled row keeps its fade.
        // At height 20 the first pixel is 32, the tenth 29 and the last 24. The divisor is at
        // least 1, for rows one pixel high.
        for (int y = std::max(top, 0); y < std::min(top + h, H); ++y)
            m_canvas.GetRow(unsigned(y))[sx] =
                Grey(kSeparatorTop + (kSeparatorBottom - kSeparatorTop) * (y - top) / std::max(h - 1, 1));
    }

    // The edit field shows the value of the row being typed.
    const CQuorinImage8& value = item->m_valueBmp;
    // While the row is typed in, the old value is left out so that it cannot show around the
    // field.
    if (item != m_pEditing || m_nEditMode != kEditField) {
        item->m_ptValue = wxPoint(m_nValueColumn + indent + kValueLeft, top + (h - int(value.m_nHeight)) / 2);
        CBasicImageResource::BlendText(&m_canvas, &value, item->m_ptValue.x, item->m_ptValue.y, colour,
                                       wxRect(0, 0, W, H));
    }
    if (item->m_bEditable && m_editIcon.GetBuffer())
        CBasicImageResource::BlendImage(&m_canvas, &m_editIcon, W - kEditMarkRight,
                                        top + (h - int(m_editIcon.m_nHeight)) / 2, true, wxRect(), 256);
    const int bottom = top + h - 1;
    if (bottom >= 0 && bottom < H) {
        CPixel8* d = m_canvas.GetRow(unsigned(bottom));
        std::fill(d, d + W, Grey(kLineGrey));
    }
    OnShowExtraItemInfo(row, top);
    return false;
}

void CSPropertyList::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    // The tree goes first and may show its tip for a cut name; the code below then replaces or
    // hides a tip for the value side.
    CSTree::OnMouseMove(p, event);
    if (GetSpriteUnderCursor(p) || !m_pTopWnd || !PointIn(p))
        return;
    const int row = GetItemUnderPoint(p);
    const CPropItem* item = row >= 0 ? GetPropItem(row) : nullptr;
    // A tip appears for a cut value of an enabled row, unless that value is being typed. Otherwise
    // the tip is hidden over empty space and right of the column, and left alone over names.
    if (item && item->m_bEnabled && item->m_bValueCut && p.x > m_nValueColumn
        && (item != m_pEditing || m_nEditMode != kEditField)) {
        const wxPoint at = ClientToTop(item->m_ptValue - wxPoint(kTipOffset, kTipOffset));
        m_pTopWnd->ShowTipAt(at.x, at.y, item->m_bHasValue ? item->m_szValue : UnknownText(), false, false,
                             false);
    } else if (!item || p.x > m_nValueColumn) {
        // Left of the column the tree shows cut names.
        m_pTopWnd->HideTip();
    }
}

void CSPropertyList::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    const CSprite* child = GetSpriteUnderCursor(p);
    // A click on a child sprite counts as no row, so the row behind the edit field does not react.
    const int row = child ? -1 : GetItemUnderPoint(p);
    const CPropItem* item = row >= 0 ? GetPropItem(row) : nullptr;
    if (child != &m_edit && item && item->m_bEnabled && item->m_bEditable && p.x > m_nValueColumn) {
        SelectItem(row, true, true);
        // A click while another value is typed only ends that edit.
        OnEditItem(m_pEditing && m_pEditing != item ? -1 : row);
        CMoveOverSprite::OnLButtonDown(p, event);
        return;
    }
    // A click inside the field keeps the edit going; any other click that reaches this point
    // commits it before the tree acts.
    if (child != &m_edit)
        OnEditItem(-1);
    CSTree::OnLButtonDown(p, event);
}

void CSPropertyList::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (m_pEditing && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
        OnEditItem(-1);
        return;
    }
    CSTree::OnKeyDown(event);
}

bool CSPropertyList::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_MENU_COMMAND && m_pEditing && m_nEditMode == kEditMenu) {
        // The edit is closed before the choice is committed, so it is over whether or not the row
        // accepts the choice.
        CPropItem* item = m_pEditing;
        m_pEditing = nullptr;
        m_nEditMode = kEditNone;
        if (IsListed(item))
            CommitChoice(item, int32_t(int64_t(mes->wparam) - kChoiceCommand));
    }
    return CSTree::ProcessMessage(mes);
}

bool CSPropertyList::OnSetCursor(wxPoint p)
{
    // The child is asked in its own coordinates. The cast is unchecked, so each sprite added to
    // m_children must be a CMessageSprite.
    if (CSprite* child = GetSpriteUnderCursor(p))
        return static_cast<CMessageSprite*>(child)->OnSetCursor(child->ParentToClient(p));
    const int row = GetItemUnderPoint(p);
    const CPropItem* item = row >= 0 ? GetPropItem(row) : nullptr;
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    // The hand covers the whole row, name included, for editable enabled rows and for rows with
    // children.
    if (item && host && ((item->m_bEditable && item->m_bEnabled) || !item->m_childs.empty())) {
        host->SetStockCursor(wxCURSOR_HAND);
        return true;
    }
    return CMoveOverSprite::OnSetCursor(p);
}
