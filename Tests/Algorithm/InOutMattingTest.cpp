#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "ColorSpace.h"
#include "EngineFixture.h"
#include "InOutMatting.h"
#include "PixelMatte.h"

namespace {

const CPixel16 kRed{6000, 7000, 52000, 65535};
const CPixel16 kBlue{48000, 9000, 4000, 65535};

struct Picture {
    CQuorinImage16 photo, work;
    CChannel8 inner, outer;
    INOUT_PARAM param;
    unsigned w, h;

    Picture(unsigned width, unsigned height, const std::function<CPixel16(int, int)>& colour,
            const std::function<bool(int, int)>& isInner, const std::function<bool(int, int)>& isOuter)
        : w(width), h(height)
    {
        photo.Create(w, h);
        inner.Create(w, h);
        outer.Create(w, h);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                photo.GetRow(y)[x] = colour(int(x), int(y));
                inner.GetRow(y)[x] = isInner(int(x), int(y)) ? 255 : 0;
                outer.GetRow(y)[x] = isOuter(int(x), int(y)) ? 255 : 0;
            }
        work.DuplicateFrom(&photo);
        for (unsigned i = 0; i < w * h; ++i)
            work.GetBuffer()[i].a = 12345;
        param.nMode = 2;
        param.pInner = &inner;
        param.pOuter = &outer;
    }

    bool Run(CInOutMatting& matting)
    {
        matting.m_pSrcImage = &photo;
        matting.m_pDstImage = &work;
        matting.m_pParam = &param;
        return matting.DoAlgorithm();
    }
    uint16_t Alpha(int x, int y) const { return work.GetRow(y)[x].a; }
};

// A red disc on blue; the marks are the disc shrunk and grown by 5 pixels.
std::function<bool(int, int)> Disc(double cx, double cy, double r)
{
    return [=](int x, int y) { return std::hypot(x - cx, y - cy) <= r; };
}

}  // namespace

TEST(InOutMattingTest, BandPixelsEqualToAnEstimateAreTrustedAndTheEdgeIsSoft)
{
    // A soft edge: inside radius 12 red, outside 15 blue, a ramp between.
    const auto colour = [](int x, int y) {
        const double d = std::hypot(x - 24.0, y - 24.0);
        const double a = std::min(1.0, std::max(0.0, (15 - d) / 3));
        return CPixel16{uint16_t(a * kRed.b + (1 - a) * kBlue.b), uint16_t(a * kRed.g + (1 - a) * kBlue.g),
                        uint16_t(a * kRed.r + (1 - a) * kBlue.r), 65535};
    };
    Picture pic(48, 48, colour, Disc(24, 24, 8), Disc(24, 24, 19));
    CInOutMatting matting;
    ASSERT_TRUE(pic.Run(matting));

    const CChannel8& status = matting.GetStatus();
    const CChannel8& fixed = matting.GetFixed();
    EXPECT_EQ(status.GetRow(24)[24], 128);
    EXPECT_EQ(status.GetRow(0)[0], 64);
    EXPECT_EQ(pic.Alpha(24, 24), 65535);
    EXPECT_EQ(pic.Alpha(0, 0), 0);
    // In the band: pure red gives full alpha, pure blue none, both trusted.
    EXPECT_EQ(status.GetRow(24)[34], 0);
    EXPECT_EQ(pic.Alpha(34, 24), 65535);
    EXPECT_EQ(fixed.GetRow(24)[34], 255);
    EXPECT_EQ(status.GetRow(24)[41], 0);
    EXPECT_EQ(pic.Alpha(41, 24), 0);
    EXPECT_EQ(fixed.GetRow(24)[41], 255);
    // The ramp falls from object to backdrop.
    const uint16_t a37 = pic.Alpha(37, 24), a38 = pic.Alpha(38, 24);
    EXPECT_GT(a37, 20000);
    EXPECT_LT(a38, a37);
    EXPECT_GT(a38, 1000);
    // Every pixel of the band received an alpha (none kept the old 12345).
    for (unsigned i = 0; i < pic.w * pic.h; ++i)
        ASSERT_NE(pic.work.GetBuffer()[i].a, 12345);

    // The page keeps one engine for every preview: a second run on a fresh
    // working image gives the same bytes.
    CQuorinImage16 first;
    first.DuplicateFrom(&pic.work);
    pic.work.DuplicateFrom(&pic.photo);
    ASSERT_TRUE(pic.Run(matting));
    EXPECT_EQ(std::memcmp(first.GetBuffer(), pic.work.GetBuffer(), first.m_nbyteSize), 0);
}

