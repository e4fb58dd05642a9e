#pragma once
#include <vector>

#include "MessageSprite.h"
#include "STabPage.h"

// A vertical stack of collapsible panes, each a page under a 20-pixel title
// band. Clicking a title expands or collapses its pane; when the expanded
// panes do not fit, those of lower priority collapse first, and free room
// expands the collapsed panes of higher priority first.
class CSVerticalFrames : public CMessageSprite {
public:
    struct _PAGE_HEAD_ {
        // Not owned; the page is also a child of the stack.
        CSTabPage* page = nullptr;
        bool expanded = false;
        // The height the pane wants when expanded.
        int height = 0;
        // Set by every arrangement.
        int titleTop = 0;
        int priority = 0;
    };
    // Arrangement modes besides a pane index to expand.
    enum : int { kFill = -1, kKeep = -2 };
    static constexpr int kTitleHeight = 20;
    static constexpr int kMargin = 8;
    // Panes of this priority or more are never collapsed to make room.
    static constexpr int kPinnedPriority = 1000;
    // Hovered value while the pointer is inside the stack over no title.
    static constexpr int kNoTitle = 1000;

    // Creates the page (id = pane count + 1) and appends it collapsed, then
    // arranges in fill mode. The index; -1 when the page cannot be created;
    // a page already in the stack only returns its index.
    int AddPage(CSTabPage* page, int priority, int height);
    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    // Lays the panes out: mustShow is a pane to expand, kFill (expand what
    // fits, by priority) or kKeep (only lay out).
    void Arrangement(int mustShow);
    // Higher priority first.
    static bool ComparePriority(const _PAGE_HEAD_& a, const _PAGE_HEAD_& b) { return a.priority > b.priority; }

    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;

    // Changed under the sprite's mutex.
    std::vector<_PAGE_HEAD_> m_pages;
    // Index of the title under the pointer, kNoTitle elsewhere inside, -1
    // outside.
    int m_nHover = -1;
    int m_nPressed = -1;

private:
    void DrawPageTitle(int index);
    bool IsTitle(int index) const { return index >= 0 && index < int(m_pages.size()); }
};
