/*
 * Runs a viewer laid over the album that shows one photo of a list at a time. The GUI methods
 * choose and decode the photo, set its fit and move m_nState; RenderBaseLayer, on the render
 * thread, reads that state to draw a popup frame, a cross-fade step or the plain picture. The list
 * has to be filled and SetCurItem called before PopupAnimation, which needs a picture to grow.
 * DrawBitmap leaves the place it drew to in m_rcPicture, from which mouse moves work out the zone
 * that later presses and the cursor act on.
 */
#include "SAlbumPreview.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include <wx/defs.h>

#include "BasicImageResource.h"
#include "FastResample.h"
#include "ImageCodec.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"

namespace {
// Rows of the left arrow: the colour of each of its 32 x 32 pixels.
std::vector<std::string> ArrowRows()
{
    std::vector<std::string> rows(32, std::string(32, ' '));
    for (int y = 6; y <= 22; ++y) {
        std::string& row = rows[size_t(y)];
        // The left edge runs along two diagonals that meet at the tip, x = 2 in row 14; rows 10 to
        // 18 form the shaft, which reaches to x = 22.
        const int e = 2 + std::abs(y - 14);
        const int end = (y >= 10 && y <= 18) ? 22 : 10;
        row[size_t(e)] = '.';
        for (int x = e + 1; x < end; ++x)
            row[size_t(x)] = 'X';
        row[size_t(end)] = '.';
        if (y == 9 || y == 19)
            for (int x = 10; x <= 22; ++x)
                row[size_t(x)] = '.';
    }
    return rows;
}

struct ArrowXpm {
    explicit ArrowXpm(bool right)
    {
        // The last two header numbers are the hot spot. Mirroring a 32 pixel row moves the tip
        // from x = 2 to 31 - 2 = 29.
        lines = {right ? "32 32 3 1 29 14" : "32 32 3 1 2 14", "  c None", ". c #000000", "X c #FFFFFF"};
        for (std::string row : ArrowRows()) {
            if (right)
                std::reverse(row.begin(), row.end());
            lines.push_back(row);
        }
        // The pointers are taken only once lines is complete, because a later push_back could move
        // the strings and leave them dangling.
        for (const std::string& l : lines)
            pointers.push_back(l.c_str());
    }
    std::vector<std::string> lines;
    std::vector<const char*> pointers;
};

// Truncating toward zero after adding a half, as the pan offsets are taken.
int HalfUp(double v) { return int(v + 0.5); }
} // namespace

CSAlbumPreview::CSAlbumPreview() = default;

const char* const* CSAlbumPreview::ArrowCursorXpm(bool right)
{
    // Both arrows are built on the first call and live until the program ends, so the returned
    // array stays valid for the caller.
    static const ArrowXpm left(false), rightArrow(true);
    return (right ? rightArrow : left).pointers.data();
}

// In a 100 x 100 rectangle at the origin, a 200 x 100 picture first gets 98 x 98 at (1, 1). The
// width limits it to a height of 49; half of the spare 49 is cut to 24 a side, which gives 98 x 50
// at (1, 25). The products are 64 bit so that large sizes can't overflow.
wxRect CSAlbumPreview::BestFitRect(wxRect r, int pw, int ph)
{
    r.Inflate(-1, -1);
    if (pw <= 0 || ph <= 0)
        return r;
    const int w = r.width, h = r.height;
    if (w > pw && h > ph)
        r.Inflate(-(w - pw) / 2, -(h - ph) / 2);
    else if (int64_t(h) * pw > int64_t(w) * ph)
        r.Inflate(0, -(h - int(int64_t(w) * ph / pw)) / 2);
    else
        r.Inflate(-(w - int(int64_t(h) * pw / ph)) / 2, 0);
    return r;
}

// Blends the four edges, not the size, with weights that add up to 256, so frame 0 is exactly from
// and frame 8 exactly to. At t = 4 the ease is 32, and a left edge going from 100 to 0 stands at
// (224 x 100) >> 8 = 87.
wxRect CSAlbumPreview::PopupFrameRect(int t, wxRect from, wxRect to, int* alpha)
{
    const double s = t / double(kPopupFrames - 1);
    const int64_t h = int64_t(s * s * s * 256);
    const int64_t k = 256 - h;
    const auto mix = [&](int64_t a, int64_t b) { return int((k * a + h * b) >> 8); };
    const int x = mix(from.x, to.x), y = mix(from.y, to.y);
    const int right = mix(int64_t(from.x) + from.width, int64_t(to.x) + to.width);
    const int bottom = mix(int64_t(from.y) + from.height, int64_t(to.y) + to.height);
    if (alpha)
        *alpha = int(std::clamp<int64_t>(h, 0, 255));
    return wxRect(x, y, right - x, bottom - y);
}