TEST(InOutMattingTest, AllBandPixelsTrustedNeedNoRefinement)
{
    // A hard edge: every band pixel is exactly one of the two colours.
    const auto colour = [](int x, int y) { return std::hypot(x - 20.0, y - 20.0) <= 10 ? kRed : kBlue; };
    Picture pic(40, 40, colour, Disc(20, 20, 6), Disc(20, 20, 14));
    CInOutMatting matting;
    ASSERT_TRUE(pic.Run(matting));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(pic.Alpha(x, y), std::hypot(x - 20.0, y - 20.0) <= 10 ? 65535 : 0) << x << "," << y;
}

TEST(InOutMattingTest, SameBytesWithZeroOneAndEightHelpers)
{
    // Large enough that every per-pixel step is shared out; a noisy soft
    // edge so that the flood, the hubs, the fills and the relaxation all
    // have work.
    std::mt19937 rng(17);
    std::vector<int> noise(420 * 330);
    for (int& v : noise)
        v = int(rng() % 3000) - 1500;
    const auto colour = [&](int x, int y) {
        const double d = std::hypot(x - 210.0, y - 165.0) + 6 * std::sin(x * 0.21);
        const double a = std::min(1.0, std::max(0.0, (110 - d) / 5));
        const int n = noise[size_t(y) * 420 + x];
        const auto mix = [&](int f, int b) { return uint16_t(std::min(65535.0, std::max(0.0, a * f + (1 - a) * b + n))); };
        return CPixel16{mix(kRed.b, kBlue.b), mix(kRed.g, kBlue.g), mix(kRed.r, kBlue.r), 65535};
    };
    Picture pic(420, 330, colour, Disc(210, 165, 95), Disc(210, 165, 128));
    CQuorinImage16 first;
    CChannel8 firstFixed;
    for (int helpers : {0, 1, 8}) {
        ScopedHelpers pool(helpers);
        pic.work.DuplicateFrom(&pic.photo);
        CInOutMatting matting;
        ASSERT_TRUE(pic.Run(matting)) << helpers << " helpers";
        if (helpers == 0) {
            first.DuplicateFrom(&pic.work);
            firstFixed.DuplicateFrom(&matting.GetFixed());
            continue;
        }
        EXPECT_TRUE(SameBytes(first, pic.work)) << helpers << " helpers";
        EXPECT_EQ(std::memcmp(firstFixed.GetBuffer(), matting.GetFixed().GetBuffer(), firstFixed.m_nbyteSize), 0)
            << helpers << " helpers";
    }
    // The relaxation had free pixels to work on.
    int free = 0;
    for (uint32_t i = 0; i < firstFixed.m_nbyteSize; ++i)
        free += firstFixed.GetBuffer()[i] != 255;
    EXPECT_GT(free, 1000);
}

TEST(InOutMattingTest, ACallerWritesTheThirtyTwoByteRecord)
{
    // The extraction page fills 32 bytes: size, mode, the two region
    // pointers at 8 and 16, and the two integers at 24 and 28.
    const auto colour = [](int x, int y) { return std::hypot(x - 20.0, y - 20.0) <= 10 ? kRed : kBlue; };
    Picture pic(40, 40, colour, Disc(20, 20, 6), Disc(20, 20, 14));
    alignas(8) uint8_t record[32] = {};
    const uint16_t size = 32;
    const CChannel8* inner = &pic.inner;
    const CChannel8* outer = &pic.outer;
    const int32_t two = 2;
    std::memcpy(record, &size, 2);
    record[2] = 2;
    std::memcpy(record + 8, &inner, 8);
    std::memcpy(record + 16, &outer, 8);
    std::memcpy(record + 24, &two, 4);
    std::memcpy(record + 28, &two, 4);

    CInOutMatting matting;
    matting.m_pSrcImage = &pic.photo;
    matting.m_pDstImage = &pic.work;
    matting.m_pParam = record;
    ASSERT_TRUE(matting.DoAlgorithm());
    EXPECT_EQ(pic.Alpha(20, 20), 65535);
    EXPECT_EQ(pic.Alpha(20, 28), 65535) << "in the band, object colour";
    EXPECT_EQ(pic.Alpha(20, 32), 0) << "in the band, backdrop colour";
    EXPECT_EQ(pic.Alpha(0, 0), 0);
}

