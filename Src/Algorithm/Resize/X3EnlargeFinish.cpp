// The finishing stages of the threefold enlargement: peak treatment, line
// thinning, deblurring and grain (the light smoothing is a plain kernel in
// FracalX3Enlarge).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BandRandom.h"
#include "Channel16.h"
#include "Channel8.h"
#include "GaussBlur.h"
#include "IterAntiBlur.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"
#include "X3Enlarge.h"

namespace {

// The deblurring kernel: a 5 x 5 hump whose weights sum to 65.
const int32_t kDeblurKernel[25] = {0, 1, 2, 1, 0, 1, 4, 6, 4, 1, 2, 6, 9, 6, 2, 1, 4, 6, 4, 1, 0, 1, 2, 1, 0};
// Must stay equal to the sum of the weights above, so that the weights divided by it add up to
// one.
constexpr int kDeblurDivisor = 65;
// Deblur strength per plain deconvolution iteration.
constexpr int kDeblurPerIteration = 30;

// Grain magnitudes 1 .. 31, each v repeated (32 - v) * 32 + 1 times: small
// grains are far more common than large ones.
constexpr int kGrainTable = 15903;
// Range of the random index. It is 31 less than the table's length, so indexes 0 to 15,871 stay
// inside the table.
constexpr int kGrainDraw = 15872;

const uint8_t* GrainTable()
{
    // Built on the first call and not changed afterwards, so the returned pointer stays valid from
    // one call to the next.
    static const auto table = [] {
        std::vector<uint8_t> t;
        t.reserve(kGrainTable);
        // The counts add up to 32 * (31 + 30 + ... + 1) + 31 = 15,903, the reserved size.
        // Magnitude 1 gets 993 entries, magnitude 31 gets 33.
        for (int v = 1; v <= 31; ++v)
            t.insert(t.end(), size_t((32 - v) * 32 + 1), uint8_t(v));
        return t;
    }();
    return table.data();
}

// Seed of every grain run; the rows tell the generators apart.
constexpr uint64_t kGrainSeed = 0x5E4D;

} // namespace

// Blends the outer eight pixels of a block towards a smoothed value, by the strength the direction
// map holds for the block's source pixel. The map must therefore belong to the image that was
// enlarged.
bool CX3Enlarge::ProcessPeakPixel(CQuorinImage16* enlarged) const
{
    // Neighbours are read from this copy, since the loop overwrites pixels that later ones still
    // need; reading in place would make the result depend on the scan order.
    CQuorinImage16 copy;
    if (!copy.DuplicateFrom(enlarged))
        return false;
    const int W = int(m_chDirMap.m_nWidth);
    const int H = int(m_chDirMap.m_nHeight);
    auto word = [&copy](int X, int Y, int c) {
        return int(reinterpret_cast<const uint16_t*>(copy.GetRow(unsigned(Y)) + X)[c]);
    };
    // Leaving out the border source pixels keeps the 3 x 3 reads inside the image: X runs from 3
    // to 3W - 4, its neighbours from 2 to 3W - 3.
    for (int y = 1; y <= H - 2; ++y)
        for (int x = 1; x <= W - 2; ++x) {
            // The top four bits of the map word give a strength of 0 to 15.
            const int s = m_chDirMap.GetRow(unsigned(y))[x] >> kPeakShift;
            if (s == 0)
                continue;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    // The middle pixel of the block keeps its value.
                    if (i == 0 && j == 0)
                        continue;
                    const int X = 3 * x + 1 + i, Y = 3 * y + 1 + j;
                    uint16_t* out = reinterpret_cast<uint16_t*>(enlarged->GetRow(unsigned(Y)) + X);
                    for (int c = 0; c < 3; ++c) {
                        // Weights 1 2 1, 2 4 2, 1 2 1 add up to 16, hence the shift by 4.
                        const int smoothed =
                            (2 * (word(X - 1, Y, c) + word(X + 1, Y, c) + word(X, Y - 1, c) + word(X, Y + 1, c)) +
                             word(X - 1, Y - 1, c) + word(X + 1, Y - 1, c) + word(X - 1, Y + 1, c) +
                             word(X + 1, Y + 1, c) + 4 * word(X, Y, c)) >>
                            4;
                        // Strength 15 takes the smoothed value entirely. With s = 5, a pixel of
                        // 3000 and a smoothed 6000 give (10 * 3000 + 5 * 6000) / 15 = 4000.
                        out[c] = uint16_t(((15 - s) * word(X, Y, c) + s * smoothed) / 15);
                    }
                }
        }
    return true;
}

