/*
 * Runs a sprite full of small buttons. The mouse handlers record which item is hovered and pressed
 * and post messages carrying the item's id to the parent. The per-frame render step reads those
 * indices, moves each item's hover fade along and, when a redraw is due, repaints the whole canvas
 * item by item. Because the render thread walks the same item list, adding to it or clearing it
 * takes the sprite's mutex.
 */
#include "PanelSprite.h"

#include <algorithm>
#include <cstring>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"

namespace {
constexpr int kCaptionMargin = 10;
constexpr int kWrappedSize = 11;
constexpr int kPieceGap = 10;
constexpr int kHoverStep = 32;
constexpr int kHoverFull = 128;
// Accent weights are out of 256, so a checked item shows three quarters accent.
constexpr int kCheckedWeight = 192;
constexpr int kPressedWeight = 256;
constexpr int kDisabledIcon = 64;
} // namespace

CPanelSprite::CPanelSprite() : m_nBackgroundGrey(Luminance8(g_App.m_Skin.GetColor(5))) {}

// The qualified call names this class's own cleanup, since virtual calls in a destructor do not
// reach derived overrides.
CPanelSprite::~CPanelSprite() { CPanelSprite::Free(true); }

void CPanelSprite::Free(bool all)
{
    {
        wxMutexLocker lock(m_mutex);
        // An item that a GetItem caller still holds outlives this; the panel gives up its own
        // reference only.
        m_items.clear();
    }
    CSprite::Free(all);
}

bool CPanelSprite::AddItem(unsigned id, wxRect rect, unsigned char kind, const wchar_t* caption, const wchar_t* tip,
                           const CQuorinImage8* icon)
{
    // The item is completed before the lock is taken, so the render thread never meets a
    // half-built one and a failure leaves the list untouched.
    auto item = std::make_shared<_PANEL_ITEM_>();
    item->id = id;
    item->rect = rect;
    item->kind = kind;
    sscpy(item->caption, _PANEL_ITEM_::kCaptionCapacity, caption ? caption : L"");
    if (item->caption[0]) {
        CBasicImageResource& res = g_App.m_ImageResource;
        const int width = std::max(rect.width - kCaptionMargin, 1);
        bool cut = false;
        if (!res.StringToBitmap(item->caption, &item->captionBmp, nullptr, 0, width, &cut))
            return false;
        // The first rendering reports through cut that the text did not fit; the wrapped version
        // then replaces it in the same bitmap.
        if (cut && !res.MultiLineStringToBitmap(&item->captionBmp, item->caption, width, nullptr, kWrappedSize))
            return false;
    }
    sscpy(item->tip, _PANEL_ITEM_::kTipCapacity, tip ? tip : L"");
    if (icon && !item->icon.DuplicateFrom(icon))
        return false;
    wxMutexLocker lock(m_mutex);
    m_items.push_back(std::move(item));
    return true;
}

PanelItemPtr CPanelSprite::GetItem(unsigned id) const
{
    wxMutexLocker lock(m_mutex);
    for (const PanelItemPtr& item : m_items)
        if (item->id == id)
            return item;
    return PanelItemPtr();
}

void CPanelSprite::SetItemIcon(unsigned id, const CQuorinImage8* icon)
{
    PanelItemPtr item = GetItem(id);
    if (!item)
        return;
    {
        wxMutexLocker lock(m_mutex);
        // A failed copy ends like a null icon: the item is left without one.
        if (!icon || !item->icon.DuplicateFrom(icon))
            item->icon.Free();
    }
    m_bRedrawAll = true;
}

void CPanelSprite::CheckItem(unsigned id, bool checked)
{
    PanelItemPtr item = GetItem(id);
    if (!item)
        return;
    {
        wxMutexLocker lock(m_mutex);
        item->checked = checked;
    }
    m_bRedrawAll = true;
}

void CPanelSprite::ResetCheck()
{
    {
        wxMutexLocker lock(m_mutex);
        for (PanelItemPtr& item : m_items)
            item->checked = false;
    }
    m_bRedrawAll = true;
}

void CPanelSprite::EnableItem(unsigned id, unsigned char enabled)
{
    PanelItemPtr item = GetItem(id);
    // Any nonzero value means enabled, and an unchanged state costs no redraw.
    if (!item || item->enabled == bool(enabled))
        return;
    item->enabled = enabled;
    m_bRedrawAll = true;
}

void CPanelSprite::ShowItem(unsigned id, bool visible)
{
    PanelItemPtr item = GetItem(id);
    if (!item)
        return;
    item->visible = visible;
    m_bRedrawAll = true;
}

