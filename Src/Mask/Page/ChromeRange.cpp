/*
 * Draws the hue bands and turns tag drags into two spreads, measured in ten-thousandths of the
 * control's half width. SetSampleColor stores the pick and asks for a redraw; RenderBaseLayer then
 * paints the columns and records where the tags landed. OnMouseMove tests those rectangles to find
 * the hovered tag, which OnLButtonDown needs before it starts a drag; later moves change one
 * spread, and OnLButtonUp posts the pair to the parent.
 */
#include "ChromeRange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "BasicImageResource.h"
#include "Chromakey.h"
#include "ColorSpace.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {
const CPixel8 kInactive{0xC8, 0xC8, 0xC8, 0xFF};
const CPixel8 kTagColumn{0, 0, 0, 0xFF};
// The weight's base: slightly above Euler's number, as the ramp has always
// been drawn.
constexpr double kBase = 2.7188282;

// The pixel is filled in b, g, r, a order, so lightness travels in b, saturation in g and hue in
// r, the layout ColumnColours also reads from m_sampleHSL.
CPixel8 FromHSL(int hue, int saturation, int lightness)
{
    CPixel16 p{uint16_t(lightness), uint16_t(saturation), uint16_t(hue), 65535};
    CColorSpace::HSLToRGB(&p, 1);
    CPixel8 out;
    CColorSpace::PixelToSRGB8(&p, &out, 1);
    out.a = 255;
    return out;
}
} // namespace

void CSChromeRange::SetSampleColor(CPixel16 colour)
{
    {
        wxMutexLocker lock(m_mutex);
        m_sampleRGB = colour;
        m_sampleHSL = colour;
        CColorSpace::RGBToHSL(&m_sampleHSL, 1);
    }
    SetRedrawFlag();
}

bool CSChromeRange::IsActive() const
{
    wxMutexLocker lock(m_mutex);
    return !CChromakey::IsBadChromakeyColor(m_sampleRGB);
}

// With half 100, dx -25 gives 2500, while dx 3 gives 300 and is raised to 500. The minimum also
// keeps the divisor in ColumnColours above zero.
int CSChromeRange::SpreadAt(int dx, int half)
{
    if (half <= 0)
        return kMaxSpread;
    return std::clamp(std::abs(dx) * 10000 / half, kMinSpread, kMaxSpread);
}

wxRect CSChromeRange::GetTagRect(int tag) const
{
    wxMutexLocker lock(m_mutex);
    return tag == kLowerTag || tag == kUpperTag ? m_rcTag[tag] : wxRect();
}

void CSChromeRange::ColumnColours(int i, int w, CPixel8& top, CPixel8& bottom) const
{
    const double e = (i - w / 2) / (w * 0.5);
    const double f = (e > 0 ? m_nUpper : m_nLower) / 10000.0;
    // A bell curve around the picked hue: g is 1 at the centre, so l is 0 and the bottom band
    // black; where e equals the spread g is about 0.61 and l about 25790.
    const double g = std::pow(kBase, e * e / (-2 * f * f));
    // The mask wraps the hue circle: hue 2000 shifted by -5000 is -3000, which becomes 62536.
    const int hue = (int(m_sampleHSL.r) + int(e * 10000)) & 0xFFFF;
    top = FromHSL(hue, 65535, 32767);
    const int l = 65535 - int(g * 65535);
    bottom = FromHSL(hue, l, l / 2);
}

bool CSChromeRange::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    const int w = int(m_canvas.m_nWidth), h = int(m_canvas.m_nHeight);
    const int bands = h - kTagRows;
    if (!IsActive()) {
        CBasicImageResource::FillSolidRect(&m_canvas, wxRect(0, 0, w, std::max(bands, 0)), kInactive, 255);
        UpdateRectangle(wxRect(), true);
        return true;
    }
    const int xl = LowerTagColumn(w, m_nLower), xu = UpperTagColumn(w, m_nUpper);
    for (int i = 0; i < w; ++i) {
        // Columns under a tag stay black through both bands, which draws the tag's line.
        CPixel8 top = kTagColumn, bottom = kTagColumn;
        if (i != xl && i != xu)
            ColumnColours(i, w, top, bottom);
        for (int y = 0; y < bands; ++y)
            m_canvas.GetRow(unsigned(y))[i] = y < bands / 2 ? top : bottom;
    }
    const auto& cells = g_App.m_ImageResource.GetIconList().m_images;
    if (cells.size() > kTagCell) {
        CBasicImageResource::BlendImage(&m_canvas, cells[kTagCell], xl - 6, h - 14, true, wxRect(), 256);
        CBasicImageResource::BlendImage(&m_canvas, cells[kTagCell], xu - 6, h - 14, true, wxRect(), 256);
    }
    // Rebuilt on each active redraw so that hit testing follows the spreads; 13 pixels wide puts
    // the tag's column in the middle.
    m_rcTag[kLowerTag] = wxRect(xl - 6, h - 16, 13, 16);
    m_rcTag[kUpperTag] = wxRect(xu - 6, h - 16, 13, 16);
    UpdateRectangle(wxRect(), true);
    return true;
}

void CSChromeRange::OnMouseMove(wxPoint p, wxMouseEvent&)
{
    if (!IsActive())
        return;
    if (!m_bDragging) {
        m_nHover = kNoTag;
        if (GetTagRect(kLowerTag).Contains(p))
            m_nHover = kLowerTag;
        // Tested last, so the upper tag wins where both rectangles overlap.
        if (GetTagRect(kUpperTag).Contains(p))
            m_nHover = kUpperTag;
        return;
    }
    const int half = m_rect.width / 2, dx = p.x - half;
    // The hovered tag is frozen during a drag and moves only on its own side, so the tags can't
    // cross; past the centre the last spread stays.
    if (m_nHover == kUpperTag && dx > 0)
        m_nUpper = SpreadAt(dx, half);
    else if (m_nHover == kLowerTag && dx < 0)
        m_nLower = SpreadAt(dx, half);
    else
        return;
    SetRedrawFlag();
}

void CSChromeRange::OnLButtonDown(wxPoint, wxMouseEvent&)
{
    if (!IsActive() || m_nHover == kNoTag)
        return;
    m_bDragging = true;
    SetMouseCapture();
}

void CSChromeRange::OnLButtonUp(wxPoint, wxMouseEvent&)
{
    if (!IsActive() || !m_bDragging)
        return;
    m_bDragging = false;
    ReleaseMouseCapture();
    PostToParent(SMES_SLIDER, unsigned(m_nLower.load()), m_nUpper, this);
}

// A drag ended this way posts nothing to the parent, but the spreads keep the values already
// dragged to.
void CSChromeRange::OnLossMouseCapture() { m_bDragging = false; }

bool CSChromeRange::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (m_nHover == kNoTag || !host || !IsActive())
        return CMessageSprite::OnSetCursor(p);
    host->SetStockCursor(wxCURSOR_HAND);
    return true;
}
