/*
 * Draws a borrowed picture from a zoom ratio and a visible source rectangle, and turns tool bar,
 * menu, mouse and key input into changes of those two. Input ends in CaculateRect, which requests
 * a redraw; RenderBaseLayer then clears the canvas, draws the name and the ratio bubble, and
 * resamples the visible part. Drawing records where the picture, navigator and bubble landed, and
 * the input handlers test the pointer against a locked copy of these. The bubble and the name are
 * cached images, so code that changes the ratio, the name or the size must also invalidate them.
 */
#include "SPicView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "BasicImageResource.h"
#include "FastResample.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"

namespace {
// The button codes in the header rest on this id: 1 << 16 is 65536, so 65537 is item 1. A
// different id would leave the cases in ProcessMessage unmatched.
constexpr unsigned kToolbarId = 1;
constexpr int kToolbarHeight = 30;
constexpr int kToolbarZ = 2;
constexpr unsigned kMenuId = 100;
constexpr int kMenuZ = 201;
constexpr int kBandHeight = 35;
constexpr int kBubbleHeight = 24;
constexpr int kNameFontSize = 14;
// The view's area for the picture: below the band, 4 pixels from the sides.
wxRect ClientArea(int w, int h) { return wxRect(4, 35, w - 8, h - 39); }
// Least client area that shows a navigator.
constexpr int kNavigatorRoom = 300;
constexpr unsigned kArrowStep = 50;
// The tool bar's items: icon cell, tip key, gap before.
struct TOOL {
    int cell;
    const char* tip;
    bool gap;
};
constexpr TOOL kTools[] = {{0, "zoomin", false}, {1, "zoomout", false}, {3, "realsize", true}, {4, "bestfit", false}};
} // namespace

