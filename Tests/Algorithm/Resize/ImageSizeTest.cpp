#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ResizeFixture.h"
#include "ImageSize.h"
#include "SimpleTransform.h"

namespace {

// Every word of pixel (x, y) set to value(x, y).
void Words(CQuorinImage16& img, unsigned w, unsigned h, const std::function<int(int, int)>& value)
{
    FillGrey(img, w, h, value, -1);
}

int At(const CQuorinImage16& img, int x, int y)
{
    return img.GetRow(unsigned(y))[x].g;
}

bool AllWords(const CQuorinImage16& img, int v)
{
    for (uint32_t i = 0; i < img.m_nTotalPixel; ++i) {
        const CPixel16 p = img.GetBuffer()[i];
        if (p.b != v || p.g != v || p.r != v || p.a != v)
            return false;
    }
    return true;
}

// The nine-sample average, written out.
const double kNine[5][5] = {{0, 0, 0, 0, 0},
                            {0, 1 / 9.0, 1 / 9.0, 1 / 9.0, 0},
                            {0, 1 / 9.0, 1 / 9.0, 1 / 9.0, 0},
                            {0, 1 / 9.0, 1 / 9.0, 1 / 9.0, 0},
                            {0, 0, 0, 0, 0}};

class ImageSizeTest : public testing::Test {
protected:
    ScopedHelpers m_helpers{2};
};

} // namespace

TEST_F(ImageSizeTest, NearestPicksWithoutHalfPixelShift)
{
    CQuorinImage16 src, dst;
    Words(src, 4, 4, [](int x, int y) { return 100 * y + x; });
    CImageSize s;
    s.m_param.nMethod = 1;
    ASSERT_TRUE(s.ResizeImage(&src, &dst, 2, 2));
    EXPECT_EQ(At(dst, 0, 0), 0);
    EXPECT_EQ(At(dst, 1, 0), 2);
    EXPECT_EQ(At(dst, 0, 1), 200);
    EXPECT_EQ(At(dst, 1, 1), 202);
}

TEST_F(ImageSizeTest, FastBilinearWeightsAndLastColumn)
{
    // 2 x 2 -> 4 x 4: column 1 sits at 0.5 (weight 128), column 3 at 1.5,
    // the last source column: weight 0, the right-hand column repeated.
    CQuorinImage16 src, dst;
    const int v[2][2] = {{1001, 0}, {2000, 3001}};
    Words(src, 2, 2, [&](int x, int y) { return v[y][x]; });
    CImageSize s;
    s.m_param.nMethod = 2;
    ASSERT_TRUE(s.ResizeImage(&src, &dst, 4, 4));
    // 1001 + floor(-1001 * 128 / 256) = 1001 - 501
    EXPECT_EQ(At(dst, 1, 0), 500);
    EXPECT_EQ(At(dst, 2, 0), 0);
    EXPECT_EQ(At(dst, 3, 0), 0);
    // rows: top 500, bottom 2000 + floor(1001 * 128 / 256) = 2500 -> 1500
    EXPECT_EQ(At(dst, 1, 1), 1500);
    EXPECT_EQ(At(dst, 3, 3), 3001);
    EXPECT_EQ(At(dst, 3, 1), 1500);
    EXPECT_EQ(At(dst, 0, 2), 2000);

    // Not larger in both directions: the nine-sample bilinear resize.
    CQuorinImage16 a, b, in;
    FillRandom(in, 7, 5, 3);
    ASSERT_TRUE(s.FastBilinearResize(&in, &a, 14, 4));
    ASSERT_TRUE(s.BilinearResize(&in, &b, 14, 4));
    EXPECT_TRUE(SameBytes(a, b));
}

