/*
 * Lines up two equally sized photos by block matching and builds the stereo views from the result.
 * SetPhotos takes the pixels over and places the block, Align turns the best match into the shift
 * m_dx, m_dy, and the overlap, copy and view methods derive their rectangles from that shift. Left
 * pixel (x, y) belongs to right pixel (x + m_dx, y + m_dy) throughout. The left and right pointers
 * refer to the two member images and stay null until SetPhotos succeeds.
 */
#include "StereoPair.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "FastResample.h"
#include "HelpPool.h"

namespace {
// Above any real sum of differences, so the first candidate of a row always replaces it.
constexpr uint64_t kNoCost = std::numeric_limits<uint64_t>::max();
}

bool CStereoPair::SetPhotos(CQuorinImage8& first, CQuorinImage8& second)
{
    // Every check comes before the first change, so a refused pair leaves the arguments and the
    // current pair as they were.
    if (!first.GetBuffer() || !second.GetBuffer() || first.m_nWidth != second.m_nWidth ||
        first.m_nHeight != second.m_nHeight)
        return false;
    const int w = int(first.m_nWidth), h = int(first.m_nHeight);
    const int longer = std::max(w, h);
    // For 6000 x 4000 photos the half-size is 30, which gives a 60 x 60 block with its corner at
    // (2970, 1970).
    const int half = longer < 800 ? 4 : longer / 200;
    if (w < 2 * half || h < 2 * half)
        return false;
    // The members are emptied before the swap, otherwise the caller would get the previous pair
    // back.
    m_first.Free();
    m_second.Free();
    m_first.Swap(first);
    m_second.Swap(second);
    m_pLeft = &m_first;
    m_pRight = &m_second;
    m_nHalf = half;
    m_rcBlock = wxRect(w / 2 - half, h / 2 - half, 2 * half, 2 * half);
    // Align keeps the old shift when it has no candidate, so a shift left from an earlier pair
    // must be cleared first.
    m_dx = m_dy = 0;
    Align();
    return true;
}

int CStereoPair::Reach() const
{
    return m_pLeft ? int(std::max(m_pLeft->m_nWidth, m_pLeft->m_nHeight)) / 16 : 0;
}

void CStereoPair::Align()
{
    if (!m_pLeft)
        return;
    const int w = int(m_pLeft->m_nWidth), h = int(m_pLeft->m_nHeight);
    const int reach = Reach();
    const int x = m_rcBlock.x, y = m_rcBlock.y, bw = m_rcBlock.width, bh = m_rcBlock.height;
    // Both upper bounds are exclusive. With a reach of 375 and the block at x = 2970, columns 2595
    // to 3344 are tried, shifts -375 to 374. The limits h - bh and w - bw keep the whole candidate
    // block inside the right photo; a photo just as wide or high as the block has no candidate.
    const int i0 = std::max(0, y - reach), i1 = std::min(h - bh, y + reach);
    const int j0 = std::max(0, x - reach), j1 = std::min(w - bw, x + reach);
    if (i0 >= i1 || j0 >= j1)
        return;
    // Limits the samples per block line to 62 however large the photo: half-size 31 gives step 1
    // and 62 samples, half-size 32 gives step 2 and 32 samples.
    const int step = std::max(1, m_nHalf / 16);
    // Each candidate row keeps its own first best column, so the result does
    // not depend on how the rows are split among the helpers.
    std::vector<std::pair<uint64_t, int>> rowBest(size_t(i1 - i0), {kNoCost, 0});
    // Multiplied as size_t because the product can pass the int range: two 6200 x 6200 photos give
    // 774 * 774 * 63 * 63, about 2.4 billion.
    const size_t work = size_t(i1 - i0) * size_t(j1 - j0) * size_t(bw / step + 1) * size_t(bh / step + 1);
    // A row writes its own slot of rowBest and only reads the photos, so the bands need no lock.
    CHelpPool::RunRowBands(i1 - i0, work, [&](int from, int to) {
        for (int r = from; r < to; ++r) {
            const int i = i0 + r;
            auto& best = rowBest[size_t(r)];
            for (int j = j0; j < j1; ++j) {
                uint64_t cost = 0;
                for (int v = 0; v < bh; v += step) {
                    const CPixel8* a = m_pLeft->GetRow(unsigned(y + v)) + x;
                    const CPixel8* b = m_pRight->GetRow(unsigned(i + v)) + j;
                    for (int u = 0; u < bw; u += step)
                        cost += unsigned(std::abs(a[u].r - b[u].r) + std::abs(a[u].g - b[u].g) +
                                         std::abs(a[u].b - b[u].b));
                    // A candidate that already costs as much as the best
                    // cannot replace it: the rest of its rows are skipped.
                    if (cost >= best.first)
                        break;
                }
                if (cost < best.first)
                    best = {cost, j};
            }
        }
        return true;
    });
    // Merging from the top row down with a strict comparison keeps the topmost of equal rows. The
    // stored column and row are positions in the right photo; subtracting the block's corner makes
    // them a shift, so column 2990 for a block at 2970 gives m_dx = 20.
    uint64_t bestCost = kNoCost;
    for (size_t r = 0; r < rowBest.size(); ++r) {
        if (rowBest[r].first < bestCost) {
            bestCost = rowBest[r].first;
            m_dx = rowBest[r].second - x;
            m_dy = i0 + int(r) - y;
        }
    }
}