bool CSPicView::OnCreate()
{
    if (!CZoomableView::OnCreate())
        return false;
    for (const TOOL& t : kTools)
        m_toolbar.AddItem(t.cell, nullptr, g_App.m_StringTab.Str(t.tip), false, t.gap);
    if (!m_toolbar.Create(this, nullptr, kToolbarId, wxRect(0, 0, 100, 100), kToolbarZ, L"picviewtool.png"))
        return false;
    m_children.push_back(&m_toolbar);
    if (!m_menu.Create(nullptr, m_pTopWnd, kMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    wxMutexLocker lock(m_mutex);
    m_rcClient = ClientArea(m_rect.width, m_rect.height);
    return true;
}

void CSPicView::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    m_toolbar.MoveSprite(4, 4, m_toolbar.GetTotalSize(kToolbarHeight), kToolbarHeight);
    wxPoint origin;
    {
        wxMutexLocker lock(m_mutex);
        m_rcClient = ClientArea(w, h);
        origin = m_rcVisible.GetPosition();
        // The cached name was cut for the old width. Without this a name shortened in a narrow
        // view would stay short after widening.
        m_nameImage.Free();
    }
    CaculateRect(origin);
    m_bRedrawAll = true;
}

void CSPicView::SetBitmap(CQuorinImage8* image, const wchar_t* name, bool bestFit)
{
    {
        wxMutexLocker lock(m_mutex);
        const bool shown = image && image->GetBuffer();
        m_pImage8 = shown ? image : nullptr;
        if (shown) {
            // At most one of the two pointers is set, since the drawing code picks the 8-bit
            // picture whenever there is one.
            m_pImage16 = nullptr;
            TakeSourceSize(image->m_nWidth, image->m_nHeight, bestFit);
        }
    }
    SetName(name);
}

void CSPicView::SetBitmap(CQuorinImage16* image, const wchar_t* name, bool bestFit)
{
    {
        wxMutexLocker lock(m_mutex);
        const bool shown = image && image->GetBuffer();
        m_pImage16 = shown ? image : nullptr;
        if (shown) {
            // Needed for the 16-bit picture to appear at all: a leftover 8-bit pointer would win
            // in DrawBitmap and DrawNav.
            m_pImage8 = nullptr;
            TakeSourceSize(image->m_nWidth, image->m_nHeight, bestFit);
        }
    }
    SetName(name);
}

void CSPicView::TakeSourceSize(unsigned w, unsigned h, bool bestFit)
{
    m_nSrcWidth = int(w);
    m_nSrcHeight = int(h);
    if (bestFit) {
        FindBestFit();
    } else {
        // The visible part must lie inside the new picture.
        m_dRatio = 1.0;
        CaculateRect(m_rcVisible.GetPosition());
    }
}

void CSPicView::SetName(const wchar_t* name)
{
    {
        wxMutexLocker lock(m_mutex);
        sscpy(m_szName, kNameCapacity, name ? name : L"");
        // DrawName makes the image again from the new text.
        m_nameImage.Free();
    }
    m_bRatioTextDirty = true;
    m_bRedrawAll = true;
}

bool CSPicView::HasBitmap()
{
    wxMutexLocker lock(m_mutex);
    return (m_pImage8 && m_pImage8->GetBuffer()) || (m_pImage16 && m_pImage16->GetBuffer());
}

// Does not call NotifyStatusChanged, unlike Zoom and SetRatio. A parent that copies the status on
// that message would otherwise set off another message with each copy.
void CSPicView::CopyStatusFromOtherView(CSPicView* other)
{
    if (!other || other == this || other->m_dRatio <= 0)
        return;
    wxPoint origin;
    {
        wxMutexLocker lock(other->m_mutex);
        origin = other->m_rcVisible.GetPosition();
        wxMutexLocker own(m_mutex);
        m_dRatio = other->m_dRatio;
    }
    CaculateRect(origin);
    m_bRatioTextDirty = true;
}

// Panning, resizing and real size all pass through here, so the redraw request sits in one place.
void CSPicView::CaculateRect(wxPoint origin)
{
    CZoomableView::CaculateRect(origin);
    m_bRedrawAll = true;
}

void CSPicView::NotifyStatusChanged()
{
    // Ratios below the smallest preset are not reported to the parent.
    if (m_dRatio >= kRatioSet[0])
        PostStatus(kStatusChanged, 0);
}

void CSPicView::PostStatus(unsigned what, long long point) { PostToParent(SMES_PICTURE_VIEW, what, point, this); }

bool CSPicView::Zoom(bool in, wxPoint sourcePoint)
{
    // The parent hears of a zoom only after the base class has accepted it.
    if (m_bLockedAtRealSize || !CZoomableView::Zoom(in, sourcePoint))
        return false;
    NotifyStatusChanged();
    m_bRatioTextDirty = true;
    return true;
}

bool CSPicView::SetRatio(double r)
{
    // Compared with a tolerance, so a computed ratio that is 1.0 but for rounding still passes the
    // lock.
    if (m_bLockedAtRealSize && std::fabs(r - 1.0) > kRatioEpsilon)
        return false;
    if (!CZoomableView::SetRatio(r))
        return false;
    NotifyStatusChanged();
    m_bRatioTextDirty = true;
    return true;
}

bool CSPicView::FindBestFit()
{
    if (!CZoomableView::FindBestFit())
        return false;
    NotifyStatusChanged();
    m_bRatioTextDirty = true;
    return true;
}

bool CSPicView::IsWholeVisible() const
{
    wxMutexLocker lock(m_mutex);
    return m_rcVisible == wxRect(0, 0, m_nSrcWidth, m_nSrcHeight);
}

wxRect CSPicView::GetFocusRectangle()
{
    if (!HasBitmap())
        return wxRect();
    wxMutexLocker lock(m_mutex);
    return ClientToTop(m_rcPicture);
}

wxPoint CSPicView::PictureCentre() const
{
    wxMutexLocker lock(m_mutex);
    // The source point under this centre is what button and keyboard zoom pass to Zoom.
    return wxPoint((2 * m_rcPicture.x + m_rcPicture.width) / 2, (2 * m_rcPicture.y + m_rcPicture.height) / 2);
}

bool CSPicView::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_BUTTON) {
        switch (mes->wparam) {
        case kZoomInButton:
        case kZoomOutButton:
            Zoom(mes->wparam == kZoomInButton, ClientToSrc(PictureCentre(), true));
            break;
        case kRealSizeButton:
            {
                wxMutexLocker lock(m_mutex);
                m_dRatio = 1.0;
            }
            NotifyStatusChanged();
            m_bRatioTextDirty = true;
            // Real size asks for the top left corner of the source and does not keep the current
            // centre.
            CaculateRect(wxPoint(0, 0));
            break;
        case kBestFitButton:
            FindBestFit();
            break;
        default:
            break;
        }
    } else if (mes->code == SMES_MENU_COMMAND) {
        RatioMenuCommand(unsigned(mes->wparam));
    }
    // Messages handled above are still passed on to the base class.
    return CZoomableView::ProcessMessage(mes);
}