bool CX3Enlarge::BuildCenterMap(CChannel8* gray, CChannel8* map)
{
    const int W = int(gray->m_nWidth);
    const int H = int(gray->m_nHeight);
    if (!map->Create(unsigned(W), unsigned(H)))
        return false;
    // The outer four rows and columns, where the window does not fit, enter the blur with this
    // neutral value.
    std::fill(map->GetBuffer(), map->GetBuffer() + map->m_nbyteSize, uint8_t(128));
    for (int y = 4; y < H - 4; ++y)
        for (int x = 4; x < W - 4; ++x) {
            int mn = 255, mx = 0, sum = 0;
            for (int j = -4; j <= 4; ++j) {
                const uint8_t* row = gray->GetRow(unsigned(y + j)) + x;
                for (int i = -4; i <= 4; ++i) {
                    mn = std::min(mn, int(row[i]));
                    mx = std::max(mx, int(row[i]));
                    sum += row[i];
                }
            }
            // The formula below would give 127 for a flat window, not the neutral 128.
            if (mn == mx)
                continue;
            // The threshold lies halfway between the middle of the range and the mean, so a few
            // extreme pixels do not set it alone.
            const int e = ((mx + mn) / 2 + sum / 81) / 2;
            int below = 0, above = 0;
            for (int j = -4; j <= 4; ++j) {
                const uint8_t* row = gray->GetRow(unsigned(y + j)) + x;
                for (int i = -4; i <= 4; ++i) {
                    below += row[i] < e;
                    above += row[i] > e;
                }
            }
            // A one-pixel line of 200 on a ground of 20 has threshold (110 + 40) / 2 = 75, with 72
            // pixels below and 9 above, which gives 226. A mostly bright window with a dark line
            // ends up below 128 instead.
            map->GetRow(unsigned(y))[x] = uint8_t((below * 255 / 81 + (81 - above) * 255 / 81) / 2);
        }
    CGaussBlur blur;
    return blur.GaussBlurMask(map, gray, 1) && map->DuplicateFrom(gray);
}

bool CX3Enlarge::ShrinkLine(const CQuorinImage16* source, CQuorinImage16* enlarged) const
{
    const int W = int(source->m_nWidth);
    const int H = int(source->m_nHeight);
    // The loops address blocks at 3 * x and 3 * y, which holds only for an exact threefold size.
    if (int(enlarged->m_nWidth) != 3 * W || int(enlarged->m_nHeight) != 3 * H)
        return false;
    // The map has source size, so the nine pixels of a block share one strength and one direction.
    CChannel8 gray, centre;
    if (!source->BuildGrayChannel(&gray) || !BuildCenterMap(&gray, &centre))
        return false;
    // Strength by distance from the middle value: (i / 256)^1.5 * 200. The
    // distance reaches 256 only for a centre value of 0, which the map never
    // holds; the table covers it all the same.
    int strength[257];
    for (int i = 0; i <= 256; ++i)
        strength[i] = int(std::pow(i / 256.0, 1.5) * 200);
    CChannel16 copy;
    for (int c = 0; c < 3; ++c) {
        // Refreshed for each plane, so that neighbours are read before any thinning of that plane.
        if (!copy.DuplicateFrom(enlarged, c))
            return false;
        auto at = [&copy](int X, int Y) { return int(copy.GetRow(unsigned(Y))[X]); };
        for (int y = 1; y <= H - 2; ++y)
            for (int x = 1; x <= W - 2; ++x) {
                const int o = centre.GetRow(unsigned(y))[x];
                if (o == 128)
                    continue;
                const int idx = 2 * std::abs(o - 128);
                const int t = strength[idx];
                for (int Y = 3 * y; Y < 3 * y + 3; ++Y)
                    for (int X = 3 * x; X < 3 * x + 3; ++X) {
                        const int B = at(X, Y);
                        const int cross[4] = {at(X - 1, Y), at(X + 1, Y), at(X, Y - 1), at(X, Y + 1)};
                        int pick = B;
                        // Above 128 the darkest of the pixel and its four direct neighbours is
                        // taken, which eats into bright lines from their sides; below 128 the
                        // brightest, which narrows dark ones.
                        for (int v : cross)
                            pick = o <= 128 ? std::max(pick, v) : std::min(pick, v);
                        // For o = 226, idx is 196 and t is 133: a pixel of 50000 with a darkest
                        // neighbour of 30000 becomes (50000 * 60 + 133 * 30000) / 193 = 36217.
                        reinterpret_cast<uint16_t*>(enlarged->GetRow(unsigned(Y)) + X)[c] =
                            uint16_t((B * (256 - idx) + t * pick) / (256 - idx + t));
                    }
            }
    }
    return true;
}

