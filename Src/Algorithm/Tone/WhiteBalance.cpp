#include "WhiteBalance.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "AutoLevel.h"
#include "Channel8.h"
#include "ColorSpace.h"
#include "CurveFactory.h"
#include "HelpPool.h"
#include "QuorinImage16.h"

namespace {

// Channel sums of pixels outside this window are too dark or too bright to
// tell anything about the light.
constexpr int kLowestSum = 38001;
constexpr int kHighestSum = 152999;
constexpr uint8_t kOutside = 255;
// Fewer pixels than this in the window: the plain mean is the reference.
constexpr uint32_t kFewPixels = 12;
// Hues of the mean colour (on the 16-bit circle) for which the grey quota is
// halved.
constexpr int kNarrowHueFrom = 65;
constexpr int kNarrowHueTo = 113;
// Reference channels at or below this are raised toward it first.
constexpr int kDarkChannel = 4095;
constexpr int kBrightChannel = 58000;
constexpr int kKnee = 20000;

struct CSums {
    uint64_t b = 0, g = 0, r = 0, n = 0;
    void Add(const CPixel16& p)
    {
        b += p.b;
        g += p.g;
        r += p.r;
        ++n;
    }
    void Add(const CSums& o)
    {
        b += o.b;
        g += o.g;
        r += o.r;
        n += o.n;
    }
    CPixel16 Mean(uint16_t mode) const
    {
        return CPixel16{uint16_t(b / n), uint16_t(g / n), uint16_t(r / n), mode};
    }
};

bool InWindow(const CPixel16& p)
{
    const int sum = p.r + p.g + p.b;
    return sum >= kLowestSum && sum <= kHighestSum;
}

// How far a pixel inside the brightness window is from grey, 0 (grey) to
// 255; pixels outside it count as 255.
uint8_t Greyness(const CPixel16& p)
{
    if (!InWindow(p))
        return kOutside;
    const int sum = p.r + p.g + p.b;
    const int r = p.r * 256 / sum;
    const int g = p.g * 256 / sum;
    const int b = p.b * 256 / sum;
    const int d = (std::abs(g - r) + std::abs(b - g) + std::abs(r - b)) / 2;
    return uint8_t(d < 255 ? d : 255);
}

} // namespace

bool CWhiteBalance::DoAlgorithm()
{
    if (!m_pSrcImage || !m_pDstImage)
        return false;
    m_param = {};
    if (m_pParam)
        std::memcpy(&m_param, m_pParam, sizeof m_param);
    switch (m_param.a) {
    case WB_MODE_NONE:
        return true;
    case WB_MODE_AUTO:
        if (!AutoChooseColor())
            return false;
        break;
    case WB_MODE_AUTO_SOFT: {
        if (!AutoChooseColor())
            return false;
        const int d = (3 * m_param.r + 6 * m_param.g + m_param.b) / 10;
        m_param.r = uint16_t((m_param.r + d) / 2);
        m_param.b = uint16_t((m_param.b + d) / 2);
        break;
    }
    default:
        if (!m_pDstImage->DuplicateFrom(m_pSrcImage))
            return false;
        break;
    }
    return WhiteBalance();
}

bool CWhiteBalance::AutoChooseColor()
{
    CAutoLevel levels;
    if (!levels.AutoLevel(m_pSrcImage, m_pDstImage, 0))
        return false;
    const CQuorinImage16* image = m_pDstImage;
    CChannel8 grey;
    if (!grey.Create(image->m_nWidth, image->m_nHeight))
        return false;
    const CPixel16* p = image->GetBuffer();
    uint8_t* g = grey.GetBuffer();
    const size_t width = image->m_nWidth;
    // Bands count into their own sums, added up under the lock: integer sums
    // do not depend on the order.
    std::mutex lock;
    uint32_t hist[256] = {};
    uint32_t inside = 0;
    CSums all;
    CHelpPool::RunRowBands(int(image->m_nHeight), image->m_nTotalPixel, [&](int from, int to) {
        uint32_t bandHist[256] = {};
        uint32_t bandInside = 0;
        CSums bandAll;
        for (size_t i = size_t(from) * width; i < size_t(to) * width; ++i) {
            g[i] = Greyness(p[i]);
            if (InWindow(p[i])) {
                ++bandHist[g[i]];
                ++bandInside;
            }
            bandAll.Add(p[i]);
        }
        std::lock_guard<std::mutex> guard(lock);
        for (int k = 0; k < 256; ++k)
            hist[k] += bandHist[k];
        inside += bandInside;
        all.Add(bandAll);
        return true;
    });
    const uint16_t mode = m_param.a;
    m_param = all.Mean(mode);
    if (inside <= kFewPixels)
        return true;

    CPixel16 hsl = m_param;
    CColorSpace::RGBToHSL(&hsl, 1);
    const uint32_t quota = hsl.r >= kNarrowHueFrom && hsl.r <= kNarrowHueTo ? inside / 12 : inside / 6;
    // The smallest greyness that the quota of the window's pixels reaches.
    int k = 0;
    for (uint32_t sum = 0; k < 255; ++k) {
        sum += hist[k];
        if (sum >= quota)
            break;
    }
    CSums nearGrey;
    CHelpPool::RunRowBands(int(image->m_nHeight), image->m_nTotalPixel, [&](int from, int to) {
        CSums band;
        for (size_t i = size_t(from) * width; i < size_t(to) * width; ++i) {
            if (g[i] <= k + 1)
                band.Add(p[i]);
        }
        std::lock_guard<std::mutex> guard(lock);
        nearGrey.Add(band);
        return true;
    });
    if (nearGrey.n)
        m_param = nearGrey.Mean(mode);
    return true;
}

bool CWhiteBalance::WhiteBalance()
{
    int ref[3] = {m_param.b, m_param.g, m_param.r};
    bool bright = false;
    for (int& v : ref) {
        if (v <= kDarkChannel)
            v += (kDarkChannel + 1 - v) / 16;
        bright = bright || v > kBrightChannel;
    }
    if (bright) {
        for (int& v : ref)
            v /= 2;
    }
    int d = (3 * ref[2] + 6 * ref[1] + ref[0]) / 10;
    if (d == 0)
        d = 1;
    const double power = m_param.a == WB_MODE_AUTO_SOFT ? 1.4 : 1.0;
    std::unique_ptr<uint16_t[]> curves(new (std::nothrow) uint16_t[3 * size_t(CCurveFactory::kCurveSize)]);
    if (!curves)
        return false;
    CCurveFactory factory;
    for (int c = 0; c < 3; ++c) {
        factory.MakeCurve(curves.get() + c * CCurveFactory::kCurveSize,
                          CCurveFactory::kStartFromIdentity | CCurveFactory::CURVE_LINE,
                          std::pow(double(d) / ref[c], power), kKnee);
    }
    return factory.ApplyCurves(curves.get(), curves.get() + CCurveFactory::kCurveSize,
                               curves.get() + 2 * CCurveFactory::kCurveSize, m_pDstImage, nullptr);
}