void CSPicView::PrepareZoomMenu() { FillRatioMenu(m_menu); }

bool CSPicView::RenderBaseLayer(unsigned)
{
    if (!m_canvas.GetBuffer())
        return false;
    bool drawn = false;
    // Reading and clearing in one step means that a ratio changed while the bubble is being built
    // sets the flag again and is picked up by the next render.
    if (m_bRatioTextDirty.exchange(false)) {
        BuildRatioBubble();
        m_bRedrawAll = true;
    }
    if (m_bRedrawAll) {
        std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, g_App.m_Skin.GetColor(5));
        // The fill above has wiped the picture too, so it must be drawn again along with the band.
        m_bPictureDirty = true;
        DrawName();
        if (HasBitmap() && m_ratioBubble.GetBuffer()) {
            const int bw = int(m_ratioBubble.m_nWidth), bh = int(m_ratioBubble.m_nHeight);
            // Right-aligned with a 4 pixel margin: a 50 pixel bubble on a 400 pixel canvas starts
            // at 346, and its height of 24 puts it at y = 6.
            m_rcBubble = wxRect(int(m_canvas.m_nWidth) - bw - 4, (36 - bh) / 2, bw, bh);
            CBasicImageResource::BlendImage(&m_canvas, &m_ratioBubble, m_rcBubble.x, m_rcBubble.y, false, wxRect(),
                                            256);
        }
        UpdateRectangle(wxRect(), true);
        drawn = true;
    }
    if (m_bPictureDirty.exchange(false))
        DrawBitmap();
    return drawn;
}

void CSPicView::BuildRatioBubble()
{
    // Without a picture, or when a step below fails, the bubble is left without a buffer, which
    // RenderBaseLayer takes as nothing to draw.
    if (!HasBitmap()) {
        m_ratioBubble.Free();
        return;
    }
    CQuorinImage8 text;
    // Adding a half rounds to the nearest percent: 0.666 becomes 67.
    const int percent = int(m_dRatio * 100 + 0.5);
    if (!g_App.m_ImageResource.StringToBitmap(wxString::Format("%d%%", percent).wc_str(), &text)) {
        m_ratioBubble.Free();
        return;
    }
    const int tw = int(text.m_nWidth), th = int(text.m_nHeight);
    // The text gets 10 pixels on each side, so a 30 pixel text makes a 50 pixel bubble.
    if (!m_ratioBubble.Create(unsigned(tw + 20), kBubbleHeight)
        || !CBasicImageResource::ExpandImage(&m_ratioBubble, &g_App.m_ImageResource.GetRoundFrameImage(), 0, 0)) {
        m_ratioBubble.Free();
        return;
    }
    CBasicImageResource::BlendText(&m_ratioBubble, &text, 10, (kBubbleHeight - th) / 2, g_App.m_Skin.GetColor(0),
                                   wxRect());
}

void CSPicView::DrawName()
{
    if (!m_szName[0] || !HasBitmap())
        return;
    const int toolbar = m_toolbar.m_rect.width;
    // A 500 pixel canvas with a 120 pixel tool bar leaves 310 pixels; when nothing is left the
    // name is not drawn.
    const int room = int(m_canvas.m_nWidth) - toolbar - 70;
    if (room <= 0)
        return;
    // Text is rendered only when the cache is empty or too wide, so a full redraw normally reuses
    // it. SetName and MoveSprite empty the cache.
    if (!m_nameImage.GetBuffer() || int(m_nameImage.m_nWidth) > room) {
        if (!g_App.m_ImageResource.StringToBitmap(m_szName, &m_nameImage, nullptr, kNameFontSize, room)) {
            m_nameImage.Free();
            return;
        }
    }
    const int nw = int(m_nameImage.m_nWidth), nh = int(m_nameImage.m_nHeight);
    CBasicImageResource::BlendText(&m_canvas, &m_nameImage, toolbar + (room - nw) / 2 + 8, (kBandHeight - nh) / 2,
                                   g_App.m_Skin.GetColor(1), wxRect());
}

