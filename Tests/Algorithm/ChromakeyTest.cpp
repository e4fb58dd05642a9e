/*
 * Checks the chroma keyer on synthetic photos of a skin-coloured subject before a plain backdrop.
 * Whole runs go through Key, which hands the photo, result and parameters to a CChromakey and
 * leaves that object with the caller, so its key colour and grey flag can be read afterwards.
 * Other tests derive from the class to run single steps, the border refinement and the hue
 * weights, with state they set themselves. The refinement is compared with a plain version that
 * sums each window afresh, and split runs are compared with unsplit ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Channel8.h"
#include "ChannelOP.h"
#include "Chromakey.h"
#include "ColorSpace.h"
#include "EngineFixture.h"
#include "PixelMatte.h"

namespace {

const CPixel16 kGreen{8000, 40000, 6000, 65535};
const CPixel16 kSkin{20000, 30000, 52000, 65535};

// A soft-edged disc of skin colour before a backdrop, with a little noise.
void MakePhoto(CQuorinImage16& photo, unsigned w, unsigned h, const CPixel16& backdrop, int noise = 300)
{
    photo.Create(w, h);
    std::mt19937 rng(3);
    const double r = std::min(w, h) * 0.3;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const double d = std::hypot(x - w / 2.0, y - h / 2.0);
            // The subject's share falls from 1 to 0 over the last pixel inside the radius. In a 64
            // by 48 photo the radius is 14.4, so at distance 14 the share is 0.4 and green becomes
            // 0.4 * 30000 + 0.6 * 40000 = 36000.
            const double a = std::min(1.0, std::max(0.0, r - d));
            const auto mix = [&](uint16_t f, uint16_t b) {
                // Noise 0 must skip the draw, because the modulus would be zero. Noise 300 gives
                // -300 to 299.
                const int n = noise ? int(rng() % (2 * noise)) - noise : 0;
                return uint16_t(std::min(65535.0, std::max(0.0, a * f + (1 - a) * b + n)));
            };
            // Braces fix the order of evaluation, so the channels draw their noise as blue, green,
            // red with every compiler.
            photo.GetRow(y)[x] =
                CPixel16{mix(kSkin.b, backdrop.b), mix(kSkin.g, backdrop.g), mix(kSkin.r, backdrop.r), 65535};
        }
}

bool Key(CQuorinImage16& photo, CQuorinImage16& result, CHROMAKEY_PARAM& param, CChromakey& key)
{
    // The keyer is given pointers to the caller's objects, so all three must stay alive through
    // DoAlgorithm.
    key.m_pSrcImage = &photo;
    key.m_pDstImage = &result;
    key.m_pParam = &param;
    return key.DoAlgorithm();
}

// Keys the photo with each of two helper counts; false when a run fails.
bool KeyWithHelpers(CQuorinImage16& photo, CHROMAKEY_PARAM& param, const int helpers[2], CQuorinImage16 results[2])
{
    for (int k = 0; k < 2; ++k) {
        ScopedHelpers scoped(helpers[k]);
        // A new keyer for each run keeps state from the first out of the second; only the helper
        // count differs.
        CChromakey key;
        if (!Key(photo, results[k], param, key))
            return false;
    }
    return true;
}

}  // namespace

TEST(ChromakeyTest, BlockKeepsItsStoredLayoutAndDefaults)
{
    CHROMAKEY_PARAM param;
    uint8_t bytes[360];
    // The block is read as raw bytes because its layout is a stored format: moving a field or
    // changing the padding fails here even if the code still compiles. Two-byte values have the
    // low byte first, so 360 is 104 + 1 * 256.
    std::memcpy(bytes, &param, sizeof bytes);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 360);
    EXPECT_EQ(bytes[90] | bytes[91] << 8, 2000);
    EXPECT_EQ(bytes[92] | bytes[93] << 8, 2000);
    EXPECT_EQ(bytes[94], 0);
    EXPECT_EQ(bytes[95], 2);
    EXPECT_EQ(bytes[97], 0);
    EXPECT_EQ(bytes[100], 0);
}

TEST(ChromakeyTest, GreyColoursAreTooGreyToKey)
{
    // The cases bracket both limits: the narrow one lies between distances 340 and 1600, the wide
    // one between 6400 and 16000.
    struct Case {
        CPixel16 colour;
        bool bad, badWide;
    } cases[] = {
        {{0, 0, 0, 0}, true, true},
        {{64955, 64955, 64955, 65535}, true, true},
        {{30000, 30300, 30200, 65535}, true, true},   // 340 from its grey
        {{30000, 31000, 30000, 65535}, false, true},  // 1600
        {{20000, 24000, 20000, 65535}, false, true},  // 6400
        {{20000, 30000, 20000, 65535}, false, false},  // 16000
        {kGreen, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CChromakey::IsBadChromakeyColor(c.colour), c.bad) << c.colour.b << "," << c.colour.g;
        EXPECT_EQ(CChromakey::IsBadChromakeyColor_Wide(c.colour), c.badWide) << c.colour.b << "," << c.colour.g;
    }
}

TEST(ChromakeyTest, GreenBackdropIsKeyedAway)
{
    ScopedHelpers helpers(2);
    CQuorinImage16 photo, result;
    MakePhoto(photo, 64, 48, kGreen, 0);
    CHROMAKEY_PARAM param;
    // Both picks lie well outside the disc and there is no noise, so they are exactly the backdrop
    // colour.
    param.rgSamples[0] = photo.GetRow(2)[2];
    param.rgSamples[1] = photo.GetRow(45)[60];
    param.nSampleCount = 2;
    CChromakey key;
    ASSERT_TRUE(Key(photo, result, param, key));
    EXPECT_FALSE(key.IsGreyKey());
    // Backdrop: transparent black. Subject: opaque.
    const CPixel16 corner = result.GetRow(1)[1];
    EXPECT_EQ(corner.a, 0);
    EXPECT_EQ(corner.g, 0);
    EXPECT_EQ(result.GetRow(24)[32].a, 65535);
    // The border lies between. No alpha fell in the relaxation's window of
    // 16..240, so there was nothing to relax: the run still succeeds.
    int partial = 0, relaxable = 0;
    for (unsigned i = 0; i < result.m_nTotalPixel; ++i) {
        const uint16_t a = result.GetBuffer()[i].a;
        partial += a > 0 && a < 65535;
        relaxable += a >= 16 && a <= 240;
    }
    EXPECT_GT(partial, 0);
    EXPECT_EQ(relaxable, 0);
}

TEST(ChromakeyTest, ZeroHueWidthsKeyOnlyThePickedHue)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 photo, result;
    MakePhoto(photo, 64, 48, kGreen, 0);
    CHROMAKEY_PARAM param;
    param.rgSamples[0] = kGreen;
    param.nSampleCount = 1;
    // The weight formula divides by the width squared, so width 0 needs a meaning of its own: the
    // picked hue itself is still keyed, as the transparent corner shows.
    param.nHueBelow = param.nHueAbove = 0;
    CChromakey key;
    ASSERT_TRUE(Key(photo, result, param, key));
    EXPECT_EQ(result.GetRow(1)[1].a, 0);
    EXPECT_EQ(result.GetRow(24)[32].a, 65535);
}

TEST(ChromakeyTest, GreyKeyRaisesTheFlagAndMattesInsideOutside)
{
    ScopedHelpers helpers(1);
    const CPixel16 grey{40000, 40000, 40000, 65535};
    CQuorinImage16 photo, result;
    MakePhoto(photo, 200, 200, grey, 0);
    CHROMAKEY_PARAM param;
    param.rgSamples[0] = grey;
    param.nSampleCount = 1;
    CChromakey key;
    // A grey key is reported through the flag and does not make the run fail. Callers have to ask
    // for it separately.
    ASSERT_TRUE(Key(photo, result, param, key));
    EXPECT_TRUE(key.IsGreyKey());
    EXPECT_STREQ(CChromakey::kGreyKeyMessage, L"badchromakeycolor");
    EXPECT_EQ(result.GetRow(100)[100].a, 65535);
    EXPECT_EQ(result.GetRow(3)[3].a, 0);

    // A grey key far from every pixel of the photo: no distance falls near
    // the key, the threshold stays 0.
    CQuorinImage16 dark;
    MakePhoto(dark, 60, 60, kGreen, 0);
    CHROMAKEY_PARAM white;
    white.rgSamples[0] = CPixel16{64000, 64000, 64000, 65535};
    white.nSampleCount = 1;
    CChromakey far;
    // The result of this run is left unchecked, as it is for the run without picks below: the test
    // only requires the flag to be raised.
    Key(dark, result, white, far);
    EXPECT_TRUE(far.IsGreyKey());

    // No pick at all: the key is black, which is grey too.
    param.nSampleCount = 0;
    param.rgSamples[0] = CPixel16{0, 0, 0, 0};
    CChromakey none;
    Key(photo, result, param, none);
    EXPECT_TRUE(none.IsGreyKey());
}

TEST(ChromakeyTest, StoredStepRepicksTheKeyAndAppliesItsCurve)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 photo, plainResult, storedResult;
    MakePhoto(photo, 64, 48, kGreen, 0);
    CHROMAKEY_PARAM param;
    // A pick a little off the backdrop (and brighter, so it stays the key).
    param.rgSamples[0] = CPixel16{8100, 40500, 6100, 65535};
    param.nSampleCount = 1;
    CChromakey plain;
    ASSERT_TRUE(Key(photo, plainResult, param, plain));
    // Without the stored step the key is the pick itself, not the 40000 found in the photo.
    EXPECT_EQ(plain.GetKeyColor().g, 40500);

    // The flag makes the run take its key from the photo again, so green returns from 40500 to
    // 40000, and it sends the alpha through rgCurve.
    param.nSchemeFlag = 1;
    for (int j = 0; j < 256; ++j)
        param.rgCurve[j] = uint8_t(255 - j);  // maps alpha a to 65535 - a exactly
    CChromakey stored;
    ASSERT_TRUE(Key(photo, storedResult, param, stored));
    EXPECT_EQ(stored.GetKeyColor().g, kGreen.g);
    EXPECT_EQ(stored.GetKeyColor().b, kGreen.b);
    // Since the two runs used slightly different keys, this also shows that the small shift leaves
    // the matte unchanged.
    for (unsigned i = 0; i < photo.m_nTotalPixel; ++i)
        ASSERT_EQ(storedResult.GetBuffer()[i].a, 65535 - plainResult.GetBuffer()[i].a) << i;
}

TEST(ChromakeyTest, ClaimedPicksBeyondTenAreIgnored)
{
    ScopedHelpers helpers(1);
    CQuorinImage16 photo, ten, many;
    MakePhoto(photo, 40, 30, kGreen);
    CHROMAKEY_PARAM param;
    // The backdrop is noisy here, so the picks differ from one another and each can influence the
    // key.
    for (int i = 0; i < 10; ++i)
        param.rgSamples[i] = photo.GetRow(1)[i];
    param.nSampleCount = 10;
    CChromakey a;
    ASSERT_TRUE(Key(photo, ten, param, a));
    // The count comes from the parameter block and cannot be trusted as an index limit; 200 must
    // give the same picture as 10.
    param.nSampleCount = 200;
    CChromakey b;
    ASSERT_TRUE(Key(photo, many, param, b));
    EXPECT_TRUE(SameBytes(ten, many));
}

TEST(ChromakeyTest, SameResultWithOneAndEightHelpers)
{
    // Large enough to be cut into row tasks; the border refinement reads
    // rows of the neighbouring tasks.
    CQuorinImage16 photo;
    MakePhoto(photo, 1200, 800, kGreen);
    CHROMAKEY_PARAM param;
    param.rgSamples[0] = photo.GetRow(3)[3];
    param.rgSamples[1] = photo.GetRow(790)[1190];
    param.nSampleCount = 2;
    // With radius 3 each refined row reads three rows above and below it, which at a task's edge
    // belong to its neighbour.
    param.nEdgeRefine = 3;
    param.nReflection = 60;
    CQuorinImage16 results[2];
    const int helpers[2] = {1, 8};
    ASSERT_TRUE(KeyWithHelpers(photo, param, helpers, results));
    EXPECT_TRUE(SameBytes(results[0], results[1]));
}

TEST(ChromakeyTest, SplitRunRefinesTheSameRowsAsOneTask)
{
    // The subject's edge runs through the top and bottom rows, where the
    // first and last row tasks reach beyond the picture. Without helpers the
    // picture is keyed as one task. A picture taller than 2000 rows counts
    // as large (the key colour joins every backdrop sum) whether or not its
    // rows are cut into tasks.
    const unsigned sizes[][2] = {{1200, 800}, {600, 2000}};
    // With radius 4 the size test in PlainRefine gives 1204 for the first picture, which stays
    // small, and 2004 for the second, which is large. Both paths are therefore compared.
    for (const auto& size : sizes) {
        const unsigned w = size[0], h = size[1];
        CQuorinImage16 photo;
        ASSERT_TRUE(photo.Create(w, h));
        std::mt19937 rng(5);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                // The subject fills the left side. Its edge is a ramp 6 pixels wide that swings 40
                // pixels around the middle, so every row has border pixels to refine.
                const double a = std::min(1.0, std::max(0.0, (w / 2.0 + 40 * std::sin(y / 9.0) - x) / 6));
                const auto mix = [&](uint16_t f, uint16_t b) {
                    const int n = int(rng() % 400) - 200;
                    return uint16_t(std::min(65535.0, std::max(0.0, a * f + (1 - a) * b + n)));
                };
                photo.GetRow(y)[x] =
                    CPixel16{mix(kSkin.b, kGreen.b), mix(kSkin.g, kGreen.g), mix(kSkin.r, kGreen.r), 65535};
            }
        CHROMAKEY_PARAM param;
        // The edge stays within 40 pixels of the middle, so 50 pixels from the right side is pure
        // backdrop in both sizes.
        param.rgSamples[0] = photo.GetRow(h / 2)[w - 50];
        param.nSampleCount = 1;
        param.nEdgeRefine = 4;
        CQuorinImage16 results[2];
        const int helpers[2] = {0, 2};
        ASSERT_TRUE(KeyWithHelpers(photo, param, helpers, results));
        // Counting the differing pixels, instead of stopping at the first, shows how far a failure
        // spreads.
        size_t differing = 0;
        for (unsigned i = 0; i < photo.m_nTotalPixel; ++i)
            differing += std::memcmp(&results[0].GetBuffer()[i], &results[1].GetBuffer()[i], sizeof(CPixel16)) != 0;
        EXPECT_EQ(differing, 0u) << w << "x" << h;
    }
}

namespace {

// Calls the refinement alone, without DoAlgorithm. Setup must therefore supply what the earlier
// steps would have left behind: the images, the alpha estimate, the radius and the key colour. The
// images are held by pointer and must outlive the probe's use.
class ChromakeyProbe : public CChromakey {
public:
    void Setup(CQuorinImage16* photo, CQuorinImage16* result, const CChannel16& estimate, int radius,
               const CPixel16& key)
    {
        m_pSrcImage = photo;
        m_pDstImage = result;
        m_chEstimate.DuplicateFrom(&estimate);
        m_param.nEdgeRefine = uint8_t(radius);
        m_clrKey = key;
    }
    // The whole image as one task, as an unsplit run has it.
    bool Refine()
    {
        ALGORITHM_TASK task;
        // The end rows are exclusive, so the height covers the last row too.
        task.nSrcTo = task.nDstTo = int(m_pSrcImage->m_nHeight);
        task.pSrcBlock = m_pSrcImage;
        task.pDstBlock = m_pDstImage;
        return RefineBorder(&task);
    }
};

// The border refinement as first described: each pixel sums its whole
// (2r+1)-square window.
bool PlainRefine(const CQuorinImage16& photo, CQuorinImage16& result, const CChannel16& estimate, int r,
                 const CPixel16& key)
{
    const int w = int(photo.m_nWidth), h = int(photo.m_nHeight);
    CChannel8 m, shrunk;
    if (!m.Create(w, h))
        return false;
    // The thresholds below work on the high byte of the estimate: 16384 becomes 64.
    for (int i = 0; i < w * h; ++i)
        m.GetBuffer()[i] = uint8_t(estimate.GetBuffer()[i] >> 8);
    CChannelOP op;
    // With the last argument true, a mask that shrinks to nothing has its buffer freed even though
    // the call succeeds. That is why the buffer is tested before the weights are read.
    if (!op.Shrink(&m, &shrunk, 1, true))
        return false;
    const bool large = std::max(w, h) + r > 2000;
    // Only pixels whose whole window fits are refined. At height 9 and radius 2 these are rows 2
    // to 6; the frame around them keeps its input.
    for (int y = r; y <= h - r - 1; ++y)
        for (int x = r; x <= w - r - 1; ++x) {
            if (m.GetRow(y)[x] < 17)
                continue;
            // The sums need 64 bits: at radius 6 a window has 169 samples, and 169 * 255 * 65535
            // is about 2.8 billion, more than a signed 32-bit integer holds.
            int64_t bb = 0, bg = 0, br = 0, count = 0, fb = 0, fg = 0, fr = 0, fw = 0;
            if (large) {
                bb = key.b;
                bg = key.g;
                br = key.r;
                count = 1;
            }
            for (int v = y - r; v <= y + r; ++v)
                for (int u = x - r; u <= x + r; ++u) {
                    const int mm = m.GetRow(v)[u];
                    const CPixel16& p = photo.GetRow(v)[u];
                    // Up to 63 a sample counts as backdrop, from 201 as subject. Those between are
                    // mixtures and would tint either average, so they join neither.
                    if (mm <= 63) {
                        bb += p.b;
                        bg += p.g;
                        br += p.r;
                        ++count;
                    } else if (mm >= 201 && shrunk.GetBuffer()) {
                        // The weight comes from the shrunken mask, which lowers the influence of
                        // subject samples that touch weaker ones.
                        const int wt = shrunk.GetRow(v)[u];
                        fb += int64_t(wt) * p.b;
                        fg += int64_t(wt) * p.g;
                        fr += int64_t(wt) * p.r;
                        fw += wt;
                    }
                }
            // Both averages need real samples, or the divisions below would have nothing to divide
            // by. In a large picture the key already counts as one, so a second is required.
            if (fw < 2 || count <= (large ? 1 : 0))
                continue;
            const CPixel16 f{uint16_t(fb / fw), uint16_t(fg / fw), uint16_t(fr / fw), 65535};
            const CPixel16 k{uint16_t(bb / count), uint16_t(bg / count), uint16_t(br / count), 65535};
            CPixelMatte matte;
            // The matte must know the subject and backdrop colours before it can place a pixel
            // between them.
            matte.DesideType(f, k);
            double ratio = 0;
            const double a = matte.EstimateAlpha(photo.GetRow(y)[x], ratio);
            CPixel16& out = result.GetRow(y)[x];
            // The pixel keeps its own brightness but takes the colour tint of the subject average,
            // which removes backdrop colour from the border. The weights add up to 1024, so the
            // shift by 10 keeps white at 65535. The brightness has to be taken before the channels
            // are overwritten.
            const int yy = (306 * out.r + 601 * out.g + 117 * out.b) >> 10;
            const int yf = (306 * f.r + 601 * f.g + 117 * f.b) >> 10;
            // For the skin colour yf is 35431, so cr is 16569 * 730 >> 10 = 11811. Scaled back
            // below, it adds 16574 to red.
            const int cr = ((f.r - yf) * 730) >> 10, cb = ((f.b - yf) * 579) >> 10;
            const auto clamp = [](int v) { return uint16_t(std::min(65535, std::max(0, v))); };
            out.r = clamp(yy + ((cr * 1437) >> 10));
            out.b = clamp(yy + ((cb * 1812) >> 10));
            out.g = clamp(yy - ((cb * 352 + cr * 731) >> 10));
            // Taking the smaller value means refinement can lower an alpha but never raise it.
            out.a = uint16_t(std::min<double>(std::floor(a * 65535), out.a));
        }
    return true;
}

}  // namespace

TEST(ChromakeyTest, SlidingBorderSumsMatchTheWholeWindowSums)
{
    const int cases[][3] = {{80, 60, 1}, {80, 60, 2}, {70, 50, 5}, {2003, 9, 2}};  // the last one is large
    for (const auto& c : cases) {
        const int w = c[0], h = c[1], r = c[2];
        CQuorinImage16 photo, result, expected;
        FillRandom(photo, w, h, 11);
        // The refinement also reads brightness and alpha from the result picture, so it starts
        // with content, and both versions must start from the same bytes.
        FillRandom(result, w, h, 12);
        expected.DuplicateFrom(&result);
        CChannel16 estimate;
        ASSERT_TRUE(estimate.Create(w, h));
        std::mt19937 rng(13);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The wave overshoots both ends of the range and is clamped, which gives areas of
                // full backdrop and full subject with noisy borders between them.
                const double e = 32768 + 45000 * std::sin(x * 0.2) * std::cos(y * 0.37) + int(rng() % 30000) - 15000;
                estimate.GetRow(y)[x] = uint16_t(std::min(65535.0, std::max(0.0, e)));
            }
        ChromakeyProbe probe;
        probe.Setup(&photo, &result, estimate, r, kGreen);
        ASSERT_TRUE(probe.Refine());
        ASSERT_TRUE(PlainRefine(photo, expected, estimate, r, kGreen));
        EXPECT_TRUE(SameBytes(result, expected)) << w << "x" << h << " radius " << r;
        // The refinement did something.
        CQuorinImage16 untouched;
        // The same seed rebuilds the starting picture, since the result was changed in place.
        // Without this check, two versions that both did nothing would pass.
        FillRandom(untouched, w, h, 12);
        EXPECT_FALSE(SameBytes(result, untouched)) << w << "x" << h << " radius " << r;
    }
}

namespace {

class HueProbe : public CChromakey {
public:
    uint16_t WeightAt(const CPixel16& pick, uint16_t below, uint16_t above, int hue)
    {
        m_param.rgSamples[0] = pick;
        m_param.nSampleCount = 1;
        m_param.nHueBelow = below;
        m_param.nHueAbove = above;
        // PrepareCurve runs here without the step that normally derives the key from the picks, so
        // the key is set by hand. Each call rebuilds the weights for its own widths before one is
        // read.
        m_clrKey = pick;
        PrepareCurve();
        return m_pHueWeight[hue];
    }
};

}  // namespace

TEST(ChromakeyTest, HueDistanceWrapsAroundTheCircle)
{
    // A red with a touch of green: its hue lies just above 0.
    const CPixel16 pick{0, 1000, 60000, 65535};
    CPixel16 hsl = pick;
    // The conversion works in place and leaves the hue in the red channel.
    CColorSpace::RGBToHSL(&hsl, 1);
    const int hs = hsl.r;
    ASSERT_GT(hs, 100);
    // Below 400, the largest index used, hs + 64535, stays within 16 bits, and going 1000 below
    // the pick is sure to cross zero.
    ASSERT_LT(hs, 400);
    // Weights 65535 * 2.7188282^(-e^2 / (2 w^2)), worked out beforehand.
    HueProbe probe;
    EXPECT_EQ(probe.WeightAt(pick, 1000, 3000, hs), 65535);
    // 1000 below the pick, across the wrap (the circle has 65535 steps):
    // the width below applies, e^2 / 2w^2 = 0.5.
    EXPECT_EQ(probe.WeightAt(pick, 1000, 3000, hs + 64535), 39744);
    // 2000 below with the same width: e^2 / 2w^2 = 2.
    EXPECT_EQ(probe.WeightAt(pick, 1000, 3000, hs + 63535), 8865);
    // 500 above, width 3000.
    EXPECT_EQ(probe.WeightAt(pick, 1000, 3000, hs + 500), 64630);
    // Nearly half the circle away, the exponent is above 58 even with the wider width, and the
    // weight drops to 0.
    EXPECT_EQ(probe.WeightAt(pick, 1000, 3000, 32768), 0);
}
