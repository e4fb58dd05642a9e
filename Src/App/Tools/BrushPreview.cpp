/*
 * Keeps a ready-scaled white picture of the brush and stamps it on the canvas around the pointer.
 * Update builds the picture and remembers its zoom; Render compares that zoom with the view's and
 * calls Update itself when they differ.
 */
#include "BrushPreview.h"

#include <algorithm>
#include <cmath>

#include "FastResample.h"
#include "PaintBrush.h"

namespace {
constexpr double kSameZoom = 1e-5;
} // namespace

void CBrushPreview::Update(const CPaintBrush& brush, double zoom, wxMutex* lock)
{
    const CChannel8& mask = brush.m_Mask;
    CQuorinImage8 white;
    if (!mask.GetBuffer() || !white.Create(mask.m_nWidth, mask.m_nHeight))
        return;
    for (unsigned y = 0; y < mask.m_nHeight; ++y) {
        const uint8_t* m = mask.GetRow(y);
        CPixel8* row = white.GetRow(y);
        for (unsigned x = 0; x < mask.m_nWidth; ++x)
            row[x] = CPixel8{255, 255, 255, m[x]};
    }
    // A failure up to here returns with the old picture and zoom untouched.
    CQuorinImage8 image;
    if (std::fabs(zoom - 1.0) <= kSameZoom) {
        image.Swap(white);
    } else {
        // Both sides come from the mask's width, so the mask is taken as square: width 40 at zoom
        // 0.5 gives 20 x 20.
        const int side = std::max(1, int(zoom * mask.m_nWidth));
        if (!FastSubSampleResize(&white, &image, side, side, 2, wxRect()))
            return;
    }
    if (lock)
        lock->Lock();
    // Only the swap needs the lock, so rendering does not wait for the scaling.
    m_image.Swap(image);
    m_dZoom = zoom;
    if (lock)
        lock->Unlock();
}

void CBrushPreview::Render(const CPaintBrush& brush, CQuorinImage8* canvas, double zoom, wxPoint pointer, int shift)
{
    if (std::fabs(zoom - m_dZoom) > kSameZoom)
        Update(brush, zoom, nullptr);
    if (!m_image.GetBuffer() || pointer.x <= 0)
        return;
    const int pw = int(m_image.m_nWidth), ph = int(m_image.m_nHeight);
    const int left = pointer.x - pw / 2, top = pointer.y - ph / 2;
    const int W = int(canvas->m_nWidth), H = int(canvas->m_nHeight);
    for (int y = std::max(top, 0); y < std::min(top + ph, H); ++y) {
        const CPixel8* src = m_image.GetRow(unsigned(y - top));
        CPixel8* dst = canvas->GetRow(unsigned(y));
        // The pixel is replaced, not blended: alpha 255 with shift 64 gives 63.
        for (int x = std::max(left, 0); x < std::min(left + pw, W); ++x)
            dst[x] = CPixel8{255, 255, 255, uint8_t(src[x - left].a * shift / 256)};
    }
}

void CBrushPreview::Free(wxMutex& lock)
{
    wxMutexLocker locker(lock);
    m_image.Free();
    // No real zoom equals -1, so the next Render rebuilds the picture.
    m_dZoom = -1.0;
}
