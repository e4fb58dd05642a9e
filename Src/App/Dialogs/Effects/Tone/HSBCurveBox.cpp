/*
 * Paints the hue-based curve box and keeps its circular ends equal. RenderBaseLayer derives
 * m_rcGraph from the canvas size, and DrawTable and ToScreen then place curves and handles by it,
 * so it must be set before they run. The same pass writes each handle's hit rectangle back into
 * m_points. Values run from 0 to 65535 on both axes, with 32768 as the neutral height for hue.
 */
#include "HSBCurveBox.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "QuorinApplication.h"
#include "QuorinImage8.h"

namespace {

constexpr int kTable = CCurveBox::kTableSize;
constexpr int kNeutral = 32768;
constexpr int kStripRows = 10;
constexpr int kHitSide = 7;
const CPixel8 kHandleFrame{230, 230, 230, 255};

CPixel8 Grey(int v) { return CPixel8{uint8_t(v), uint8_t(v), uint8_t(v), 255}; }

void PutPixel(CQuorinImage8& canvas, int x, int y, CPixel8 colour)
{
    // GetRow gives direct access to the pixels, so anything off the canvas is dropped here and
    // callers need not clip.
    if (x >= 0 && y >= 0 && x < int(canvas.m_nWidth) && y < int(canvas.m_nHeight))
        canvas.GetRow(unsigned(y))[x] = colour;
}

} // namespace

wxRect CHSBCurveBox::CurveArea(wxSize size)
{
    // A 300 x 200 box gives an area at (7, 7) of 286 x 176.
    return wxRect(7, 7, size.x - 14, size.y - 24);
}

CPixel8 CHSBCurveBox::HslColour(int hue, int saturation, int lightness)
{
    // Lightness goes in first and hue third. Hue wraps round the circle through the mask, while
    // the other two stop at their limits.
    CPixel16 p{uint16_t(std::clamp(lightness, 0, 65535)), uint16_t(std::clamp(saturation, 0, 65535)),
               uint16_t(hue & 0xFFFF), 65535};
    CColorSpace::HSLToRGB(&p, 1);
    CPixel8 out;
    CColorSpace::PixelToSRGB8(&p, &out, 1);
    out.a = 255;
    return out;
}

CPixel8 CHSBCurveBox::HandleColour(int channel, int x, int y)
{
    switch (channel) {
    case kHue:
        // The sum may leave the 16-bit range and HslColour wraps it: x 60000 and y 40000 give
        // 67232, which becomes hue 1696. At the neutral height the handle shows its own hue.
        return HslColour(x + y - kNeutral, 65535, kNeutral);
    case kSaturation:
        return HslColour(x, y, kNeutral);
    default:
        return HslColour(x, 65535, y / 3);
    }
}

wxPoint CHSBCurveBox::ToScreen(int x, int y) const
{
    // Screen rows grow downwards, so y is subtracted: 65535 lands on the area's top row and 0 on
    // the row just below its last one. The product is taken in 64 bits to keep it from
    // overflowing.
    return wxPoint(m_rcGraph.x + int(int64_t(x) * m_rcGraph.width / 65535),
                   m_rcGraph.y + m_rcGraph.height - int(int64_t(y) * m_rcGraph.height / 65535));
}

void CHSBCurveBox::OnRButtonDown(wxPoint p, wxMouseEvent& event)
{
    // Calls CMessageSprite directly, passing over CCurveBox's own handling of the click.
    CMessageSprite::OnRButtonDown(p, event);
}

void CHSBCurveBox::AdjustPoint(int index, wxPoint p)
{
    // The base class moves the handle first, so the height copied below is the one it settled on.
    // Moving handle 12 to 40000 also puts handle 0 at 40000; inner handles return early, as does a
    // box with fewer than two points.
    CCurveBox::AdjustPoint(index, p);
    const int last = int(m_points.size()) - 1;
    if (last <= 0 || (index != 0 && index != last))
        return;
    {
        wxMutexLocker lock(m_mutex);
        m_points[size_t(index == 0 ? last : 0)].y = m_points[size_t(index)].y;
    }
    UpdateCurve(true);
}

