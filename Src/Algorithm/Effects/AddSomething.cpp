/*
 * Ages a picture by editing the destination in place after it has been filled from the source, so
 * a later stage works on what the earlier ones left. The run's seed is taken once before the
 * stages; grain and scratches build their generators from it under different row numbers.
 * Scratches are first drawn into an 8-bit mask, which is then blended into the colours. The stage
 * methods rely on DoAlgorithm having prepared the parameters, the seed and the destination.
 */
#include "AddSomething.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BandRandom.h"
#include "Channel8.h"
#include "ColorSpace.h"
#include "PixelPass.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

namespace {

// The scratches draw in one sequence; the grain draws per row from 0 up.
constexpr int64_t kScratchBand = -1;

// A grey y becomes y * scale / 65535 + offset: black lifts to offset and white lands at scale +
// offset. That sum must stay within 65535, because the fading stores its result without a clamp.
struct FADE_TINT {
    int scale;
    int offset;
};
// Tint targets of the fading: blue, green, red.
constexpr FADE_TINT kPhotoTint[3] = {{54000, 4000}, {53000, 6000}, {52000, 8000}};
// White ends at 47000, 50000 and 60000 here, against 58000, 59000 and 60000 for the photograph, so
// film turns much yellower.
constexpr FADE_TINT kFilmTint[3] = {{46500, 500}, {45000, 5000}, {54000, 6000}};

} // namespace

void CAddSomething::SetSeed(uint64_t seed)
{
    m_runSeed.Fix(seed);
}

bool CAddSomething::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pSrcImage || !m_pDstImage || !m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    m_nSeed = m_runSeed.Take();
    ColorFading();
    SetProgress(20);
    AddNoise();
    SetProgress(30);
    if (!AddScrach())
        return false;
    SetProgress(50);
    AddDarkCorner();
    SetProgress(100);
    return true;
}

// Mixes each channel with a tinted grey of the same pixel; at 100 percent only the tinted grey is
// left.
void CAddSomething::ColorFading()
{
    const int f = m_param.nFading;
    if (f == 0)
        return;
    const FADE_TINT* tint = m_param.bFilm ? kFilmTint : kPhotoTint;
    const unsigned W = m_pDstImage->m_nWidth;
    MapRows(m_pDstImage, m_pDstImage, [&](int, const CPixel16*, CPixel16* row, int) {
        for (unsigned x = 0; x < W; ++x) {
            // Indexing from b relies on b, g and r lying next to each other in that order in
            // CPixel16.
            uint16_t* c = &row[x].b;
            const int64_t y = (int64_t(c[0]) + 3 * c[2] + 6 * c[1]) / 10;
            for (int k = 0; k < 3; ++k) {
                const int64_t target = y * tint[k].scale / 65535 + tint[k].offset;
                // For a white pixel on a photograph with f = 50, blue becomes (65535 * 50 + 50 *
                // 58000) / 100 = 61767. The weights add up to 100, so the result stays in range.
                c[k] = uint16_t((c[k] * int64_t(100 - f) + f * target) / 100);
            }
        }
    });
}

void CAddSomething::AddNoise()
{
    const int k = m_param.nNoise;
    if (k == 0)
        return;
    // The largest offset, 8000 at full noise.
    const int half = 80 * k;
    const unsigned W = m_pDstImage->m_nWidth;
    const uint64_t seed = m_nSeed;
    MapRows(m_pDstImage, m_pDstImage, [&](int y, const CPixel16*, CPixel16* row, int) {
        CBandRandom rng = CBandRandom::ForRow(seed, y);
        for (unsigned x = 0; x < W; ++x) {
            const int r = rng.NextBelow(2 * half);
            const double d = double(std::abs(r - half)) / half;
            // Squaring favours small offsets. With k = 50, half is 4000; r = 2000 gives d = 0.5
            // and an offset of 1000, made negative because r is in the lower half. The three
            // channels share it, so grain changes brightness rather than adding coloured specks.
            int offset = int(d * d * half + 0.5);
            if (r <= half)
                offset = -offset;
            row[x].b = ClampWord(row[x].b + offset);
            row[x].g = ClampWord(row[x].g + offset);
            row[x].r = ClampWord(row[x].r + offset);
        }
    });
}

void CAddSomething::DrawFilmScratches(CChannel8& mask)
{
    const int a = m_param.nScratch;
    const int W = int(mask.m_nWidth);
    const int H = int(mask.m_nHeight);
    // For a = 50 on 4000 x 3000 pixels this is 5 + 60 = 65 tries; those rejected below are not
    // replaced.
    const int64_t count = a / 10 + int64_t(W) * H * a / 10000000;
    CBandRandom rng = CBandRandom::ForRow(m_nSeed, kScratchBand);
    std::vector<uint8_t> pattern(size_t(H), 0);
    for (int64_t n = 0; n < count; ++n) {
        const double x = rng.NextBelow(3 * W) / 3.0;
        const int p = rng.NextBelow(100);
        // The upper limit keeps column + 1 inside the row, and p = 0 would divide by zero.
        if (!(x > 1 && p != 0 && x < W - 1))
            continue;
        // Makes p roughly the percentage of marked rows: p = 25 gives q = 400, and 100 of 400
        // values mark a row.
        const int q = 10000 / p;
        for (int y = 0; y < H; ++y)
            pattern[size_t(y)] = rng.NextBelow(q) < 100 ? 255 : 0;
        const int column = int(x);
        const double o = column + 1 - x;
        // A running sum over rows y - 5 .. y + 4 gives each row's mean.
        int sum = 0;
        for (int y = 0; y < std::min(H, 5); ++y)
            sum += pattern[size_t(y)];
        for (int y = 0; y < H; ++y) {
            if (y + 4 < H)
                sum += pattern[size_t(y + 4)];
            if (y - 6 >= 0)
                sum -= pattern[size_t(y - 6)];
            const int rows = std::min(H - 1, y + 4) - std::max(0, y - 5) + 1;
            const int m = sum / rows;
            uint8_t* line = mask.GetRow(unsigned(y));
            // The two columns share the line by the fraction of x: 10.33 gives about 0.67 to
            // column 10 and 0.33 to column 11. Values are assigned, so a later scratch replaces an
            // earlier one in both columns.
            line[column] = uint8_t(int(o * m) / 2);
            line[column + 1] = uint8_t(int(m * (1 - o)) / 2);
        }
    }
}

