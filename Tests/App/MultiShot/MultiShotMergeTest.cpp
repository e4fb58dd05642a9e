// The noise-reducing merge of several shots: the sums, the average in linear
// light, the 16-bit limit, the reference choices and the merged document
// that opens through the edit workspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "ColorSpace.h"
#include "EditWorkspace.h"
#include "MergeAccumulator.h"
#include "MultiShotMerge.h"
#include "OpeningWorkspace.h"
#include "OVDoc.h"
#include "QuorinImage8.h"
#include "ScopedHelperCount.h"
#include "TempFolder.h"

namespace {

void Fill(CQuorinImage8& image, unsigned w, unsigned h, CPixel8 colour)
{
    image.Create(w, h);
    for (unsigned i = 0; i < image.m_nTotalPixel; ++i)
        image.GetBuffer()[i] = colour;
}

// A smooth scene with detail in every channel.
uint8_t Scene(int x, int y, int channel)
{
    // Values stay between 68 and 188, so noise of up to 40 gives 28 to 228 and the clamp in
    // NoisyShot cuts nothing. A cut would shift the mean, and averaging could not remove that.
    return uint8_t(128 + 60 * std::sin(0.11 * x + 0.7 * channel) * std::cos(0.07 * y - 0.3 * channel));
}

// The scene with uniform noise of +-amp on every sample.
void NoisyShot(CQuorinImage8& shot, int w, int h, int amp, uint32_t seed)
{
    // The fixed seed repeats the same noise on each run. Shots that are to be averaged need
    // different seeds, because equal noise would come through the average unchanged.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-amp, amp);
    shot.Create(unsigned(w), unsigned(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto n = [&](int c) { return uint8_t(std::clamp(Scene(x, y, c) + noise(rng), 0, 255)); };
            // Braces evaluate from left to right, so the noise is drawn in the order blue, green,
            // red. Channel 0 is blue here and in SceneError8; the two must agree.
            shot.GetRow(unsigned(y))[x] = CPixel8{n(0), n(1), n(2), 255};
        }
}

// Mean absolute difference from the scene, in 8-bit sRGB, over the pixels
// the merge covers (all but the last row and column).
double SceneError8(const CQuorinImage8& shot)
{
    double sum = 0;
    int n = 0;
    // Adding 1 on the left avoids the unsigned wrap of height - 1 for an empty picture. The shot
    // needs at least two rows and two columns, or n stays 0 and the final division has no
    // meaningful result.
    for (unsigned y = 0; y + 1 < shot.m_nHeight; ++y)
        for (unsigned x = 0; x + 1 < shot.m_nWidth; ++x) {
            const CPixel8 p = shot.GetRow(y)[x];
            sum += std::abs(p.b - Scene(int(x), int(y), 0)) + std::abs(p.g - Scene(int(x), int(y), 1)) +
                   std::abs(p.r - Scene(int(x), int(y), 2));
            n += 3;
        }
    return sum / n;
}

// The merged picture holds linear 16-bit light, so each sample goes back through g_sRGBTab to an
// 8-bit code first. Its error is then on the same scale as that of a single shot.
double SceneError16(const CQuorinImage16& merged)
{
    CQuorinImage8 back;
    back.Create(merged.m_nWidth, merged.m_nHeight);
    for (unsigned i = 0; i < merged.m_nTotalPixel; ++i) {
        const CPixel16 p = merged.GetBuffer()[i];
        back.GetBuffer()[i] = CPixel8{g_sRGBTab[p.b], g_sRGBTab[p.g], g_sRGBTab[p.r], 255};
    }
    return SceneError8(back);
}

// The map leads from a position in the reference to the position in the photo. The coefficients
// not set here keep their defaults, which the tests use as the identity.
SHAKE_MAP Shift(double dx, double dy)
{
    SHAKE_MAP m;
    m.c = dx;
    m.f = dy;
    return m;
}

}  // namespace

TEST(MergeAccumulatorTest, AveragingShotsReducesNoise)
{
    constexpr int kShots = 8, kW = 96, kH = 64;
    CMergeAccumulator sums;
    ASSERT_TRUE(sums.Create(kW, kH));
    std::vector<CQuorinImage8> shots(kShots);
    for (int i = 0; i < kShots; ++i) {
        NoisyShot(shots[size_t(i)], kW, kH, 40, uint32_t(100 + i));
        ASSERT_TRUE(sums.AddPhoto(&shots[size_t(i)], SHAKE_MAP()));
    }
    EXPECT_EQ(sums.GetPhotoCount(), kShots);
    // Until Average runs, the alpha of a pixel counts the photos that covered it.
    EXPECT_EQ(sums.At(5, 5).a, kShots);
    sums.Average();
    const double single = SceneError8(shots[0]);
    const double merged = SceneError16(sums.Picture());
    // Uniform noise of +-40 has a mean deviation near 20; eight shots take it
    // to about a third (1 / sqrt(8)) plus the rounding of the sum.
    EXPECT_GT(single, 17.0);
    // For a single error of 20 the limit is 9, while 20 / sqrt(8) is about 7.1. The gap leaves
    // room for rounding and for chance in the noise.
    EXPECT_LT(merged, single * 0.45) << "single " << single << " merged " << merged;
}

TEST(MergeAccumulatorTest, AveragesBeforeLinearLightAndLeavesUncoveredBlack)
{
    CQuorinImage8 a, b;
    Fill(a, 8, 6, CPixel8{10, 20, 30, 255});
    Fill(b, 8, 6, CPixel8{21, 40, 61, 255});
    CMergeAccumulator sums;
    ASSERT_TRUE(sums.Create(8, 6));
    ASSERT_TRUE(sums.AddPhoto(&a, SHAKE_MAP()));
    // b lies 5 pixels further right: reference columns 2 and on fall outside it.
    ASSERT_TRUE(sums.AddPhoto(&b, Shift(5, 0)));
    // Column 1 lands on column 6 of b and counts two photos. Column 3 lands on column 8, outside
    // the width of 8, and counts only a.
    EXPECT_EQ(sums.At(1, 1).a, 2);
    EXPECT_EQ(sums.At(1, 1).b, 31);
    EXPECT_EQ(sums.At(3, 1).a, 1);
    sums.Average();

    // The 8-bit codes are averaged in whole numbers before the table lookup: blue 31 / 2 = 15,
    // green 60 / 2 = 30, red 91 / 2 = 45. Averaging the table values of the two photos would give
    // other results, since the sRGB curve is not a straight line.
    struct Case {
        unsigned x, y;
        uint16_t b, g, r;
    } cases[] = {
        {0, 0, g_sRGB[15], g_sRGB[30], g_sRGB[45]},  // both: (p1 + p2) / 2 of the codes
        {1, 4, g_sRGB[15], g_sRGB[30], g_sRGB[45]},
        {3, 2, g_sRGB[10], g_sRGB[20], g_sRGB[30]},  // a alone
        {7, 2, 0, 0, 0},                             // the last column: no whole pixel to sample
        {2, 5, 0, 0, 0},                             // the last row
    };
    for (const Case& c : cases) {
        const CPixel16 p = sums.At(c.x, c.y);
        EXPECT_EQ(p.b, c.b) << c.x << "," << c.y;
        EXPECT_EQ(p.g, c.g) << c.x << "," << c.y;
        EXPECT_EQ(p.r, c.r) << c.x << "," << c.y;
        // Average replaces the count with full opacity even where no photo contributed, so
        // uncovered pixels are black but not transparent.
        EXPECT_EQ(p.a, 65535) << c.x << "," << c.y;
    }
    EXPECT_FALSE(sums.AddPhoto(&a, SHAKE_MAP())) << "the sums are an average now";
}

TEST(MergeAccumulatorTest, SumsNeverWrapAtTheLimit)
{
    CQuorinImage8 white;
    Fill(white, 4, 4, CPixel8{255, 255, 255, 255});
    CMergeAccumulator sums;
    ASSERT_TRUE(sums.Create(4, 4));
    for (int i = 0; i < CMergeAccumulator::kMaxPhotos; ++i)
        ASSERT_TRUE(sums.AddPhoto(&white, SHAKE_MAP())) << i;
    // 257 * 255 is exactly 65535, the largest 16-bit value. Another white photo would make 65790,
    // which wraps to 254.
    EXPECT_EQ(sums.At(0, 0).b, 65535);
    EXPECT_EQ(sums.At(0, 0).a, 257);
    EXPECT_FALSE(sums.AddPhoto(&white, SHAKE_MAP())) << "a 258th photo would wrap the sums";
    // A refused photo must leave the sums untouched, so that the average of the 257 accepted ones
    // still comes out as 65535 / 257 = 255.
    EXPECT_EQ(sums.At(0, 0).b, 65535);
    sums.Average();
    EXPECT_EQ(sums.At(1, 1).r, g_sRGB[255]);
}

TEST(MergeAccumulatorTest, RefusesOtherSizesAndInvalidMaps)
{
    CQuorinImage8 photo, other;
    Fill(photo, 8, 8, CPixel8{1, 2, 3, 255});
    Fill(other, 8, 9, CPixel8{1, 2, 3, 255});
    CMergeAccumulator sums;
    EXPECT_FALSE(sums.AddPhoto(&photo, SHAKE_MAP())) << "not created";
    ASSERT_TRUE(sums.Create(8, 8));
    // Each call below is wrong in one way: a height of 9 instead of 8, a cleared bValid, a null
    // photo. The refusal must come before any count or sum changes, which the last two checks
    // confirm.
    SHAKE_MAP invalid;
    invalid.bValid = 0;
    EXPECT_FALSE(sums.AddPhoto(&other, SHAKE_MAP()));
    EXPECT_FALSE(sums.AddPhoto(&photo, invalid));
    EXPECT_FALSE(sums.AddPhoto(nullptr, SHAKE_MAP()));
    EXPECT_EQ(sums.GetPhotoCount(), 0);
    EXPECT_EQ(sums.At(0, 0).a, 0);
}

TEST(MergeAccumulatorTest, SameBytesForAnyNumberOfHelpers)
{
    constexpr int kW = 300, kH = 257;
    CQuorinImage8 a, b;
    NoisyShot(a, kW, kH, 30, 1);
    NoisyShot(b, kW, kH, 30, 2);
    // A turn of about 0.02 radians with a fractional shift makes the samples of b fall between
    // pixels, so the result depends on interpolation and rounding as well as on plain sums.
    SHAKE_MAP turn;
    turn.a = 0.999;
    turn.b = 0.02;
    turn.c = 1.3;
    turn.d = -0.02;
    turn.e = 0.999;
    turn.f = 2.7;
    std::vector<std::vector<uint16_t>> results;
    for (int helpers : {0, 1, 8}) {
        ScopedHelperCount count(helpers);
        CMergeAccumulator sums;
        ASSERT_TRUE(sums.Create(kW, kH));
        ASSERT_TRUE(sums.AddPhoto(&a, SHAKE_MAP()));
        ASSERT_TRUE(sums.AddPhoto(&b, turn));
        sums.Average();
        // The picture is read as one run of 16-bit values, four per pixel from blue on. The copy
        // is needed because sums ends with each pass of the loop, while the results are compared
        // after it.
        const uint16_t* p = &sums.Picture().GetBuffer()[0].b;
        results.emplace_back(p, p + 4 * sums.Picture().m_nTotalPixel);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}

TEST(MultiShotMergeTest, ReferencePhotos)
{
    // The reference is the photo at index n / 2: the later of two, the middle of three, the third
    // of four.
    EXPECT_EQ(CMultiShotMerge::NoiseReference(2), 1);
    EXPECT_EQ(CMultiShotMerge::NoiseReference(3), 1);
    EXPECT_EQ(CMultiShotMerge::NoiseReference(4), 2);
    // Of two photos the darker is the reference, and the second on a tie. Of three it is the one
    // of middle brightness wherever it stands: {200, 40, 120} gives index 2. Three equal greys
    // give 0, and other counts give -1.
    struct Case {
        std::vector<uint8_t> greys;
        int reference;
    } cases[] = {
        {{120, 120}, 1},       {{90, 150}, 0},         {{150, 90}, 1},         {{60, 200}, 0},
        {{200, 60}, 1},        {{90, 150, 120}, 2},    {{200, 40, 120}, 2},    {{40, 120, 200}, 1},
        {{120, 40, 200}, 0},   {{200, 120, 40}, 1},    {{50, 50, 50}, 0},      {{10, 20, 30, 40}, -1},
        {{10}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMultiShotMerge::HdrReference(c.greys.data(), int(c.greys.size())), c.reference)
            << testing::PrintToString(c.greys);
}

TEST(MultiShotMergeTest, MergedPath)
{
    // The suffix goes before the last dot only, so "a.b.tif" keeps its first dot. Without an
    // extension it goes at the end.
    EXPECT_EQ(CMultiShotMerge::MergedPath("/photos/2026/IMG_0042.JPG", "merge"), "/photos/2026/IMG_0042(merge).JPG");
    EXPECT_EQ(CMultiShotMerge::MergedPath("/photos/a.b.tif", "HDR"), "/photos/a.b(HDR).tif");
    EXPECT_EQ(CMultiShotMerge::MergedPath("/photos/noext", "merge"), "/photos/noext(merge)");
    // The full result would have 1 + 1100 + 7 + 4 = 1112 characters. It is cut at the end to 1023,
    // which falls within the run of x.
    const wxString longPath = "/" + wxString('x', 1100) + ".jpg";
    EXPECT_EQ(CMultiShotMerge::MergedPath(longPath, "merge").length(), 1023u);
    EXPECT_EQ(CMultiShotMerge::MergedPath(longPath, "merge").Right(3), "xxx");
}


TEST(MultiShotMergeTest, MergesFilesIntoANewDocument)
{
    TempFolder folder;
    std::vector<MULTISHOT_PHOTO> photos;
    const CPixel8 colours[] = {{10, 20, 30, 255}, {30, 40, 50, 255}, {50, 60, 70, 255}};
    for (int i = 0; i < 3; ++i) {
        CQuorinImage8 photo;
        Fill(photo, 40, 30, colours[i]);
        const wxString path = folder.Path() + wxString::Format("shot%d.png", i);
        // PNG keeps the colours exactly, so the averages below can be compared for equality.
        ASSERT_TRUE(photo.SaveToFile(path, false));
        photos.push_back({path, wxString::Format("A very long display name of shot %d", i)});
    }
    std::vector<SHAKE_MAP> maps(3);
    std::vector<int> steps;
    int suggested = 0;
    OpeningWorkspace pages;
    const auto result = CMultiShotMerge::MergeToNewDoc(
        photos, maps, "merge", &pages, [&](int percent) { steps.push_back(percent); },
        [&] {
            ++suggested;
            EXPECT_EQ(pages.opened, 0) << "the suggestion comes before the page opens";
        });
    ASSERT_EQ(result, CMultiShotMerge::MERGED);
    // The photos share the first 90 percent evenly, 30 for each of the three.
    EXPECT_EQ(steps, (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(suggested, 1);
    EXPECT_EQ(pages.opened, 1);
    // The new document takes its path and its layer name from the first photo, not from the
    // reference.
    EXPECT_EQ(pages.openedPath, folder.Path() + "shot0(merge).png");
    EXPECT_EQ(pages.docName, pages.openedPath);
    EXPECT_EQ(pages.layers, 1u);
    EXPECT_EQ(pages.size, wxSize(40, 30));
    EXPECT_FALSE(pages.modified);
    EXPECT_EQ(pages.floating, 0);
    EXPECT_EQ(pages.layerName, "A very long display name of sho");  // 31 characters
    // Blue is (10 + 30 + 50) / 3 = 30; green and red follow in the same way.
    EXPECT_EQ(pages.corner.b, g_sRGB[30]);
    EXPECT_EQ(pages.corner.g, g_sRGB[40]);
    EXPECT_EQ(pages.corner.r, g_sRGB[50]);

    // Failures open nothing.
    pages.opened = 0;
    // Two invalid maps leave one usable photo of three, which is not enough to merge. The progress
    // and suggestion callbacks may be empty, as here.
    SHAKE_MAP invalid;
    invalid.bValid = 0;
    EXPECT_EQ(CMultiShotMerge::MergeToNewDoc(photos, {SHAKE_MAP(), invalid, invalid}, "merge", &pages, {}, {}),
              CMultiShotMerge::TOO_FEW);
    // One file that cannot be loaded fails the whole merge although two good photos remain, unlike
    // a photo of another size, which is skipped.
    std::vector<MULTISHOT_PHOTO> missing = photos;
    missing[1].path = folder.Path() + "gone.png";
    EXPECT_EQ(CMultiShotMerge::MergeToNewDoc(missing, maps, "merge", &pages, {}, {}), CMultiShotMerge::PREVIEW_FAILED);
    // Past the limit of the sums nothing is even loaded.
    const std::vector<MULTISHOT_PHOTO> many(CMergeAccumulator::kMaxPhotos + 1, {folder.Path() + "gone.png", "x"});
    EXPECT_EQ(CMultiShotMerge::MergeToNewDoc(many, std::vector<SHAKE_MAP>(many.size()), "merge", &pages, {}, {}),
              CMultiShotMerge::TOO_MANY);
    EXPECT_EQ(pages.opened, 0);
    // This case comes after the check for 0 because the document does reach the workspace here,
    // which counts it and then refuses it.
    pages.accept = false;
    EXPECT_EQ(CMultiShotMerge::MergeToNewDoc(photos, maps, "merge", &pages, {}, {}), CMultiShotMerge::OPEN_FAILED);
}

TEST(MultiShotMergeTest, PhotosOfAnotherSizeAreLeftOut)
{
    TempFolder folder;
    std::vector<MULTISHOT_PHOTO> photos;
    const wxSize sizes[] = {{40, 30}, {41, 30}, {40, 30}};
    const CPixel8 colours[] = {{10, 10, 10, 255}, {250, 250, 250, 255}, {30, 30, 30, 255}};
    for (int i = 0; i < 3; ++i) {
        CQuorinImage8 photo;
        Fill(photo, unsigned(sizes[i].x), unsigned(sizes[i].y), colours[i]);
        const wxString path = folder.Path() + wxString::Format("p%d.png", i);
        ASSERT_TRUE(photo.SaveToFile(path, false));
        photos.push_back({path, "p"});
    }
    COVDoc doc;
    ASSERT_EQ(CMultiShotMerge::MergeToDocument(photos, std::vector<SHAKE_MAP>(3), "x", &doc, {}),
              CMultiShotMerge::MERGED);
    // Only the two photos of 40 x 30 count: (10 + 30) / 2 = 20. With the bright one of 41 x 30
    // included it would be 290 / 3 = 96.
    EXPECT_EQ(doc.m_rgpLayers[0]->m_Bmp.GetBuffer()[0].g, g_sRGB[20]);
}