bool CPanelSprite::RenderBaseLayer(unsigned)
{
    // Copied once, so the whole fade loop works with one hover and one pressed index.
    const int hover = m_nHover, pressed = m_nPressed;
    for (int i = 0; i < int(m_items.size()); ++i) {
        _PANEL_ITEM_& item = *m_items[size_t(i)];
        const int before = item.hoverAlpha;
        int alpha = before;
        if (i == hover) {
            // The highlight climbs 0, 32, 64, 96, 128 over four rendered frames. The tip appears
            // on the step that reaches 128, and the check on the earlier value keeps it from being
            // shown again on each later frame.
            alpha = std::min(alpha + kHoverStep, kHoverFull);
            if (alpha == kHoverFull && before < kHoverFull && item.tip[0] && i != pressed && m_pTopWnd) {
                const wxPoint corner = ClientToTop(wxPoint(item.rect.GetRight() + 1, item.rect.GetBottom() + 1));
                m_pTopWnd->ShowTipAt(corner.x, corner.y, item.tip, false, false, false);
            }
        } else {
            // Fades out by the same step; the comparison stops the value from going below zero.
            alpha = alpha <= kHoverStep ? 0 : alpha - kHoverStep;
        }
        if (alpha != before) {
            item.hoverAlpha = uint8_t(alpha);
            m_bRedrawAll = true;
        }
    }
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    if (m_bOpaque) {
        const uint8_t g = m_nBackgroundGrey;
        const uint8_t base = Luminance8(g_App.m_Skin.GetColor(3));
        for (int y = 0; y < H; ++y) {
            // The bottom row gets a different grey and so forms a line under the panel.
            const uint8_t v = y == H - 1 ? base : g;
            std::fill_n(m_canvas.GetRow(unsigned(y)), W, CPixel8{v, v, v, 255});
        }
    } else {
        std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    }
    for (int i = 0; i < int(m_items.size()); ++i)
        DrawItem(i);
    // The whole canvas was repainted, so every block must be composed again.
    UpdateRectangle(wxRect(), true);
    return true;
}

void CPanelSprite::DrawItem(int index)
{
    if (!IsItem(index))
        return;
    const _PANEL_ITEM_& item = *m_items[size_t(index)];
    if (!item.visible)
        return;
    // The pressed item shows the full accent, a checked one most of it.
    const int w = item.enabled && index == m_nPressed ? kPressedWeight
                  : item.checked                       ? kCheckedWeight
                  : item.enabled                       ? item.hoverAlpha
                                                       : 0;
    const wxRect r = item.rect;
    const wxRect canvas(0, 0, int(m_canvas.m_nWidth), int(m_canvas.m_nHeight));
    if (item.kind != kPassive) {
        // Clipping to the canvas keeps the row writes inside the buffer when an item sticks out.
        const wxRect fill = r.Intersect(canvas);
        const CPixel8 accent = g_App.m_Skin.GetColor(6);
        const int g = m_nBackgroundGrey;
        // Mixes grey and accent by w: with grey 40, accent 200 and w 128 a channel becomes (128 *
        // 40 + 128 * 200) / 256 = 120. At 0 it is plain grey, at 256 plain accent.
        const CPixel8 mix{uint8_t(((256 - w) * g + w * accent.b) / 256), uint8_t(((256 - w) * g + w * accent.g) / 256),
                          uint8_t(((256 - w) * g + w * accent.r) / 256), 255};
        for (int y = fill.y; y < fill.GetBottom() + 1; ++y)
            std::fill_n(m_canvas.GetRow(unsigned(y)) + fill.x, fill.width, mix);
    }
    // An image larger than the item in either direction is left out, not clipped.
    auto fits = [&r](const CQuorinImage8& image) {
        return image.GetBuffer() && int(image.m_nWidth) <= r.width && int(image.m_nHeight) <= r.height;
    };
    const bool hasIcon = fits(item.icon), hasCaption = fits(item.captionBmp);
    const int iw = int(item.icon.m_nWidth), ih = int(item.icon.m_nHeight);
    const int cw = int(item.captionBmp.m_nWidth), ch = int(item.captionBmp.m_nHeight);
    bool drawIcon = hasIcon;
    wxPoint iconAt(r.x + (r.width - iw) / 2, r.y + (r.height - ih) / 2);
    wxPoint captionAt(r.x + (r.width - cw) / 2, r.y + (r.height - ch) / 2);
    if (hasIcon && hasCaption) {
        // The automatic layout tries side by side first, then stacked. For an item 120 wide with a
        // 24 wide icon and a 60 wide caption, 94 is below 120, so the icon starts 13 pixels in and
        // the caption 47.
        const bool sideBySide = m_nLayout != kLayoutStacked && cw + iw + kPieceGap < r.width;
        const bool stacked = m_nLayout != kLayoutSideBySide && ih + ch + kPieceGap < r.height;
        if (sideBySide) {
            const int left = r.x + (r.width - iw - kPieceGap - cw) / 2;
            iconAt.x = left;
            captionAt.x = left + iw + kPieceGap;
        } else if (stacked) {
            const int top = r.y + (r.height - ih - kPieceGap - ch) / 2;
            iconAt.y = top;
            captionAt.y = top + ih + kPieceGap;
        } else {
            // With no room for both, the caption wins.
            drawIcon = false;
        }
    }
    if (drawIcon)
        CBasicImageResource::BlendImage(&m_canvas, &item.icon, iconAt.x, iconAt.y, true, wxRect(),
                                        item.enabled ? 220 + w / 10 : kDisabledIcon);
    if (hasCaption) {
        const uint8_t g = Luminance8(g_App.m_Skin.GetColor(item.enabled ? 0 : 3));
        CBasicImageResource::BlendText(&m_canvas, &item.captionBmp, captionAt.x, captionAt.y, CPixel8{g, g, g, 255},
                                       r);
    }
}