void CAddSomething::DrawPhotoScratches(CChannel8& mask)
{
    const int a = m_param.nScratch;
    const int W = int(mask.m_nWidth);
    const int H = int(mask.m_nHeight);
    // Scales scratch length with the picture; when width plus height is below 30 nothing is drawn.
    const int L = (W + H) / 30;
    if (L == 0)
        return;
    // Mostly short scratches, a few long ones. Entries are kept whole; they
    // do not wrap around at 256 on large photos.
    std::vector<int> reach(size_t(L) + 1);
    for (int i = 0; i <= L; ++i) {
        const double t = double(i) / L;
        // The cube keeps most entries small: with L = 200, entry 100 is 0.125 * 200 + 2 = 27.
        reach[size_t(i)] = int(t * t * t * L + 2);
    }
    const int64_t count = a / 5 + int64_t(W) * H * a / 1000000;
    CBandRandom rng = CBandRandom::ForRow(m_nSeed, kScratchBand);
    // The end may fall outside the picture; the drawing loops clip it.
    auto end = [&](int start) {
        const int step = reach[size_t(rng.NextBelow(L))];
        return rng.Next() % 2 ? start - step : start + step;
    };
    for (int64_t n = 0; n < count; ++n) {
        const int x1 = rng.NextBelow(W);
        const int x2 = end(x1);
        const int y1 = rng.NextBelow(H);
        const int y2 = end(y1);
        const double share = (rng.Next() % 100) / 120.0;
        const double halfWidth = (rng.Next() % 10 + 1) * 0.0625;
        if (x1 == x2 && y1 == y2)
            continue;
        const double dx = x2 - x1;
        const double dy = y2 - y1;
        const double length = std::sqrt(dx * dx + dy * dy);
        for (int y = std::max(std::min(y1, y2), 0); y < std::min(H, std::max(y1, y2)); ++y) {
            uint8_t* line = mask.GetRow(unsigned(y));
            for (int x = std::max(std::min(x1, x2), 0); x < std::min(W, std::max(x1, x2)); ++x) {
                // Distance from the pixel to the infinite line through both ends; the loop bounds
                // confine it to the scratch. For a line from (0, 0) to (30, 40), pixel (10, 10)
                // gives 100 / 50 = 2.
                const double distance = std::fabs(dx * (y1 - y) - (x1 - x) * dy) / length;
                if (distance > halfWidth + 0.5)
                    continue;
                // Coverage is 128 at the nominal edge and fades to about 0 half a pixel further
                // out, which softens the outline; share sets the strength.
                line[x] = ClampByte(int(share * (int((halfWidth - distance) * 255) + 128)));
            }
        }
    }
}

bool CAddSomething::AddScrach()
{
    if (m_param.nScratch == 0)
        return true;
    CChannel8 mask;
    if (!mask.Create(m_pDstImage->m_nWidth, m_pDstImage->m_nHeight))
        return false;
    // Zero marks pixels the blend leaves alone, so the mask must start cleared.
    std::fill(mask.GetBuffer(), mask.GetBuffer() + mask.m_nbyteSize, uint8_t(0));
    if (m_param.bFilm)
        DrawFilmScratches(mask);
    else
        DrawPhotoScratches(mask);
    // Bright scratches on a photograph, dark ones on film.
    const int target = m_param.bFilm ? 0 : 65535;
    const unsigned W = m_pDstImage->m_nWidth;
    MapRows(m_pDstImage, m_pDstImage, [&](int y, const CPixel16*, CPixel16* row, int) {
        const uint8_t* m = mask.GetRow(unsigned(y));
        for (unsigned x = 0; x < W; ++x) {
            const int v = m[x];
            if (v == 0)
                continue;
            uint16_t* c = &row[x].b;
            for (int k = 0; k < 3; ++k)
                c[k] = uint16_t((target * v + (255 - v) * c[k]) / 255);
        }
    });
    return true;
}

void CAddSomething::AddDarkCorner()
{
    const int g = m_param.nDarkCorner;
    if (g == 0)
        return;
    const int W = int(m_pDstImage->m_nWidth);
    const int H = int(m_pDstImage->m_nHeight);
    const int cx = int(int64_t(W) * m_param.nCenterX / 100);
    const int cy = int(int64_t(H) * m_param.nCenterY / 100);
    const double unit = std::min(W, H) / 2.5;
    MapRows(m_pDstImage, m_pDstImage, [&](int y, const CPixel16*, CPixel16* row, int) {
        for (int x = 0; x < W; ++x) {
            const double r = std::hypot(double(x - cx), double(y - cy)) / unit;
            if (!(r > 0.5))
                continue;
            const double t = std::min((r - 0.5) / 2.5, 1.0);
            // Darkening in the gamma domain, at most 230/256 of the value.
            const int k = std::min(int(t * 256) * g / 60, 230);
            uint16_t* c = &row[x].b;
            for (int i = 0; i < 3; ++i)
                c[i] = g_sRGB[g_sRGBTab[c[i]] * (256 - k) >> 8];
        }
    });
}