void CHSBCurveBox::DrawTable(const uint16_t* table, CPixel8 colour)
{
    int previous = -1;
    // Runs one column past the width so that the curve reaches hue 65535. With zero width it runs
    // once, at hue 0, without dividing.
    for (int column = 0; column <= m_rcGraph.width; ++column) {
        const int x = m_rcGraph.x + column;
        const int hue = m_rcGraph.width > 0 ? int(int64_t(column) * 65535 / m_rcGraph.width) : 0;
        const int row = ToScreen(0, table[hue]).y;
        const int from = previous < 0 ? row : previous;
        // Fills the rows between the previous column's height and this one, so a steep curve has
        // no gaps. The first column has no predecessor and draws a single pixel.
        for (int y = std::min(from, row); y <= std::max(from, row); ++y)
            PutPixel(m_canvas, x, y, colour);
        previous = row;
    }
}

bool CHSBCurveBox::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    const int W = int(m_canvas.m_nWidth);
    const int H = int(m_canvas.m_nHeight);
    CBasicImageResource::FillSolidRect(&m_canvas, wxRect(0, 0, W, H), Grey(m_nBackgroundGrey), 255);
    CBasicImageResource::Rectangle(&m_canvas, wxRect(5, 5, W - 10, H - 10), g_App.m_Skin.GetColor(1), 255);
    m_rcGraph = CurveArea(wxSize(W, H));
    const wxRect& area = m_rcGraph;

    // The colour circle under the curves.
    for (int column = 0; column < area.width; ++column) {
        const CPixel8 colour = HslColour(int(int64_t(column) * 65535 / area.width), 65535, 20000);
        for (int r = 1; r <= kStripRows; ++r)
            PutPixel(m_canvas, area.x + column, area.GetBottom() + r, colour);
    }

    CBasicImageResource& res = g_App.m_ImageResource;
    for (int i = 1; i <= 11; ++i) {
        // The lines stand at twelfths of the width, under the inner handles; for a width of 286
        // the sixth is 143 pixels in.
        const int x = area.x + area.width * i / 12;
        res.MoveTo(wxPoint(x, area.y));
        res.LineTo(&m_canvas, wxPoint(x, area.GetBottom()), Grey(i % 2 ? 70 : 100), 10, i % 2, 255);
    }
    for (int j = 1; j <= 3; ++j) {
        const int y = area.y + area.height * j / 4;
        res.MoveTo(wxPoint(area.x, y));
        res.LineTo(&m_canvas, wxPoint(area.GetRight(), y), Grey(j % 2 ? 70 : 100), 10, j % 2, 255);
    }

    // Turns the channel number into a table index: 5, 6 and 7 become 0, 1 and 2. The clamp keeps a
    // stray number within the three tables.
    const int own = std::clamp(m_nHsbChannel, int(kHue), int(kLightness)) - kHue;
    if (m_pTables)
        for (int c = 0; c < 3; ++c)
            if (c != own)
                DrawTable(m_pTables + size_t(c) * kTable, g_App.m_Skin.GetColor(1));
    // Drawn after the other channels' curves so that the edited one lies on top.
    DrawTable(GetCurve(), g_App.m_Skin.GetColor(0));

    for (size_t i = 0; i < m_points.size(); ++i) {
        _CTRL_POINT_& point = m_points[i];
        const wxPoint at = ToScreen(point.x, point.y);
        // Even handles are 9 pixels wide and odd ones 7.
        const int half = i % 2 ? 3 : 4;
        const wxRect square(at.x - half, at.y - half, 2 * half + 1, 2 * half + 1);
        CBasicImageResource::FillSolidRect(&m_canvas, square, HandleColour(m_nHsbChannel, point.x, point.y), 255);
        CBasicImageResource::Rectangle(&m_canvas, square, kHandleFrame, 255);
        // Hit rectangles are renewed with each repaint, so they follow both moved handles and a
        // resized box.
        point.hitX = at.x - kHitSide / 2;
        point.hitY = at.y - kHitSide / 2;
        point.hitWidth = kHitSide;
        point.hitHeight = kHitSide;
    }
    return true;
}
