#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "ResizeFixture.h"
#include "Channel16.h"
#include "IterAntiBlur.h"
#include "PatternProcess.h"

namespace {

const int32_t kBlur5[25] = {0, 1, 2, 1, 0, 1, 4, 6, 4, 1, 2, 6, 9, 6, 2, 1, 4, 6, 4, 1, 0, 1, 2, 1, 0};

// Sharp shapes in colour on a mid background with a fine texture.
void Scene(CQuorinImage16& img, unsigned w, unsigned h)
{
    ASSERT_TRUE(img.Create(w, h));
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            int b = 20000, g = 24000, r = 28000;
            if ((x / 9 + y / 7) % 3 == 0) {
                b = 42000;
                g = 30000;
                r = 12000;
            }
            const int dx = int(x) - int(w) / 2, dy = int(y) - int(h) / 2;
            if (dx * dx + dy * dy < int(w * w / 16)) {
                b = 9000;
                g = 47000;
                r = 51000;
            }
            const int t = int((x * 7 + y * 13) % 5) * 300;
            img.GetRow(y)[x] = {uint16_t(b + t), uint16_t(g + t), uint16_t(r + t), 65535};
        }
}

double Psnr(const CQuorinImage16& a, const CQuorinImage16& b, int border)
{
    double sum = 0;
    size_t n = 0;
    for (int y = border; y < int(a.m_nHeight) - border; ++y)
        for (int x = border; x < int(a.m_nWidth) - border; ++x) {
            const CPixel16 p = a.GetRow(unsigned(y))[x], q = b.GetRow(unsigned(y))[x];
            for (int d : {p.b - q.b, p.g - q.g, p.r - q.r}) {
                sum += double(d) * d;
                ++n;
            }
        }
    return 10 * std::log10(65535.0 * 65535.0 / (sum / double(n)));
}

ITERANTIBLUR_PARAM Record(int strength, int envelope, int split)
{
    ITERANTIBLUR_PARAM p;
    p.pKernel = kBlur5;
    p.nKernelWidth = p.nKernelHeight = 5;
    p.nAnchorX = p.nAnchorY = 2;
    p.nDivisor = 65;
    p.nStrength = strength;
    p.nSplit = split;
    p.nEnvelope = envelope;
    return p;
}

bool Deblur(CQuorinImage16& src, CQuorinImage16& dst, ITERANTIBLUR_PARAM p)
{
    CIterAntiBlur a;
    return RunOn(a, src, dst, &p);
}

} // namespace

TEST(IterAntiBlur, RestoresAKnownBlur)
{
    ScopedHelpers helpers(2);
    CQuorinImage16 sharp, blurred;
    Scene(sharp, 160, 120);
    CPatternProcess blur;
    ASSERT_TRUE(blur.SetPattern(kBlur5, 65, 5, 5, 2, 2));
    ASSERT_TRUE(blur.Apply(&sharp, &blurred, 0, -1));
    const double before = Psnr(sharp, blurred, 4);
    // envelope mode, strength, least gain in dB
    const std::vector<std::tuple<int, int, double>> cases = {
        {2, 3, 2.0}, {2, 0, 2.0}, {2, 9, 2.0}, {1, 3, 1.0}, {0, 3, 1.0}};
    for (auto [envelope, strength, gain] : cases) {
        CQuorinImage16 out;
        ASSERT_TRUE(Deblur(blurred, out, Record(strength, envelope, 0)));
        EXPECT_GT(Psnr(sharp, out, 4), before + gain) << "envelope " << envelope << ", strength " << strength;
        for (uint32_t i = 0; i < out.m_nTotalPixel; ++i)
            ASSERT_EQ(out.GetBuffer()[i].a, 65535);
    }
}

TEST(IterAntiBlur, WithoutBlurOnlyTheEnvelopeActs)
{
    ScopedHelpers helpers(0);
    // A grey gradient: luma = value, chroma neutral, so the result is exact.
    CQuorinImage16 src;
    ASSERT_TRUE(src.Create(40, 30));
    for (unsigned y = 0; y < 30; ++y)
        for (unsigned x = 0; x < 40; ++x) {
            const uint16_t v = uint16_t(1000 + x * 1400 + y * 37);
            src.GetRow(y)[x] = {v, v, v, uint16_t(x * 1000)};
        }
    static const int32_t one[1] = {1};
    for (int strength : {0, 3}) {
        ITERANTIBLUR_PARAM p = Record(strength, 0, 0);
        p.pKernel = one;
        p.nKernelWidth = p.nKernelHeight = 1;
        p.nAnchorX = p.nAnchorY = 0;
        p.nDivisor = 1;
        CQuorinImage16 out;
        ASSERT_TRUE(Deblur(src, out, p));
        EXPECT_TRUE(SameBytes(src, out)) << "mode 0 bounds only to 0..65382; strength " << strength;
        // Mode 2 holds each value inside its own window's envelope, which for
        // a one-pixel kernel is the value with its low byte cleared.
        p.nEnvelope = 2;
        ASSERT_TRUE(Deblur(src, out, p));
        for (uint32_t i = 0; i < src.m_nTotalPixel; ++i) {
            const CPixel16 a = src.GetBuffer()[i], b = out.GetBuffer()[i];
            ASSERT_EQ(b.g, a.g & 0xFF00) << i;
            ASSERT_EQ(b.r, a.r & 0xFF00) << i;
            ASSERT_EQ(b.a, a.a);
        }
    }
}

