#include "SMenu.h"

#include <wx/menu.h>

#include "BasicImageResource.h"
#include "QuorinApplication.h"

namespace {
constexpr size_t kLetterChars = 31;
constexpr size_t kTextChars = 63;
constexpr size_t kShortcutChars = 9;
constexpr size_t kTipChars = 511;
constexpr int32_t kItemHeight = 20;
constexpr int32_t kSeparatorHeight = 10;

std::wstring Cut(const wchar_t* text, size_t chars)
{
    return text ? std::wstring(text).substr(0, chars) : std::wstring();
}
} // namespace

CSMenu::~CSMenu()
{
    // Neither side keeps a pointer to a menu that is gone.
    for (const auto& item : m_items) {
        if (item->subMenu && item->subMenu->m_pParentMenu == this)
            item->subMenu->m_pParentMenu = nullptr;
    }
    if (m_pParentMenu) {
        for (const auto& item : m_pParentMenu->m_items) {
            if (item->subMenu == this)
                item->subMenu = nullptr;
        }
    }
}

void CSMenu::AddMenuItem(const wchar_t* letter, unsigned id, const wchar_t* text, const wchar_t* iconFile,
                         const wchar_t* shortcut, CSMenu* subMenu, wxItemKind kind)
{
    CQuorinImage8 icon;
    if (iconFile && *iconFile && !CBasicImageResource::LoadSkinImage(wxString(iconFile), icon))
        return;
    AddMenuItemI(letter, id, text, &icon, shortcut, subMenu, kind);
}

wxString CSMenu::GetTempEndString(const wxString& key, wchar_t ch)
{
    const wchar_t* text = g_App.m_StringTab.Str(key);
    const wxString label(text ? text : L"");
    return ch == L' ' ? label : wxString::Format("%s+%c", label, ch);
}

void CSMenu::AddMenuItemI(const wchar_t* letter, unsigned id, const wchar_t* text, const CQuorinImage8* icon,
                          const wchar_t* shortcut, CSMenu* subMenu, wxItemKind kind)
{
    auto item = std::make_unique<SPRITE_MENU_ITEM>();
    const bool hasLetter = letter && *letter;
    if (hasLetter)
        item->letter = Cut(letter, kLetterChars);
    item->kind = kind;
    if (id) {
        item->id = id;
    } else if (!hasLetter) {
        item->kind = wxITEM_SEPARATOR;
        item->height = kSeparatorHeight;
    }
    if ((id || hasLetter) && kind == wxITEM_SEPARATOR) {
        item->height = kSeparatorHeight;
    } else if (id || hasLetter) {
        if (FindItem(hasLetter ? letter : nullptr, id) >= 0)
            return;
        item->text = Cut(text, kTextChars);
        if (icon && icon->GetBuffer())
            item->icon.DuplicateFrom(icon);
        item->shortcut = Cut(shortcut, kShortcutChars);
        item->height = kItemHeight;
        item->subMenu = subMenu;
        if (subMenu)
            subMenu->m_pParentMenu = this;
    }
    m_items.push_back(std::move(item));
}

int CSMenu::FindItem(const wchar_t* letter, unsigned id) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const SPRITE_MENU_ITEM& item = *m_items[i];
        if ((letter && *letter && item.letter == letter) || (id && item.id == id))
            return int(i);
    }
    return -1;
}

void CSMenu::EnableItem(unsigned id, bool enable)
{
    const int i = FindItem(nullptr, id);
    if (i >= 0)
        m_items[size_t(i)]->enabled = enable;
}

void CSMenu::CheckItem(unsigned id, bool check)
{
    const int i = FindItem(nullptr, id);
    if (i >= 0)
        m_items[size_t(i)]->checked = check;
}

void CSMenu::ClearCheck()
{
    for (auto& item : m_items)
        item->checked = false;
}

void CSMenu::SetItemTip(int id, const wchar_t* tip)
{
    const int i = FindItem(nullptr, unsigned(id));
    if (i >= 0)
        m_items[size_t(i)]->tip = Cut(tip, kTipChars);
}

const SPRITE_MENU_ITEM* CSMenu::GetItem(int index) const
{
    return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)].get() : nullptr;
}

void CSMenu::OnClick(int index)
{
    const SPRITE_MENU_ITEM* item = GetItem(index);
    if (m_pOwner && item)
        m_pOwner->PostMessage(SMES_MENU_COMMAND, item->id, reinterpret_cast<long long>(item), this);
}

void CSMenu::Free(bool all)
{
    for (auto& item : m_items) {
        if (item->subMenu)
            item->subMenu->Free(false);
    }
    m_items.clear();
    // The menu is still; a refilled menu opens afresh.
    m_nAnimFlags = 0;
    if (all)
        CPopupSprite::Free(true);
}

wxMenu* CSMenu::ConvertToWxMenu(CMessageSprite* owner, std::map<int, CSMenu*>& sources)
{
    auto* menu = new wxMenu(wxString(m_strTitle));
    for (const auto& item : m_items) {
        if (item->kind == wxITEM_SEPARATOR) {
            menu->AppendSeparator();
            continue;
        }
        // An item without id gets one of the toolkit's; it never comes back
        // as a command of this menu.
        const int id = item->id ? int(item->id) : int(wxID_ANY);
        const wxItemKind kind = item->kind == wxITEM_CHECK || item->kind == wxITEM_RADIO
                                    ? wxItemKind(item->kind)
                                    : wxITEM_NORMAL;
        wxMenuItem* native;
        if (item->subMenu)
            native = menu->AppendSubMenu(item->subMenu->ConvertToWxMenu(owner, sources), wxString(item->text));
        else
            native = menu->Append(id, wxString(item->text), wxString(), kind);
        if (kind != wxITEM_NORMAL && !item->subMenu)
            native->Check(item->checked);
        native->Enable(item->enabled);
        if (!item->subMenu && item->id)
            sources[native->GetId()] = this;
    }
    if (owner)
        m_pOwner = owner;
    return menu;
}
