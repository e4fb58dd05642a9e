/*
 * Holds one colour in RGB and HSL form and maps positions on a wheel and a bar to it and back.
 * Layout must come first, since picking and drawing use its rectangles and radius. Click turns a
 * position into HSL and SetFromHSL derives the RGB colour from that; SetColor goes the other way.
 * The draw methods work out the shade of each pixel with the same geometry and note, as they go,
 * the position nearest to the current colour for the markers.
 */
#include "ColorWheel.h"

#include <algorithm>
#include <cmath>

#include "ColorSpace.h"
#include "QuorinImage8.h"

namespace {

constexpr CPixel8 kFrameGrey{230, 230, 230, 255};
constexpr uint16_t kFull = 65535;
constexpr uint16_t kHalf = 32767;
constexpr uint16_t kHalfLightness = 32768;

// Positions off the canvas are skipped, so callers need not clip. Alpha is forced to 255 whatever
// the colour carries.
void PutOpaque(CQuorinImage8* canvas, int x, int y, CPixel8 colour)
{
    if (x < 0 || y < 0 || x >= int(canvas->m_nWidth) || y >= int(canvas->m_nHeight))
        return;
    colour.a = 255;
    canvas->GetRow(unsigned(y))[x] = colour;
}

// Draws the outermost pixels inside r: the right edge is at r.x + r.width - 1, the bottom edge
// likewise.
void FrameRect(CQuorinImage8* canvas, const wxRect& r)
{
    for (int x = r.x; x < r.x + r.width; ++x) {
        PutOpaque(canvas, x, r.y, kFrameGrey);
        PutOpaque(canvas, x, r.y + r.height - 1, kFrameGrey);
    }
    for (int y = r.y; y < r.y + r.height; ++y) {
        PutOpaque(canvas, r.x, y, kFrameGrey);
        PutOpaque(canvas, r.x + r.width - 1, y, kFrameGrey);
    }
}

} // namespace

// B, G, R, A.
const CPixel16 CColorWheel::kPresets[kPresetCount] = {
    {kFull, kFull, kFull, kFull}, {0, 0, 0, kFull},          {0, 0, kFull, kFull},        {0, kFull, 0, kFull},
    {kFull, 0, 0, kFull},         {kFull, kFull, 0, kFull},  {kFull, 0, kFull, kFull},    {0, kFull, kFull, kFull},
    {kHalf, kHalf, kHalf, kFull}, {16384, 16384, 16384, kFull}, {kHalf, kHalf, kFull, kFull}, {kHalf, kFull, kHalf, kFull},
    {kFull, kHalf, kHalf, kFull}, {kFull, kFull, kHalf, kFull}, {kFull, kHalf, kFull, kFull}, {kHalf, kFull, kFull, kFull},
};

// A width of 300 and a wheel bottom of 260 give wd 260, centre (130, 120), radius 110, a bar at
// (260, 40) of 20 x 200 and a swatch at (10, 268).
void CColorWheel::Layout(int dialogWidth, int wheelBottom)
{
    const int wd = dialogWidth - 40;
    m_ptCentre = wxPoint(wd / 2, wheelBottom / 2 - 10);
    // At least 1, because GetHueAndSat divides by the radius.
    m_nRadius = std::max(1, wd / 2 - 20);
    // Three rows are the least that leave one row inside the frame.
    m_rcBright = wxRect(wd, 40, 20, std::max(3, wheelBottom - 60));
    m_rcCurrent = wxRect(10, wheelBottom + 8, 30, 30);
}

void CColorWheel::SetColor(CPixel16 colour)
{
    m_color = colour;
    m_hsl = colour;
    CColorSpace::RGBToHSL(&m_hsl, 1);
}

bool CColorWheel::PickPreset(int index)
{
    if (index < 0 || index >= kPresetCount)
        return false;
    SetColor(kPresets[index]);
    return true;
}

// Keeps the HSL value as given and does not derive it back from RGB. At lightness 0 any hue turns
// into black, so the round trip would lose hue and saturation and a later click on the bar could
// not bring them back.
void CColorWheel::SetFromHSL(CPixel16 hsl)
{
    m_hsl = hsl;
    m_color = hsl;
    CColorSpace::HSLToRGB(&m_color, 1);
    m_color.a = kFull;
}

bool CColorWheel::GetHueAndSat(int x, int y, int* hue, int* sat, bool click) const
{
    const double dy = m_ptCentre.y - y; // up is positive
    const double dx = x - m_ptCentre.x;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double r = m_nRadius;
    if (d > r + (click ? kClickSlack : 0))
        return false;
    *sat = int(std::min(d, r) / r * 65535);
    // atan covers only the right half, so the left half is turned by pi; a vertical offset is
    // handled apart to avoid dividing by zero. Negative angles wrap: straight up gives hue 16383,
    // straight down -16383 and so 49153. The centre counts as down, with saturation 0.
    double angle;
    if (dx == 0)
        angle = dy >= 1 ? M_PI / 2 : -M_PI / 2;
    else
        angle = std::atan(dy / dx) + (dx < 0 ? M_PI : 0.0);
    *hue = (int(angle * 65535 / (2 * M_PI)) + 65536) % 65536;
    return true;
}

CPixel8 CColorWheel::ToScreen(CPixel16 colour)
{
    CPixel8 out;
    colour.a = kFull;
    CColorSpace::PixelToSRGB8(&colour, &out, 1);
    return out;
}

