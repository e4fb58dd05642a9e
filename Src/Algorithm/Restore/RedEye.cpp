/*
 * Turns red pupils neutral in three steps that must run in order. CheckBoundary finds the box of
 * the painted area, BuildMask fills a mask of just that size, and Process applies it to a copy of
 * the source. The steps share m_pArea, m_rcBox and m_RedMask, so mask row 0 is image row
 * m_rcBox.y. DoAlgorithm softens the mask between the last two steps.
 */
#include "RedEye.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ChannelOP.h"
#include "ColorSpace.h"
#include "CoveredBox.h"
#include "QuorinImage16.h"

int CRedEye::HueWeight(int hue)
{
    // Distance from red, which sits at both ends of the hue circle.
    const int d = std::min(hue, 65536 - hue);
    if (d <= 7999)
        return 255;
    // The fall from 255 to 0 in whole numbers: a distance of 8000 still gives 255, 10000 gives 255
    // - 127 = 128, and 11999 gives 1.
    if (d <= 11999)
        return 255 - (255 * d - 2040000) / 4000;
    return 0;
}

int CRedEye::SaturationWeight(int saturation)
{
    if (saturation <= 11999)
        return 0;
    return int(std::floor(255 * std::min(1.0, (saturation - 12000) / 10000.0)));
}

int CRedEye::LightnessWeight(int lightness)
{
    if (lightness < 1000)
        return 0;
    if (lightness < 3000)
        return (255 * lightness - 255000) / 3000;
    if (lightness < 20000)
        return 255;
    return int(std::floor(255 * std::max(0.0, (35000 - lightness) / 15000.0)));
}

bool CRedEye::CheckBoundary()
{
    const CChannel8* area = m_pArea;
    if (!area || !area->GetBuffer() || area->m_nWidth != m_pSrcImage->m_nWidth ||
        area->m_nHeight != m_pSrcImage->m_nHeight)
        return false;
    const int W = int(area->m_nWidth), H = int(area->m_nHeight);
    if (!CoveredBox(
            W, H, [area](int y) { return area->GetRow(unsigned(y)); }, [](uint8_t v) { return v != 0; },
            m_rcBox))
        return false;
    return m_rcBox.width <= W / 2 && m_rcBox.height <= H / 2 && m_rcBox.width > 3 && m_rcBox.height > 3;
}

bool CRedEye::BuildMask()
{
    const int bw = m_rcBox.width, bh = m_rcBox.height;
    if (!m_RedMask.Create(unsigned(bw), unsigned(bh)))
        return false;
    std::vector<CPixel16> hsl(static_cast<size_t>(bw));
    for (int y = 0; y < bh; ++y) {
        const CPixel16* src = m_pSrcImage->GetRow(unsigned(m_rcBox.y + y)) + m_rcBox.x;
        const uint8_t* area = m_pArea->GetRow(unsigned(m_rcBox.y + y)) + m_rcBox.x;
        uint8_t* out = m_RedMask.GetRow(unsigned(y));
        std::copy_n(src, bw, hsl.begin());
        CColorSpace::RGBToHSL(hsl.data(), bw);
        for (int x = 0; x < bw; ++x) {
            if (!area[x]) {
                out[x] = 0;
                continue;
            }
            // Hue in red, saturation in green, lightness in blue.
            const double h = HueWeight(hsl[size_t(x)].r);
            const double s = SaturationWeight(hsl[size_t(x)].g);
            const double l = LightnessWeight(hsl[size_t(x)].b);
            // Four factors of up to 255 are divided by 255 cubed, so the result stays within
            // 0..255. Their product can pass four billion, too much for an int, hence the doubles.
            out[x] = uint8_t(std::floor(l * (s * (h * area[x])) / 16581375.0));
        }
    }
    return true;
}

bool CRedEye::Process()
{
    if (!m_pDstImage->DuplicateFrom(m_pSrcImage))
        return false;
    for (int y = 0; y < m_rcBox.height; ++y) {
        const uint8_t* mask = m_RedMask.GetRow(unsigned(y));
        CPixel16* out = m_pDstImage->GetRow(unsigned(m_rcBox.y + y)) + m_rcBox.x;
        for (int x = 0; x < m_rcBox.width; ++x) {
            const int m = mask[x];
            if (!m)
                continue;
            // Half strength already corrects fully: 128 and above give 255, while 64 gives 128.
            // Red 40000 with a target of 10000 then becomes (127 * 40000 + 128 * 10000) / 255 =
            // 24941.
            const int o = m >= 128 ? 255 : 2 * m;
            const int target = std::max(out[x].g, out[x].b);
            out[x].r = uint16_t(((255 - o) * out[x].r + o * target) / 255);
        }
    }
    return true;
}

bool CRedEye::DoAlgorithm()
{
    if (!m_pParam || !m_pSrcImage || !m_pSrcImage->GetBuffer() || !m_pDstImage)
        return false;
    // The parameter is the address of a channel pointer, not the channel itself, so it is
    // dereferenced once here.
    m_pArea = *static_cast<CChannel8**>(m_pParam);
    if (!CheckBoundary() || !BuildMask())
        return false;
    SetProgress(20);
    CChannel8 feathered;
    CChannelOP op;
    if (!op.Feather(&m_RedMask, &feathered, 1.0))
        return false;
    m_RedMask.Swap(feathered);
    SetProgress(60);
    return Process();
}