TEST_F(ImageSizeTest, BilinearIsTheAverageOfNineSamples)
{
    // 2 x 1 -> 1 x 1: samples at columns -1 (read as 0), 0 and 1 (the last
    // column), three rows of row 0: (0 + 0 + 900) * 3 / 9 = 300.
    CQuorinImage16 src, dst;
    Words(src, 2, 1, [](int x, int) { return x ? 900 : 0; });
    CImageSize s;
    ASSERT_TRUE(s.BilinearResize(&src, &dst, 1, 1));
    EXPECT_TRUE(AllWords(dst, 300));

    // The table-driven resize gives what the per-pixel sample gives.
    FillRandom(src, 23, 17, 4);
    for (auto [w, h] : std::vector<std::pair<int, int>>{{11, 9}, {40, 30}, {23, 5}}) {
        ASSERT_TRUE(s.BilinearResize(&src, &dst, w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const CPixel16 a = dst.GetRow(unsigned(y))[x];
                const CPixel16 b = CImageSize::GetPixelByMatrix(&src, w, h, kNine, x, y, 0.5);
                ASSERT_TRUE(a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a) << x << "," << y;
            }
    }
    Words(src, 13, 9, [](int, int) { return 4321; });
    ASSERT_TRUE(s.BilinearResize(&src, &dst, 31, 4));
    EXPECT_TRUE(AllWords(dst, 4321));
}

TEST_F(ImageSizeTest, APartResizedInPlaceIsThePartCopiedAndResized)
{
    // The edge samples of a part are read inside the part, never beside
    // it: the same bytes as the part cut out first.
    CQuorinImage16 src;
    FillRandom(src, 40, 30, 7);
    CImageSize s;
    struct Case {
        wxRect part;
        wxSize to;
    };
    const Case cases[] = {
        {wxRect(0, 0, 40, 30), wxSize(13, 11)},  {wxRect(5, 4, 20, 20), wxSize(7, 7)},
        {wxRect(25, 12, 15, 18), wxSize(9, 30)}, {wxRect(39, 29, 1, 1), wxSize(3, 2)},
        {wxRect(0, 10, 40, 1), wxSize(17, 1)},
    };
    for (const Case& c : cases) {
        CQuorinImage16 cut, expected, inPlace;
        ASSERT_TRUE(CSimpleTransform::CopyRect(&src, &cut, c.part));
        ASSERT_TRUE(s.BilinearResize(&cut, &expected, c.to.x, c.to.y));
        ASSERT_TRUE(s.BilinearResize(&src, c.part, &inPlace, c.to.x, c.to.y)) << c.part.x << "," << c.part.y;
        EXPECT_TRUE(std::equal(expected.GetBuffer(), expected.GetBuffer() + expected.m_nTotalPixel, inPlace.GetBuffer(),
                               [](const CPixel16& a, const CPixel16& b) {
                                   return a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a;
                               }))
            << c.part.x << "," << c.part.y << " " << c.part.width << "x" << c.part.height;
    }
    // Parts that are empty or reach outside are refused.
    CQuorinImage16 dst;
    for (const wxRect& part : {wxRect(0, 0, 0, 5), wxRect(-1, 0, 10, 10), wxRect(35, 0, 6, 10), wxRect(0, 25, 10, 6)})
        EXPECT_FALSE(s.BilinearResize(&src, part, &dst, 5, 5)) << part.x << "," << part.y;
}

TEST_F(ImageSizeTest, CubicColumnsByPairwiseAveraging)
{
    // Two rows 1000 and 3001 to four (B 0.33, C 0.73; weights in 256ths:
    // K(0) 1367, K(0.5) 898, K(1) 84, K(1.5) -130):
    // row 0 at 0.0: P = 256 * 1367 / 1451 = 241 -> (241 * 1000 + 15 * 3001) >> 8
    // row 1 at 0.5: the plain average 2000
    // row 2 at 1.0: P = 256 * 84 / 1451 = 14 -> (14 * 1000 + 242 * 3001) >> 8
    // row 3 at 1.5: (3001 * 898 - 1000 * 130) / (898 - 130), rounded: overshoot
    const CPixel16 src[2] = {{1000, 1000, 1000, 1000}, {3001, 3001, 3001, 3001}};
    CPixel16 dst[4];
    CImageSize::CubicZoomOnHeight(dst, src, 1, 1, 2, 4, CImageSize::kCubicB, CImageSize::kCubicC);
    const int expected[4] = {1117, 2000, 2891, 3340};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dst[i].b, expected[i]) << i;
        EXPECT_EQ(dst[i].a, expected[i]) << i;
    }

    CQuorinImage16 in, out;
    Words(in, 17, 11, [](int, int) { return 50000; });
    CImageSize s;
    s.m_param.nMethod = 3;
    for (auto [w, h] : std::vector<std::pair<int, int>>{{5, 3}, {40, 31}, {17, 60}}) {
        ASSERT_TRUE(s.ResizeImage(&in, &out, w, h));
        ASSERT_EQ(out.m_nWidth, unsigned(w));
        EXPECT_TRUE(AllWords(out, 50000)) << w << "x" << h;
    }
    // A step overshoots on both sides (the negative lobes).
    Words(in, 8, 8, [](int x, int) { return x < 4 ? 10000 : 40000; });
    ASSERT_TRUE(s.ResizeImage(&in, &out, 32, 8));
    int lo = 65535, hi = 0;
    for (int x = 0; x < 32; ++x) {
        lo = std::min(lo, At(out, x, 4));
        hi = std::max(hi, At(out, x, 4));
    }
    EXPECT_LT(lo, 10000);
    EXPECT_GT(hi, 40000);
}

