#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ContentAwareScale.h"
#include "../PictureFixture.h"

namespace {

bool Scale(CContentAwareScale& cas, CQuorinImage16& src, CQuorinImage16* dst, int nx, int ny, bool analyse,
         const CChannel8* mask = nullptr)
{
    CONTENTSCALE_PARAM param;
    param.nWidth = nx;
    param.nHeight = ny;
    param.nAnalyse = analyse;
    param.pMask = mask;
    return RunOn(cas, &src, dst, &param);
}

// A picture with large flat areas (many equal sums) and a few edges.
void MakeTiePicture(CQuorinImage16& img, unsigned w, unsigned h, uint32_t seed)
{
    std::mt19937 rng(seed);
    FillWith(img, w, h, [&](int x, int y) {
        const int level = ((x / 7 + y / 5) % 3 == 0 ? 30000 : 10000) + int(rng() % 4) * 1200;
        const uint16_t v = uint16_t(level);
        return CPixel16{v, v, v, 65535};
    });
}

std::vector<uint16_t> Map(const uint16_t* map, const CContentAwareScale& cas)
{
    return std::vector<uint16_t>(map, map + size_t(cas.GetMapWidth()) * cas.GetMapHeight());
}

// Seam numbers are 1-based and every analysed cell gets one: after an
// analysis down to nothing each map line holds every number once.
bool EveryLineIsAPermutation(const std::vector<uint16_t>& map, int w, int h, bool rows)
{
    const int lines = rows ? h : w, cells = rows ? w : h;
    for (int l = 0; l < lines; ++l) {
        std::vector<uint16_t> line;
        for (int c = 0; c < cells; ++c)
            line.push_back(rows ? map[size_t(l) * w + c] : map[size_t(c) * w + l]);
        std::sort(line.begin(), line.end());
        for (int c = 0; c < cells; ++c)
            if (line[size_t(c)] != c + 1)
                return false;
    }
    return true;
}

} // namespace

TEST(ContentAwareScaleTest, SameSizeCopies)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 21, 15, 1);
    CContentAwareScale cas;
    ASSERT_TRUE(Scale(cas, src, &dst, 21, 15, false));
    EXPECT_TRUE(SameBytes(src, dst));
    EXPECT_EQ(cas.GetHSeamMap(), nullptr) << "a copy needs no analysis";
}

TEST(ContentAwareScaleTest, TargetsItCannotMakeAreRefused)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 20, 16, 2);
    CContentAwareScale cas;
    EXPECT_FALSE(Scale(cas, src, &dst, 21, 16, false));
    EXPECT_FALSE(Scale(cas, src, &dst, 20, 17, true));
    EXPECT_FALSE(Scale(cas, src, &dst, 0, 16, false));
    EXPECT_FALSE(Scale(cas, src, &src, 10, 16, false)) << "the result cannot be the source";
    CQuorinImage16 thin;
    FillRandom(thin, 1, 16, 3);
    EXPECT_FALSE(Scale(cas, thin, nullptr, 0, 0, true)) << "no cell fits a column of one pixel";
}

TEST(ContentAwareScaleTest, FirstSeamOfAFlatPictureClimbsToTheRight)
{
    // All energy 0: the seam ends at the bottom-left cell, and going up it
    // takes the cell to the right while there is one.
    CQuorinImage16 src;
    FillWith(src, 16, 24, [](int, int) { return CPixel16{20000, 20000, 20000, 65535}; });
    CContentAwareScale cas;
    ASSERT_TRUE(Scale(cas, src, nullptr, 0, 0, true));
    const int w = cas.GetMapWidth(), h = cas.GetMapHeight();
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 12);
    for (int y = 0; y < h; ++y) {
        const int expected = std::min(h - 1 - y, w - 1);
        EXPECT_EQ(cas.GetHSeamMap()[y * w + expected], 1) << "row " << y;
    }
    // Shortening: the same with rows and columns exchanged (topmost row at
    // the end, then the row below).
    for (int x = 0; x < w; ++x) {
        const int expected = std::min(w - 1 - x, h - 1);
        EXPECT_EQ(cas.GetVSeamMap()[expected * w + x], 1) << "column " << x;
    }
    EXPECT_TRUE(EveryLineIsAPermutation(Map(cas.GetHSeamMap(), cas), w, h, true));
    EXPECT_TRUE(EveryLineIsAPermutation(Map(cas.GetVSeamMap(), cas), w, h, false));
}

