/*
 * Weakens colour fringes along edges in one of two ways, chosen by nMode. In mode 0 BuildMask
 * combines edge strength with closeness to the fringe hue and leaves the destination in HSL; the
 * row tasks then lower the saturation by that mask and convert back, so they depend on BuildMask
 * having run. In the other modes the red and blue channels are resampled from the source around
 * the picture's centre, and DeSatEdge then blends edge pixels toward grey.
 */
#include "PurpleFringe.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "AlgorithmThread.h"
#include "ChannelOP.h"
#include "ColorSpace.h"
#include "HelpPool.h"
#include "QuorinImage16.h"

namespace {

// Edge strength of the grey channel: the larger of the vertical and the
// horizontal 3 x 3 difference, divided, limited to 255; 0 on the border.
bool BuildEdgeChannel(const CChannel8& gray, CChannel8& edge, double divisor)
{
    // Differences reach 765 on 8-bit grey. A divisor of 1 saturates from 255 on; 2.5 saturates
    // from 638 on and turns differences of 2 or less into 0, which DeSatEdge leaves untouched.
    const int W = int(gray.m_nWidth);
    const int H = int(gray.m_nHeight);
    if (!edge.Create(unsigned(W), unsigned(H)))
        return false;
    CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            uint8_t* out = edge.GetRow(unsigned(y));
            if (y == 0 || y == H - 1) {
                std::fill(out, out + W, uint8_t(0));
                continue;
            }
            const uint8_t* up = gray.GetRow(unsigned(y - 1));
            const uint8_t* mid = gray.GetRow(unsigned(y));
            const uint8_t* down = gray.GetRow(unsigned(y + 1));
            out[0] = out[W - 1] = 0;
            for (int x = 1; x < W - 1; ++x) {
                const int gv = (up[x - 1] + up[x] + up[x + 1]) - (down[x - 1] + down[x] + down[x + 1]);
                const int gh = (up[x - 1] + mid[x - 1] + down[x - 1]) - (up[x + 1] + mid[x + 1] + down[x + 1]);
                const int g = std::max(std::abs(gv), std::abs(gh));
                out[x] = uint8_t(std::min(255.0, std::floor(g / divisor)));
            }
        }
        return true;
    });
    return true;
}

// Circular distance of two hues on the 65,536-step circle.
int HueDistance(int a, int b)
{
    // Hues 1000 and 65000 are 64000 apart directly but 1536 around the circle.
    const int d = std::abs(a - b);
    return std::min(d, 65536 - d);
}

// Sample of word `channel` at a real position: the integer corner toward zero
// and its neighbour away from zero, both clamped into the image, blended with
// 8-bit weights.
int SampleBilinear(const CQuorinImage16* image, int channel, double px, double py)
{
    const int W = int(image->m_nWidth);
    const int H = int(image->m_nHeight);
    // The cast drops the fraction toward zero, so 10.25 blends 10 and 11 with weights 192 and 64,
    // and -0.25 blends 0 and -1, both clamped to column 0. Positions outside the image thus repeat
    // its border.
    const int x0 = int(px), y0 = int(py);
    const int x1 = px >= 0 ? x0 + 1 : x0 - 1;
    const int y1 = py >= 0 ? y0 + 1 : y0 - 1;
    const int nx = int(256 * std::fabs(px - x0));
    const int ny = int(256 * std::fabs(py - y0));
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, W - 1);
        y = std::clamp(y, 0, H - 1);
        return int((&image->GetRow(unsigned(y))[x].b)[channel]);
    };
    const int top = (nx * at(x1, y0) + (256 - nx) * at(x0, y0)) >> 8;
    const int bottom = (nx * at(x1, y1) + (256 - nx) * at(x0, y1)) >> 8;
    return (ny * bottom + (256 - ny) * top) >> 8;
}

} // namespace

bool CPurpleFringe::DoAlgorithm()
{
    ReadParamRecord(m_param, m_pParam);
    if (!m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage)
        return false;
    if (m_param.nMode == 0) {
        if (!BuildMask())
            return false;
        SetProgress(30);
        if (!SplitToTasks(0, 0))
            return false;
        TempModifyProgressRange(30, 100);
        const bool ok = g_AThread->ProcessAllTasks(this);
        RecoverPreviousProg();
        return ok;
    }
    // Green, alpha and any channel with a zero setting keep these copied values.
    if (!m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    RemapChannel();
    return DeSatEdge();
}

bool CPurpleFringe::BuildMask()
{
    CChannel8 gray, edge;
    if (!m_pSrcImage->BuildGrayChannel(&gray) || !BuildEdgeChannel(gray, edge, 1.0))
        return false;
    SetProgress(5);
    if (AssertAbort())
        return true;
    CChannelOP op;
    CChannel8 grown, feathered;
    if (!op.Expand(&edge, &grown, 2))
        return false;
    SetProgress(10);
    if (!op.Feather(&grown, &feathered, 2.0))
        return false;
    SetProgress(15);

    // Hues near the fringe colour or its complement count fully, then fade.
    CPixel16 fringe = m_param.color;
    CColorSpace::RGBToHSL(&fringe, 1);
    const int hue = fringe.r;
    // The cast wraps around the hue circle: hue 10000 gives -22768, which becomes 42768.
    const int complement = uint16_t(hue - 32768);
    std::vector<uint8_t> weight(65536);
    for (int h = 0; h < 65536; ++h) {
        const int e = std::min(HueDistance(h, hue), HueDistance(h, complement));
        // A hue 6000 steps away gets 2000 * 255 / 4000 = 127, and from 8000 on the weight is 0.
        // The table spares this work for each pixel.
        weight[size_t(h)] = uint8_t(e < 4000 ? 255 : (e < 8000 ? (8000 - e) * 255 / 4000 : 0));
    }

    if (!m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    const int W = int(m_pDstImage->m_nWidth);
    const int H = int(m_pDstImage->m_nHeight);
    if (!m_chMask.Create(unsigned(W), unsigned(H)))
        return false;
    // The destination rows turn into HSL in place, with the hue in r and the saturation in g. An
    // edge value of 200 and a hue weight of 127 give a mask of 99.
    CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* row = m_pDstImage->GetRow(unsigned(y));
            CColorSpace::RGBToHSL(row, W);
            const uint8_t* f = feathered.GetRow(unsigned(y));
            uint8_t* mask = m_chMask.GetRow(unsigned(y));
            for (int x = 0; x < W; ++x)
                mask[x] = uint8_t(f[x] * weight[row[x].r] / 255);
        }
        return true;
    });
    SetProgress(20);
    return true;
}

