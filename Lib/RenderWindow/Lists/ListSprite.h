#pragma once
#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

#include "ListItem.h"
#include "MoveOverSprite.h"
#include "SScrollBar.h"

// The toolkit's item grid: a scrolling grid of items, each a framed
// thumbnail with its name below (or beside it in the tile mode), with hover
// fading, single, range and toggle selection by mouse and keys, a rubber band,
// drag scrolling and tips for shortened names. Items glide to their places
// when the layout changes. The photo list derives from it; other owners fill
// it with AddItem.
//
// Messages to the parent (when it takes messages): SMES_LIST_SELECT after
// every SelectItem, SMES_LIST_ACTIVATE on a double click or Enter; to itself
// SMES_LIST_HOVER when an item's hover frame has faded in or starts fading
// out (for subclasses).
//
// The GUI thread changes items and layout under the sprite's mutex; the
// render thread draws under it.
class CListSprite : public CMoveOverSprite {
public:
    // Show modes: rows of bare frames, tiles with the name beside a small
    // thumbnail, thumbnails (the default) and large thumbnails.
    enum : int { kModeRows = 1, kModeTiles = 2, kModeThumbs = 3, kModeLarge = 4 };
    // Selection modes of SelectItem.
    enum : int { kSelectOnly = 0, kSelectRange = 1, kSelectToggle = 2, kSelectAgain = 3 };
    // Press states.
    enum : int { kPressNone = 0, kPressed = 1, kPressBand = 2 };
    static constexpr unsigned kScrollBarId = 1;
    // Pixels kept free inside each item for hit tests.
    static constexpr int kHitMargin = 5;
    // A horizontal drag this long starts a rubber band instead of scrolling.
    static constexpr int kBandDistance = 50;
    // A press and release this close on both axes is a click.
    static constexpr int kClickSlop = 4;
    // Hover fade: rise per frame, start, and the full strength where the
    // item counts as entered.
    static constexpr int kHoverStep = 14;
    static constexpr int kHoverStart = 64;
    static constexpr int kHoverFull = 220;

    CListSprite();
    ~CListSprite() override;

    // Appends an item with a copy of image (none for null); -1 when it
    // cannot be made. It waits out of sight until the next layout.
    virtual int AddItem(const wchar_t* name, const CQuorinImage8* image, unsigned value);
    // By name ignoring case; items jump to their new places.
    virtual void Sort();
    // Draws one item (render thread); false when it is off the canvas or its
    // pictures cannot be made.
    virtual bool DrawItem(unsigned index);
    virtual CListItem* NewItem();
    // Moves the items one step toward their places; the number moved.
    virtual int ProcessAnimation();
    // The name (and whatever a subclass shows with it) of a drawn item.
    virtual void DrawTextPart(int index, wxRect itemRect, wxRect thumbRect);
    virtual void OnEraseBackGround();

    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    // Frees and deletes every item; with all the sprite's own resources too.
    void Free(bool all) override;
    void OnMouseWheel(wxPoint p, short delta) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDbClk(wxPoint p, wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool AcceptFocus() override { return true; }
    void OnLossMouseCapture() override;
    bool ProcessMessage(SpriteMesPtr mes) override;

    // Empties the list while no loader writes into an item.
    void ResetList();
    void SetShowMode(int mode);
    int GetShowMode() const { return m_nShowMode; }
    // Selects by mode (kSelectOnly, ...; always kSelectOnly without multiple
    // selection), then reports SMES_LIST_SELECT.
    void SelectItem(int index, int mode);
    int GetFirstSel() const;
    // The next selected item after `after` (from the start for null or an
    // item not in the list); null when there is none.
    CListItem* GetNextSelItem(const CListItem* after) const;
    // The item whose rectangle, less the hit margin, holds p; -1 for none.
    int GetItemUnderPoint(wxPoint p) const;
    void EnsureItemVisible(int index);
    void UpdateScrollBar();
    void DisableMultipleSelection() { m_bMultipleSelection = false; }
    // Lays the items out in rows; with snap they jump to their places.
    void CaculateItemSize(bool snap);

    int GetItemCount() const;
    // The item, or null; valid until the list changes.
    CListItem* GetItem(int index) const;
    int GetColumns() const { return m_nColumns; }
    wxSize GetItemSize() const { return wxSize(m_nItemWidth, m_nItemHeight); }
    int GetContentHeight() const { return m_nContentHeight; }
    int GetScrollOffset() const { return m_nScrollY; }
    int GetHoverIndex() const { return m_nHover; }
    int GetPressState() const { return m_nPressState; }
    wxRect GetRubberBand() const;

    // Width kept free beside the name (the photo list's type icon).
    int m_nNameInset = 0;
    CSScrollBar m_scrollBar;

protected:
    // One hover-fade step of an item (render thread, under the mutex).
    void UpdateMouseOverAlpha(int index);
    // The fading mirror image of a thumbnail's lower rows below it, in the
    // thumbnail modes.
    void DrawReflection(const wxRect& itemRect, bool selected);
    // Makes the hover and selection frames at the item size when needed.
    bool CheckItemFrameRes();
    // The grey of an item's name: the main text colour over the canvas at
    // (x, y), stronger for a selected item.
    uint8_t NameGrey(int x, int y, bool selected) const;
    // Paints a name picture at (x, y) in a grey, clipped to 16 rows; a name
    // reaching past `right` is cut 16 pixels before the item's right edge
    // and marked with two dots.
    void PaintName(const CQuorinImage8& name, int x, int y, int itemRight, uint8_t grey);
    // The picture size asked of items in the current mode (0 in mode 1).
    int ThumbnailSize() const;
    int ViewHeight() const { return m_rect.height; }
    // Selection with the modifier keys of a click or key: toggle with
    // Command (Control), range with Shift, else only.
    int SelectionModeFor(bool command, bool shift) const;
    void MoveHover(int index);

    // Owned; changed under the mutex.
    std::vector<CListItem*> m_items;
    std::atomic<int> m_nShowMode{kModeThumbs};
    int m_nContentHeight = 0;
    int m_nColumns = 1;
    int m_nItemWidth = 0;
    int m_nItemHeight = 0;
    // Render thread, under the mutex.
    CQuorinImage8 m_selFrame;
    CQuorinImage8 m_hoverFrame;
    std::atomic<int> m_nScrollY{0};
    std::atomic<int> m_nHover{-1};
    int m_nLastClicked = -1;
    std::atomic<int> m_nPressState{kPressNone};
    wxPoint m_ptPress;
    // Under the mutex.
    wxRect m_rcBand;
    int m_nPressScrollY = 0;
    bool m_bMultipleSelection = true;
    // The glide's random step (render thread).
    std::minstd_rand m_random;
};
