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
#include "SScrollBar.h"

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
    // Rendered by PrepareItems; an item with a sub-menu shows the sub-menu
    // arrow in the shortcut's place.
    CQuorinImage8 textBmp;
    CQuorinImage8 shortcutBmp;
    bool enabled = true;
    bool checked = false;
    // 20; separators 10.
    int32_t height = 20;
    // Not owned: the menu's owner keeps the object.
    CSMenu* subMenu = nullptr;
    // The item's top within the menu, and where it is drawn while the menu
    // opens and closes.
    int32_t top = 0;
    int32_t animTop = 0;
};

// The toolkit's popup menu, drawn by itself above the page: the items fly in
// and fade, a highlight glides to the hovered item, a menu taller than the
// window scrolls, and the keys move the highlight (wrapping around), choose
// (Return, an item's letter) and cancel (Escape). Choosing an item fades the
// menu out and then posts message 11 (the item's id, the item) to the
// owner. The same items can be mirrored into the platform's menu bar.
//
// Use: fill it before each showing (Free(false), then AddMenuItem calls) and
// show it with the render window's PopupMenu, which prepares and places it.
// Locks: the render thread draws the menu under its mutex; the GUI thread
// changes the items, the layout and the highlight under it, and calls the
// window (which takes the frame lock) only with the mutex released.
class CSMenu : public CPopupSprite {
public:
    // Animation states (m_nAnimFlags).
    enum : uint32_t { kStill = 0, kOpening = 1, kClosingChosen = 2, kClosingCancelled = 3 };
    static constexpr int kScrollBarID = 1;
    // Icon-list cells: the sub-menu arrow and the check mark.
    static constexpr int kArrowCell = 16;
    static constexpr int kCheckCell = 17;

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

    // Renders the item texts and measures the menu (once until the next
    // Free); false when a text cannot be rendered.
    bool PrepareItems();
    bool IsPrepared() const { return m_bPrepared; }
    int GetContentWidth() const { return m_nContentWidth; }
    int GetContentHeight() const { return m_nContentHeight; }
    // Where the window's PopupMenu opens the menu: the row it opens from
    // (window canvas coordinates; the menu's column starts at the top) and
    // the directions it settled on.
    void SetOpenDirection(int anchorTop, bool up, bool left);

    // Lays the items out and starts the opening animation.
    void ShowMe() override;
    // Posts the menu command (11: the item's id, the item) to the owner.
    virtual void OnClick(int index);

    // Chooses an item: separators and disabled items do nothing, an item
    // with a sub-menu opens it, any other closes the menu toward a choice.
    void ClickMenuItem(int index);
    // The hovered item (-1 none): moves the highlight and opens or closes
    // sub-menus.
    void SetTagPos(int index);
    // Closes without a choice: animated, or at once together with the
    // sub-menu and parent menus. Nothing when the menu is not shown.
    void CancelMenu(bool animate);
    // Takes the menu and its open sub-menus down at once.
    void HideMenu();
    // Animated: the close after a choice starts. Not animated (when the
    // fade is over): the owner is told and the menu goes.
    void EndMenuOnClick(int index, bool animate);
    // The item's top (menu coordinates); -100 for an index out of range.
    int GetItemPos(int index) const;
    // The item under p (menu coordinates); -1 when none.
    int GetItemUnderPoint(wxPoint p) const;
    // p lies in the rows of the item area that show: the menu's own part of
    // its sprite, which is a column as high as the window.
    bool PtOnShowRange(wxPoint p) const;
    // Shows the scroll bar when the items do not fit and places the items.
    void UpdateScrollBar();

    // Empties the menu and stops its animation: the sub-menus are emptied
    // too (not deleted); with `all` the sprite is freed as well.
    void Free(bool all) override;

    // A native menu mirroring the items (sub-menus included); every native
    // item that can come back as a command is entered in `sources` with the
    // sprite menu that holds it. The owner becomes every menu's owner.
    wxMenu* ConvertToWxMenu(CMessageSprite* owner, std::map<int, CSMenu*>& sources);

    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnMouseWheel(wxPoint p, short delta) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnRButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnMenuBarPopup(wxMenuEvent& event) override;
    void OnLossMouseCapture() override;
    bool ProcessMessage(SpriteMesPtr mes) override;

    size_t GetItemCount() const { return m_items.size(); }
    const SPRITE_MENU_ITEM* GetItem(int index) const;
    int GetHoverIndex() const { return m_nHover; }
    CSMenu* GetOpenSubMenu() const { return m_pOpenSubMenu; }
    int GetScrollOffset() const { return m_nScroll; }
    // The item area: left, top, width and the height that shows.
    wxRect GetItemArea() const { return wxRect(m_nAreaLeft, m_nAreaTop, m_nAreaWidth, m_nVisibleHeight); }
    // Where the highlight is heading (top and height).
    int GetTagTop() const { return m_nTagTop; }
    int GetTagHeight() const { return m_nTagHeight; }

    // Names the native menu; the sprite menu does not show it.
    std::wstring m_strTitle;
    // Set on a menu when it is added as a sub-menu.
    CSMenu* m_pParentMenu = nullptr;
    // Receives message 11.
    CMessageSprite* m_pOwner = nullptr;
    CSScrollBar m_scrollBar;

private:
    // Paints one item at `top` (menu coordinates); with fill its rows get
    // the background first at alpha * 15 / 16; with clip it stays inside the
    // item area.
    void DrawItem(SPRITE_MENU_ITEM* item, int top, bool fill, int alpha, bool clip);
    // One frame of the opening or closing animation.
    void DrawAnimation();
    // The background of the rows from y0 to y1 (canvas rows), alpha a.
    void FillBackground(int y0, int y1, int alpha);
    // Under the sprite's mutex: hidden, out of the window's popups, nothing
    // hovered; answers the open sub-menu, which it forgets.
    CSMenu* TakeDown();
    // The opening or closing animation runs (the render thread ends it).
    bool IsAnimating() const;
    // Enabled items that are not separators can be hovered and chosen.
    bool IsChoosable(int index) const;
    // The first choosable item from `from` going by `step`, wrapping around
    // once; -1 when none.
    int FindChoosable(int from, int step) const;
    // Clicks the first choosable item whose letter is the key, here or up the
    // chain of parent menus.
    void CheckHotkeys(int key);
    // A click outside every menu closes the menu; after the pause the press
    // is queued again so that it reaches what lies beneath.
    void PassPressOn(wxPoint p, bool right, int pauseMs);
    // Scrolls by delta, kept within the content.
    void ScrollBy(int delta);
    // The parent menu's coordinates of p, or the open sub-menu's.
    wxPoint ToMenu(const CSMenu* other, wxPoint p) const;

    std::vector<std::unique_ptr<SPRITE_MENU_ITEM>> m_items;
    CSMenu* m_pOpenSubMenu = nullptr;
    int m_nSubMenuIndex = -1;
    int m_nIconColumn = 20;
    // The highlight: where it heads and where it is.
    int m_nTagTop = -100;
    int m_nCurTagTop = -100;
    int m_nTagHeight = 20;
    int m_nCurTagHeight = 20;
    int m_nHover = -1;
    // The hovered item whose tip is showing; -1 none.
    int m_nTipShown = -1;
    int m_nScroll = 0;
    int m_nAreaLeft = 0;
    int m_nAreaTop = 0;
    int m_nAreaWidth = 0;
    int m_nVisibleHeight = 0;
    int m_nClicked = -1;
    bool m_bPrepared = false;
    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    bool m_bUp = false;
    bool m_bLeft = false;
    int m_nAnchorTop = 0;
};
