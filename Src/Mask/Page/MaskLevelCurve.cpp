/*
 * Supplies the curve box with a starting line and a small picture of a result's alpha, then maps
 * the full result through the box's curve. Apply takes the picture before it changes the alpha, so
 * the histogram shows the levels going into the curve.
 */
#include "MaskLevelCurve.h"

#include "CurveBox.h"
#include "HelpPool.h"
#include "ImageSize.h"
#include "QuorinImage16.h"

void CMaskLevelCurve::SetIdentity(CCurveBox& box)
{
    // Old points go first, so a repeated call resets the curve to its two ends.
    box.m_points.clear();
    for (int v : {0, 65535}) {
        CCurveBox::_CTRL_POINT_ point;
        point.x = point.y = v;
        point.kind = CCurveBox::kPointEnd;
        point.tangent = 1.0;
        box.m_points.push_back(point);
    }
    box.UpdateCurve(false);
}

wxSize CMaskLevelCurve::ThumbnailSize(unsigned width, unsigned height)
{
    if (!width || !height)
        return wxSize(0, 0);
    // The 64-bit product can't overflow. A 4000 x 2000 image gets half of kThumbSide as its
    // height; a very thin one can round to 0, and Apply then skips the thumbnail.
    if (width > height)
        return wxSize(kThumbSide, int(uint64_t(height) * kThumbSide / width));
    return wxSize(int(uint64_t(width) * kThumbSide / height), kThumbSide);
}

void CMaskLevelCurve::Apply(CCurveBox& box, CQuorinImage16& thumb, CQuorinImage16* result)
{
    if (!result || !result->GetBuffer())
        return;
    const wxSize size = ThumbnailSize(result->m_nWidth, result->m_nHeight);
    CImageSize resizer;
    CQuorinImage16 grey;
    if (size.x > 0 && size.y > 0 && resizer.FastBilinearResize(result, &grey, size.x, size.y)) {
        for (uint32_t i = 0; i < grey.m_nTotalPixel; ++i) {
            CPixel16& p = grey.GetBuffer()[i];
            // Alpha is copied into the colour channels, so the histogram of this grey picture is
            // that of the alpha.
            p.b = p.g = p.r = p.a;
        }
        {
            wxMutexLocker lock(box.m_mutex);
            // The picture and the pointer to it change under one lock, which ends before the box
            // is told to recount.
            thumb.Swap(grey);
            box.m_pSourceImage = &thumb;
        }
        box.UpdateHistogram();
        box.SetRedrawFlag();
    }
    const uint16_t* curve = box.GetCurve();
    const unsigned W = result->m_nWidth;
    CHelpPool::RunRowBands(int(result->m_nHeight), size_t(W), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* row = result->GetRow(unsigned(y));
            // The 16-bit alpha is the index, so the table needs 65536 entries. The change is made
            // in place: a second call on the same image would apply the curve twice.
            for (unsigned x = 0; x < W; ++x)
                row[x].a = curve[row[x].a];
        }
        return true;
    });
}