TEST_F(ImageSizeTest, AreaAverage)
{
    // 4 x 2 -> 2 x 1, window 100: column 0 covers [0, 1] (pixel 0 alone, the
    // last weight being 0), column 1 covers [1, 3] (pixels 1 and 2); row 0
    // covers [0, 1]: row 0 alone.
    CQuorinImage16 src, dst;
    const int row0[4] = {100, 200, 301, 999};
    Words(src, 4, 2, [&](int x, int y) { return y == 0 ? row0[x] : 7777; });
    CImageSize s;
    ASSERT_TRUE(s.AverageScaleDown(&src, &dst, 2, 1));
    EXPECT_EQ(At(dst, 0, 0), 100);
    EXPECT_EQ(At(dst, 1, 0), 250);
    // Window 0 widens each side by a quarter of a target pixel: column 1
    // covers [0.5, 3]: (0.5 * 100 + 200 + 301) / 2.5 = 220.4.
    s.m_param.nWindow = 0;
    ASSERT_TRUE(s.AverageScaleDown(&src, &dst, 2, 1));
    EXPECT_EQ(At(dst, 1, 0), 220);

    EXPECT_FALSE(s.AverageScaleDown(&src, &dst, 4, 1)) << "not smaller in width";
    EXPECT_FALSE(s.AverageScaleDown(&src, &dst, 2, 2)) << "not smaller in height";
}

TEST_F(ImageSizeTest, AreaAverageSharpening)
{
    // A 6 x 6 source whose columns and rows 0, 1-2, 3-4 halve into a 3 x 3
    // grid. Blur of the centre with 4 6 4 / 6 8 6 / 4 6 4 over 48; amount 50.
    const int cls[6] = {0, 1, 1, 2, 2, 2};
    for (bool bright : {true, false}) {
        const int centre = bright ? 30000 : 10000, ground = bright ? 10000 : 30000;
        CQuorinImage16 src, dst;
        Words(src, 6, 6, [&](int x, int y) { return cls[x] == 1 && cls[y] == 1 ? centre : ground; });
        CImageSize s;
        s.m_param.nSharpen = 50;
        ASSERT_TRUE(s.AverageScaleDown(&src, &dst, 3, 3));
        const int blurred = (40 * ground + 8 * centre) / 48;
        // Above its blur a word moves by a * d / 100, below by a * d / 200.
        const int expected = bright ? centre + 50 * (centre - blurred) / 100 : centre - 50 * (blurred - centre) / 200;
        EXPECT_EQ(expected, bright ? 38333 : 5834);
        const CPixel16 p = dst.GetRow(1)[1];
        EXPECT_EQ(p.b, expected);
        EXPECT_EQ(p.g, expected);
        EXPECT_EQ(p.r, expected);
        EXPECT_EQ(p.a, centre) << "alpha is not sharpened";
        EXPECT_EQ(At(dst, 0, 0), ground) << "the border is not sharpened";
    }
}

