#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/thread.h>

#include "Channel8.h"
#include "QuorinImage8.h"

class CRenderWindow;
class CMessageSprite;

// Class-id word bits of a sprite.
enum : uint32_t {
    SPRITE_ANIMATION = 0x1,  // animated sprite
    SPRITE_INPUT = 0x2,      // takes input: hit testing, focus, hotkeys, refresh broadcast
    SPRITE_POPUP = 0x8,      // popup
    SPRITE_MENU = 0x10,      // sprite menu
    SPRITE_MODAL = 0x20,     // modal dialog
    SPRITE_PAGE_BUTTON = 0x100, // tab page and button
};

// Everything shown inside the window: a rectangle with its own straight-alpha
// canvas, drawn over its parent and under its later siblings. Sprites form a
// tree whose roots the render window holds. The GUI thread creates, moves and
// links sprites; the render thread renders and composes them under `m_mutex`.
class CSprite {
public:
    CSprite() = default;
    virtual ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Per-frame step on the render thread: renders the visible children, then
    // the sprite itself; true when something must be composed again.
    virtual bool OnRender(unsigned now);
    virtual void MoveSprite(const wxRect& r);
    virtual void MoveSprite(int x, int y, int w, int h);
    // Empty: the focus indicator covers the whole sprite.
    virtual wxRect GetFocusRectangle();
    // Called by Create once the canvas exists; false fails Create.
    virtual bool OnCreate();
    // False leaves the sprite's own pixels out of r in this composition pass.
    virtual bool InValidRectangle(wxRect r);
    // Redraws the canvas when it must; true when it drew.
    virtual bool RenderBaseLayer(unsigned now);
    // Releases canvas, grid and children; children marked for automatic
    // deletion are deleted. `all` is handed down for derived classes.
    virtual void Free(bool all);

    // Sizes the canvas, runs OnCreate and registers the sprite in g_MemID. The
    // creator links the sprite into its parent or hands it to the window.
    bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z);

    CRenderWindow* GetTopWnd() const { return m_pTopWnd; }
    void SetRedrawFlag() { m_bRedrawAll = true; }
    // The own flag; with `withParents` also every registered ancestor's.
    bool IsVisible(bool withParents) const;
    void ShowSprite(bool show);
    // Marks (or clears) the dirty blocks under r, sprite coordinates; an
    // empty r is the whole sprite. Ancestors and the window tiles are marked.
    void UpdateRectangle(wxRect r, bool mark);
    // Sizes canvas and dirty grid to the rectangle.
    bool RecreateCavas();

    wxRect ClientToParent(const wxRect& r) const;
    wxRect ParentToClient(const wxRect& r) const;
    wxPoint ParentToClient(const wxPoint& p) const;
    wxRect ClientToTop(const wxRect& r) const;
    wxPoint ClientToTop(const wxPoint& p) const;
    wxRect TopToClient(const wxRect& r) const;
    wxPoint TopToClient(const wxPoint& p) const;
    // p, in sprite coordinates, lies inside the sprite.
    bool PointIn(wxPoint p) const;

    // Own alpha times the ancestors' (x / 255 at each level).
    uint8_t GetBlendAlpha() const;
    void FreeBaseCache();
    void FreeBmpIfInvisible();
    // Keyboard-focus candidates of the subtree, depth first.
    void BuildFocusTable(std::vector<CMessageSprite*>& out);
    // Composes the subtree into target. From the window, (x1, y1)-(x2, y2)
    // is a block of window canvas coordinates and target is the back canvas.
    // Otherwise r is a block in the parent's coordinates, drawn into target
    // with its corner at (x1, y1) (a page rendered into an image of its own).
    void MergeBlock(CQuorinImage8* target, int x1, int y1, int x2, int y2, bool fromWindow,
                    const wxRect& r);

    // Guards canvas, dirty grid and child list against the render thread.
    mutable wxMutex m_mutex{wxMUTEX_RECURSIVE};
    CRenderWindow* m_pTopWnd = nullptr;
    CSprite* m_pParent = nullptr;
    // Drawing order; the creator appends. Not owned, except children marked
    // for automatic deletion.
    std::vector<CSprite*> m_children;
    // Flags that the GUI thread writes and the render thread reads.
    std::atomic<bool> m_bVisible{true};
    std::atomic<bool> m_bRedrawAll{true};
    // 0 normal blending; anything else contrast blending.
    uint32_t m_nBlendMode = 0;
    // One byte per 64 x 64 block of the canvas; 1 = changed.
    CChannel8 m_dirty;
    CQuorinImage8 m_canvas;
    std::atomic<uint32_t> m_nMemID{0};
    uint32_t m_nClassID = 0;
    uint32_t m_nID = 0;
    // In the parent's coordinates (window canvas coordinates at the top).
    wxRect m_rect;
    int32_t m_nZOrder = 0;
    std::atomic<int32_t> m_nAlpha{255};
    std::atomic<bool> m_bDeleteMe{false};
    bool m_bAutoDelete = false;
    std::atomic<bool> m_bClosing{false};
};
