/*
 * Converts 8-bit images between colour forms, exchanges pixels with wxImage and rotates pictures.
 * The colour methods work in place over the whole buffer; ToYUV leaves luma in red and the chroma
 * values in green and blue, the layout ToRGB expects. The wxImage and rotation methods size their
 * target first and return false when there are no source pixels or the target cannot be created.
 */
#include "QuorinImage8.h"

#include <algorithm>

#include <wx/image.h>

#include "ColorSpace.h"
#include "SampleClamp.h"

namespace {

uint8_t EncodeSRGB(double linear)
{
    return g_sRGBTab[ClampWord(linear)];
}

} // namespace

void CQuorinImage8::ToYUV()
{
    CPixel8* p = GetBuffer();
    for (uint32_t i = 0; i < m_nTotalPixel; ++i) {
        // Copies are needed because each result overwrites a component. The luma weights add up to
        // 1024, so a grey keeps its value and gets chroma 128; pure red (255, 0, 0) becomes red
        // 76, green 85, blue 255.
        const int r = p[i].r, g = p[i].g, b = p[i].b;
        const int y = (306 * r + 601 * g + 117 * b) >> 10;
        p[i].r = uint8_t(y);
        p[i].g = ClampByte(((b - y) * 579 >> 10) + 128);
        p[i].b = ClampByte(((r - y) * 730 >> 10) + 128);
    }
}

void CQuorinImage8::ToRGB()
{
    CPixel8* p = GetBuffer();
    for (uint32_t i = 0; i < m_nTotalPixel; ++i) {
        // The shifts round down, so the round trip is not exact: 76, 85, 255 comes back as red
        // 254, green 1 and blue 0, the last clamped from -1.
        const int y = p[i].r;
        const int u = p[i].g - 128;
        const int v = p[i].b - 128;
        p[i].r = ClampByte(y + (v * 1437 >> 10));
        p[i].g = ClampByte(y - ((v * 731 + u * 352) >> 10));
        p[i].b = ClampByte(y + (u * 1812 >> 10));
    }
}

// Overwrites alpha with the grey, so the earlier transparency is lost. The weights add up to 10,
// which keeps the result within 255.
void CQuorinImage8::BuildGrayChannel()
{
    CPixel8* p = GetBuffer();
    for (uint32_t i = 0; i < m_nTotalPixel; ++i)
        p[i].a = uint8_t((p[i].b + 3 * p[i].r + 6 * p[i].g) / 10);
}

void CQuorinImage8::ConvertFromAdobeRGB()
{
    CPixel8* p = GetBuffer();
    for (uint32_t i = 0; i < m_nTotalPixel; ++i) {
        const double r = g_AdobeRGB[p[i].r];
        const double g = g_AdobeRGB[p[i].g];
        const double b = g_AdobeRGB[p[i].b];
        // Linear Adobe RGB goes to XYZ first, then to linear sRGB; alpha is not changed.
        const double x = 0.57667 * r + 0.18556 * g + 0.18823 * b;
        const double y = 0.29734 * r + 0.62736 * g + 0.07529 * b;
        const double z = 0.02703 * r + 0.07069 * g + 0.99134 * b;
        // Adobe RGB holds colours outside sRGB: linear green alone gives a red sum of about -0.40
        // times its value, so the sums must be clamped before they index the encoding table.
        p[i].r = EncodeSRGB(3.2406 * x - 1.5372 * y - 0.4986 * z);
        p[i].g = EncodeSRGB(-0.9689 * x + 1.8758 * y + 0.0415 * z);
        p[i].b = EncodeSRGB(0.0557 * x - 0.204 * y + 1.057 * z);
    }
}

bool CQuorinImage8::ConvertToImage(wxImage& target, bool withAlpha) const
{
    if (!GetBuffer())
        return false;
    // Clearing is skipped because the loop below writes all the RGB bytes.
    if (!target.Create(int(m_nWidth), int(m_nHeight), false))
        return false;
    if (withAlpha && !target.HasAlpha()) {
        target.SetAlpha();
        // SetAlpha() returns nothing, so a failed allocation shows only here.
        if (!target.HasAlpha())
            return false;
    }
    unsigned char* rgb = target.GetData();
    unsigned char* alpha = withAlpha ? target.GetAlpha() : nullptr;
    const CPixel8* p = GetBuffer();
    for (uint32_t i = 0; i < m_nTotalPixel; ++i) {
        rgb[3 * size_t(i)] = p[i].r;
        rgb[3 * size_t(i) + 1] = p[i].g;
        rgb[3 * size_t(i) + 2] = p[i].b;
        if (alpha)
            alpha[i] = p[i].a;
    }
    return true;
}

bool CQuorinImage8::GetFromImage(const wxImage* source)
{
    if (!source || !source->IsOk())
        return false;
    if (!Create(unsigned(source->GetWidth()), unsigned(source->GetHeight())))
        return false;
    const unsigned char* rgb = source->GetData();
    const unsigned char* alpha = source->HasAlpha() ? source->GetAlpha() : nullptr;
    CPixel8* p = GetBuffer();
    for (uint32_t i = 0; i < m_nTotalPixel; ++i) {
        // wxImage stores red first and CPixel8 blue first, hence the reversed offsets. A source
        // without alpha becomes opaque.
        p[i] = {rgb[3 * size_t(i) + 2], rgb[3 * size_t(i) + 1], rgb[3 * size_t(i)],
                alpha ? alpha[i] : uint8_t(255)};
    }
    return true;
}

bool CQuorinImage8::RotateCW90From(const CQuorinImage8* source)
{
    if (!source || !source->GetBuffer())
        return false;
    // Turning an image onto itself needs the original pixels while writing.
    CQuorinImage8 copy;
    if (source == this) {
        if (!copy.DuplicateFrom(this))
            return false;
        source = &copy;
    }
    const unsigned srcW = source->m_nWidth;
    const unsigned srcH = source->m_nHeight;
    if (!Create(srcH, srcW))
        return false;
    // Row y of the result is source column y read from the bottom up. For a source 3 wide and 2
    // high, the first result row takes source pixels 3 and 0.
    for (unsigned y = 0; y < srcW; ++y) {
        CPixel8* out = GetRow(y);
        const CPixel8* column = source->GetBuffer() + y;
        for (unsigned x = 0; x < srcH; ++x)
            out[x] = column[size_t(srcH - 1 - x) * srcW];
    }
    return true;
}
