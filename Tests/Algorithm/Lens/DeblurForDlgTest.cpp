#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../PictureFixture.h"
#include "DeblurForDlg.h"

namespace {

// The 3 x 3 binomial blur: 1 2 1 / 2 4 2 / 1 2 1 over 16.
const int32_t kBinomial[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};

ITERANTIBLUR_PARAM Binomial(int strength)
{
    ITERANTIBLUR_PARAM p;
    p.pKernel = kBinomial;
    p.nKernelWidth = 3;
    p.nKernelHeight = 3;
    p.nAnchorX = 1;
    p.nAnchorY = 1;
    p.nDivisor = 16;
    p.nStrength = strength;
    return p;
}

// Blocks of colour with a fine texture, then blurred by the binomial kernel.
void BlurredScene(CQuorinImage16& sharp, CQuorinImage16& blurred, unsigned w, unsigned h)
{
    FillWith(sharp, w, h, [](int x, int y) {
        const bool block = (x / 11 + y / 9) % 3 == 0;
        const int t = (x * 7 + y * 13) % 5 * 400;
        return CPixel16{uint16_t((block ? 40000 : 15000) + t), uint16_t((block ? 20000 : 35000) + t),
                        uint16_t(25000 + t), 65535};
    });
    FillWith(blurred, w, h, [&](int x, int y) {
        int sum[3] = {};
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                const CPixel16& p = At(sharp, std::clamp(x + i, 0, int(w) - 1), std::clamp(y + j, 0, int(h) - 1));
                const int k = kBinomial[(j + 1) * 3 + i + 1];
                sum[0] += k * p.b;
                sum[1] += k * p.g;
                sum[2] += k * p.r;
            }
        return CPixel16{uint16_t(sum[0] / 16), uint16_t(sum[1] / 16), uint16_t(sum[2] / 16), 65535};
    });
}

double Psnr(const CQuorinImage16& a, const CQuorinImage16& b, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const CPixel16 &p = At(a, x, y), &q = At(b, x, y);
            for (int d : {p.b - q.b, p.g - q.g, p.r - q.r}) {
                sum += double(d) * d;
                ++n;
            }
        }
    return 10 * std::log10(65535.0 * 65535.0 / std::max(sum / n, 1e-9));
}

bool Deblur(CQuorinImage16& src, CQuorinImage16& dst, ITERANTIBLUR_PARAM param, int left, int top, int w, int h)
{
    CDeblurForDlg deblur;
    deblur.m_nLeft = left;
    deblur.m_nTop = top;
    deblur.m_nWidth = w;
    deblur.m_nHeight = h;
    return RunOn(deblur, &src, &dst, &param);
}

// Shows the tasks that the split makes.
class BlockProbe : public CDeblurForDlg {
public:
    std::vector<ALGORITHM_TASK> Tasks() const { return m_rgTasks; }
};

} // namespace

TEST(DeblurForDlgTest, RegionIsCutIntoBlocksOfAbout400)
{
    // 1001 columns: three blocks of 333 and one of 2; 401 rows: two of 200
    // and one of 1; row by row, left to right, from the region's corner.
    BlockProbe probe;
    probe.m_nLeft = 5;
    probe.m_nTop = 7;
    probe.m_nWidth = 1001;
    probe.m_nHeight = 401;
    probe.SplitBlocks();
    const std::vector<ALGORITHM_TASK> tasks = probe.Tasks();
    ASSERT_EQ(tasks.size(), 12u);
    const int columns[][2] = {{5, 338}, {338, 671}, {671, 1004}, {1004, 1006}};
    const int rows[][2] = {{7, 207}, {207, 407}, {407, 408}};
    for (size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(tasks[i].nDstFrom, columns[i % 4][0]) << i;
        EXPECT_EQ(tasks[i].nDstTo, columns[i % 4][1]) << i;
        EXPECT_EQ(tasks[i].nSrcFrom, rows[i / 4][0]) << i;
        EXPECT_EQ(tasks[i].nSrcTo, rows[i / 4][1]) << i;
    }
}

TEST(DeblurForDlgTest, SmallPicturesComeBackUnchanged)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, dst;
    for (auto [w, h] : {std::pair{99u, 300u}, {300u, 99u}}) {
        FillRandom(src, w, h, 1);
        ASSERT_TRUE(Deblur(src, dst, ITERANTIBLUR_PARAM{}, 0, 0, 0, 0));
        EXPECT_TRUE(SameBytes(src, dst));
    }
}

TEST(DeblurForDlgTest, RegionIsDeblurredAndCutAtTheEdge)
{
    // The region reaches 60 columns past the right edge: it is cut there.
    // Inside it the blur is undone in part; outside it the picture stays.
    ScopedHelpers helpers(2);
    CQuorinImage16 sharp, blurred, dst;
    BlurredScene(sharp, blurred, 260, 180);
    ASSERT_TRUE(Deblur(blurred, dst, Binomial(20), 120, 40, 200, 100));
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 260; ++x) {
            if (x >= 120 && y >= 40 && y < 140)
                continue;
            ASSERT_TRUE(SamePixel(At(dst, x, y), At(blurred, x, y))) << x << "," << y;
        }
    const double before = Psnr(blurred, sharp, 124, 44, 256, 136);
    const double after = Psnr(dst, sharp, 124, 44, 256, 136);
    EXPECT_GT(after, before + 2) << before << " dB blurred, " << after << " dB deblurred";
    // A kernel the deblurring cannot take fails the run.
    ITERANTIBLUR_PARAM wide = Binomial(5);
    wide.nKernelWidth = 33;
    EXPECT_FALSE(Deblur(blurred, dst, wide, 0, 0, 0, 0));
}

TEST(DeblurForDlgTest, SameBytesForAnyNumberOfHelpers)
{
    // A region of 500 x 300: two blocks side by side.
    CQuorinImage16 sharp, blurred;
    BlurredScene(sharp, blurred, 520, 320);
    ExpectSameForAnyHelpers([&](CQuorinImage16& out) {
        ASSERT_TRUE(Deblur(blurred, out, Binomial(8), 10, 10, 500, 300));
    });
}
