/*
 * Measures colours by a distance on 8-bit table values and derives alphas, un-mixed colours and a
 * re-matted area from it. The member alpha estimate and CountReversePixel depend on the pair
 * stored by DesideType, while the static helpers take their colours as arguments. MatteSelect
 * keeps its state in two local colour maps: it seeds them with pixels close to one pick list only,
 * completes them by spreading or by a mean, and then places each photo pixel between its local
 * background and foreground colours. The map alpha drives that process, marking pixels as ignored,
 * unknown, just filled or known.
 */
#include "PixelMatte.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Channel8.h"
#include "ChannelOP.h"
#include "ColorSpace.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "SampleClamp.h"

namespace {

// Alpha values of the colour maps of MatteSelect.
constexpr uint8_t kMapKnown = 255;
// Marks a pixel filled during the current sweep; it becomes known when the sweep ends.
constexpr uint8_t kMapFilled = 254;
constexpr uint8_t kMapUnknown = 128;
// Window and known neighbours needed to fill an unknown map pixel.
constexpr int kExtendReach = 3;
constexpr int kExtendMinKnown = 4;
// Alpha estimates ramp between these distances.
constexpr double kRampStart = 3;
constexpr double kRampLength = 9;

// The alpha is left at 0, so callers that put the result into a colour map must set it themselves.
CPixel8 TableColour(const CPixel16& p)
{
    return {g_sRGBTab[p.b], g_sRGBTab[p.g], g_sRGBTab[p.r], 0};
}

// Distance 7.5 gives (7.5 - 3) / 9 = 0.5; from 12 upward the result is 1.
double Ramp(double d)
{
    if (d < kRampStart)
        return 0;
    if (d < kRampStart + kRampLength)
        return (d - kRampStart) / kRampLength;
    return 1;
}

} // namespace

// The weights of dC1 and of dC2 each add up to 0, so a pure grey difference counts only through
// dY, and that at half weight: greys 24 steps apart are 12 apart here.
double CPixelMatte::PixelDistance8(const CPixel8& a, const CPixel8& b)
{
    const double dB = double(a.b) - b.b;
    const double dG = double(a.g) - b.g;
    const double dR = double(a.r) - b.r;
    const double dC1 = 0.38 * dG + 0.12 * dR - 0.5 * dB;
    const double dC2 = 0.33 * dR - 0.5 * dG + 0.17 * dB;
    const double dY = 0.2126 * dR + 0.7152 * dG + 0.0722 * dB;
    return std::sqrt(dC1 * dC1 + dC2 * dC2 + (dY / 2) * (dY / 2));
}

double CPixelMatte::PixelDistance(const CPixel16& a, const CPixel16& b)
{
    return PixelDistance8(TableColour(a), TableColour(b));
}

// Must run before the member EstimateAlpha or CountReversePixel; until then the distance is 0 and
// the estimate returns 0.
void CPixelMatte::DesideType(const CPixel16& fore, const CPixel16& back)
{
    m_clrFore = fore;
    m_clrBack = back;
    m_dDistance = PixelDistance(fore, back);
}

// A stored pair closer than 0.01 returns 0 and leaves ratio unwritten, so the caller should
// initialise it. Past that test b + f cannot be 0, because p cannot coincide with two distinct
// colours.
double CPixelMatte::EstimateAlpha(const CPixel16& p, double& ratio) const
{
    const double l = m_dDistance;
    if (l < 0.01)
        return 0;
    const double b = PixelDistance(p, m_clrBack);
    const double f = PixelDistance(p, m_clrFore);
    ratio = l / (b + f);
    if (b == 0)
        return 0;
    // By the law of cosines, c is the cosine of the angle at the background between the directions
    // to the foreground and to p. A zero b would divide by zero here, hence the return above.
    const double c = (l * l + b * b - f * f) / (2 * l * b);
    // On the straight line between the pair c is 1 and the bracket becomes b / l - 0.5. The factor
    // 1.4 steepens it around the middle: b / l = 0.75 gives 0.85, and values beyond about 0.14 and
    // 0.86 clamp to 0 and 1.
    const double alpha = ((1 - c) * b / l + c * (c * b / l) - 0.5) * 1.4 + 0.5;
    return std::clamp(alpha, 0.0, 1.0);
}

double CPixelMatte::EstimateAlpha(const CPixel16& p, const CPixel16& colour, bool inverse)
{
    const double ramp = Ramp(PixelDistance(p, colour));
    return inverse ? ramp : 1 - ramp;
}