void CSAlbumPreview::BlendFadeStep(CQuorinImage8* canvas, const CQuorinImage8& oldCanvas,
                                   const CQuorinImage8& newCanvas, int step)
{
    // Only the area common to all three images is blended, so canvases of different sizes can't be
    // read or written past their ends.
    const unsigned w = std::min({canvas->m_nWidth, oldCanvas.m_nWidth, newCanvas.m_nWidth});
    const unsigned h = std::min({canvas->m_nHeight, oldCanvas.m_nHeight, newCanvas.m_nHeight});
    const int a = 4 - step, b = step;
    for (unsigned y = 0; y < h; ++y) {
        CPixel8* d = canvas->GetRow(y);
        const CPixel8* o = oldCanvas.GetRow(y);
        const CPixel8* n = newCanvas.GetRow(y);
        for (unsigned x = 0; x < w; ++x) {
            // With step 1, an old value of 200 and a new one of 100 give (200 x 3 + 100) / 4 =
            // 175.
            d[x].b = uint8_t((o[x].b * a + n[x].b * b) / 4);
            d[x].g = uint8_t((o[x].g * a + n[x].g * b) / 4);
            d[x].r = uint8_t((o[x].r * a + n[x].r * b) / 4);
        }
    }
}

int CSAlbumPreview::ZoneAt(wxPoint p, wxRect view, wxRect drawn, size_t count, bool whole)
{
    if (!view.Contains(p))
        return kZoneOutside;
    if (count >= 2) {
        // The side strips take at least a fifth of the view and widen up to the picture's edge. In
        // a view 1000 wide, a picture 500 wide gives strips of 250, and one 900 wide gives strips
        // of 200. They win over the zoomed and whole zones.
        const int e = std::max(view.width / 5, (view.width - drawn.width) / 2);
        if (p.x - view.x < e)
            return kZoneLeft;
        if (p.x > view.x + view.width - e)
            return kZoneRight;
    }
    return whole ? kZoneWhole : kZoneZoomed;
}

void CSAlbumPreview::AddItem(const wchar_t* path)
{
    PREVIEW_ITEM item;
    sscpy(item.szPath, kPathChars, path);
    m_items.push_back(item);
}

void CSAlbumPreview::SetCurItem(const wchar_t* path)
{
    const wxString want(path ? path : L"");
    // Without a match the index keeps its earlier value, and that entry is loaded if the list
    // still reaches it.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (want.IsSameAs(wxString(m_items[i].szPath), false)) {
            m_nCurIndex = int(i);
            break;
        }
    }
    if (m_nCurIndex < 0 || size_t(m_nCurIndex) >= m_items.size())
        return;
    CRenderWindow* window = GetTopWnd();
    if (window)
        window->BeginWaitCursor(wxRect());
    LoadPreview();
    if (window)
        window->EndWaitCursor();
}

bool CSAlbumPreview::LoadPreview()
{
    if (m_nCurIndex < 0 || size_t(m_nCurIndex) >= m_items.size())
        return false;
    // Decoded aside, so the render thread keeps drawing meanwhile; a failed
    // load keeps the picture shown and the caller steps back.
    CQuorinImage8 loaded;
    if (!CImageCodec::LoadImagePreview(m_items[size_t(m_nCurIndex)].szPath, &loaded))
        return false;
    wxMutexLocker lock(m_mutex);
    // The old picture passes into loaded and is freed after the lock is released, since locals are
    // destroyed in reverse order. The fit is not renewed here: ChangePhoto and PopupAnimation call
    // FindBestFit themselves.
    m_picture.Swap(loaded);
    m_nSrcWidth = int(m_picture.m_nWidth);
    m_nSrcHeight = int(m_picture.m_nHeight);
    return true;
}

wxRect CSAlbumPreview::CaculateBestFitRect(wxRect r)
{
    wxMutexLocker lock(m_mutex);
    return m_picture.GetBuffer() ? BestFitRect(r, int(m_picture.m_nWidth), int(m_picture.m_nHeight))
                                 : BestFitRect(r, 0, 0);
}

