/*
 * Converts points between view and source pixels and changes the zoom. Zoom, SetRatio and
 * FindBestFit each store m_dRatio first and then call CaculateRect, which derives m_rcVisible from
 * the new ratio and the client area. CaculateRect locks m_mutex again while they hold it, so that
 * mutex must be recursive.
 */
#include "ZoomableView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "QuorinApplication.h"
#include "SMenu.h"
#include "SScrollBar.h"

namespace {
// One axis of the visible part: from the wanted origin, the client's worth of
// source pixels, pulled back inside a source of `source` pixels.
void FitAxis(int origin, int client, double ratio, int source, int& start, int& length)
{
    // With a source of 1000, a client of 400 and ratio 2, origin 900 gives length 200, which
    // overruns, so start becomes 800. At ratio 0.25 the length would be 1600, so the whole source
    // shows from 0.
    start = std::max(origin, 0);
    length = int(client / ratio);
    if (source < start + length) {
        start = length > source ? 0 : source - length;
        length = source - start;
    }
}

// Same order as kMenuRatios: the index gives both the label and the ratio.
constexpr const wchar_t* kMenuTexts[CZoomableView::kMenuRatioCount] = {L"800%", L"400%", L"200%", L"100%", L"67%",
                                                                      L"50%",  L"33%",  L"25%",  L"10%"};

int ToSource(int p, int pictureStart, int visibleStart, double ratio)
{
    // Rounds to the nearest source pixel: at ratio 4, offsets 0 and 1 give pixel 0 and offsets 2
    // to 5 give pixel 1.
    return visibleStart + int((p - pictureStart) / ratio + 0.5);
}
} // namespace

void CZoomableView::CaculateRect(wxPoint origin)
{
    if (!HasBitmap())
        return;
    wxMutexLocker lock(m_mutex);
    if (m_dRatio <= 0)
        return;
    FitAxis(origin.x, m_rcClient.width, m_dRatio, m_nSrcWidth, m_rcVisible.x, m_rcVisible.width);
    FitAxis(origin.y, m_rcClient.height, m_dRatio, m_nSrcHeight, m_rcVisible.y, m_rcVisible.height);
}

wxPoint CZoomableView::ClientToSrc(wxPoint p, bool clamp) const
{
    wxMutexLocker lock(m_mutex);
    if (clamp && !m_rcPicture.Contains(p))
        return wxPoint(0, 0);
    wxPoint s(ToSource(p.x, m_rcPicture.x, m_rcVisible.x, m_dRatio),
              ToSource(p.y, m_rcPicture.y, m_rcVisible.y, m_dRatio));
    if (clamp) {
        // The rounding can land one past the end: at ratio 4, offset 399 of a 100 pixel part gives
        // 100, which is brought back to 99.
        s.x = std::clamp(s.x, 0, std::max(m_rcVisible.x + m_rcVisible.width - 1, 0));
        s.y = std::clamp(s.y, 0, std::max(m_rcVisible.y + m_rcVisible.height - 1, 0));
    }
    return s;
}

wxPoint CZoomableView::SrcToClient(wxPoint s) const
{
    wxMutexLocker lock(m_mutex);
    return wxPoint(int((s.x - m_rcVisible.x) * m_dRatio + 0.5) + m_rcPicture.x,
                   int((s.y - m_rcVisible.y) * m_dRatio + 0.5) + m_rcPicture.y);
}

bool CZoomableView::Zoom(bool in, wxPoint p)
{
    if (!in && !ZoomCheck())
        return false;
    wxMutexLocker lock(m_mutex);
    // The neighbouring step, passing over an entry that is the current ratio
    // in all but rounding (the menu's 0.666667 beside the table's
    // 0.66666666666), which would otherwise stop the zoom for good.
    double next = m_dRatio;
    // The ratio need not be a table entry: from a best fit of 0.42, in goes to 0.5 and out to
    // 0.333333333. At either end of the table next stays as it was and the call returns false.
    if (in) {
        const double* it =
            std::upper_bound(std::begin(kRatioSet), std::end(kRatioSet), m_dRatio + kRatioEpsilon);
        if (it != std::end(kRatioSet))
            next = *it;
    } else {
        const double* it =
            std::lower_bound(std::begin(kRatioSet), std::end(kRatioSet), m_dRatio - kRatioEpsilon);
        if (it != std::begin(kRatioSet))
            next = *(it - 1);
    }
    if (std::fabs(next - m_dRatio) <= kRatioEpsilon)
        return false;
    m_dRatio = next;
    // Half a client area, in source pixels at the new ratio, lies on each side of p: with a client
    // 800 wide, ratio 2 and p.x 500, the origin is 300.
    CaculateRect(wxPoint(p.x - int(m_rcClient.width / (2 * next)), p.y - int(m_rcClient.height / (2 * next))));
    return true;
}