bool CX3Enlarge::IterActDeblur(CQuorinImage16* enlarged)
{
    CQuorinImage16 copy;
    if (!copy.DuplicateFrom(enlarged))
        return false;
    ITERANTIBLUR_PARAM p;
    p.pKernel = kDeblurKernel;
    p.nKernelWidth = p.nKernelHeight = 5;
    p.nAnchorX = p.nAnchorY = 2;
    p.nDivisor = kDeblurDivisor;
    // Whole-number division: the default of 100 gives 3, and values below 30 give 0.
    p.nStrength = m_param.nDeblur / kDeblurPerIteration;
    p.nSplit = 0;
    p.nEnvelope = 2;
    CIterAntiBlur deblur;
    deblur.SetProgressInfo(this, 0, 0);
    deblur.m_pSrcImage = &copy;
    deblur.m_pDstImage = enlarged;
    // The parameters and the source copy are locals handed over by pointer, so both must live
    // until DoAlgorithm returns.
    deblur.m_pParam = &p;
    return deblur.DoAlgorithm();
}

bool CX3Enlarge::CreateNoisePlane(CChannel16* noise) const
{
    const int W = int(noise->m_nWidth);
    const int H = int(noise->m_nHeight);
    const uint8_t* table = GrainTable();
    const int64_t strength = m_param.nTexture;
    // 32768 means no grain. Columns and rows beyond the last multiple of three keep it.
    std::fill(noise->GetBuffer(), noise->GetBuffer() + noise->m_nTotalPixel, uint16_t(32768));
    for (int y = 0; y < H / 3 * 3; ++y) {
        CBandRandom random = CBandRandom::ForRow(kGrainSeed, m_nGrainRow + y);
        uint16_t* row = noise->GetRow(unsigned(y));
        for (int x = 0; x < W / 3 * 3; ++x) {
            const int64_t m = table[random.Next() % kGrainDraw];
            // Magnitude 10 at the default strength of 32 gives 3200 / 30 = 106. Even magnitude 31
            // at strength 1000 gives 10333, well within a word around 32768.
            const int64_t e = m * strength * 10 / 30;
            // A second draw picks the sign. Changing the number or order of draws per pixel
            // changes the grain of the whole row.
            row[x] = ClampWord((random.Next() & 1) ? 32768 + e : 32768 - e);
        }
    }
    return true;
}

bool CX3Enlarge::AddFakeTexture(const CQuorinImage16*, CQuorinImage16* enlarged) const
{
    CChannel16 noise;
    if (!noise.Create(enlarged->m_nWidth, enlarged->m_nHeight) || !CreateNoisePlane(&noise))
        return false;
    // The grain goes into the r word alone while the image is in YUV form, so the conversion back
    // has to follow the loop.
    enlarged->ToYUV();
    CPixel16* p = enlarged->GetBuffer();
    const uint16_t* n = noise.GetBuffer();
    // One index walks both buffers, which is why the noise plane is created with the enlarged
    // image's size.
    for (uint32_t i = 0; i < enlarged->m_nTotalPixel; ++i)
        p[i].r = uint16_t(std::clamp(int(p[i].r) + n[i] - 32768, 0, 65535));
    enlarged->ToRGB();
    return true;
}