// Reads the HSL rows that BuildMask left in the destination and writes RGB to the task's own
// block, whose rows count from nSrcFrom. A mask of 255 removes all saturation; a mask of 99 lowers
// 40000 to 24470.
bool CPurpleFringe::DoProcess(ALGORITHM_TASK* task)
{
    if (m_param.nMode != 0)
        return true;
    const unsigned W = m_pDstImage->m_nWidth;
    for (int y = task->nDstFrom; y < task->nDstTo; ++y) {
        const CPixel16* hsl = m_pDstImage->GetRow(unsigned(y));
        const uint8_t* mask = m_chMask.GetRow(unsigned(y));
        CPixel16* out = task->pDstBlock->GetRow(unsigned(y - task->nSrcFrom));
        for (unsigned x = 0; x < W; ++x) {
            CPixel16 p = hsl[x];
            p.g = uint16_t(p.g * (255 - mask[x]) / 255);
            out[x] = p;
        }
        CColorSpace::HSLToRGB(out, int(W));
    }
    return true;
}

// Scales one channel about the centre, reading the source and writing the destination, so no pixel
// sees a shifted value and the bands cannot affect each other. A positive factor samples farther
// out. Dividing by the diagonal puts a corner at radius 0.5 for any size, where the power is about
// 0.66: a factor of 0.01 samples 0.66 percent farther out.
void CPurpleFringe::RemapOne(int channel, double factor, int progressFrom)
{
    const int W = int(m_pDstImage->m_nWidth);
    const int H = int(m_pDstImage->m_nHeight);
    const int cx = W / 2;
    const int cy = H / 2;
    const double diagonal = std::sqrt(double(W) * W + double(H) * H);
    std::atomic<int> rowsDone{0};
    CHelpPool::RunRowBands(H, size_t(W) * H, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            if (AssertAbort())
                return true;
            // Points at one word of the first pixel; pixels are 4 words apart, hence out[4 * x].
            uint16_t* out = &m_pDstImage->GetRow(unsigned(y))->b + channel;
            const double ty = (y - cy) / diagonal;
            for (int x = 0; x < W; ++x) {
                const double tx = (x - cx) / diagonal;
                // The shift grows with the radius to the power 0.6.
                const double s = 1 + factor * std::pow(tx * tx + ty * ty, 0.3);
                out[4 * x] = uint16_t(SampleBilinear(m_pSrcImage, channel, cx + (x - cx) * s, cy + (y - cy) * s));
            }
            SetProgress(progressFrom + 40 * ++rowsDone / H);
        }
        return true;
    });
}

// Green is the fixed reference. A setting of 50 becomes a factor of 0.005.
void CPurpleFringe::RemapChannel()
{
    if (m_param.nRed != 0)
        RemapOne(2, m_param.nRed / 10000.0, 0);
    if (m_param.nBlue != 0)
        RemapOne(0, m_param.nBlue / 10000.0, 40);
}

// Edges come from the source, not from the shifted channels, so remapping does not change where
// colour is removed.
bool CPurpleFringe::DeSatEdge()
{
    CChannel8 gray, edge;
    if (!m_pSrcImage->BuildGrayChannel(&gray) || !BuildEdgeChannel(gray, edge, 2.5))
        return false;
    SetProgress(90);
    const unsigned W = m_pDstImage->m_nWidth;
    CHelpPool::RunRowBands(int(m_pDstImage->m_nHeight), m_pDstImage->m_nTotalPixel, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* row = m_pDstImage->GetRow(unsigned(y));
            const uint8_t* e = edge.GetRow(unsigned(y));
            for (unsigned x = 0; x < W; ++x) {
                if (e[x] == 0)
                    continue;
                uint16_t* c = &row[x].b;
                // Taken before the loop changes the channels. At edge strength 102 a channel of
                // 50000 with grey 30000 becomes 42000, and at 255 the pixel is fully grey.
                const int grayValue = (3 * c[2] + 6 * c[1] + c[0]) / 10;
                for (int k = 0; k < 3; ++k)
                    c[k] = uint16_t((c[k] * (255 - e[x]) + e[x] * grayValue) / 255);
            }
        }
        return true;
    });
    SetProgress(100);
    return true;
}