void CSPicView::DrawBitmap()
{
    if (!HasBitmap())
        return;
    const int w = m_pImage8 ? int(m_pImage8->m_nWidth) : int(m_pImage16->m_nWidth);
    const int h = m_pImage8 ? int(m_pImage8->m_nHeight) : int(m_pImage16->m_nHeight);
    // The picture is only referenced, so its owner may have given it another size since SetBitmap.
    // The new size is taken over, the visible part recomputed and a refresh posted; drawing now
    // would use a rectangle made for the old size.
    if (w != m_nSrcWidth || h != m_nSrcHeight) {
        m_nSrcWidth = w;
        m_nSrcHeight = h;
        CaculateRect(m_rcVisible.GetPosition());
        PostMessage(SMES_REFRESH, 0, 0, this);
        return;
    }
    // One copy serves both the target size and the source crop, so the two agree.
    const wxRect visible = m_rcVisible;
    if (visible.width < 1 || visible.height < 1)
        return;
    int dw = visible.width, dh = visible.height;
    // At real size the source maps pixel for pixel. Otherwise the size is rounded and kept at 1 or
    // more: 401 pixels at 0.25 give 100.
    if (std::fabs(m_dRatio - 1.0) > kRatioEpsilon) {
        dw = std::max(int(visible.width * m_dRatio + 0.5), 1);
        dh = std::max(int(visible.height * m_dRatio + 0.5), 1);
    }
    const int samples = m_dRatio >= 1.0 ? 1 : 2;
    CQuorinImage8 shown;
    const bool resampled = m_pImage8 ? FastSubSampleResize(m_pImage8, &shown, dw, dh, samples, visible)
                                     : FastSubSampleResize16(m_pImage16, &shown, dw, dh, samples, visible, 1);
    if (!resampled)
        return;
    // A picture smaller than the client area is centred: 400 pixels in 600 leave 100 on each side.
    // If rounding makes it larger, the margin stays 0 instead of going negative.
    m_rcPicture = wxRect(m_rcClient.x + std::max(m_rcClient.width - dw, 0) / 2,
                         m_rcClient.y + std::max(m_rcClient.height - dh, 0) / 2, dw, dh);
    CBasicImageResource::BlendImage(&m_canvas, &shown, m_rcPicture.x, m_rcPicture.y, false, wxRect(), 256);
    // The navigator appears when less than half of the source area shows. For 1000 x 1000 a
    // visible part of 700 x 700 brings it up and 710 x 710 does not, in which case the rectangle
    // is emptied so that no click lands on it.
    if (int64_t(visible.width) * visible.height < int64_t(m_nSrcWidth) * m_nSrcHeight / 2)
        DrawNav();
    else
        m_rcNavigator = wxRect();
}