TEST(InOutMattingTest, EstimatesCloserThanTwoLeaveTheBandFree)
{
    // Object and backdrop of one colour: no colour tells them apart.
    const auto colour = [](int, int) { return kRed; };
    Picture pic(32, 32, colour, Disc(16, 16, 5), Disc(16, 16, 11));
    CInOutMatting matting;
    ASSERT_TRUE(pic.Run(matting));
    const CChannel8& status = matting.GetStatus();
    int band = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (status.GetRow(y)[x] == 0) {
                ++band;
                ASSERT_EQ(matting.GetFixed().GetRow(y)[x], 0) << x << "," << y;
            }
        }
    // The ring between radius 5 and 11 holds some three hundred pixels.
    EXPECT_GT(band, 250);
}

TEST(InOutMattingTest, RefusesMissingOrBandlessMarks)
{
    const auto colour = [](int x, int) { return x < 10 ? kRed : kBlue; };
    {
        // Identical outlines: no band, nothing changes.
        Picture pic(20, 20, colour, Disc(5, 10, 4), Disc(5, 10, 4));
        CInOutMatting matting;
        EXPECT_FALSE(pic.Run(matting));
        EXPECT_EQ(pic.Alpha(5, 10), 12345);
    }
    {
        Picture pic(20, 20, colour, Disc(5, 10, 4), Disc(5, 10, 8));
        pic.param.pOuter = nullptr;
        CInOutMatting matting;
        EXPECT_FALSE(pic.Run(matting));
    }
    {
        Picture pic(20, 20, colour, Disc(5, 10, 4), Disc(5, 10, 8));
        CChannel8 empty;
        pic.param.pInner = &empty;
        CInOutMatting matting;
        EXPECT_FALSE(pic.Run(matting));
    }
    {
        // Marks of another size than the photo.
        Picture pic(20, 20, colour, Disc(5, 10, 4), Disc(5, 10, 8));
        pic.outer.Create(19, 20);
        CInOutMatting matting;
        EXPECT_FALSE(pic.Run(matting));
    }
}

TEST(InOutMattingTest, TinyPicturesRun)
{
    // Too small for the mixed-neighbourhood test and, at width 2, for the
    // flood and hole filling interior.
    const unsigned sizes[][2] = {{2, 6}, {6, 6}, {3, 3}, {1, 4}};
    for (const auto& s : sizes) {
        const auto colour = [](int x, int) { return x == 0 ? kRed : kBlue; };
        Picture pic(s[0], s[1], colour, [](int x, int y) { return x == 0 && y == 0; },
                    [](int x, int y) { return x + y <= 2; });
        CInOutMatting matting;
        EXPECT_TRUE(pic.Run(matting)) << s[0] << "x" << s[1];
        EXPECT_EQ(pic.Alpha(0, 0), 65535);
    }
}