TEST(IterAntiBlur, EnvelopeMap)
{
    // 10 x 10: left half 10000, right half 20000, one bright dot (7, 7) of
    // 60000. Contrast in 256ths: 39 along the step (16 pixels), 156 on the
    // dot and its four neighbours. 8 % of 100 pixels is 8: the threshold is
    // 39, so only the dot's cross are edge pixels.
    CChannel16 s, map;
    ASSERT_TRUE(s.Create(10, 10));
    for (unsigned y = 0; y < 10; ++y)
        for (unsigned x = 0; x < 10; ++x)
            s.GetRow(y)[x] = x < 5 ? 10000 : 20000;
    s.GetRow(7)[7] = 60000;
    CIterAntiBlur a;
    a.m_param.nKernelWidth = a.m_param.nKernelHeight = 3;
    a.m_param.nAnchorX = a.m_param.nAnchorY = 1;
    a.m_param.nEnvelope = 1;
    ASSERT_TRUE(a.CreateMinMaxMap(&s, &map));
    // high byte: maximum >> 8 (234 for 60000, 78 for 20000, 39 for 10000)
    EXPECT_EQ(map.GetRow(7)[7], 234 * 256 + 78) << "edge pixel: the whole window";
    EXPECT_EQ(map.GetRow(7)[6], 234 * 256 + 78);
    EXPECT_EQ(map.GetRow(8)[8], 78 * 256 + 78) << "calm pixel: its calm neighbours only";
    EXPECT_EQ(map.GetRow(3)[4], 78 * 256 + 39) << "on the step, which is not an edge here";
    EXPECT_EQ(map.GetRow(0)[0], 39 * 256 + 39) << "window cut at the corner";
    a.m_param.nEnvelope = 0;
    ASSERT_TRUE(a.CreateMinMaxMap(&s, &map));
    for (uint32_t i = 0; i < map.m_nTotalPixel; ++i)
        ASSERT_EQ(map.GetBuffer()[i], 0xFF00);
}

TEST(IterAntiBlur, EnvelopeLimitsOfEachMode)
{
    // Map entry: maximum 0x40, minimum 0x20 (16384 and 8192 in full words).
    // mode, lowest, highest, highest for the unlimited entry 0xFF00: mode 1
    // keeps 90 %, mode 0 60 % of the envelope, the rest opens towards 65535.
    const int table[3][4] = {{0, 4915, 36044, 65382}, {1, 7372, 21299, 65305}, {2, 8192, 16384, 65280}};
    CChannel16 f, t, map;
    ASSERT_TRUE(f.Create(4, 1));
    ASSERT_TRUE(t.Create(4, 1));
    ASSERT_TRUE(map.Create(4, 1));
    for (const auto& row : table) {
        CIterAntiBlur a;
        a.m_param.nEnvelope = row[0];
        const uint16_t in[4] = {10000, 10000, 10000, 65500};
        const uint16_t step[4] = {0, 65535, 32768 + 2000, 32768};
        for (int i = 0; i < 4; ++i) {
            f.GetBuffer()[i] = in[i];
            t.GetBuffer()[i] = step[i];
            map.GetBuffer()[i] = i == 3 ? 0xFF00 : 0x4020;
        }
        a.AddDifImage(&f, &t, &map);
        EXPECT_EQ(f.GetBuffer()[0], row[1]) << "mode " << row[0];
        EXPECT_EQ(f.GetBuffer()[1], row[2]) << "mode " << row[0];
        EXPECT_EQ(f.GetBuffer()[2], std::clamp(12000, row[1], row[2])) << "mode " << row[0];
        EXPECT_EQ(f.GetBuffer()[3], row[3]) << "mode " << row[0];
    }
}