TEST_F(ImageSizeTest, AdvancedChoosesByRatio)
{
    CQuorinImage16 src, dst, ref;
    FillRandom(src, 100, 80, 6);
    CImageSize s;
    s.m_param.nMethod = 4;
    ASSERT_TRUE(s.ResizeImage(&src, &dst, 100, 80));
    EXPECT_TRUE(SameBytes(src, dst)) << "same size: a copy";

    ASSERT_TRUE(s.ResizeImage(&src, &dst, 40, 32));
    ASSERT_TRUE(s.AverageScaleDown(&src, &ref, 40, 32));
    EXPECT_TRUE(SameBytes(ref, dst)) << "ratio 0.4: area average";

    ASSERT_TRUE(s.ResizeImage(&src, &dst, 100, 60));
    ASSERT_TRUE(s.BilinearResize(&src, &ref, 100, 60));
    EXPECT_TRUE(SameBytes(ref, dst)) << "largest ratio 1: bilinear";

    // Ratio 0.9: the filtered sample with the sharpening matrix, whose
    // entries sum to 1 (a = 60: centre (1 + 1) / 9, ring -b, -2b, -3b with
    // b = 0.03125).
    s.m_param.nSharpen = 60;
    s.m_param.nWindow = 90;
    ASSERT_TRUE(s.ResizeImage(&src, &dst, 90, 72));
    const double b = 0.03125, c = 2.0 / 9;
    const double m[5][5] = {{-b, -2 * b, -3 * b, -2 * b, -b},
                            {-2 * b, c, c, c, -2 * b},
                            {-3 * b, c, c, c, -3 * b},
                            {-2 * b, c, c, c, -2 * b},
                            {-b, -2 * b, -3 * b, -2 * b, -b}};
    for (int y = 0; y < 72; y += 7)
        for (int x = 0; x < 90; x += 5) {
            const CPixel16 p = dst.GetRow(unsigned(y))[x];
            const CPixel16 q = CImageSize::GetPixelByMatrix(&src, 90, 72, m, x, y, 0.666666 - 0.00333333 * 90);
            ASSERT_TRUE(p.b == q.b && p.g == q.g && p.r == q.r && p.a == q.a) << x << "," << y;
        }

    // Ratio 2: enlarged in bands; differs from the plain bilinear result.
    ASSERT_TRUE(s.ResizeImage(&src, &dst, 200, 160));
    EXPECT_EQ(dst.m_nWidth, 200u);
    EXPECT_EQ(dst.m_nHeight, 160u);
    ASSERT_TRUE(s.FastBilinearResize(&src, &ref, 200, 160));
    EXPECT_FALSE(SameBytes(ref, dst));
}

TEST_F(ImageSizeTest, AdvancedEnlargementHasNoSeams)
{
    // A flat dark picture stays flat, at its sides too (no frame shows
    // through the band borders) and across the 100-row bands.
    CQuorinImage16 src, dst;
    Words(src, 30, 250, [](int, int) { return 900; });
    for (int detail : {0, 1}) {
        CImageSize s;
        s.m_param.bDetail = detail;
        ASSERT_TRUE(s.AdvancedResize(&src, &dst, 75, 500));
        EXPECT_TRUE(AllWords(dst, 900)) << "detail " << detail;
    }
    // A vertical ramp: no step at the band boundaries (target rows 200, 400)
    // larger than the ramp's own steps elsewhere.
    Words(src, 30, 250, [](int, int y) { return 1000 + 200 * y; });
    CImageSize s;
    ASSERT_TRUE(s.AdvancedResize(&src, &dst, 60, 500));
    for (int y = 10; y < 490; ++y) {
        const int step = At(dst, 30, y) - At(dst, 30, y - 1);
        ASSERT_GE(step, 0) << y;
        ASSERT_LE(step, 200) << y;
    }
}

TEST_F(ImageSizeTest, TwofoldIgnoresTheRequestedSize)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 300, 200, 7);
    CImageSize s;
    s.m_param.nMethod = 5;
    ASSERT_TRUE(s.ResizeImage(&src, &dst, 17, 3));
    EXPECT_EQ(dst.m_nWidth, 600u);
    EXPECT_EQ(dst.m_nHeight, 400u);
}

TEST_F(ImageSizeTest, FailuresReportFalse)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 10, 10, 1);
    CImageSize s;
    for (int method : {0, 6, -1}) {
        s.m_param.nMethod = method;
        EXPECT_FALSE(s.ResizeImage(&src, &dst, 5, 5)) << method;
    }
    for (int method = 1; method <= 4; ++method) {
        s.m_param.nMethod = method;
        EXPECT_FALSE(s.ResizeImage(&src, &dst, 0, 5)) << method;
        EXPECT_FALSE(s.ResizeImage(&src, &dst, 5, -2)) << method;
        EXPECT_FALSE(s.ResizeImage(&src, &src, 5, 5)) << "in place, method " << method;
        EXPECT_FALSE(s.ResizeImage(nullptr, &dst, 5, 5)) << method;
    }
}

