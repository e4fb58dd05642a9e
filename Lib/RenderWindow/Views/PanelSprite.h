#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "MessageSprite.h"

// One button of a panel. Held by shared pointer, so that a caller of GetItem
// keeps it alive while the panel changes.
struct _PANEL_ITEM_ {
    static constexpr int kCaptionCapacity = 32;
    static constexpr int kTipCapacity = 256;

    // Panel coordinates.
    wxRect rect;
    // 3: a passive item (no background, no hand cursor); others alike.
    uint8_t kind = 0;
    wchar_t caption[kCaptionCapacity] = {};
    CQuorinImage8 icon;
    CQuorinImage8 captionBmp;
    wchar_t tip[kTipCapacity] = {};
    // The caller's command id, used by every lookup and message.
    uint32_t id = 0;
    // 0..128, faded by the render thread.
    uint8_t hoverAlpha = 0;
    bool enabled = true;
    bool checked = false;
    bool visible = true;
};

using PanelItemPtr = std::shared_ptr<_PANEL_ITEM_>;

// Many small buttons in one sprite: each item a rectangle with a caption, an
// icon, a tip and enabled, checked and visible states. The panel draws them
// all, fades a hover highlight in and out, shows tips, and reports presses
// (97), clicks (96) and double clicks (103) to its owner with the item's id.
class CPanelSprite : public CMessageSprite {
public:
    static constexpr uint8_t kPassive = 3;
    // Hover index while the pointer is inside the panel over no item.
    static constexpr int kNoItem = 1000;
    // Arrangements of icon and caption.
    enum : int { kLayoutAuto = 0, kLayoutSideBySide = 1, kLayoutStacked = 2 };

    CPanelSprite();
    ~CPanelSprite() override;

    virtual void DrawItem(int index);
    bool RenderBaseLayer(unsigned now) override;
    // Drops all items, then frees the sprite.
    void Free(bool all) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDbClk(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLossMouseCapture() override;

    // Appends an item. A caption too wide for the item less 10 pixels is
    // wrapped at size 11. False when the caption cannot be rendered or the
    // icon copied. The panel is not redrawn.
    bool AddItem(unsigned id, wxRect rect, unsigned char kind, const wchar_t* caption, const wchar_t* tip,
                 const CQuorinImage8* icon);
    // The first item with the id, or an empty pointer. Ids that no item has
    // are ignored by the setters below.
    PanelItemPtr GetItem(unsigned id) const;
    // A copy of the icon; null drops it.
    void SetItemIcon(unsigned id, const CQuorinImage8* icon);
    void CheckItem(unsigned id, bool checked);
    void ResetCheck();
    void EnableItem(unsigned id, unsigned char enabled);
    void ShowItem(unsigned id, bool visible);

    // Drawing and hit-testing order; changed under the sprite's mutex.
    std::vector<PanelItemPtr> m_items;
    int m_nHover = -1;
    int m_nPressed = -1;
    // The item of the last press, for double clicks.
    int m_nLastPressed = -1;
    // Paint the background; otherwise the panel is clear between items.
    bool m_bOpaque = true;
    int m_nLayout = kLayoutAuto;
    // The luminance of the view background colour.
    uint8_t m_nBackgroundGrey = 0;

protected:
    bool IsItem(int index) const { return index >= 0 && index < int(m_items.size()); }
    int ItemAt(wxPoint p) const;
};
