/*
 * Turns a photo into a drawing made of many thin layers of one random stroke texture. The steps
 * hand their results on through members: the texture and the random sequence, the grey image, then
 * four direction weights per pixel, which DrawSketch combines into ink on white. The order
 * matters, because PrepareDirMap also darkens the grey image that DrawSketch reads, and
 * PostProcess reuses that channel for the finished drawing.
 */
#include "SketchSim.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Channel16.h"
#include "ChannelOP.h"
#include "ColorSpace.h"
#include "GaussBlur.h"
#include "HelpPool.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

namespace {

// The seed of the stroke texture: the same drawing every time.
constexpr uint64_t kTextureSeed = 10;
// Weights of a pixel without any edge: directions 0 to 3.
constexpr uint8_t kNoEdgeWeights[4] = {48, 17, 80, 110};

// One band of darkness and one direction: its texture offsets.
struct STROKE_LAYER {
    // Half-open range of darkness, counted as 256 minus grey: white is 1, black 256.
    int lo, hi;
    int direction;
    int a, b;
};

} // namespace

std::vector<std::pair<int, int>> CSketchSim::ToneBands(int step)
{
    std::vector<std::pair<int, int>> bands;
    // A step below 1 would not move the loop forward. Step 100 gives [0, 100), [100, 200) and
    // [200, 256); the default 8 gives 32 bands.
    if (step < 1)
        return bands;
    for (int lo = 0; lo <= 255; lo += step)
        bands.emplace_back(lo, std::min(lo + step, 256));
    return bands;
}

bool CSketchSim::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pSrcImage || !m_pDstImage || !m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    // Seeded again on every run. The texture takes its numbers first and DrawSketch continues the
    // same sequence, so one more draw in the texture shifts the layers too.
    m_rng = CBandRandom(kTextureSeed);
    if (!PrepareStrechBase() || !PrepareGray())
        return false;
    // An abort counts as success here and leaves the copy of the photo in the destination.
    if (AssertAbort())
        return true;
    return PrepareDirMap() && DrawSketch() && PostProcess();
}

bool CSketchSim::PrepareStrechBase()
{
    // The side is 15 % of the longer image side but at least 300: 6000 pixels give 900, 1000 give
    // 300.
    const int T = std::max(300, int(std::max(m_pSrcImage->m_nWidth, m_pSrcImage->m_nHeight) * 1.5 / 10));
    if (!m_chTexture.Create(unsigned(T), unsigned(T)))
        return false;
    uint8_t* tex = m_chTexture.GetBuffer();
    std::memset(tex, 0, m_chTexture.m_nbyteSize);
    // The slope u grows by k per texel, 0.2 over the whole length, from about -0.1 to 0.1. A line
    // therefore bows and returns near its starting row; with T 300 and no jitter it strays by
    // about 7.5 rows.
    const double k = 0.2 / T;
    for (int index = 0; index < T; ++index) {
        const int start = m_rng.NextBelow(T);
        double u = ((m_rng.NextBelow(100)) - 50) / 1000.0 - (T / 2) * k;
        const int t = m_rng.NextBelow(8) + 28;
        double v = index;
        for (int i = 0; i < T; ++i) {
            const int r = ((int(T + v) % T) + T) % T;
            const int c = (start + i) % T;
            // The stroke's strength is shared between two rows by the fraction of v: t 32 at v
            // 10.25 puts 24 into row 10 and 8 into row 11.
            const double phi = std::fabs(v) - std::floor(std::fabs(v));
            // Texels add up in 8-bit wrapping arithmetic.
            tex[size_t(r) * T + c] = uint8_t(tex[size_t(r) * T + c] + int((1 - phi) * t + 0.5));
            const int below = (r + 1) % T;
            tex[size_t(below) * T + c] = uint8_t(tex[size_t(below) * T + c] + int(phi * t + 0.5));
            v += u;
            u += k;
        }
    }
    for (uint32_t i = 0; i < m_chTexture.m_nbyteSize; ++i) {
        // Texels that no stroke touched stay 0, which takes no ink away, and use up no random
        // number.
        if (tex[i] == 0)
            continue;
        const int v = tex[i] + m_rng.NextBelow(16) - 8;
        tex[i] = v < 0 ? 128 : uint8_t(std::min(v, 255));
    }
    return true;
}

