/*
 * Tones an image through three curves, one a channel. PrepareCurve weighs the three reference
 * colours at every input value and lets GetValueChange scale the value by each colour's channel
 * factors. DoAlgorithm builds the curves before the tasks start and frees them when they are done,
 * so GetCurve is null after a run.
 */
#include "ToneMaker.h"

#include <cstdint>
#include <new>

#include "AlgorithmThread.h"
#include "ColorSpace.h"
#include "PixelPass.h"
#include "QuorinImage16.h"
#include "SampleClamp.h"

namespace {

constexpr int kTable = 65536;

// Band weights, 0 to 256, of the shadow, mid-tone and highlight colours for
// input i, with the band limits n < m < p < q.
struct CBands {
    int n, m, p, q;

    int Shadow(int i) const
    {
        if (i < n)
            return 256;
        // Neighbouring ramps overlap, so weights can add up to more than 256; PrepareCurve blends
        // the bands in turn and does not sum them.
        if (i < m + 700)
            return 256 - 256 * (i - n) / (m - n + 700);
        return 0;
    }
    int Midtone(int i) const
    {
        if (i < n - 700)
            return 0;
        if (i < m)
            return 256 * (i - n + 700) / (m - n + 700);
        if (i < p)
            return 256;
        if (i < q + 4000)
            return 256 - 256 * (i - p) / (q - p + 4000);
        return 0;
    }
    int Highlight(int i) const
    {
        if (i < p - 4000)
            return 0;
        if (i < q)
            return 256 * (i - p + 4000) / (q - p + 4000);
        return 256;
    }
};

// Channel factors of a band colour: each channel over the colour's luma. A
// black colour (luma 0) makes its band black.
void Factors(const CPixel16& c, double f[3])
{
    // Only the ratio between channels counts: any grey but black gives a factor of 1 throughout
    // and leaves its band unchanged, however light it is.
    const int y = (c.b + 3 * c.r + 6 * c.g) / 10;
    f[0] = y ? double(c.r) / y : 0;
    f[1] = y ? double(c.g) / y : 0;
    f[2] = y ? double(c.b) / y : 0;
}

} // namespace

CToneMaker::CToneMaker() = default;

CToneMaker::~CToneMaker() = default;

int CToneMaker::GetValueChange(int value, double factor)
{
    const int64_t scaled = int64_t(value * factor);
    if (factor < 1)
        return int(scaled);
    // Below k, where the scaled value reaches half of full scale, the gain is complete; from there
    // it fades to 1 at white. Factor 2 gives k = 16,384: 10,000 becomes 20,000, while 40,960 is
    // halfway and becomes 61,440, not 81,920. Large factors can still overshoot in between, hence
    // the cap.
    const int64_t k = int64_t(65536 / (2 * factor));
    if (value < k)
        return int(scaled);
    const int64_t t = (65536 - int64_t(value)) * 256 / (65536 - k);
    const int64_t sum = scaled * t + (256 - t) * value;
    return sum > 16777215 ? 65535 : int(sum >> 8);
}

bool CToneMaker::PrepareCurve()
{
    m_pCurves.reset(new (std::nothrow) uint16_t[3 * size_t(kTable)]);
    if (!m_pCurves)
        return false;
    // The linear values of the sRGB levels 64, 120, 160 and 192.
    const CBands bands{g_sRGB[64], g_sRGB[120], g_sRGB[160], g_sRGB[192]};
    double factors[3][3];
    Factors(m_param.clrShadow, factors[0]);
    Factors(m_param.clrMidtone, factors[1]);
    Factors(m_param.clrHighlight, factors[2]);
    uint16_t* curves = m_pCurves.get();
    for (int i = 0; i < kTable; ++i) {
        const int weights[3] = {bands.Shadow(i), bands.Midtone(i), bands.Highlight(i)};
        int entry[3] = {i, i, i};
        for (int band = 0; band < 3; ++band) {
            const int w = weights[band];
            if (w <= 0)
                continue;
            // Each band pulls the result of the earlier ones toward its own target, so the later
            // band has the last word in an overlap. A weight of 128 takes 20,000 halfway to a
            // target of 15,000, giving 17,500.
            for (int c = 0; c < 3; ++c)
                entry[c] += (w * (GetValueChange(i, factors[band][c]) - entry[c])) >> 8;
        }
        for (int c = 0; c < 3; ++c)
            curves[c * kTable + i] = ClampWord(entry[c]);
    }
    return true;
}

bool CToneMaker::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pDstImage)
        return false;
    if (m_param.nGreyMix == 0 && m_param.nAmount == 0)
        return m_pDstImage->DuplicateFrom(m_pSrcImage);
    if (!PrepareCurve())
        return false;
    const bool ok = g_AThread && SplitToTasks(0, 0) && g_AThread->ProcessAllTasks(this);
    // The tasks read the curves through plain pointers, so they are freed only after
    // ProcessAllTasks returns, whether it succeeded or not.
    m_pCurves.reset();
    return ok;
}

bool CToneMaker::DoProcess(ALGORITHM_TASK* task)
{
    const TONE_MAKER_PARAM& p = m_param;
    const int c = p.nGreyMix;
    const int a = p.nAmount;
    const uint16_t* red = m_pCurves.get();
    const uint16_t* green = red + kTable;
    const uint16_t* blue = green + kTable;
    return MapPixels(task->pSrcBlock, task->pDstBlock, [&](const CPixel16& px) {
        // With shares 31, 60 and 9, red 40,000, green 20,000 and blue 10,000 give a grey of
        // 25,300; a mix of 50 then moves red to 32,650, and that value is looked up in the red
        // curve.
        const int grey = (p.nRedShare * px.r + p.nGreenShare * px.g + p.nBlueShare * px.b) / 100;
        const int l = c * grey;
        // Shares that add up to more than 100 could push a value past the
        // curves.
        const int r1 = ClampWord((px.r * (100 - c) + l) / 100);
        const int g1 = ClampWord((px.g * (100 - c) + l) / 100);
        const int b1 = ClampWord((px.b * (100 - c) + l) / 100);
        return CPixel16{uint16_t((b1 * (100 - a) + a * blue[b1]) / 100),
                        uint16_t((g1 * (100 - a) + a * green[g1]) / 100),
                        uint16_t((r1 * (100 - a) + a * red[r1]) / 100), px.a};
    });
}