void CSAlbumPreview::PopupAnimation(wxRect from, wxRect to, wxRect area)
{
    CRenderWindow* window = GetTopWnd();
    if (window)
        window->HideMenuBar();
    ShowSprite(true);
    m_nState = kPopup;
    MoveSprite(area.x, area.y, area.width, area.height);
    {
        wxMutexLocker lock(m_mutex);
        // While this rectangle is empty, RenderBaseLayer draws only the dark backdrop.
        m_rcPopup = wxRect();
        m_nPopupAlpha = 0;
    }
    for (int t = 0; t < kPopupFrames; ++t) {
        int alpha = 0;
        const wxRect r = PopupFrameRect(t, from, to, &alpha);
        {
            wxMutexLocker lock(m_mutex);
            m_rcPopup = r;
            m_nPopupAlpha = alpha;
        }
        SetRedrawFlag();
        std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMs));
        // The GUI thread is held here, so it puts the frames the render
        // thread delivered on the screen itself; else none would show.
        if (IRenderWindowHost* host = window ? window->GetHost() : nullptr)
            host->PaintDeliveredPicture();
    }
    {
        wxMutexLocker lock(m_mutex);
        m_rcVisible = wxRect(0, 0, m_nSrcWidth, m_nSrcHeight);
    }
    FindBestFit();
    m_bPanning = false;
    m_nFadeStep = 0;
    // The state becomes idle only after the fit is made, because from then on the render thread
    // draws through DrawBitmap, which uses that fit.
    m_nState = kIdle;
    SetRedrawFlag();
    SetMouseCapture();
    if (window)
        window->Focus(this, false);
}

void CSAlbumPreview::ChangePhoto(bool next)
{
    const int count = int(m_items.size());
    if (count == 0)
        return;
    const int old = m_nCurIndex;
    // Steps round the ends: of five photos, next from index 4 gives 0 and back from 0 gives 4. A
    // single photo leads to itself and is not loaded again.
    const int index = next ? (old + 1 >= count ? 0 : old + 1) : (old - 1 < 0 ? count - 1 : old - 1);
    if (index == old)
        return;
    m_nCurIndex = index;
    {
        wxMutexLocker lock(m_mutex);
        // The canvas is copied before the load, so that the fade starts from what is on the
        // screen. If the copy fails, the new photo appears without a fade.
        if (!m_oldCanvas.DuplicateFrom(&m_canvas))
            m_oldCanvas.Free();
    }
    if (!LoadPreview()) {
        m_nCurIndex = old;
        return;
    }
    // RenderBaseLayer draws nothing of its own in this state, so a half-prepared fit does not
    // reach the canvas.
    m_nState = kPreparing;
    FindBestFit();
    {
        wxMutexLocker lock(m_mutex);
        // Copying the old canvas gives the new one its size; DrawBitmap then paints over all of
        // it. It also sets m_rcPicture, which therefore describes the new photo while the fade
        // still runs.
        if (m_newCanvas.DuplicateFrom(&m_oldCanvas))
            DrawBitmap(&m_newCanvas);
        else
            m_newCanvas.Free();
        if (m_oldCanvas.GetBuffer() && m_newCanvas.GetBuffer()) {
            m_nFadeStep = 0;
            m_nState = kFading;
        } else {
            m_nState = kIdle;
        }
    }
    SetRedrawFlag();
}

void CSAlbumPreview::HideMe()
{
    CRenderWindow* window = GetTopWnd();
    if (window) {
        window->ShowMenuBar();
        wxRect drawn;
        {
            wxMutexLocker lock(m_mutex);
            // Copied under the lock, as DrawBitmap rewrites it when the picture is drawn. The fade
            // effect wants it in top window coordinates and is added while the preview still
            // shows.
            drawn = m_rcPicture;
        }
        if (drawn.width > 0 && drawn.height > 0)
            window->AddFadeEffect(ClientToTop(drawn), nullptr);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMs));
    ShowSprite(false);
    ReleaseMouseCapture();
}

void CSAlbumPreview::MoveSprite(int x, int y, int w, int h)
{
    CZoomableView::MoveSprite(x, y, w, h);
    wxMutexLocker lock(m_mutex);
    // Kept with its origin at zero: drawing centres the picture in it and ZoneAt tests pointer
    // positions against it.
    m_rcClient = wxRect(0, 0, w, h);
}

bool CSAlbumPreview::HasBitmap() { return m_picture.GetBuffer() != nullptr; }

bool CSAlbumPreview::WholePictureVisible() const
{
    wxMutexLocker lock(m_mutex);
    return m_rcVisible == wxRect(0, 0, m_nSrcWidth, m_nSrcHeight);
}

