// The list's drawing on the render thread, under the sprite's mutex.
#include <algorithm>
#include <cstring>

#include "BasicImageResource.h"
#include "ListSprite.h"
#include "QuorinApplication.h"

namespace {

// Colours of the skin by role.
constexpr int kTextColour = 0;
constexpr int kDimColour = 2;
constexpr int kBackColour = 5;
constexpr int kAccentColour = 6;
// Strengths: an unselected picture, the rubber band.
constexpr int kThumbStrength = 200;
constexpr int kBandStrength = 64;
constexpr int kFull = 256;
// Space below a thumbnail, its reflection's rows and start strength.
constexpr int kBelowThumb = 20;
constexpr int kReflectionRows = 15;
constexpr int kReflectionStart = 160;
constexpr int kReflectionInset = 3;
// Name sizes, and the room kept beside a name.
constexpr int kNameSize = 13;
constexpr int kLargeNameSize = 14;
constexpr int kNameRoom = 16;
constexpr int kNameRows = 16;
// The tile mode's picture column and where its name starts.
constexpr int kTileThumb = 50;
constexpr int kTileThumbInset = 4;
constexpr int kTileTextX = 58;
constexpr int kTileTextY = 2;
constexpr int kNameBottom = 4;
constexpr int kNameSide = 8;

// The marks of a cut name: two dots this far before the item's right edge.
constexpr int kCutDots[] = {14, 10};

// A rectangle that ends exactly at 0 still counts as inside; the drawing then clips it to nothing.
bool WhollyOutside(const wxRect& r, int w, int h)
{
    return r.x >= w || r.y >= h || r.x + r.width < 0 || r.y + r.height < 0;
}

// The background colour, opaque.
CPixel8 BackColour()
{
    CPixel8 back = g_App.m_Skin.GetColor(kBackColour);
    back.a = 255;
    return back;
}

// Sets every pixel of r (clipped) to the colour.
void FillOpaque(CQuorinImage8& canvas, wxRect r, CPixel8 colour)
{
    // Without an overlap the result has no height, so the loop below does not run and GetRow gets
    // no row outside the canvas.
    r.Intersect(wxRect(0, 0, int(canvas.m_nWidth), int(canvas.m_nHeight)));
    for (int y = r.y; y < r.y + r.height; ++y) {
        CPixel8* row = canvas.GetRow(unsigned(y));
        std::fill(row + r.x, row + r.x + r.width, colour);
    }
}

} // namespace

void CListSprite::OnEraseBackGround()
{
    FillOpaque(m_canvas, wxRect(0, 0, int(m_canvas.m_nWidth), int(m_canvas.m_nHeight)), BackColour());
}

// Expects the mutex to be held, as the item calls below rely on it. Returns whether the canvas
// changed.
bool CListSprite::RenderBaseLayer(unsigned)
{
    if (!m_canvas.GetBuffer())
        return false;
    // Gliding items can cross others, so one moving item makes the whole list redraw. This has to
    // come before the flag is read into `all`.
    if (ProcessAnimation() > 0)
        m_bRedrawAll = true;
    const bool all = m_bRedrawAll;
    if (all) {
        OnEraseBackGround();
        UpdateRectangle(wxRect(), true);
        if (m_nItemWidth == 0 || m_items.empty())
            return true;
        // Erasing wiped out the items too, so each must be drawn again.
        for (CListItem* item : m_items)
            item->m_bDirty = true;
    }
    bool drawn = all;
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Runs for clean items as well and before the dirty test, because a fade step is what
        // marks an item for redrawing.
        UpdateMouseOverAlpha(int(i));
        CListItem* item = m_items[i];
        if (item->m_bDirty) {
            DrawItem(unsigned(i));
            // Cleared even when nothing was drawn, so an item off the canvas is not tried every
            // frame; scrolling sets m_bRedrawAll, which marks it again.
            item->m_bDirty = false;
            drawn = true;
        }
    }
    // Laid over the finished items, and only after a full erase: repeated over unchanged pixels,
    // the translucent fill would grow denser each frame.
    if (all && m_nPressState == kPressBand && m_rcBand.width != 0) {
        CBasicImageResource::FillSolidRect(&m_canvas, m_rcBand, g_App.m_Skin.GetColor(kTextColour), kBandStrength);
        CBasicImageResource::Rectangle(&m_canvas, m_rcBand, g_App.m_Skin.GetColor(kDimColour), 255);
    }
    return drawn;
}