void CSPicView::DrawNav()
{
    if (m_rcClient.width < kNavigatorRoom || m_rcClient.height < kNavigatorRoom)
        return;
    const unsigned sw = unsigned(m_nSrcWidth), sh = unsigned(m_nSrcHeight);
    // The longer side becomes 150 and the other keeps the proportion: 3000 x 2000 gives 150 x 100.
    const int nw = sw > sh ? kNavigatorSide : int(sw * kNavigatorSide / sh);
    const int nh = sw > sh ? int(sh * kNavigatorSide / sw) : kNavigatorSide;
    const int nx = m_rcClient.x + m_rcClient.width - 1 - nw;
    const int ny = m_rcClient.y + 1;
    m_rcNavigator = wxRect(nx, ny, nw, nh);
    const wxRect& v = m_rcVisible;
    // The visible part scaled to the navigator: source columns 1000 to 2000 of 3000 become offsets
    // 50 to 100 of 150. The unsigned arithmetic relies on a visible origin that is not negative.
    const int fx = nx + int(unsigned(nw) * unsigned(v.x) / sw);
    const int fr = nx + int(unsigned(nw) * unsigned(v.x + v.width) / sw);
    const int fy = ny + int(unsigned(nh) * unsigned(v.y) / sh);
    const int fb = ny + int(unsigned(nh) * unsigned(v.y + v.height) / sh);
    CQuorinImage8 thumb;
    // The ring takes one pixel on each side, so at least 3 are needed to leave a thumbnail.
    if (nw < 3 || nh < 3)
        return;
    const bool resampled = m_pImage8 ? FastSubSampleResize(m_pImage8, &thumb, nw - 2, nh - 2, 2, wxRect())
                                     : FastSubSampleResize16(m_pImage16, &thumb, nw - 2, nh - 2, 2, wxRect(), 1);
    if (!resampled)
        return;
    // Shade what lies under the navigator: a light ring, the visible part
    // lighter than the rest.
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    for (int y = std::max(ny, 0); y < std::min(ny + nh, H); ++y) {
        CPixel8* row = m_canvas.GetRow(unsigned(y));
        for (int x = std::max(nx, 0); x < std::min(nx + nw, W); ++x) {
            const bool ring = x == nx || y == ny || x == nx + nw - 1 || y == ny + nh - 1;
            const bool inside = x >= fx && x < fr && y >= fy && y < fb;
            // A channel of 100 becomes 204 on the ring, 177 in the visible part and 50 elsewhere.
            // The ring's maximum, (255 + 512) / 3, is 255 and still fits a byte.
            CPixel8& p = row[x];
            for (uint8_t* c : {&p.b, &p.g, &p.r})
                *c = uint8_t(ring ? (*c + 512) / 3 : inside ? (*c + 255) / 2 : *c / 2);
        }
    }
    // Blended at 128 where the picture itself uses 256, so the shading just painted shows through
    // the thumbnail.
    CBasicImageResource::BlendImage(&m_canvas, &thumb, nx + 1, ny + 1, false, wxRect(), 128);
    // Marks the middle of the visible part with one black pixel, if it lies on the canvas.
    const int cx = fx + (fr - fx) / 2, cy = fy + (fb - fy) / 2;
    if (cx >= 0 && cy >= 0 && cx < W && cy < H)
        m_canvas.GetRow(unsigned(cy))[cx] = CPixel8{0, 0, 0, 255};
}

void CSPicView::NavigatorClick(wxPoint q)
{
    const wxRect nav = GetDrawn().navigator;
    // The point is relative to the navigator's corner. An empty navigator is refused before the
    // division by its size.
    if (q.x < 0 || q.y < 0 || q.x > nav.width || q.y > nav.height || nav.width <= 0 || nav.height <= 0)
        return;
    const unsigned nw = unsigned(nav.width), nh = unsigned(nav.height);
    // Scales to source pixels, rounding to the nearest: x 75 of 150 on a 3000 pixel source gives
    // 1500.
    const wxPoint s(int((unsigned(q.x) * unsigned(m_nSrcWidth) + nw / 2) / nw),
                    int((unsigned(q.y) * unsigned(m_nSrcHeight) + nh / 2) / nh));
    // Steps back by half of what the client area can show, so the clicked point becomes the
    // centre. With 600 client pixels at ratio 2 that is 150, so 1500 leads to origin 1350.
    const wxPoint origin(s.x - int(m_rcClient.width / m_dRatio + 0.5) / 2,
                         s.y - int(m_rcClient.height / m_dRatio + 0.5) / 2);
    NotifyStatusChanged();
    CaculateRect(origin);
    // A press on the navigator is not recorded as a press on the picture, so the release would not
    // report the end of this move.
    if (m_bLockedAtRealSize)
        PostStatus(kStatusPanEnded, 0);
}

CSPicView::DRAWN CSPicView::GetDrawn() const
{
    wxMutexLocker lock(m_mutex);
    return DRAWN{m_rcPicture, m_rcNavigator, m_rcBubble};
}

void CSPicView::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    // Cleared first, so that a press on the navigator or the bubble cannot be taken for a picture
    // click at release.
    m_bPressOnPicture = false;
    const DRAWN drawn = GetDrawn();
    if (HasBitmap() && drawn.picture.Contains(p) && !m_bPanning) {
        // The navigator lies on top of the picture and must be tested before it.
        if (drawn.navigator.Contains(p)) {
            NavigatorClick(p - drawn.navigator.GetPosition());
            return;
        }
        m_ptPress = p;
        m_bPressOnPicture = true;
        // A wholly visible picture has nothing to pan, but the press still counts towards a click.
        if (!IsWholeVisible()) {
            SetMouseCapture();
            m_bPanning = true;
            m_ptPanAnchor = ClientToSrc(p, true);
        }
        return;
    }
    if (HasBitmap() && drawn.bubble.Contains(p)) {
        // Downward from the bubble's bottom-right corner, opening to the left.
        PrepareZoomMenu();
        if (m_pTopWnd)
            m_pTopWnd->PopupMenu(&m_menu, ClientToTop(wxPoint(drawn.bubble.GetRight() + 1, drawn.bubble.GetBottom() + 1)),
                                 true, false, this);
        return;
    }
    CZoomableView::OnLButtonDown(p, event);
}