bool CSAlbumPreview::ZoomCheck()
{
    wxMutexLocker lock(m_mutex);
    return m_rcVisible.width < m_nSrcWidth || m_rcVisible.height < m_nSrcHeight;
}

void CSAlbumPreview::CaculateRect(wxPoint origin)
{
    CZoomableView::CaculateRect(origin);
    SetRedrawFlag();
}

bool CSAlbumPreview::Zoom(bool in, wxPoint sourcePoint)
{
    if (CZoomableView::Zoom(in, sourcePoint))
        SetRedrawFlag();
    return true;
}

bool CSAlbumPreview::RenderBaseLayer(unsigned now)
{
    CZoomableView::RenderBaseLayer(now);
    if (!m_canvas.GetBuffer())
        return false;
    int state = m_nState;
    // The last blend still holds a quarter of the old photo, so one full redraw follows to show
    // the new one alone.
    if (state == kFadeDone) {
        m_bRedrawAll = true;
        m_nState = state = kIdle;
    } else if (state == kFading) {
        // Each pass that gets here advances the fade by one step, so its pace follows the render
        // calls and not the clock.
        m_bRedrawAll = true;
    }
    if (!m_bRedrawAll)
        return false;
    switch (state) {
    case kIdle:
        DrawBitmap(&m_canvas);
        break;
    case kFading:
        BlockBlending();
        break;
    case kPopup: {
        std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, CPixel8{0, 0, 0, 160});
        if (m_rcPopup.width > 0 && m_rcPopup.height > 0 && m_picture.GetBuffer()) {
            CQuorinImage8 frame;
            // The opacity runs from (0 + 230) / 3 = 76 in the first frame to (510 + 230) / 3 = 246
            // in the last; the idle drawing that follows uses the full 256.
            if (FastSubSampleResize(&m_picture, &frame, m_rcPopup.width, m_rcPopup.height, 1, wxRect()))
                CBasicImageResource::BlendImage(&m_canvas, &frame, m_rcPopup.x, m_rcPopup.y, true, wxRect(),
                                                (2 * m_nPopupAlpha + 230) / 3);
        }
        break;
    }
    default:
        return false;
    }
    UpdateRectangle(wxRect(), true);
    return true;
}

void CSAlbumPreview::DrawBitmap(CQuorinImage8* target)
{
    const wxRect visible = m_rcVisible;
    if (!m_picture.GetBuffer() || visible.width <= 0 || visible.height <= 0 || !target->GetBuffer())
        return;
    int dw = visible.width, dh = visible.height;
    // At a ratio of 1 the size is taken unchanged. Otherwise it is rounded, and kept to at least
    // one pixel so that a very thin picture doesn't vanish.
    if (std::fabs(m_dRatio - 1.0) > 1e-10) {
        dw = std::max(int(visible.width * m_dRatio + 0.5), 1);
        dh = std::max(int(visible.height * m_dRatio + 0.5), 1);
    }
    CQuorinImage8 shown;
    // A failed resize returns before the target or m_rcPicture is touched, so both still describe
    // the earlier drawing.
    if (!FastSubSampleResize(&m_picture, &shown, dw, dh, m_dRatio < 1.0 ? 2 : 1, visible))
        return;
    m_rcPicture = wxRect(m_rcClient.x + (m_rcClient.width - dw) / 2, m_rcClient.y + (m_rcClient.height - dh) / 2,
                         dw, dh);
    // Filling the whole target wipes what the last picture left around the new one.
    std::fill_n(target->GetBuffer(), target->m_nTotalPixel, CPixel8{0, 0, 0, 192});
    // Opaque over the darkened page.
    CBasicImageResource::BlendImage(target, &shown, m_rcPicture.x, m_rcPicture.y, true, wxRect(), 256);
    CBasicImageResource::Rectangle(target, m_rcPicture, CPixel8{230, 230, 230, 255}, 128);
}

void CSAlbumPreview::BlockBlending()
{
    // Without both canvases there is nothing to blend, so the photo is drawn at once and the fade
    // ends.
    if (!m_oldCanvas.GetBuffer() || !m_newCanvas.GetBuffer()) {
        m_nState = kIdle;
        DrawBitmap(&m_canvas);
        return;
    }
    BlendFadeStep(&m_canvas, m_oldCanvas, m_newCanvas, m_nFadeStep);
    // The test sees the step just drawn, so there are four blends, 0 to 3, with the new photo at
    // 0, 1/4, 1/2 and 3/4.
    if (m_nFadeStep++ >= 3) {
        m_oldCanvas.Free();
        m_newCanvas.Free();
        m_nFadeStep = 0;
        m_nState = kFadeDone;
    }
}