TEST_F(ImageSizeTest, AbortedResizeFails)
{
    CQuorinImage16 src, dst;
    FillRandom(src, 64, 200, 2);
    CAlgorithmThread& t = m_helpers.Thread();
    t.m_bRunning = true;
    t.Abort();
    CImageSize s;
    s.SetResizeProgress(0, 100);
    for (int method : {1, 3, 4}) {
        s.m_param.nMethod = method;
        EXPECT_FALSE(s.ResizeImage(&src, &dst, 50, 150)) << method;
    }
    EXPECT_FALSE(s.BilinearResize(&src, &dst, 50, 150));
    // A progress range starting at -1 does not look for the abort.
    s.SetResizeProgress(-1, -1);
    EXPECT_TRUE(s.BilinearResize(&src, &dst, 50, 150));
    t.m_bRunning = false;
}

TEST_F(ImageSizeTest, ProgressOfARunRisesWithinItsRange)
{
    RecordingReceiver receiver;
    m_helpers.Thread().SetNotifySprite(&receiver);
    CQuorinImage16 src, dst;
    FillRandom(src, 30, 300, 5);
    IMAGESIZE_PARAM p;
    p.nWidth = 20;
    p.nHeight = 250;
    p.nMethod = 1;
    CImageSize s;
    s.m_pSrcImage = &src;
    s.m_pDstImage = &dst;
    s.m_pParam = &p;
    ASSERT_TRUE(s.DoAlgorithm());
    m_helpers.Thread().SetNotifySprite(nullptr);
    const auto messages = receiver.Take();
    // Rows 10, 50, ..., 210 of 250: 4 %, 20 %, ..., 84 %.
    ASSERT_EQ(messages.size(), 6u);
    int last = -1;
    for (const auto& m : messages) {
        EXPECT_EQ(m.code, unsigned(SMES_ALGORITHM));
        EXPECT_GT(int(m.wparam), last);
        EXPECT_LE(m.wparam, 100u);
        last = int(m.wparam);
    }
    EXPECT_EQ(messages.front().wparam, 4u);
    EXPECT_EQ(messages.back().wparam, 84u);

    // A resizer called on its own reports nothing.
    CImageSize direct;
    ASSERT_TRUE(direct.NearResize(&src, &dst, 20, 250));
    m_helpers.Thread().SetNotifySprite(&receiver);
    ASSERT_TRUE(direct.NearResize(&src, &dst, 20, 250));
    m_helpers.Thread().SetNotifySprite(nullptr);
    EXPECT_TRUE(receiver.Take().empty());
}

TEST(ImageSize, AdvancedEnlargementSameBytesForAnyNumberOfHelpers)
{
    CQuorinImage16 src, first;
    FillRandom(src, 80, 330, 9);
    {
        ScopedHelpers none(0);
        CImageSize s;
        ASSERT_TRUE(s.AdvancedResize(&src, &first, 130, 700));
    }
    for (int helpers : {1, 8}) {
        ScopedHelpers h(helpers);
        CImageSize s;
        CQuorinImage16 dst;
        ASSERT_TRUE(s.AdvancedResize(&src, &dst, 130, 700));
        EXPECT_TRUE(SameBytes(first, dst)) << helpers << " helpers";
    }
}

TEST(ImageSize, FastBilinearAndBicubicSameBytesForAnyNumberOfHelpers)
{
    // Enough rows and work for the helpers to split them.
    CQuorinImage16 src;
    FillRandom(src, 230, 170, 12);
    struct Case {
        const char* what;
        int width, height;
        bool bicubic;
    };
    const Case cases[] = {{"fast bilinear", 610, 400, false},
                          {"bicubic down", 90, 61, true},
                          {"bicubic up", 500, 333, true}};
    for (const Case& c : cases) {
        CQuorinImage16 first;
        const auto run = [&c, &src](CQuorinImage16& dst) {
            CImageSize s;
            return c.bicubic ? s.BicubicResize(&src, &dst, c.width, c.height, CImageSize::kCubicB, CImageSize::kCubicC)
                             : s.FastBilinearResize(&src, &dst, c.width, c.height);
        };
        {
            ScopedHelpers none(0);
            ASSERT_TRUE(run(first)) << c.what;
        }
        for (int helpers : {1, 8}) {
            ScopedHelpers h(helpers);
            CQuorinImage16 dst;
            ASSERT_TRUE(run(dst)) << c.what;
            EXPECT_TRUE(SameBytes(first, dst)) << c.what << ", " << helpers << " helpers";
        }
    }
}