TEST(ContentAwareScaleTest, NarrowingByTwoOrFourColumns)
{
    // W even, nx = W - 2: no seam goes (c = 1) and the last two columns are
    // cut. nx = W - 4: seam 1 goes; the removed cell's left pixel joins the
    // kept cell on its left, its right pixel the one on its right.
    CQuorinImage16 src, dst;
    MakeTiePicture(src, 24, 10, 4);
    for (int i = 0; i < int(src.m_nTotalPixel); ++i)
        src.GetBuffer()[i].r = uint16_t(i * 97);
    CContentAwareScale cas;
    ASSERT_TRUE(Scale(cas, src, nullptr, 0, 0, true));
    ASSERT_TRUE(Scale(cas, src, &dst, 22, 10, false));
    ASSERT_EQ(dst.m_nWidth, 22u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 22; ++x)
            ASSERT_TRUE(SamePixel(At(dst, x, y), At(src, x, y))) << x << "," << y;

    ASSERT_TRUE(Scale(cas, src, &dst, 20, 10, false));
    ASSERT_EQ(dst.m_nWidth, 20u);
    const int w = cas.GetMapWidth();
    auto mean = [](const CPixel16& a, const CPixel16& b) {
        return CPixel16{uint16_t((a.b + b.b) / 2), uint16_t((a.g + b.g) / 2), uint16_t((a.r + b.r) / 2),
                        uint16_t((a.a + b.a) / 2)};
    };
    for (int y = 0; y < 10; ++y) {
        const uint16_t* seams = cas.GetHSeamMap() + (y / 2) * w;
        const int k = int(std::find(seams, seams + w, 1) - seams);
        ASSERT_LT(k, w);
        // The row without cell k's two pixels, its neighbours' pixels next
        // to it merged with them.
        std::vector<CPixel16> expected;
        for (int x = 0; x < 24; ++x) {
            if (x == 2 * k || x == 2 * k + 1)
                continue;
            CPixel16 p = At(src, x, y);
            if (k > 0 && x == 2 * k - 1)
                p = mean(p, At(src, 2 * k, y));
            if (k + 1 < w && x == 2 * k + 2)
                p = mean(At(src, 2 * k + 1, y), p);
            expected.push_back(p);
        }
        for (int x = 0; x < 20; ++x)
            ASSERT_TRUE(SamePixel(At(dst, x, y), expected[size_t(x)])) << x << "," << y << " seam at " << k;
    }
}

TEST(ContentAwareScaleTest, OddAndEvenTargetsUseTheKeptCellsPixels)
{
    // Narrowing to nx keeps floor(nx / 2) + 1 cells a row; an odd nx ends on
    // the first pixel of the last kept cell, which an even nx never writes.
    CQuorinImage16 src, odd, even;
    MakeTiePicture(src, 40, 8, 5);
    CContentAwareScale cas;
    ASSERT_TRUE(Scale(cas, src, nullptr, 0, 0, true));
    ASSERT_TRUE(Scale(cas, src, &odd, 25, 8, false));
    ASSERT_TRUE(Scale(cas, src, &even, 24, 8, false));
    const int w = cas.GetMapWidth();
    const int c = w - 25 / 2;
    for (int y = 0; y < 8; ++y) {
        const uint16_t* seams = cas.GetHSeamMap() + (y / 2) * w;
        int kept = 0;
        for (int k = 0; k < w; ++k)
            kept += !(seams[k] >= 1 && seams[k] <= c - 1);
        EXPECT_EQ(kept, 25 / 2 + 1);
        for (int x = 0; x < 24; ++x)
            ASSERT_TRUE(SamePixel(At(odd, x, y), At(even, x, y))) << x << "," << y;
    }
}

TEST(ContentAwareScaleTest, ProtectedAreaIsCrossedLast)
{
    // A flat picture whose left half is protected: the first seams, free in
    // the right half, never enter it.
    CQuorinImage16 src;
    FillWith(src, 40, 20, [](int, int) { return CPixel16{5000, 5000, 5000, 65535}; });
    CChannel8 mask;
    FillChannel(mask, 40, 20, [](int x, int) { return uint8_t(x < 20 ? 255 : 0); });
    CContentAwareScale cas;
    ASSERT_TRUE(Scale(cas, src, nullptr, 0, 0, true, &mask));
    const int w = cas.GetMapWidth(), h = cas.GetMapHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            EXPECT_GT(cas.GetHSeamMap()[y * w + x], w / 2) << x << "," << y;
    CChannel8 wrong;
    FillChannel(wrong, 20, 20, [](int, int) { return uint8_t(0); });
    EXPECT_FALSE(Scale(cas, src, nullptr, 0, 0, true, &wrong)) << "a mask of another size";
}