// A pixel within 1 of either colour counts as on the line. With distances 10 and 10 to colours 16
// apart, the area is 48, the height 6 and the result 1/3.
double CPixelMatte::EstimateAlpha_2Clr(const CPixel16& p, const CPixel16& c1, const CPixel16& c2)
{
    const double b = PixelDistance(p, c1);
    const double c = PixelDistance(p, c2);
    if (b <= 1 || c <= 1)
        return 0;
    const double a = PixelDistance(c1, c2);
    double h = b;
    // For identical colours there is no line, so h stays the plain distance to that colour.
    // Otherwise rounding can push the product under the root slightly below zero when the three
    // are collinear, which the max absorbs.
    if (a > 0) {
        // Height over the side c1-c2 of the triangle, from its area.
        const double s = (a + b + c) / 2;
        const double area = std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c)));
        h = 2 * area / a;
    }
    return Ramp(h);
}

// Distances 10 and 10 to colours that are 10 apart give 10 / 20 = 0.5.
double CPixelMatte::GetLinearError(const CPixel16& p, const CPixel16& c1, const CPixel16& c2)
{
    const double sum = PixelDistance(p, c1) + PixelDistance(p, c2);
    // All three the same colour: p lies between them.
    if (sum == 0)
        return 1;
    return PixelDistance(c1, c2) / sum;
}

CPixel16 CPixelMatte::CountReversePixel(const CPixel16& p, double a) const
{
    return UnmixPixel(m_clrBack, p, a, a);
}

CPixel16 CPixelMatte::UnmixPixel(const CPixel16& B, const CPixel16& p, double a, double m)
{
    if (a > 0.95)
        return p;
    CPixel16 out = p;
    out.a = ClampWord(std::floor(65535 * a));
    if (a < 0.05)
        return out;
    // F may leave the 16-bit range here and is limited only when stored. With m = a the early
    // return above keeps this divisor at 0.05 or more.
    const double FB = B.b + (double(p.b) - B.b) / m;
    const double FG = B.g + (double(p.g) - B.g) / m;
    const double FR = B.r + (double(p.r) - B.r) / m;
    const double dB = FB - p.b, dG = FG - p.g, dR = FR - p.r;
    // num adds the squared pairwise differences of dR, dG and dB; den is the negated sum of their
    // products with p's own pairwise differences. With m = 0.5, green and blue 100 throughout, red
    // 200 in p and 250 in B, F has red 150, u is 5000 / 10000 = 0.5 and the red result is 175.
    const double num = 2 * (dR * dR + dG * dG + dB * dB - dR * dG - dR * dB - dG * dB);
    const double den = p.b * (dR + dG) + p.g * (dR + dB) + p.r * (dG + dB) - 2 * (dR * p.r + dG * p.g + dB * p.b);
    const double u = num / den;
    // p equal to the background gives 0 / 0: nothing to un-mix.
    if (std::isnan(u) || u < 0)
        return out;
    // A zero den under a positive num gives infinity, which also lands here and takes F whole.
    if (u > 1) {
        out.b = ClampWord(FB);
        out.g = ClampWord(FG);
        out.r = ClampWord(FR);
        return out;
    }
    out.b = ClampWord((1 - u) * p.b + u * FB);
    out.g = ClampWord((1 - u) * p.g + u * FG);
    out.r = ClampWord((1 - u) * p.r + u * FR);
    return out;
}