void CSPicView::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (m_bPanning) {
        wxPoint origin;
        {
            wxMutexLocker lock(m_mutex);
            // Places the origin so that the anchor stays under the pointer. With anchor 500, ratio
            // 2 and the pointer 100 pixels into the picture, the origin is 450; at 120 pixels it
            // is 440. Since the anchor is fixed at the press, rounding does not build up over many
            // moves.
            origin = wxPoint(m_ptPanAnchor.x - int((p.x - m_rcPicture.x) / m_dRatio + 0.5),
                             m_ptPanAnchor.y - int((p.y - m_rcPicture.y) / m_dRatio + 0.5));
        }
        NotifyStatusChanged();
        CaculateRect(origin);
    }
    OnSetCursor(p);
    CZoomableView::OnMouseMove(p, event);
}

void CSPicView::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    // Both axes must stay within the slop for a click; a difference of exactly 4 still counts as
    // one.
    const bool moved = std::abs(m_ptPress.x - p.x) > kClickSlop || std::abs(m_ptPress.y - p.y) > kClickSlop;
    if (m_bPressOnPicture) {
        if (moved && m_bPanning) {
            PostStatus(kStatusPanEnded, 0);
        } else if (!moved && m_bReportClicks) {
            const wxPoint s = ClientToSrc(p, true);
            // Packs y above the low 16 bits and x into them: point (300, 20) becomes 20 * 65536 +
            // 300 = 1311020. The widening comes before the shift, so a large y does not overflow.
            PostStatus(kStatusClick, (int64_t(s.y) << 16) + s.x);
        }
    }
    m_bPressOnPicture = false;
    if (m_bPanning) {
        // Cleared before the capture is released. A release that ends a pan is not passed to the
        // base class.
        m_bPanning = false;
        ReleaseMouseCapture();
    } else {
        CZoomableView::OnLButtonUp(p, event);
    }
}

void CSPicView::OnLossMouseCapture() { m_bPanning = false; }

void CSPicView::OnKeyDown(wxKeyEvent& event)
{
    if (!HasBitmap())
        return;
    int step;
    wxPoint origin;
    {
        wxMutexLocker lock(m_mutex);
        // The step is 50 screen pixels expressed in source pixels: 100 at ratio 0.5, 12 at ratio
        // 4.
        step = int(kArrowStep / m_dRatio);
        origin = m_rcVisible.GetPosition();
    }
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        origin.x -= step;
        break;
    case WXK_RIGHT:
        origin.x += step;
        break;
    case WXK_UP:
        origin.y -= step;
        break;
    case WXK_DOWN:
        origin.y += step;
        break;
    case WXK_NUMPAD_ADD:
    case WXK_NUMPAD_SUBTRACT:
        if (event.ControlDown())
            Zoom(event.GetKeyCode() == WXK_NUMPAD_ADD, ClientToSrc(PictureCentre(), true));
        // Returns before the panning code below, because Zoom reports its own change.
        return;
    default:
        return;
    }
    NotifyStatusChanged();
    CaculateRect(origin);
}

bool CSPicView::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = g_pMainWindow ? g_pMainWindow->GetHost() : nullptr;
    const DRAWN drawn = GetDrawn();
    if (HasBitmap() && drawn.picture.Contains(p)) {
        if (!host)
            return false;
        // The navigator's cross comes first, then the cursor set by the owner. The grabbing hand
        // is shown only when part of the picture is hidden and there is something to drag.
        if (drawn.navigator.Contains(p))
            host->SetStockCursor(wxCURSOR_CROSS);
        else if (m_cursor.IsOk())
            host->SetCustomCursor(m_cursor);
        else if (IsWholeVisible())
            return CZoomableView::OnSetCursor(p);
        else
            host->SetCustomCursor(g_App.m_Resource.GetGrabCursor());
        return true;
    }
    if (HasBitmap() && drawn.bubble.Contains(p) && host) {
        host->SetStockCursor(wxCURSOR_HAND);
        return true;
    }
    return CZoomableView::OnSetCursor(p);
}
