#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/defs.h>
#include <wx/string.h>

#include "PopupSprite.h"
#include "QuorinImage8.h"

class CSMenu;
class wxMenu;

// One item of a sprite menu.
struct SPRITE_MENU_ITEM {
    // The first character is the item's keyboard letter; the whole text is
    // also a lookup name. Up to 31 characters.
    std::wstring letter;
    // Up to 63 characters.
    std::wstring text;
    // Right-aligned label such as a key combination; up to 9 characters.
    std::wstring shortcut;
    // Tooltip while hovered; empty = none. Up to 511 characters.
    std::wstring tip;
    // Command id; 0 = none.
    uint32_t id = 0;
    // The toolkit's item kinds: -1 separator, 0 normal, 1 check, 2 radio.
    int32_t kind = wxITEM_NORMAL;
    CQuorinImage8 icon;
    bool enabled = true;
    bool checked = false;
    // 20; separators 10.
    int32_t height = 20;
    // Not owned: the menu's owner keeps the object.
    CSMenu* subMenu = nullptr;
};

// The toolkit's menu: its items, their state and sub-menus, the choice posted
// to the owner, and the mirror in the platform's menu bar.
class CSMenu : public CPopupSprite {
public:
    CSMenu() { m_nClassID |= SPRITE_MENU; }
    ~CSMenu() override;

    // Appends an item whose icon, when a file name is given, is loaded from
    // the skin folder, else the basic folder; an icon found in neither drops
    // the item.
    void AddMenuItem(const wchar_t* letter, unsigned id, const wchar_t* text, const wchar_t* iconFile,
                     const wchar_t* shortcut, CSMenu* subMenu, wxItemKind kind);
    // Appends an item (all null and 0 gives a separator). An item with an id
    // or a letter that FindItem already finds is not added.
    void AddMenuItemI(const wchar_t* letter, unsigned id, const wchar_t* text, const CQuorinImage8* icon,
                      const wchar_t* shortcut, CSMenu* subMenu, wxItemKind kind);
    // The first item whose letter string equals letter (when given) or whose
    // id equals a non-zero id; -1 when none.
    int FindItem(const wchar_t* letter, unsigned id) const;
    void EnableItem(unsigned id, bool enable);
    void CheckItem(unsigned id, bool check);
    void ClearCheck();
    // The first item with the id gets the tip, or none for null.
    void SetItemTip(int id, const wchar_t* tip);

    // A shortcut label: the text of key, followed by "+" and ch unless ch is
    // a blank.
    static wxString GetTempEndString(const wxString& key, wchar_t ch);

    // Posts the menu command (11: the item's id, the item) to the owner.
    virtual void OnClick(int index);

    // Empties the menu and stops its animation: the sub-menus are emptied
    // too (not deleted); with `all` the sprite is freed as well.
    void Free(bool all) override;

    // A native menu mirroring the items (sub-menus included); every native
    // item that can come back as a command is entered in `sources` with the
    // sprite menu that holds it. The owner becomes every menu's owner.
    wxMenu* ConvertToWxMenu(CMessageSprite* owner, std::map<int, CSMenu*>& sources);

    size_t GetItemCount() const { return m_items.size(); }
    const SPRITE_MENU_ITEM* GetItem(int index) const;

    std::wstring m_strTitle;
    // Set on a menu when it is added as a sub-menu.
    CSMenu* m_pParentMenu = nullptr;
    // Receives message 11.
    CMessageSprite* m_pOwner = nullptr;

private:
    std::vector<std::unique_ptr<SPRITE_MENU_ITEM>> m_items;
};