void CListSprite::UpdateMouseOverAlpha(int index)
{
    CListItem* item = m_items[size_t(index)];
    const int before = item->m_nHoverAlpha;
    int alpha = before;
    if (index == m_nHover) {
        if (alpha < kHoverFull) {
            // The fade in runs 0, 64, 78 and on by 14 up to 218, then stops at 220. The entered
            // message goes out once, on the frame that reaches 220.
            alpha = std::max(alpha + kHoverStep, kHoverStart);
            if (alpha >= kHoverFull) {
                alpha = kHoverFull;
                PostMessage(SMES_LIST_HOVER, 1, reinterpret_cast<long long>(item));
            }
        }
    } else if (alpha > 0) {
        // Only an item that reached full strength reports leaving, so the two messages pair up.
        // Halving then gives 110, 55, 27, 13, 6, 3, 1, 0.
        if (alpha == kHoverFull)
            PostMessage(SMES_LIST_HOVER, 0, reinterpret_cast<long long>(item));
        alpha /= 2;
    }
    item->m_nHoverAlpha = uint8_t(alpha);
    // A selected item shows the selection frame whatever its hover strength, so the fade needs no
    // redraw there.
    if (alpha != before && !item->m_bSelected)
        item->m_bDirty = true;
}

bool CListSprite::CheckItemFrameRes()
{
    const int w = m_nItemWidth, h = m_nItemHeight;
    // Checking the hover frame's size is enough, since the selection frame is a copy of it.
    // CaculateItemSize frees the selection frame to force a rebuild here.
    if (m_hoverFrame.GetBuffer() && m_selFrame.GetBuffer() && int(m_hoverFrame.m_nWidth) == w
        && int(m_hoverFrame.m_nHeight) == h)
        return true;
    if (w <= 0 || h <= 0 || !m_hoverFrame.Create(unsigned(w), unsigned(h))
        || !CBasicImageResource::ExpandImage(&m_hoverFrame, &g_App.m_ImageResource.GetRoundFrameImage(), 0, 0)
        || !m_selFrame.DuplicateFrom(&m_hoverFrame)) {
        // Both go together, so a failure leaves no half-made pair and the next call starts over.
        m_hoverFrame.Free();
        m_selFrame.Free();
        return false;
    }
    const CPixel8 accent = g_App.m_Skin.GetColor(kAccentColour);
    CPixel8* p = m_selFrame.GetBuffer();
    // Takes the accent colour but keeps each pixel's alpha, and with it the frame's shape.
    for (unsigned i = 0; i < m_selFrame.m_nTotalPixel; ++i)
        p[i] = CPixel8{accent.b, accent.g, accent.r, p[i].a};
    return true;
}