bool CZoomableView::FindBestFit()
{
    if (!HasBitmap())
        return false;
    wxMutexLocker lock(m_mutex);
    const int W = m_rcClient.width - 10, H = m_rcClient.height - 10;
    // No room, or nothing to fit: no ratio would do.
    if (W <= 0 || H <= 0 || m_nSrcWidth <= 0 || m_nSrcHeight <= 0)
        return false;
    // True when the width is the tighter limit. For W 800, H 600 and a 1600 x 900 source, 960000 >
    // 720000, so the ratio is 800 / 1600 = 0.5. The 64-bit products cannot overflow.
    const bool heightBound = uint64_t(H) * uint64_t(m_nSrcWidth) > uint64_t(W) * uint64_t(m_nSrcHeight);
    const double ratio = heightBound ? double(W) / m_nSrcWidth : double(H) / m_nSrcHeight;
    m_dRatio = std::min(ratio, 1.0);
    CaculateRect(wxPoint(0, 0));
    return true;
}

bool CZoomableView::SetRatio(double r)
{
    wxMutexLocker lock(m_mutex);
    if (r <= 0 || std::fabs(r - m_dRatio) <= kRatioEpsilon)
        return false;
    // The source point at the picture's centre stays where it is.
    const int cx = m_rcPicture.width / 2, cy = m_rcPicture.height / 2;
    // From ratio 1 to 2 with a picture 800 wide and the visible part at 100, the origin becomes
    // 100 + 400 - 200 = 300, and source pixel 500 stays at the centre.
    const wxPoint origin(m_rcVisible.x + int(cx / m_dRatio) - int(cx / r),
                         m_rcVisible.y + int(cy / m_dRatio) - int(cy / r));
    m_dRatio = r;
    CaculateRect(origin);
    return true;
}

void CZoomableView::OnMouseWheel(wxPoint p, short delta)
{
    if (delta == 0 || m_bPanning || !m_rcClient.Contains(p))
        return;
    // Only the sign of delta counts. Beside the picture ClientToSrc gives (0, 0), so the zoom
    // heads for the source's top left corner.
    Zoom(delta > 0, ClientToSrc(p, true));
    OnSetCursor(p);
}

void CZoomableView::OnTrackZoom(wxPoint p, double magnification)
{
    if (std::fabs(magnification) <= 1e-6 || !m_rcClient.Contains(p))
        return;
    Zoom(magnification > 0, ClientToSrc(p, true));
    OnSetCursor(p);
}

void CZoomableView::FillRatioMenu(CSMenu& menu)
{
    menu.Free(false);
    menu.AddMenuItemI(L"F", kMenuBestFit, g_App.m_StringTab.Str("bestfit"), nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
    for (int i = 0; i < kMenuRatioCount; ++i)
        menu.AddMenuItemI(nullptr, unsigned(2 + i), kMenuTexts[i], nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.m_pOwner = this;
}

bool CZoomableView::RatioMenuCommand(unsigned id)
{
    // True means that the id belongs to the menu, even when the ratio did not change. Id 5, for
    // example, is index 3, or 100%.
    if (id == kMenuBestFit)
        FindBestFit();
    else if (id >= 2 && id < 2 + kMenuRatioCount)
        SetRatio(kMenuRatios[id - 2]);
    else
        return false;
    return true;
}

void CZoomableView::SyncScrollBars(CSScrollBar& horizontal, CSScrollBar& vertical)
{
    wxRect visible;
    int sw, sh;
    {
        // The values are copied so that the mutex is free again before the bars are called.
        wxMutexLocker lock(m_mutex);
        visible = m_rcVisible;
        sw = m_nSrcWidth;
        sh = m_nSrcHeight;
    }
    const bool across = visible.width < sw;
    if (across)
        horizontal.UpdateScrollBar(visible.x, 0, sw, visible.width);
    horizontal.ShowSprite(across);
    const bool down = visible.height < sh;
    if (down)
        vertical.UpdateScrollBar(visible.y, 0, sh, visible.height);
    vertical.ShowSprite(down);
}