bool CSketchSim::PrepareGray()
{
    if (!m_pSrcImage->BuildGrayChannel(&m_chGray))
        return false;
    const int level = m_param.nSmoothLevel;
    if (level > 4) {
        SetProgress(10);
        return true;
    }
    // Level 1 gives a radius of 4, a 9 by 9 window, and level 4 a radius of 1.
    const int rho = 5 - level;
    // The window reads this untouched copy, since m_chGray is overwritten while other pixels still
    // need their neighbours' old values.
    CChannel8 plain;
    if (!plain.DuplicateFrom(&m_chGray))
        return false;
    const int W = int(m_chGray.m_nWidth);
    const int H = int(m_chGray.m_nHeight);
    std::atomic<int> rowsDone{0};
    const size_t work = size_t(W) * H * (2 * rho + 1) * (2 * rho + 1);
    CHelpPool::RunRowBands(H, work, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            uint8_t* out = m_chGray.GetRow(unsigned(y));
            const int y0 = std::max(0, y - rho), y1 = std::min(H - 1, y + rho);
            for (int x = 0; x < W; ++x) {
                // An edge-keeping mean: only values near the pixel's own count,
                // the nearer the more.
                const int c = plain.GetRow(unsigned(y))[x];
                const int x0 = std::max(0, x - rho), x1 = std::min(W - 1, x + rho);
                int sum = 0, weights = 0;
                for (int j = y0; j <= y1; ++j) {
                    const uint8_t* row = plain.GetRow(unsigned(j));
                    for (int i = x0; i <= x1; ++i) {
                        // For a pixel of 100, a neighbour of 110 weighs 54 and one of 170 nothing,
                        // so with the pixel's own 64 the mean is 12340 / 118 = 104. The pixel
                        // counts itself, so weights cannot be 0.
                        const int d = std::abs(row[i] - c);
                        if (d < 64) {
                            sum += (64 - d) * row[i];
                            weights += 64 - d;
                        }
                    }
                }
                out[x] = uint8_t(weights ? sum / weights : c);
            }
            SetProgress(++rowsDone * 10 / H);
        }
        return true;
    });
    return true;
}

void CSketchSim::InitDirMap()
{
    const int W = int(m_chGray.m_nWidth);
    const int H = int(m_chGray.m_nHeight);
    // The outermost pixels have no full neighbourhood and keep these zeros, for which
    // NormalizeDirMap later puts in the fixed weights.
    std::memset(m_DirMap.GetBuffer(), 0, m_DirMap.m_nbyteSize);
    CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
        for (int y = std::max(from, 1); y < std::min(to, H - 1); ++y) {
            const uint8_t* up = m_chGray.GetRow(unsigned(y - 1));
            const uint8_t* mid = m_chGray.GetRow(unsigned(y));
            const uint8_t* down = m_chGray.GetRow(unsigned(y + 1));
            CPixel8* out = m_DirMap.GetRow(unsigned(y));
            for (int x = 1; x < W - 1; ++x) {
                const int UL = up[x - 1], U = up[x], UR = up[x + 1];
                const int L = mid[x - 1], R = mid[x + 1];
                const int DL = down[x - 1], D = down[x], DR = down[x + 1];
                auto strength = [](int v) { return uint8_t(std::min(std::abs(v) + 5, 255)); };
                out[x].b = strength(UR + UL + U - DL - D - DR);  // top row against bottom row
                out[x].g = strength(L + DL + UL - UR - DR - R);  // left column against right column
                out[x].r = strength(U + UL + L - D - DR - R);    // upper left against lower right
                out[x].a = strength(DL + D + L - U - UR - R);    // lower left against upper right
            }
        }
        return true;
    });
    // Edges darken the grey image. The floor of 5 that every stored strength
    // carries is no edge: flat white stays white, so white paper gets no
    // strokes.
    const CPixel8* map = m_DirMap.GetBuffer();
    uint8_t* gray = m_chGray.GetBuffer();
    // This must wait until the bands are done, as they read neighbouring greys. A strength of 255
    // leaves an edge of 250 and turns a grey of 200 into 205 * 200 / 255 = 160.
    for (uint32_t i = 0; i < m_chGray.m_nbyteSize; ++i) {
        const int edge = std::max(int(std::max(map[i].b, map[i].g)) - 5, 0);
        gray[i] = uint8_t((255 - edge / 5) * gray[i] / 255);
    }
}

void CSketchSim::NormalizeDirMap()
{
    CPixel8* map = m_DirMap.GetBuffer();
    for (uint32_t i = 0; i < m_DirMap.m_nTotalPixel; ++i) {
        uint8_t* w = &map[i].b;
        const int sum = w[0] + w[1] + w[2] + w[3];
        // Division rounds down, so the new sum may fall up to 3 short of 255: strengths 255, 5, 5,
        // 5 become 240, 4, 4, 4.
        for (int d = 0; d < 4; ++d)
            w[d] = sum ? uint8_t(w[d] * 255 / sum) : kNoEdgeWeights[d];
    }
}