bool CListSprite::DrawItem(unsigned index)
{
    CListItem* item = m_items[index];
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const wxRect r(item->m_ptCurrent - wxPoint(0, m_nScrollY), item->m_size);
    item->m_bOnScreen = true;
    if (WhollyOutside(r, W, H)) {
        // Items out of view give up their rendered pictures, so these exist only for items drawn
        // near the view; they are made again when the item returns.
        item->m_nameBmp.Free();
        item->m_thumbCache.Free();
        item->m_bOnScreen = false;
        return false;
    }
    const int mode = m_nShowMode;
    if (!item->m_nameBmp.GetBuffer()) {
        bool cut = false;
        if (!g_App.m_ImageResource.StringToBitmap(item->m_szName, &item->m_nameBmp, nullptr,
                                                  mode == kModeLarge ? kLargeNameSize : kNameSize,
                                                  std::max(r.width - m_nNameInset - kNameRoom, 1), &cut))
            return false;
        item->m_bNameCut = cut;
    }
    // The item lies on the list's background, cleared here whole, so that
    // redrawing one item gives the pixels a redraw of the whole list gives.
    const CPixel8 back = BackColour();
    FillOpaque(m_canvas, r, back);
    if (!CheckItemFrameRes())
        return false;
    if (item->m_bSelected)
        CBasicImageResource::BlendImage(&m_canvas, &m_selFrame, r.x, r.y, true, wxRect(), kFull);
    else if (item->m_nHoverAlpha > 0)
        CBasicImageResource::BlendImage(&m_canvas, &m_hoverFrame, r.x, r.y, true, wxRect(), item->m_nHoverAlpha);

    wxRect thumbRect;
    if (mode != kModeRows) {
        // Without a picture thumbRect stays empty and the name is still drawn. Row mode skips
        // both.
        if (const CQuorinImage8* thumb = item->GetThumbnail(ThumbnailSize(), mode != kModeLarge)) {
            const int tw = int(thumb->m_nWidth), th = int(thumb->m_nHeight);
            // In a 110 x 130 item a 100 x 100 thumbnail lands at (5, 130 - 100 - 20 = 10).
            if (mode == kModeTiles)
                thumbRect = wxRect(r.x + (kTileThumb - tw) / 2 + kTileThumbInset, r.y + (r.height - th) / 2, tw, th);
            else
                thumbRect = wxRect(r.x + (r.width - tw) / 2, r.y + r.height - th - kBelowThumb, tw, th);
            if (item->m_bSelected) {
                CBasicImageResource::BlendImage(&m_canvas, thumb, thumbRect.x, thumbRect.y, true, wxRect(), kFull);
            } else {
                // Covers the hover frame first, so the weakened picture mixes with the plain
                // background and not with the frame.
                CBasicImageResource::FillSolidRect(&m_canvas, thumbRect, back, 255);
                CBasicImageResource::BlendImage(&m_canvas, thumb, thumbRect.x, thumbRect.y, true, wxRect(),
                                                kThumbStrength);
            }
            // The reflection reads canvas rows, so it has to follow the thumbnail; the name comes
            // later and lies on top of it.
            if (mode != kModeTiles)
                DrawReflection(r, item->m_bSelected);
        }
        DrawTextPart(int(index), r, thumbRect);
    }
    UpdateRectangle(r, true);
    return true;
}

void CListSprite::DrawReflection(const wxRect& r, bool selected)
{
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const wxPoint corner(r.x + 1, r.y + r.height - 2);
    if (!wxRect(0, 0, W, H).Contains(corner))
        return;
    // The reflection fades toward this pixel near the item's lower left corner, which already
    // carries any frame drawn there. When the corner is off the canvas there is no reflection.
    const CPixel8 c = m_canvas.GetRow(unsigned(corner.y))[corner.x];
    const int e = r.y + r.height - kBelowThumb;
    const int x0 = std::max(r.x + kReflectionInset, 0);
    const int x1 = std::min(r.x + r.width - 1 - kReflectionInset, W - 1);
    const int strength = selected ? 255 : kThumbStrength;
    for (int i = 0; i < kReflectionRows; ++i) {
        // Row e is the first below the thumbnail and serves as the mirror axis: row e - 1 lands on
        // e + 1. As `from` is never below `to`, these two tests keep both rows on the canvas.
        const int from = e - i, to = e + i;
        if (from < 0 || to >= H)
            continue;
        // Weight of the mirrored row out of 256: for a selected item 160 at the axis down to 11 in
        // the last row, for others 125 down to 8.
        const int g = (kReflectionStart - i * kReflectionStart / kReflectionRows) * strength / 255;
        const CPixel8* s = m_canvas.GetRow(unsigned(from));
        CPixel8* d = m_canvas.GetRow(unsigned(to));
        for (int x = x0; x <= x1; ++x) {
            d[x].b = uint8_t((g * s[x].b + (256 - g) * c.b) / 256);
            d[x].g = uint8_t((g * s[x].g + (256 - g) * c.g) / 256);
            d[x].r = uint8_t((g * s[x].r + (256 - g) * c.r) / 256);
            d[x].a = 255;
        }
    }
}