CPixel8 CColorWheel::GetHuePix(int x, int y) const
{
    int hue = 0;
    int sat = 0;
    // Alpha 0 is what DrawHueRound skips.
    if (!GetHueAndSat(x, y, &hue, &sat, false))
        return CPixel8{0, 0, 0, 0};
    // Lightness, saturation and hue sit in blue, green and red.
    CPixel16 hsl{kHalfLightness, uint16_t(sat), uint16_t(hue), kFull};
    CColorSpace::HSLToRGB(&hsl, 1);
    CPixel8 out = ToScreen(hsl);
    const double dx = x - m_ptCentre.x;
    const double dy = m_ptCentre.y - y;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double r = m_nRadius;
    // Alpha fades over the last pixel before the rim: with radius 100, distance 99.25 gives 191,
    // distance 100 gives 0.
    out.a = d < r - 1 ? 255 : d < r ? uint8_t(int((r - d) * 255)) : 0;
    return out;
}

int CColorWheel::GetBrightness(int y) const
{
    const int span = std::max(1, m_rcBright.height - 2);
    // The first row inside the frame gives 0. With a height of 200 the span is 198 and the last
    // inside row gives 65204. The frame row above would be -330 and wraps to 65206.
    return uint16_t(((y - m_rcBright.y) * 65535 - 65535) / span);
}

bool CColorWheel::Click(wxPoint p)
{
    int hue = 0;
    int sat = 0;
    // The wheel is tried first, so a point within reach of both counts as a click on the wheel.
    if (GetHueAndSat(p.x, p.y, &hue, &sat, true)) {
        // A click on the wheel always starts from half lightness.
        SetFromHSL(CPixel16{kHalfLightness, uint16_t(sat), uint16_t(hue), kFull});
        return true;
    }
    wxRect bar = m_rcBright;
    bar.Inflate(kClickSlack);
    if (!bar.Contains(p))
        return false;
    const int span = std::max(1, m_rcBright.height - 2);
    // The formula of GetBrightness, but clamped where that one wraps: a click just above the bar
    // means black and not almost white.
    const int lightness = std::clamp(((p.y - m_rcBright.y) * 65535 - 65535) / span, 0, 65535);
    // Hue and saturation are carried over, so only the lightness changes.
    SetFromHSL(CPixel16{uint16_t(lightness), m_hsl.g, m_hsl.r, kFull});
    return true;
}

void CColorWheel::DrawHueRound(CQuorinImage8* canvas)
{
    // Larger than any possible distance, which is at most 2 * 65535, so the first visible pixel is
    // taken.
    double best = 1000000;
    for (int y = m_ptCentre.y - m_nRadius; y <= m_ptCentre.y + m_nRadius; ++y) {
        if (y < 0 || y >= int(canvas->m_nHeight))
            continue;
        CPixel8* row = canvas->GetRow(unsigned(y));
        for (int x = m_ptCentre.x - m_nRadius; x <= m_ptCentre.x + m_nRadius; ++x) {
            if (x < 0 || x >= int(canvas->m_nWidth))
                continue;
            const CPixel8 c = GetHuePix(x, y);
            if (c.a == 0)
                continue;
            CPixel8& dst = row[x];
            // Mixes by coverage with what the canvas already holds, which smooths the rim.
            dst.b = uint8_t((c.b * c.a + dst.b * (255 - c.a)) / 255);
            dst.g = uint8_t((c.g * c.a + dst.g * (255 - c.a)) / 255);
            dst.r = uint8_t((c.r * c.a + dst.r * (255 - c.a)) / 255);
            dst.a = 255;
            int hue = 0;
            int sat = 0;
            GetHueAndSat(x, y, &hue, &sat, false);
            // The marker goes to the pixel with the smallest sum of hue and saturation
            // differences; on a tie the first one found stays.
            const double distance = std::abs(hue - int(m_hsl.r)) + std::abs(sat - int(m_hsl.g));
            if (distance < best) {
                best = distance;
                m_ptHueMarker = wxPoint(x, y);
            }
        }
    }
}

// Paints the bar at the current hue and saturation, one lightness per row, and then the swatch.
void CColorWheel::DrawBright(CQuorinImage8* canvas)
{
    FrameRect(canvas, m_rcBright);
    double best = 1000000;
    for (int y = m_rcBright.y + 1; y <= m_rcBright.y + m_rcBright.height - 2; ++y) {
        const int lightness = GetBrightness(y);
        const CPixel16 hsl{uint16_t(lightness), m_hsl.g, m_hsl.r, kFull};
        CPixel16 rgb = hsl;
        CColorSpace::HSLToRGB(&rgb, 1);
        const CPixel8 c = ToScreen(rgb);
        for (int x = m_rcBright.x + 1; x <= m_rcBright.x + m_rcBright.width - 2; ++x)
            PutOpaque(canvas, x, y, c);
        // For a bar at y 40 with height 200, lightness 32768 is nearest to row 140, which stands
        // for 32767.
        const double distance = std::abs(lightness - int(m_hsl.b));
        if (distance < best) {
            best = distance;
            m_nBrightRow = y;
        }
    }
    // The frame lies one pixel outside the swatch, so the swatch keeps its full size.
    wxRect frame = m_rcCurrent;
    frame.Inflate(1);
    FrameRect(canvas, frame);
    const CPixel8 c = ToScreen(m_color);
    for (int y = m_rcCurrent.y; y < m_rcCurrent.y + m_rcCurrent.height; ++y)
        for (int x = m_rcCurrent.x; x < m_rcCurrent.x + m_rcCurrent.width; ++x)
            PutOpaque(canvas, x, y, c);
}