// Spreads the weights to neighbouring pixels, so that strokes near an edge turn with it. If the
// blur fails, the earlier weights stay in place and the drawing can still go on.
void CSketchSim::ExtendByDir()
{
    CGaussBlur blur;
    blur.SetProgressInfo(this, 0, 0);
    CQuorinImage8 blurred;
    if (blur.GaussBlur8(&m_DirMap, &blurred, 1.0))
        m_DirMap.DuplicateFrom(&blurred);
    NormalizeDirMap();
}

bool CSketchSim::PrepareDirMap()
{
    if (!m_DirMap.Create(m_chGray.m_nWidth, m_chGray.m_nHeight))
        return false;
    InitDirMap();
    // Normalising before the blur makes it average shares, not raw strengths, so a strong edge
    // does not drown a weak one beside it.
    NormalizeDirMap();
    ExtendByDir();
    return true;
}

bool CSketchSim::DrawSketch()
{
    const int W = int(m_chGray.m_nWidth);
    const int H = int(m_chGray.m_nHeight);
    if (!m_pDstImage->Create(unsigned(W), unsigned(H)))
        return false;
    // The texture offsets of every layer, drawn in the order of the layers.
    const int T = int(m_chTexture.m_nWidth);
    std::vector<STROKE_LAYER> layers;
    for (const auto& band : ToneBands(m_param.nToneStep)) {
        for (int direction = 0; direction < 4; ++direction) {
            STROKE_LAYER layer{band.first, band.second, direction, 0, 0};
            // Drawn here, before the bands start, because m_rng is shared and the order of its
            // numbers fixes the drawing.
            layer.a = m_rng.NextBelow(T);
            layer.b = m_rng.NextBelow(T);
            layers.push_back(layer);
        }
    }
    // Each pixel takes its layers in order; the darker it is, the more
    // layers reach it. A row goes through the layers one after the other,
    // each along the row, its texel stepping by direction.
    const uint8_t* tex = m_chTexture.GetBuffer();
    std::atomic<int> rowsDone{0};
    const bool ok = CHelpPool::RunRowBands(H, size_t(W) * H * layers.size(), [&](int from, int to) {
        std::vector<int> ink(static_cast<size_t>(W));
        for (int y = from; y < to; ++y) {
            if (AssertAbort())
                return true;
            const uint8_t* gray = m_chGray.GetRow(unsigned(y));
            const CPixel8* weights = m_DirMap.GetRow(unsigned(y));
            std::fill(ink.begin(), ink.end(), 65535);
            const int darkest = 256 - *std::min_element(gray, gray + W);
            for (const STROKE_LAYER& layer : layers) {
                // The layers rise in lo, so the first one that the darkest pixel of the row does
                // not reach ends the work for the whole row.
                if (darkest <= layer.lo)
                    break;
                // Texel of column 0 and its step along the row.
                int column, row, rowStep;
                const int columnStep = layer.direction == 1 ? 0 : 1;
                // Strokes lie along the texture's rows. Direction 0 keeps them level, 1 swaps the
                // axes and makes them upright, 2 makes them rise to the right and 3 fall to the
                // right. Each thus runs along the edges that InitDirMap measured in the byte of
                // the same number.
                switch (layer.direction) {
                case 0:
                    column = layer.a;
                    row = layer.b + y;
                    rowStep = 0;
                    break;
                case 1:
                    column = layer.a + y;
                    row = layer.a;
                    rowStep = 1;
                    break;
                case 2:
                    column = layer.a + H - y;
                    row = layer.b + y;
                    rowStep = 1;
                    break;
                default:
                    column = layer.a + y;
                    row = layer.b + y + W;
                    rowStep = -1;
                    break;
                }
                column %= T;
                row %= T;
                const int lo = layer.lo;
                const int span = layer.hi - layer.lo;
                const int direction = layer.direction;
                for (int x = 0; x < W; ++x) {
                    const int g = 256 - gray[x];
                    if (g > lo) {
                        // The nearest integer to weight * depth / 255.
                        const int p = (2 * (&weights[x].b)[direction] * std::min(g - lo, span) + 255) / 510;
                        // Weight 63 at depth 8 gives p = 2, and a texel of 32 then takes 32 * 2 *
                        // 1800 / 255 = 451 from the ink. A product of weight and depth below 128
                        // leaves no mark.
                        if (p > 0)
                            ink[size_t(x)] = std::max(ink[size_t(x)] - tex[size_t(row) * T + column] * p * 1800 / 255, 0);
                    }
                    // Steps are at most one texel, so a comparison is enough to wrap them.
                    if ((column += columnStep) == T)
                        column = 0;
                    row += rowStep;
                    if (row == T)
                        row = 0;
                    else if (row < 0)
                        row = T - 1;
                }
            }
            CPixel16* out = m_pDstImage->GetRow(unsigned(y));
            for (int x = 0; x < W; ++x) {
                const uint16_t m = uint16_t(ink[size_t(x)]);
                out[x] = {m, m, m, 65535};
            }
            SetProgress(20 + ++rowsDone * 80 / H);
        }
        return true;
    });
    return ok;
}