uint8_t CListSprite::NameGrey(int x, int y, bool selected) const
{
    const int s = Luminance8(g_App.m_Skin.GetColor(kTextColour));
    int b = 0;
    if (wxRect(0, 0, int(m_canvas.m_nWidth), int(m_canvas.m_nHeight)).Contains(x, y))
        b = Luminance8(m_canvas.GetRow(unsigned(y))[x]);
    // The weights add up to 256, so the sum cannot overflow a byte. White text over black gives
    // 254 when selected and 199 otherwise. Off the canvas the background counts as black.
    return uint8_t(selected ? (s * 255 + b) / 256 : (s * 200 + 56 * b) / 256);
}

void CListSprite::PaintName(const CQuorinImage8& name, int x, int y, int itemRight, uint8_t grey)
{
    const CPixel8 colour{grey, grey, grey, 255};
    const int rows = std::min(int(name.m_nHeight), kNameRows);
    const int right = itemRight - kNameSide;
    // Matters most for tiles: DrawItem allows a name up to 224 wide in a 240 wide item without
    // inset, but from x 58 only 174 fit before 232. The text then stops at 224, with dots at 226
    // and 230.
    if (x + int(name.m_nWidth) <= right) {
        CBasicImageResource::BlendText(&m_canvas, &name, x, y, colour, wxRect(x, y, right - x, rows));
        return;
    }
    // Too wide: up to 16 pixels before the edge, then two dots for the cut.
    const int cutAt = itemRight - kNameRoom;
    if (cutAt > x)
        CBasicImageResource::BlendText(&m_canvas, &name, x, y, colour, wxRect(x, y, cutAt - x, rows));
    const int last = y + rows - 1;
    // Text is clipped by its blend, but the dots are written straight into the row, so they need
    // their own bounds tests.
    if (last < 0 || last >= int(m_canvas.m_nHeight))
        return;
    for (int before : kCutDots) {
        const int dot = itemRight - before;
        if (dot >= 0 && dot < int(m_canvas.m_nWidth))
            m_canvas.GetRow(unsigned(last))[dot] = colour;
    }
}

void CListSprite::DrawTextPart(int index, wxRect itemRect, wxRect)
{
    const CListItem* item = m_items[size_t(index)];
    const CQuorinImage8& name = item->m_nameBmp;
    if (!name.GetBuffer())
        return;
    // Samples the canvas just inside the item's corner, so the frame must already be drawn.
    const uint8_t grey = NameGrey(itemRect.x + 1, itemRect.y + 1, item->m_bSelected);
    const int right = itemRect.x + itemRect.width;
    if (m_nShowMode == kModeTiles) {
        PaintName(name, itemRect.x + kTileTextX, itemRect.y + kTileTextY, right, grey);
        return;
    }
    const int room = itemRect.width - 2 * kNameSide;
    const int w = int(name.m_nWidth);
    // Centres a short name: 60 pixels in a 110 wide item have 94 of room and start at 8 + 17 = 25.
    // A name that fills the room starts at 8.
    const int x = itemRect.x + kNameSide + (w < room ? (room - w) / 2 : 0);
    const int y = itemRect.y + itemRect.height - kNameBottom - int(name.m_nHeight);
    PaintName(name, x, y, right, grey);
}