TEST(IterAntiBlur, RingSuppressionPieces)
{
    // A one-pixel kernel grows into a cross, then a diamond: the ring is the
    // eight pixels between the two.
    static const int32_t one[1] = {1};
    CIterAntiBlur a;
    ITERANTIBLUR_PARAM p = Record(3, 2, 0);
    p.pKernel = one;
    p.nKernelWidth = p.nKernelHeight = 1;
    p.nAnchorX = p.nAnchorY = 0;
    p.nDivisor = 1;
    CQuorinImage16 img, out;
    FillRandom(img, 4, 4, 1);
    ASSERT_TRUE(RunOn(a, img, out, &p));
    std::vector<int> ring;
    int divisor = 0;
    ASSERT_TRUE(a.CreateMaskDif(ring, divisor));
    const std::vector<int> diamondRing = {0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(ring, diamondRing);
    EXPECT_EQ(divisor, 8);

    // Prewitt on a 3 x 3 plane: only the centre is inner.
    CChannel16 f, edge;
    ASSERT_TRUE(f.Create(3, 3));
    const uint16_t v[9] = {0, 300, 600, 0, 300, 600, 0, 300, 600};
    std::copy(v, v + 9, f.GetBuffer());
    ASSERT_TRUE(CIterAntiBlur::BuildEdge(&f, &edge));
    EXPECT_EQ(edge.GetRow(1)[1], 600);
    EXPECT_EQ(edge.GetRow(0)[0], 32896);

    CChannel16 m;
    ASSERT_TRUE(m.Create(4, 1));
    const uint16_t raw[4] = {100, 150, 200, 300};
    std::copy(raw, raw + 4, m.GetBuffer());
    CIterAntiBlur::AutoLevelRingMap(&m);
    // 4 * ((m - 100) * 65535 / 200), at most 65535
    EXPECT_EQ(m.GetBuffer()[0], 0);
    EXPECT_EQ(m.GetBuffer()[1], 65532);
    EXPECT_EQ(m.GetBuffer()[2], 65535);

    // Full ring weight replaces the pixel by its weighted 3 x 3 average;
    // below 256 the pixel stays.
    CChannel16 g, r;
    ASSERT_TRUE(g.Create(3, 3));
    ASSERT_TRUE(r.Create(3, 3));
    const uint16_t gv[9] = {140, 0, 140, 0, 1400, 0, 140, 0, 140};
    std::copy(gv, gv + 9, g.GetBuffer());
    std::fill(r.GetBuffer(), r.GetBuffer() + 9, uint16_t(65535));
    ASSERT_TRUE(CIterAntiBlur::BlurChannel(&g, &r));
    EXPECT_EQ(g.GetRow(1)[1], (2 * 1400 + 4 * 140) / 14);
    std::copy(gv, gv + 9, g.GetBuffer());
    std::fill(r.GetBuffer(), r.GetBuffer() + 9, uint16_t(255));
    ASSERT_TRUE(CIterAntiBlur::BlurChannel(&g, &r));
    EXPECT_EQ(g.GetRow(1)[1], 1400);
}

TEST(IterAntiBlur, RefusesKernelsItCannotUse)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 img, out;
    FillRandom(img, 8, 8, 2);
    static const int32_t wide[33] = {1};
    static const int32_t zeros[9] = {};
    ITERANTIBLUR_PARAM tooWide = Record(3, 1, 0);
    tooWide.pKernel = wide;
    tooWide.nKernelWidth = 33;
    tooWide.nKernelHeight = 1;
    tooWide.nAnchorX = 16;
    tooWide.nAnchorY = 0;
    tooWide.nDivisor = 1;
    EXPECT_FALSE(Deblur(img, out, tooWide)) << "33 x 1";
    ITERANTIBLUR_PARAM noKernel = Record(3, 1, 0);
    noKernel.pKernel = nullptr;
    EXPECT_FALSE(Deblur(img, out, noKernel));
    ITERANTIBLUR_PARAM anchor = Record(3, 1, 0);
    anchor.nAnchorX = 5;
    EXPECT_FALSE(Deblur(img, out, anchor));
    // All-zero weights leave no ring to suppress with: the band fails.
    ITERANTIBLUR_PARAM empty = Record(1, 1, 0);
    empty.pKernel = zeros;
    empty.nKernelWidth = empty.nKernelHeight = 3;
    empty.nAnchorX = empty.nAnchorY = 1;
    EXPECT_FALSE(Deblur(img, out, empty));
}

TEST(IterAntiBlur, BandsDoNotDependOnTheHelpers)
{
    CQuorinImage16 sharp, blurred;
    Scene(sharp, 90, 300);
    CPatternProcess blur;
    ASSERT_TRUE(blur.SetPattern(kBlur5, 65, 5, 5, 2, 2));
    ASSERT_TRUE(blur.Apply(&sharp, &blurred, 0, -1));
    CQuorinImage16 first;
    {
        ScopedHelpers h(1);
        ASSERT_TRUE(Deblur(blurred, first, Record(3, 2, 1)));
    }
    {
        ScopedHelpers h(8);
        CQuorinImage16 out;
        ASSERT_TRUE(Deblur(blurred, out, Record(3, 2, 1)));
        EXPECT_TRUE(SameBytes(first, out));
    }
    // Up to 128 rows the split flag changes nothing: one band either way.
    CQuorinImage16 small, a, b;
    Scene(small, 60, 100);
    ScopedHelpers h(2);
    ASSERT_TRUE(Deblur(small, a, Record(3, 2, 1)));
    ASSERT_TRUE(Deblur(small, b, Record(3, 2, 0)));
    EXPECT_TRUE(SameBytes(a, b));
}