TEST(InOutMattingTest, ReverseCountColorUnmixesAgainstTheBackground)
{
    const CPixel16 back{1000, 2000, 3000, 65535};
    const CPixel16 s{9000, 12000, 15000, 40000};
    // Nearly transparent: the pixel's colour with the alpha.
    const CPixel16 low = CInOutMatting::ReverseCountColor(back, s, 0.04);
    EXPECT_EQ(low.r, s.r);
    EXPECT_EQ(low.a, 2621);
    // Nearly opaque: the pixel unchanged, its alpha too.
    const CPixel16 high = CInOutMatting::ReverseCountColor(back, s, 0.96);
    EXPECT_EQ(high.a, 40000);
    // The pixel equal to the background: nothing to un-mix.
    const CPixel16 same = CInOutMatting::ReverseCountColor(back, back, 0.5);
    EXPECT_EQ(same.r, back.r);
    EXPECT_EQ(same.g, back.g);
    EXPECT_EQ(same.b, back.b);

    // Only red differs from the background: red 4000 over 0, green and blue
    // 20000 in both. At alpha 0.5 the full foreground has red 8000, and the
    // pixel moves a quarter of the way there (u = 2 * 4000^2 / (2 * 20000 *
    // 4000 - 2 * 4000 * 4000) = 0.25): red 5000.
    const CPixel16 back2{20000, 20000, 0, 65535};
    const CPixel16 s2{20000, 20000, 4000, 65535};
    const CPixel16 half = CInOutMatting::ReverseCountColor(back2, s2, 0.5);
    EXPECT_EQ(half.r, 5000);
    EXPECT_EQ(half.g, 20000);
    EXPECT_EQ(half.b, 20000);
    EXPECT_EQ(half.a, 32767);
    // Below 0.3 the division stays at 0.3: F red = 13333.3, d = 9333.3,
    // u = 9333.3 / 16000 = 0.5833, red = 4000 + u * d = 9444.4.
    const CPixel16 faint = CInOutMatting::ReverseCountColor(back2, s2, 0.2);
    EXPECT_EQ(faint.r, 9444);
    EXPECT_EQ(faint.a, 13107);
    // The re-matte brush divides by the alpha itself: F red = 20000, u = 1,
    // the whole foreground.
    CPixelMatte matte;
    matte.DesideType(CPixel16{}, back2);
    EXPECT_EQ(matte.CountReversePixel(s2, 0.2).r, 20000);
    // The direction points away from the pixel's own mix (a red pixel over
    // a red-free background is already "beyond" it): the colour stays.
    const CPixel16 beyond = CInOutMatting::ReverseCountColor(CPixel16{1000, 1000, 1000, 65535},
                                                             CPixel16{1000, 1000, 9000, 65535}, 0.5);
    EXPECT_EQ(beyond.r, 9000);
}

namespace {

// Reaches the steps of a run on prepared maps.
class InOutProbe : public CInOutMatting {
public:
    // Random marks and smoothly varying colours with noise.
    void Prepare(unsigned w, unsigned h, uint32_t seed)
    {
        std::mt19937 rng(seed);
        m_chStatus.Create(w, h);
        m_imgTable.Create(w, h);
        m_imgFore.Create(w, h);
        m_imgBack.Create(w, h);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                const unsigned r = rng() % 1000;
                m_chStatus.GetRow(y)[x] = r < 8 ? 128 : (r < 16 ? 64 : 0);
                const auto wave = [&](double f, double g) {
                    const double v = 128 + 90 * std::sin(x * f + y * g) + int(rng() % 24);
                    return uint8_t(std::min(255.0, std::max(0.0, v)));
                };
                m_imgTable.GetRow(y)[x] = CPixel8{wave(0.11, 0.05), wave(0.07, 0.13), wave(0.03, 0.09), 255};
                m_imgFore.GetRow(y)[x] = rng() % 3 ? CPixel8{uint8_t(rng()), 1, 2, 255} : CPixel8{0, 0, 0, 0};
                m_imgBack.GetRow(y)[x] = rng() % 4 ? CPixel8{uint8_t(rng()), 3, 4, 255} : CPixel8{0, 0, 0, 0};
            }
    }
    using CInOutMatting::CalculateDistance;
    using CInOutMatting::ClearMixedNeighbourhoods;
    const CChannel8& Status() const { return m_chStatus; }
    const CQuorinImage8& Table() const { return m_imgTable; }
    CQuorinImage8& Fore() { return m_imgFore; }
    CQuorinImage8& Back() { return m_imgBack; }
};