int CPanelSprite::ItemAt(wxPoint p) const
{
    wxMutexLocker lock(m_mutex);
    // Searched backwards because later items are drawn on top. Hidden items are skipped, but
    // disabled ones are still found.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        const _PANEL_ITEM_& item = *m_items[size_t(i)];
        if (item.visible && item.rect.Contains(p))
            return i;
    }
    return kNoItem;
}

void CPanelSprite::OnMouseMove(wxPoint p, wxMouseEvent&)
{
    if (!PointIn(p)) {
        ReleaseMouseCapture();
        m_nHover = m_nPressed = -1;
        if (m_pTopWnd)
            m_pTopWnd->HideTip();
        m_bRedrawAll = true;
        return;
    }
    const int hover = ItemAt(p);
    if (hover != m_nHover) {
        m_nHover = hover;
        if (m_pTopWnd)
            m_pTopWnd->HideTip();
    }
    if (hover != kNoItem) {
        // Capture is held while over an item, so that leaving the panel is noticed and the hover
        // cleared above.
        SetMouseCapture();
    } else {
        if (m_pTopWnd)
            m_pTopWnd->HideTip();
        // Leaving for empty space cancels the press, whereas sliding onto another item keeps it,
        // so returning to the first item still allows a click.
        m_nPressed = -1;
        ReleaseMouseCapture();
    }
}

void CPanelSprite::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    // Brings the hover index up to date with the press position first.
    OnMouseMove(p, event);
    if (!IsItem(m_nHover))
        return;
    m_nPressed = m_nLastPressed = m_nHover;
    const PanelItemPtr item = m_items[size_t(m_nHover)];
    PostToParent(SMES_PANEL_PRESS, item->id, reinterpret_cast<long long>(item.get()), this);
    m_bRedrawAll = true;
}

void CPanelSprite::OnLButtonUp(wxPoint p, wxMouseEvent&)
{
    // A click needs the release on the pressed item and a parent that takes input.
    if (m_nHover == m_nPressed && IsItem(m_nHover) && m_pParent && (m_pParent->m_nClassID & SPRITE_INPUT)) {
        const _PANEL_ITEM_& item = *m_items[size_t(m_nHover)];
        if (item.enabled && item.visible) {
            // Packs the position inside the item, y above the low 16 bits: x 5, y 3 gives 3 *
            // 65536 + 5 = 196613.
            PostToParent(SMES_PANEL_CLICK, item.id, (int64_t(p.y - item.rect.y) << 16) + (p.x - item.rect.x), this);
            if (m_pTopWnd)
                m_pTopWnd->AddClickWave();
            ReleaseMouseCapture();
        }
    }
    m_nHover = m_nPressed = -1;
    m_bRedrawAll = true;
}

void CPanelSprite::OnLossMouseCapture()
{
    if (m_nPressed != -1) {
        m_nPressed = m_nHover;
        // The same message as a press, but with 0 in place of the item's address.
        if (IsItem(m_nPressed))
            PostToParent(SMES_PANEL_PRESS, m_items[size_t(m_nPressed)]->id, 0, this);
        m_nHover = m_nPressed = -1;
        m_bRedrawAll = true;
    }
}

void CPanelSprite::OnLButtonDbClk(wxPoint, wxMouseEvent&)
{
    // Uses the remembered index because releasing the button has already reset m_nPressed.
    if (IsItem(m_nLastPressed))
        PostToParent(SMES_PANEL_DBLCLICK, m_items[size_t(m_nLastPressed)]->id, 0, this);
}

bool CPanelSprite::OnSetCursor(wxPoint p)
{
    // Disabled and passive items fall through to the base class's cursor.
    const int index = ItemAt(p);
    if (IsItem(index) && m_items[size_t(index)]->enabled && m_items[size_t(index)]->kind != kPassive && m_pTopWnd
        && m_pTopWnd->GetHost()) {
        m_pTopWnd->GetHost()->SetStockCursor(wxCURSOR_HAND);
        return true;
    }
    return CMessageSprite::OnSetCursor(p);
}