TEST(ContentAwareScaleTest, IncrementalSumsKeepThePlainTieOrder)
{
    // The cumulative energy brought up to date around each seam gives the
    // same seams, ties included, as rebuilding it whole for every seam.
    struct Case {
        unsigned w, h;
        uint32_t seed;
        bool mask;
    } cases[] = {{64, 48, 1, false}, {90, 30, 2, true}, {30, 90, 3, false}, {6, 40, 4, false}, {41, 3, 5, true}};
    for (const Case& c : cases) {
        CQuorinImage16 src;
        MakeTiePicture(src, c.w, c.h, c.seed);
        CChannel8 mask;
        FillChannel(mask, c.w, c.h, [](int x, int y) { return uint8_t((x * 3 + y * 5) % 7 == 0 ? 200 : 0); });
        CContentAwareScale fast, plain;
        plain.m_bIncremental = false;
        ASSERT_TRUE(Scale(fast, src, nullptr, 0, 0, true, c.mask ? &mask : nullptr));
        ASSERT_TRUE(Scale(plain, src, nullptr, 0, 0, true, c.mask ? &mask : nullptr));
        EXPECT_EQ(Map(fast.GetHSeamMap(), fast), Map(plain.GetHSeamMap(), plain)) << c.w << "x" << c.h;
        EXPECT_EQ(Map(fast.GetVSeamMap(), fast), Map(plain.GetVSeamMap(), plain)) << c.w << "x" << c.h;
    }
}

TEST(ContentAwareScaleTest, AnalysisServesLaterRunsUntilTheSourceChanges)
{
    ScopedHelpers helpers(0);
    RecordingReceiver receiver;
    helpers.Thread().SetNotifySprite(&receiver);
    CQuorinImage16 a, b, fromA, fromB, fresh;
    MakeTiePicture(a, 60, 30, 6);
    MakeTiePicture(b, 60, 30, 7);
    CContentAwareScale cas;
    ASSERT_TRUE(Scale(cas, a, &fromA, 40, 30, false));
    receiver.Take();
    // The same source again: no analysis (its first progress is 10).
    ASSERT_TRUE(Scale(cas, a, &fromA, 45, 30, false));
    for (const auto& m : receiver.Take())
        EXPECT_NE(m.wparam, 10u);
    // Another picture of the same size is analysed anew.
    ASSERT_TRUE(Scale(cas, b, &fromB, 40, 30, false));
    CContentAwareScale other;
    ASSERT_TRUE(Scale(other, b, &fresh, 40, 30, false));
    EXPECT_TRUE(SameBytes(fromB, fresh));
    // Maps analysed only down to 45 columns cannot make 30: analysed again.
    CContentAwareScale partial, full;
    ASSERT_TRUE(Scale(partial, a, nullptr, 45, 30, true));
    ASSERT_TRUE(Scale(partial, a, &fromA, 30, 30, false));
    ASSERT_TRUE(Scale(full, a, &fresh, 30, 30, false));
    EXPECT_TRUE(SameBytes(fromA, fresh));
    helpers.Thread().SetNotifySprite(nullptr);
}

TEST(ContentAwareScaleTest, AbortEndsTheAnalysisWithoutMaps)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src;
    MakeTiePicture(src, 40, 40, 8);
    CContentAwareScale cas;
    g_AThread->m_bRunning = true;
    g_AThread->Abort();
    EXPECT_FALSE(Scale(cas, src, nullptr, 0, 0, true));
    EXPECT_EQ(cas.GetHSeamMap(), nullptr);
    EXPECT_EQ(cas.GetVSeamMap(), nullptr);
    g_AThread->CheckAbort(true);
    g_AThread->m_bRunning = false;
}

TEST(ContentAwareScaleTest, SameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 src;
    FillRandom(src, 400, 300, 9);
    for (int ny : {300, 211}) {
        ExpectSameForAnyHelpers([&](CQuorinImage16& out) {
            CContentAwareScale cas;
            ASSERT_TRUE(Scale(cas, src, &out, ny == 300 ? 301 : 400, ny, false));
        });
    }
}