// The distance flood as first described: every round after one that
// reached something rescans the whole interior for its queue.
std::vector<uint16_t> PlainDistance(const CChannel8& status, const CQuorinImage8& table, uint8_t seed)
{
    const int w = int(status.m_nWidth), h = int(status.m_nHeight);
    std::vector<uint16_t> d(size_t(w) * h);
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = status.GetBuffer()[i] == seed ? 0 : 65535;
    std::vector<size_t> queue, taken;
    bool rescan = true;
    for (int r = 1; r <= 249; ++r) {
        if (rescan) {
            queue.clear();
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x) {
                    const size_t i = size_t(y) * w + x;
                    const bool touches =
                        d[i - 1] == 65535 || d[i + 1] == 65535 || d[i - w] == 65535 || d[i + w] == 65535;
                    if (d[i] <= 65533 && touches)
                        queue.push_back(i);
                }
        } else {
            queue = taken;
        }
        taken.clear();
        bool reached = false;
        for (size_t k = 0; k < queue.size(); ++k) {
            const size_t p = queue[k];
            taken.push_back(p);
            if (d[p] >= 65535 - r)
                continue;
            const int x = int(p % w), y = int(p / w);
            const long nbr[4] = {x > 0 ? long(p) - 1 : -1, x < w - 1 ? long(p) + 1 : -1, y > 0 ? long(p) - w : -1,
                                 y < h - 1 ? long(p) + w : -1};
            for (long q : nbr) {
                if (q < 0 || d[q] != 65535 || status.GetBuffer()[q] != 0)
                    continue;
                const double s = CPixelMatte::PixelDistance8(table.GetBuffer()[p], table.GetBuffer()[q]);
                if (s < r) {
                    d[q] = uint16_t(d[p] + int(s));
                    queue.push_back(size_t(q));
                    reached = true;
                }
            }
        }
        rescan = reached;
    }
    return d;
}

}  // namespace

TEST(InOutMattingTest, DistanceFloodMatchesTheRoundByRoundScan)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        InOutProbe probe;
        probe.Prepare(97, 71, seed);
        for (uint8_t mark : {uint8_t(128), uint8_t(64)}) {
            CChannel16 fast;
            ASSERT_TRUE(probe.CalculateDistance(mark, fast));
            const std::vector<uint16_t> plain = PlainDistance(probe.Status(), probe.Table(), mark);
            // Most pixels reached over many rounds.
            ASSERT_GT(std::count_if(plain.begin(), plain.end(), [](uint16_t v) { return v > 30 && v < 65535; }), 3000);
            ASSERT_EQ(std::vector<uint16_t>(fast.GetBuffer(), fast.GetBuffer() + plain.size()), plain)
                << "seed " << seed << " mark " << int(mark);
        }
    }
}

TEST(InOutMattingTest, MixedNeighbourhoodsMatchTheWindowByWindowMarking)
{
    InOutProbe probe;
    probe.Prepare(60, 45, 7);
    const int w = 60, h = 45;
    // Window by window: a candidate with a backdrop colour in its 7 x 7 window
    // is marked with every backdrop-coloured pixel of that window.
    std::vector<uint8_t> mark(size_t(w) * h, 0);
    const CPixel8* fore = probe.Fore().GetBuffer();
    const CPixel8* back = probe.Back().GetBuffer();
    for (int y = 3; y <= h - 4; ++y)
        for (int x = 3; x <= w - 4; ++x) {
            const size_t i = size_t(y) * w + x;
            if (probe.Status().GetBuffer()[i] != 0 || fore[i].a != 255)
                continue;
            bool any = false;
            for (int v = y - 3; v <= y + 3; ++v)
                for (int u = x - 3; u <= x + 3; ++u)
                    any |= back[size_t(v) * w + u].a == 255;
            if (!any)
                continue;
            mark[i] = 1;
            for (int v = y - 3; v <= y + 3; ++v)
                for (int u = x - 3; u <= x + 3; ++u)
                    if (back[size_t(v) * w + u].a == 255)
                        mark[size_t(v) * w + u] = 1;
        }
    CQuorinImage8 expectFore, expectBack;
    expectFore.DuplicateFrom(&probe.Fore());
    expectBack.DuplicateFrom(&probe.Back());
    int marked = 0;
    for (size_t i = 0; i < mark.size(); ++i)
        if (mark[i]) {
            expectFore.GetBuffer()[i] = expectBack.GetBuffer()[i] = CPixel8{0, 0, 0, 0};
            ++marked;
        }
    ASSERT_GT(marked, 100);
    probe.ClearMixedNeighbourhoods();
    EXPECT_EQ(std::memcmp(expectFore.GetBuffer(), probe.Fore().GetBuffer(), expectFore.m_nbyteSize), 0);
    EXPECT_EQ(std::memcmp(expectBack.GetBuffer(), probe.Back().GetBuffer(), expectBack.m_nbyteSize), 0);
}