void CStereoPair::MoveBlock(int x, int y)
{
    if (!m_pLeft)
        return;
    // std::clamp needs an upper limit that is not below zero; SetPhotos guarantees it by refusing
    // photos smaller than the block.
    m_rcBlock.x = std::clamp(x, 0, int(m_pLeft->m_nWidth) - m_rcBlock.width);
    m_rcBlock.y = std::clamp(y, 0, int(m_pLeft->m_nHeight) - m_rcBlock.height);
    Align();
}

void CStereoPair::Swap()
{
    // No new search is made: the block keeps its coordinates and now lies in the other photo.
    std::swap(m_pLeft, m_pRight);
    m_dx = -m_dx;
    m_dy = -m_dy;
}

wxRect CStereoPair::Overlap() const
{
    if (!m_pLeft)
        return wxRect();
    const int w = int(m_pLeft->m_nWidth), h = int(m_pLeft->m_nHeight);
    // With width 1000, a shift of 20 gives columns 0 to 979 and a shift of -20 gives columns 20 to
    // 999, 980 wide in both cases. Align's bounds keep the shift within w - bw, so the overlap is
    // never narrower than the block; the same holds for the height.
    const int ox = std::max(0, -m_dx), oy = std::max(0, -m_dy);
    return wxRect(ox, oy, std::min(w, w - m_dx) - ox, std::min(h, h - m_dy) - oy);
}

wxRect CStereoPair::RightOverlap() const
{
    wxRect rc = Overlap();
    rc.Offset(m_dx, m_dy);
    return rc;
}

bool CStereoPair::CopyOverlap(bool right, CQuorinImage8* out) const
{
    const wxRect rc = right ? RightOverlap() : Overlap();
    const CQuorinImage8* source = right ? m_pRight : m_pLeft;
    if (!source || rc.width <= 0 || rc.height <= 0 || !out->Create(unsigned(rc.width), unsigned(rc.height)))
        return false;
    for (int v = 0; v < rc.height; ++v)
        std::copy_n(source->GetRow(unsigned(rc.y + v)) + rc.x, rc.width, out->GetRow(unsigned(v)));
    return true;
}

wxSize CStereoPair::FitView(wxSize area, bool sideBySide) const
{
    const wxRect rc = Overlap();
    const int64_t cw = int64_t(rc.width) * (sideBySide ? 2 : 1), ch = rc.height;
    const int64_t a = area.x, b = area.y;
    if (cw <= 0 || ch <= 0)
        return wxSize();
    // Compares the aspects by cross-multiplying, without rounding. A 980 x 600 overlap in an 800 x
    // 800 area is limited by the width and gives 800 x 489; side by side it counts as 1960 wide
    // and gives 800 x 244.
    if (ch * a < cw * b)
        return wxSize(int(a), int(ch * a / cw));
    return wxSize(int(cw * b / ch), int(b));
}

bool CStereoPair::MakeRedBlue(int width, int height, CQuorinImage8* out) const
{
    CQuorinImage8 left, right;
    if (!m_pLeft || width <= 0 || height <= 0 || !FastSubSampleResize(m_pLeft, &left, width, height, 3, Overlap()) ||
        !FastSubSampleResize(m_pRight, &right, width, height, 3, RightOverlap()) ||
        !out->Create(unsigned(width), unsigned(height)))
        return false;
    const CPixel8* l = left.GetBuffer();
    const CPixel8* r = right.GetBuffer();
    CPixel8* o = out->GetBuffer();
    // Both overlaps were resized to the output's size, so one index addresses the same spot in all
    // three. The green weights add up to 8, so the shift by 3 stays within a byte: right 200 and
    // left 40 give 1440 >> 3 = 180.
    for (unsigned i = 0; i < out->m_nTotalPixel; ++i)
        o[i] = CPixel8{r[i].b, uint8_t((7 * r[i].g + l[i].g) >> 3), l[i].r, 255};
    return true;
}

bool CStereoPair::MakeSideBySide(int width, int height, CQuorinImage8* out) const
{
    const int half = width / 2;
    CQuorinImage8 left, right;
    if (!m_pLeft || half <= 0 || height <= 0 || !FastSubSampleResize(m_pLeft, &left, half, height, 3, Overlap()) ||
        !FastSubSampleResize(m_pRight, &right, half, height, 3, RightOverlap()) ||
        !out->Create(unsigned(width), unsigned(height)))
        return false;
    for (int v = 0; v < height; ++v) {
        CPixel8* row = out->GetRow(unsigned(v));
        std::copy_n(left.GetRow(unsigned(v)), half, row);
        std::copy_n(right.GetRow(unsigned(v)), half, row + half);
        // An odd width leaves one column over, filled with opaque black: width 801 gives two
        // halves of 400 and column 800.
        std::fill(row + 2 * half, row + width, CPixel8{0, 0, 0, 255});
    }
    return true;
}