void CSAlbumPreview::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (m_bPanning) {
        wxPoint origin;
        {
            wxMutexLocker lock(m_mutex);
            // Keeps the source point that was pressed under the pointer. With the anchor at x =
            // 500, a ratio of 0.5 and the pointer 100 pixels into the picture, the visible part
            // starts at 500 - 200 = 300.
            origin = wxPoint(m_ptPanAnchor.x - HalfUp((p.x - m_rcPicture.x) / m_dRatio),
                             m_ptPanAnchor.y - HalfUp((p.y - m_rcPicture.y) / m_dRatio));
        }
        CaculateRect(origin);
        return;
    }
    if (m_nState != kIdle)
        return;
    wxRect view, drawn;
    {
        wxMutexLocker lock(m_mutex);
        view = m_rcClient;
        drawn = m_rcPicture;
    }
    // The lock is released before this call because WholePictureVisible takes the mutex itself.
    m_nZone = ZoneAt(p, view, drawn, m_items.size(), WholePictureVisible());
    CZoomableView::OnMouseMove(p, event);
}

void CSAlbumPreview::OnLButtonDown(wxPoint p, wxMouseEvent&)
{
    // The zone comes from the last mouse move, not from p, so presses do nothing until a first
    // move has set it.
    if (!HasBitmap() || m_nZone == kZoneNone)
        return;
    if (m_nZone == kZoneOutside) {
        HideMe();
        return;
    }
    // Checked again because the zoom may have changed since that move; with the whole picture
    // showing there is nothing to pan, and it counts as a plain press.
    if (m_nZone == kZoneZoomed && !WholePictureVisible()) {
        SetMouseCapture();
        m_bPanning = true;
        m_ptPanAnchor = ClientToSrc(p, true);
        return;
    }
    m_bPressed = true;
    m_ptPress = p;
    SetMouseCapture();
}

void CSAlbumPreview::OnLButtonUp(wxPoint p, wxMouseEvent&)
{
    if (m_bPressed) {
        const int dx = p.x - m_ptPress.x;
        // Only the horizontal distance counts. A move of 5 to 80 pixels is neither click nor swipe
        // and does nothing.
        if (std::abs(dx) <= kClickSlop) {
            if (m_nZone == kZoneWhole)
                HideMe();
            else if (m_nZone == kZoneRight)
                ChangePhoto(true);
            else if (m_nZone == kZoneLeft)
                ChangePhoto(false);
        } else if (std::abs(dx) >= kSwipeDistance) {
            // Dragging to the left, say from x = 300 to 200, brings the next photo.
            ChangePhoto(dx < 0);
        }
    }
    // Ends a pan as well as a press, since both flags are cleared there.
    OnLossMouseCapture();
}

void CSAlbumPreview::OnRButtonDown(wxPoint, wxMouseEvent&) { HideMe(); }

void CSAlbumPreview::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        HideMe();
        break;
    case WXK_LEFT:
        ChangePhoto(false);
        break;
    case WXK_RIGHT:
        ChangePhoto(true);
        break;
    default:
        break;
    }
}

void CSAlbumPreview::OnHorizontalWheel(wxPoint, short delta)
{
    // Each event steps one photo, however large its delta.
    if (delta != 0)
        ChangePhoto(delta > 0);
}

void CSAlbumPreview::OnLossMouseCapture()
{
    m_bPanning = false;
    m_bPressed = false;
    ReleaseMouseCapture();
}

bool CSAlbumPreview::OnSetCursor(wxPoint p)
{
    CRenderWindow* window = GetTopWnd();
    IRenderWindowHost* host = window ? window->GetHost() : nullptr;
    if (!host)
        return false;
    switch (m_nZone) {
    case kZoneLeft:
    case kZoneRight: {
        wxCursor& cursor = m_nZone == kZoneLeft ? m_leftCursor : m_rightCursor;
        // Each arrow cursor is made when first needed and then kept for later calls.
        if (!cursor.IsOk())
            cursor = window->LoadCursor(ArrowCursorXpm(m_nZone == kZoneRight));
        host->SetCustomCursor(cursor);
        return true;
    }
    case kZoneZoomed:
        host->SetCustomCursor(g_App.m_Resource.GetGrabCursor());
        return true;
    default:
        return CZoomableView::OnSetCursor(p);
    }
}