// The comparison is strict, so a distance of exactly 12 is no match and the earlier entry wins a
// tie.
int CPixelMatte::GetCloseColor(const CPixel16& p, const CPixel16* list, int n)
{
    int best = -1;
    double bestDistance = kCloseDistance;
    for (int i = 0; i < n; ++i) {
        const double d = PixelDistance(p, list[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Works in sweeps that grow the known region outward. Pixels with alpha 0 are neither used nor
// filled. Each further sweep needs at least one fill, so the loop ends; on false the map may
// already be partly filled.
bool CPixelMatte::ExtendColor(CQuorinImage8* map)
{
    const int W = int(map->m_nWidth);
    const int H = int(map->m_nHeight);
    // Window sums of the known pixels (count, blue, green, red) from
    // summed-area tables, rebuilt at each sweep.
    const size_t stride = size_t(W) + 1;
    std::vector<uint32_t> sums[4];
    for (auto& s : sums)
        s.assign(stride * (size_t(H) + 1), 0);
    for (;;) {
        bool unknownLeft = false;
        for (int y = 0; y < H; ++y) {
            const CPixel8* row = map->GetRow(unsigned(y));
            uint32_t line[4] = {};
            for (int x = 0; x < W; ++x) {
                if (row[x].a == kMapKnown) {
                    ++line[0];
                    line[1] += row[x].b;
                    line[2] += row[x].g;
                    line[3] += row[x].r;
                }
                unknownLeft |= row[x].a == kMapUnknown;
                // Row 0 and column 0 of the tables stay zero, so windows touching the top or left
                // edge need no special case.
                for (int k = 0; k < 4; ++k)
                    sums[k][(size_t(y) + 1) * stride + size_t(x) + 1] = sums[k][size_t(y) * stride + size_t(x) + 1] + line[k];
            }
        }
        if (!unknownLeft)
            return true;
        bool filled = false;
        for (int y = 0; y < H; ++y) {
            CPixel8* row = map->GetRow(unsigned(y));
            const size_t y0 = size_t(std::max(0, y - kExtendReach));
            const size_t y1 = size_t(std::min(H, y + kExtendReach + 1));
            for (int x = 0; x < W; ++x) {
                if (row[x].a != kMapUnknown)
                    continue;
                const size_t x0 = size_t(std::max(0, x - kExtendReach));
                const size_t x1 = size_t(std::min(W, x + kExtendReach + 1));
                uint32_t v[4];
                // Unsigned wraparound in the tables cancels in these differences, since a window
                // of at most 49 samples sums to far less than 32 bits. The tables date from the
                // start of the sweep, so scan order does not affect the fills.
                for (int k = 0; k < 4; ++k)
                    v[k] = sums[k][y1 * stride + x1] - sums[k][y0 * stride + x1] - sums[k][y1 * stride + x0] +
                           sums[k][y0 * stride + x0];
                if (v[0] < uint32_t(kExtendMinKnown))
                    continue;
                row[x] = {uint8_t(v[1] / v[0]), uint8_t(v[2] / v[0]), uint8_t(v[3] / v[0]), kMapFilled};
                filled = true;
            }
        }
        // Fewer than four known pixels in the whole map end here while others are still unknown.
        if (!filled)
            return false;
        for (uint32_t i = 0; i < map->m_nTotalPixel; ++i) {
            if (map->GetBuffer()[i].a == kMapFilled)
                map->GetBuffer()[i].a = kMapKnown;
        }
    }
}

void CPixelMatte::FillWithColor(CQuorinImage8* map, const CPixel16* list, int n)
{
    if (n <= 0)
        return;
    uint64_t b = 0, g = 0, r = 0;
    for (int i = 0; i < n; ++i) {
        b += list[i].b;
        g += list[i].g;
        r += list[i].r;
    }
    // The mean is taken on the 16-bit values and only then looked up in the table; the 64-bit sums
    // leave room for long lists.
    const CPixel8 mean = {g_sRGBTab[b / unsigned(n)], g_sRGBTab[g / unsigned(n)], g_sRGBTab[r / unsigned(n)], kMapKnown};
    for (uint32_t i = 0; i < map->m_nTotalPixel; ++i) {
        if (map->GetBuffer()[i].a == kMapUnknown)
            map->GetBuffer()[i] = mean;
    }
}

// Each failure returns before the last loop, the only place that writes out. Pixels of zero
// strength are never written, so the caller must have filled them beforehand.
bool CPixelMatte::MatteSelect(const CQuorinImage16* photo, const CChannel8* area, const CPixel16* fore, int nFore,
                              const CPixel16* back, int nBack, CQuorinImage16* out, const CQuorinImage16* prev)
{
    if (!photo || !area || !out || !prev || !fore || !back || nFore < 1 || nBack < 1)
        return false;
    const uint32_t W = photo->m_nWidth;
    const uint32_t H = photo->m_nHeight;
    auto sameSize = [W, H](uint32_t w, uint32_t h, const void* buffer) { return buffer && w == W && h == H; };
    if (!sameSize(W, H, photo->GetBuffer()) || !sameSize(area->m_nWidth, area->m_nHeight, area->GetBuffer()) ||
        !sameSize(out->m_nWidth, out->m_nHeight, out->GetBuffer()) ||
        !sameSize(prev->m_nWidth, prev->m_nHeight, prev->GetBuffer()))
        return false;
    CChannelOP op;
    const wxRect box = op.GetMaskBoundary(const_cast<CChannel8*>(area));
    if (box.width <= 0 || box.height <= 0)
        return false;

    CQuorinImage8 foreMap, backMap;
    if (!foreMap.Create(unsigned(box.width), unsigned(box.height)) ||
        !backMap.Create(unsigned(box.width), unsigned(box.height)))
        return false;
    bool foreFound = false;
    bool backFound = false;
    for (int y = 0; y < box.height; ++y) {
        const uint8_t* a = area->GetRow(unsigned(box.y + y)) + box.x;
        const CPixel16* p = photo->GetRow(unsigned(box.y + y)) + box.x;
        CPixel8* fm = foreMap.GetRow(unsigned(y));
        CPixel8* bm = backMap.GetRow(unsigned(y));
        for (int x = 0; x < box.width; ++x) {
            // Alpha 0 keeps pixels outside the area from feeding or receiving colours in
            // ExtendColor.
            fm[x] = bm[x] = {0, 0, 0, 0};
            if (!a[x])
                continue;
            fm[x].a = bm[x].a = kMapUnknown;
            const int f = GetCloseColor(p[x], fore, nFore);
            const int b = GetCloseColor(p[x], back, nBack);
            // A pixel close to both lists or to neither stays unknown in both maps. One that
            // matches a single list is known in that map only, and its colour in the other must
            // come from the fill.
            if (f >= 0 && b < 0) {
                fm[x] = TableColour(fore[f]);
                fm[x].a = kMapKnown;
                foreFound = true;
            } else if (b >= 0 && f < 0) {
                bm[x] = TableColour(back[b]);
                bm[x].a = kMapKnown;
                backFound = true;
            }
        }
    }
    // A map without any match takes its own list's mean everywhere.
    if (!foreFound)
        FillWithColor(&foreMap, fore, nFore);
    else if (!ExtendColor(&foreMap))
        return false;
    if (!backFound)
        FillWithColor(&backMap, back, nBack);
    else if (!ExtendColor(&backMap))
        return false;

    for (int y = 0; y < box.height; ++y) {
        const uint8_t* a = area->GetRow(unsigned(box.y + y)) + box.x;
        const CPixel16* ph = photo->GetRow(unsigned(box.y + y)) + box.x;
        const CPixel16* pv = prev->GetRow(unsigned(box.y + y)) + box.x;
        CPixel16* o = out->GetRow(unsigned(box.y + y)) + box.x;
        const CPixel8* fm = foreMap.GetRow(unsigned(y));
        const CPixel8* bm = backMap.GetRow(unsigned(y));
        for (int x = 0; x < box.width; ++x) {
            const int64_t D = a[x];
            if (!D)
                continue;
            CPixel8 P;
            CColorSpace::PixelToSRGB8(&ph[x], &P, 1);
            const double l = PixelDistance8(bm[x], fm[x]);
            const double dB = PixelDistance8(P, bm[x]);
            const double dF = PixelDistance8(P, fm[x]);
            // Equal map colours say nothing about the pixel: it keeps its
            // previous alpha.
            int64_t Wt = pv[x].a;
            if (l > 0) {
                // t is the position of P projected onto the line from background (0) to foreground
                // (1). Doubling its slope about 0.5 turns t = 0.6 into 0.7, and everything up to
                // 0.25 or from 0.75 becomes fully transparent or opaque.
                const double t = (l * l + dB * dB - dF * dF) / (2 * l * l);
                Wt = int64_t(std::clamp(((t - 0.5) * 2 + 0.5) * 65535, 0.0, 65535.0));
            }
            o[x].a = uint16_t((Wt * D + (255 - D) * pv[x].a) / 255);
            // 65535 / 257 is 255, so this brings the new alpha to the 8-bit scale used for the
            // second blend.
            const int64_t a8 = Wt / 257;
            const uint16_t X[3] = {ph[x].b, ph[x].g, ph[x].r};
            const uint8_t F8[3] = {fm[x].b, fm[x].g, fm[x].r};
            uint16_t* O[3] = {&o[x].b, &o[x].g, &o[x].r};
            for (int k = 0; k < 3; ++k) {
                const int64_t Fc = g_sRGB[F8[k]];
                // The foreground colour is mixed in twice, so its share is about the square of (1
                // - alpha): at alpha one half c is roughly three quarters photo and one quarter
                // foreground. Strength D then fades c toward the photo's colour, whereas the alpha
                // above fades toward prev.
                const int64_t m = (Wt * X[k] + (65535 - Wt) * Fc) / 65535;
                const int64_t c = (X[k] * a8 + m * (255 - a8)) / 255;
                *O[k] = uint16_t((c * D + int64_t(X[k]) * (255 - D)) / 255);
            }
        }
    }
    return true;
}
