/*
 * Weakens the frequency peaks that a regular dot screen leaves in a picture. DoAlgorithm reads the
 * parameters, creates the destination and splits the rows into tasks. DoProcess takes one task
 * block, cuts it into panels that start 192 columns apart, and runs a forward DCT, CleanPanel and
 * the inverse DCT on each. CleanPanel measures coefficients against the band means from
 * GetAverageMap and leaves the bands up to LowestBand alone. The tasks share m_param and only read
 * it, so it must be filled before they start.
 */
#include "Descreen.h"

#include <algorithm>
#include <cmath>

#include "AlgorithmThread.h"
#include "ColorSpace.h"
#include "QuorinImage16.h"
#include "Transform.h"

namespace {

constexpr int kLog2Panel = 8;
constexpr int kBands = 256;
// Pattern size to the last untreated band: small, medium, big.
constexpr int kLowestBand[3] = {85, 51, 21};

// Image column that fills panel column c: mirrored at both ends without
// repeating the edge column, and kept inside narrow pictures.
int PanelColumn(int c, int W)
{
    // With W = 100, column -3 reads column 3 and column 100 reads column 98.
    if (c < 0)
        c = -c;
    else if (c >= W)
        c = 2 * W - 2 - c;
    // One reflection is not enough for a narrow picture: with W = 10, column 40 mirrors to -22,
    // which ends up as 0.
    return std::clamp(c, 0, W - 1);
}

} // namespace

int CDescreen::LowestBand(int pattern)
{
    // The highest band is (255 + 255) / 2 = 255, so with 256 CleanPanel skips every coefficient.
    return pattern >= 0 && pattern <= 2 ? kLowestBand[pattern] : kBands;
}

bool CDescreen::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage ||
        !m_pDstImage->Create(m_pSrcImage->m_nWidth, m_pSrcImage->m_nHeight))
        return false;
    // Blocks of 256 rows: 192 written, 32 of context above and below.
    if (!SplitToTasks((kPanel - kStride) / 2, kPanel))
        return false;
    return g_AThread->ProcessAllTasks(this);
}

void CDescreen::GetAverageMap(const std::vector<double>& magnitudes, double* bandMeans)
{
    double sum[kBands] = {};
    int count[kBands] = {};
    for (int i = 0; i < kPanel; ++i)
        for (int j = 0; j < kPanel; ++j) {
            const int band = (i + j) / 2;
            sum[band] += magnitudes[size_t(i) * kPanel + j];
            ++count[band];
        }
    double plain[kBands];
    for (int b = 0; b < kBands; ++b) {
        plain[b] = count[b] ? sum[b] / count[b] : 0;
        sum[b] = 0;
        count[b] = 0;
    }
    for (int i = 0; i < kPanel; ++i)
        for (int j = 0; j < kPanel; ++j) {
            const int band = (i + j) / 2;
            const double m = magnitudes[size_t(i) * kPanel + j];
            // Nine magnitudes of 1 and one of 91 have a plain mean of 10; the 91 is not below 40,
            // so the second mean is 1 and the peak stands out clearly. A band of zeros passes
            // nothing here and gets mean 0.
            if (m < 4 * plain[band]) {
                sum[band] += m;
                ++count[band];
            }
        }
    for (int b = 0; b < kBands; ++b)
        bandMeans[b] = count[b] ? sum[b] / count[b] : 0;
}

void CDescreen::CleanPanel(CTransform* panel)
{
    double* coef = panel->GetBuffer();
    std::vector<double> magnitudes(size_t(kPanel) * kPanel);
    for (size_t i = 0; i < magnitudes.size(); ++i)
        magnitudes[i] = std::fabs(coef[i]);
    double means[2 * kBands];
    GetAverageMap(magnitudes, means);
    const int lowest = LowestBand(m_param.nPattern);
    const double b = m_param.nStrength;
    // Ratios above c are divided down, those above e are zeroed. Strength 50 gives c = 2.25, d = 5
    // and e = 4.05, so a ratio of 3 is divided by 0.75 * 5 + 1 = 4.75. At strength 0, d is 0 and
    // only ratios above 6.3 change.
    const double c = (100 - b) / 40 + 1;
    const double d = b / 10;
    const double e = 1.8 * c;
    for (int i = 0; i < kPanel; ++i)
        for (int j = 0; j < kPanel; ++j) {
            const int band = (i + j) / 2;
            // The low frequencies, and a band without a typical magnitude,
            // stay as they are.
            if (band <= lowest || means[band] == 0)
                continue;
            double& v = coef[size_t(i) * kPanel + j];
            const double m = std::fabs(v);
            const double ratio = m >= means[band] ? m / means[band] : 0;
            if (ratio > e)
                v = 0;
            else if (ratio > c)
                v /= (ratio - c) * d + 1;
        }
}

bool CDescreen::DoProcess(ALGORITHM_TASK* task)
{
    CQuorinImage16* src = task->pSrcBlock;
    CQuorinImage16* dst = task->pDstBlock;
    const bool lumaOnly = m_param.nLumaOnly != 0;
    // Panels read the block as it was; the luma from a luma/chroma copy.
    CQuorinImage16 yuv;
    const CQuorinImage16* read = src;
    if (lumaOnly) {
        if (!yuv.DuplicateFrom(src))
            return false;
        yuv.ToYUV();
        read = &yuv;
    }
    // The copy supplies what the panels do not write: alpha, and in luma mode the chroma that
    // ToRGB needs at the end.
    if (!dst->DuplicateFrom(read))
        return false;
    const int channels = lumaOnly ? 1 : 3;
    CTransform panels[3];
    for (int k = 0; k < channels; ++k)
        if (!panels[k].Create(kLog2Panel))
            return false;
    const int W = int(dst->m_nWidth);
    const int Hb = int(dst->m_nHeight);
    // Words cleaned: red, green, blue; the luma sits in the red word.
    const int words[3] = {2, 1, 0};
    const int panelCount = (W + kStride - 1) / kStride;
    for (int e = 0; e < panelCount; ++e) {
        // Panel 0 starts at column -32 and panel 1 at 160, so neighbours share 64 columns.
        const int left = kStride * e - (kPanel - kStride) / 2;
        for (int k = 0; k < channels; ++k) {
            double* block = panels[k].GetBuffer();
            for (int j = 0; j < kPanel; ++j) {
                // A block with fewer than 256 rows repeats its last row to fill the panel.
                const CPixel16* row = read->GetRow(unsigned(std::min(j, Hb - 1)));
                for (int c = 0; c < kPanel; ++c)
                    block[size_t(j) * kPanel + c] = g_sRGBTab[(&row[PanelColumn(left + c, W)].b)[words[k]]];
            }
            panels[k].Dct(true);
            CleanPanel(&panels[k]);
            panels[k].Dct(false);
        }
        // Where panels overlap, the later one writes last.
        const int c0 = std::max(0, -left);
        const int c1 = std::min(kPanel, W - left);
        for (int k = 0; k < channels; ++k) {
            const double* block = panels[k].GetBuffer();
            for (int j = 0; j < std::min(Hb, kPanel); ++j) {
                CPixel16* row = dst->GetRow(unsigned(j));
                for (int c = c0; c < c1; ++c) {
                    // The inverse transform can overshoot the 8-bit range, so the code is limited
                    // before it indexes the table.
                    const int code = std::clamp(int(block[size_t(j) * kPanel + c] + 0.5), 0, 255);
                    (&row[left + c].b)[words[k]] = g_sRGB[code];
                }
            }
        }
    }
    if (lumaOnly)
        dst->ToRGB();
    return true;
}