bool CSketchSim::PostProcess()
{
    CQuorinImage16* dst = m_pDstImage;
    const uint32_t N = dst->m_nTotalPixel;
    const int W = int(dst->m_nWidth);
    const int H = int(dst->m_nHeight);
    CPixel16* p = dst->GetBuffer();
    // Black level: where the darkest 5 % of the drawing end.
    int black = 0;
    // With fewer than 20 pixels, 5 % would round down to 0 and the first bin would count as
    // reached.
    if (N >= 20) {
        uint32_t histogram[256] = {};
        for (uint32_t i = 0; i < N; ++i)
            ++histogram[p[i].g >> 8];
        const uint32_t target = N * uint64_t(5) / 100;
        uint32_t running = 0;
        for (int bin = 0; bin < 256; ++bin) {
            running += histogram[bin];
            if (running >= target) {
                black = std::min(bin + 1, 128);
                break;
            }
        }
    }
    uint8_t* gray = m_chGray.GetBuffer();
    // If the 5 % end in bin 40, black is 41 and values up to 10496 become 0. The cap of 128 keeps
    // span at 32767 or more.
    const double span = 65535.0 - 256 * black;
    for (uint32_t i = 0; i < N; ++i) {
        const double x = std::clamp((p[i].g - 256.0 * black) / span, 0.0, 1.0);
        const uint16_t v = uint16_t(x * 65535);
        p[i].b = p[i].g = p[i].r = v;
        gray[i] = g_sRGBTab[v];
    }
    // Deep shadows: darkened, and their green softened by the neighbours.
    CChannelOP op;
    CChannel8 feathered;
    if (!op.Feather(&m_chGray, &feathered, 8.0))
        return false;
    // A feathered value of 100 gives weight 56, and 128 or more gives none. As 0 also gives none,
    // w stays at 254 or less and 255 - w positive.
    auto weight = [&](uint32_t i) {
        const int f = feathered.GetBuffer()[i];
        return (f == 0 || f >= 128) ? 0 : 256 - 2 * f;
    };
    for (uint32_t i = 0; i < N; ++i) {
        const int w = weight(i);
        if (w > 0)
            p[i].b = p[i].g = p[i].r = uint16_t((255 - w) * p[i].r / 255);
    }
    for (int y = 1; y < H - 1; ++y) {
        for (int x = 1; x < W - 1; ++x) {
            const uint32_t i = uint32_t(y) * W + x;
            const int w = weight(i);
            if (w <= 0)
                continue;
            // The 3 by 3 kernel adds up to 16. It reads red while the loop writes only green, so
            // no pixel sees an already softened neighbour; the loop below then copies green to the
            // other two.
            auto red = [&](int dx, int dy) { return int(p[i + dy * W + dx].r); };
            const int s = (4 * red(0, 0) + 2 * (red(-1, 0) + red(1, 0) + red(0, -1) + red(0, 1)) + red(-1, -1) +
                           red(1, -1) + red(-1, 1) + red(1, 1)) >>
                          4;
            p[i].g = uint16_t((w * s + (255 - w) * p[i].g) / 255);
        }
    }
    for (uint32_t i = 0; i < N; ++i)
        p[i].b = p[i].r = p[i].g;
    if ((m_param.nColor & 0xFF) == 0)
        return true;
    // The drawing becomes the luma of the photo.
    CChannel16 drawing;
    // The drawing must be saved before the photo is copied over it. Its three colours are equal
    // here, so one channel holds all of it.
    if (!drawing.DuplicateFrom(dst, 1) || !dst->DuplicateFrom(m_pSrcImage))
        return false;
    dst->ToYUV();
    const uint16_t* d = drawing.GetBuffer();
    CPixel16* photo = dst->GetBuffer();
    // Only r is replaced; b and g keep the photo's colour.
    for (uint32_t i = 0; i < N; ++i)
        photo[i].r = d[i];
    dst->ToRGB();
    return true;
}
