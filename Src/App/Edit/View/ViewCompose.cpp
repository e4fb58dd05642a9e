/*
 * Builds the edit view's picture at display size: a checkerboard is filled in, then layers are
 * blended onto it one at a time, and the finished view can be reduced to a fading thumbnail.
 * MergeLayer first turns the geometry into one table of layer columns and one of layer rows, so
 * its pixel loop only looks positions up. Merging changes the display image in place, so the order
 * of the calls is the stacking order, with the checkerboard first.
 */
#include "ViewCompose.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BlendMode.h"
#include "FastResample.h"
#include "OVLayer.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

// Ratios this close to 1 count as 1:1, so that rounding errors in a computed ratio do not switch
// the sampling.
constexpr double kOneToOne = 1e-10;

// A display column's or row's pair of layer positions; first < 0 when it
// shows nothing of the layer.
struct Pair {
    int first;
    int second;
};

// The pair for each display position: document position = d x visible /
// display + origin, layer position its integer part (one less below 0).
// `firstRowRule` lets the position just before the layer's start show its
// first row.
std::vector<Pair> MakeTable(int display, int visible, int origin, int layerStart, int layerSize, bool firstRowRule)
{
    std::vector<Pair> table(static_cast<size_t>(display));
    for (int d = 0; d < display; ++d) {
        // In doubles, so that a layer placed far out cannot overflow; a
        // position of -1 or below steps down to -2 and shows nothing.
        const double c = double(d) * visible / display + double(origin) - double(layerStart);
        // With 100 visible pixels on a display of 200, origin 50 and a layer starting at 60,
        // position 30 gives 15 + 50 - 60 = 5 and the pair {5, 6}, while position 10 gives -5 and
        // shows nothing.
        if (c <= -1.0 || c >= layerSize) {
            table[size_t(d)] = {-1, -1};
            continue;
        }
        // A plain cast would turn -0.5 into 0, so positions between -1 and 0 are singled out here.
        // The layer's last position is paired with itself, which keeps the second index inside the
        // layer.
        const int c0 = c < 0 ? -1 : int(c);
        if (c0 == -1)
            table[size_t(d)] = firstRowRule ? Pair{0, 0} : Pair{-1, -1};
        else
            table[size_t(d)] = {c0, c0 + 1 < layerSize ? c0 + 1 : c0};
    }
    return table;
}

void Blend(CPixel16& shown, const CPixel16& top, int weight, int mode)
{
    if (weight == 0)
        return;
    CPixel16 blended = shown;
    BlendPixel(&shown, &top, &blended, mode);
    // The weight runs from 0 (shown unchanged) to 255 (fully blended): from 1000 towards 2000 at
    // weight 128 gives 1000 + 501 = 1501.
    shown.b = uint16_t(shown.b + (int(blended.b) - int(shown.b)) * weight / 255);
    shown.g = uint16_t(shown.g + (int(blended.g) - int(shown.g)) * weight / 255);
    shown.r = uint16_t(shown.r + (int(blended.r) - int(shown.r)) * weight / 255);
    shown.a = 0xFFFF;
}

} // namespace

wxSize CViewCompose::DisplaySize(wxSize visible, double ratio)
{
    if (std::fabs(ratio - 1.0) >= kOneToOne) {
        visible.x = int(visible.x * ratio + 0.5);
        visible.y = int(visible.y * ratio + 0.5);
    }
    // Three pixels at ratio 0.1 round to 0; the minimum of 1 keeps an image that can be created.
    return wxSize(std::max(visible.x, 1), std::max(visible.y, 1));
}

void CViewCompose::FillChecker(CQuorinImage16* image)
{
    for (unsigned y = 0; y < image->m_nHeight; ++y) {
        CPixel16* row = image->GetRow(y);
        for (unsigned x = 0; x < image->m_nWidth; ++x) {
            const uint16_t v = ((x / kCell + y / kCell) % 2 == 0) ? kLight : kDark;
            row[x] = {v, v, v, 0xFFFF};
        }
    }
}

void CViewCompose::MergeLayer(CQuorinImage16* display, const COVLayer& layer, const wxRect& visible, double ratio)
{
    const int dw = int(display->m_nWidth);
    const int dh = int(display->m_nHeight);
    const CQuorinImage16& bmp = layer.m_Bmp;
    if (dw > kMaxDisplay || dh > kMaxDisplay || !bmp.GetBuffer() || !display->GetBuffer())
        return;
    const std::vector<Pair> columns =
        MakeTable(dw, visible.width, visible.x, layer.m_x, int(bmp.m_nWidth), false);
    const std::vector<Pair> rows = MakeTable(dh, visible.height, visible.y, layer.m_y, int(bmp.m_nHeight), true);
    const int opacity = layer.m_nOpacity;
    const int mode = layer.m_nBlendMode;
    const bool nearest = ratio >= 1.0 - kOneToOne;
    for (int y = 0; y < dh; ++y) {
        const Pair r = rows[size_t(y)];
        if (r.first < 0)
            continue;
        const CPixel16* row0 = bmp.GetRow(unsigned(r.first));
        const CPixel16* row1 = bmp.GetRow(unsigned(r.second));
        CPixel16* out = display->GetRow(unsigned(y));
        for (int x = 0; x < dw; ++x) {
            const Pair c = columns[size_t(x)];
            if (c.first < 0)
                continue;
            if (nearest) {
                const CPixel16& p = row0[c.first];
                // Alpha is cut to 8 bits here, so opacity 255 with alpha 0x8000 gives weight 128.
                // The averaged branch divides the full 16-bit alpha by 65535 instead and gets 127
                // for the same values.
                Blend(out[x], p, opacity * (p.a >> 8) / 255, mode);
                continue;
            }
            const CPixel16 &p00 = row0[c.first], &p01 = row0[c.second], &p10 = row1[c.first],
                           &p11 = row1[c.second];
            const CPixel16 mean = {uint16_t((p00.b + p01.b + p10.b + p11.b) / 4),
                                   uint16_t((p00.g + p01.g + p10.g + p11.g) / 4),
                                   uint16_t((p00.r + p01.r + p10.r + p11.r) / 4),
                                   uint16_t((p00.a + p01.a + p10.a + p11.a) / 4)};
            Blend(out[x], mean, opacity * mean.a / 65535, mode);
        }
    }
}

bool CViewCompose::MakeThumbnail(const CQuorinImage8& view, CQuorinImage8* thumb)
{
    const int longer = int(std::max(view.m_nWidth, view.m_nHeight));
    if (!view.GetBuffer() || longer == 0)
        return false;
    // Exact, so that the longer side is never one short.
    const int w = int(int64_t(view.m_nWidth) * kThumbSide / longer);
    // A view of 800 x 600 becomes 200 x 150. One of 1000 x 4 would get a height of 0 and is
    // refused.
    const int h = int(int64_t(view.m_nHeight) * kThumbSide / longer);
    if (w <= 0 || h <= 0)
        return false;
    CQuorinImage8 small;
    if (!FastSubSampleResize(&view, &small, w, h, 2, wxRect()))
        return false;
    for (int i = 0; i < h; ++i) {
        // At height 150 the rows down to 75 reach 256 or more and are held at 255; row 76 gets 252
        // and the last row 3.
        const uint8_t alpha = uint8_t(std::min(255, 512 * (h - i) / h));
        CPixel8* row = small.GetRow(unsigned(i));
        for (int x = 0; x < w; ++x)
            row[x].a = alpha;
    }
    thumb->Swap(small);
    return true;
}
