/*
 * Replaces the hue and saturation of painted pixels whose hue lies near a picked spill hue.
 * m_nMode leads from picking the spill or the target to painting, and a right click starts again
 * with the spill. Choosing a spill rebuilds m_weights, a table with one weight per hue, which
 * OnUpdateImage combines with the stroke's strength. The swatches show both colours and must be
 * redrawn after a change of colour or mode.
 */
#include "MaskDesatTool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BasicImageResource.h"
#include "ColorPickerDlg.h"
#include "ColorSpace.h"
#include "CurveBox.h"
#include "MaskDoc.h"
#include "QuorinApplication.h"

namespace {
constexpr int kSwatchSide = 24;
// Hue distances from the spill: full effect below the first, none from the second on, a linear
// fall between.
constexpr int kFullWeightBelow = 2500;
constexpr int kNoWeightFrom = 5000;
// A working pixel this transparent shows the source's colour instead.
constexpr int kClearAlpha = 16;
constexpr uint16_t kHalfLightness = 32768;

// The result reuses the pixel's fields: hue in r, saturation in g, lightness in b. The conversion
// works in place, so p is taken by value.
CPixel16 ToHSL(CPixel16 p)
{
    CColorSpace::RGBToHSL(&p, 1);
    return p;
}

CPixel16 ToRGB(CPixel16 p)
{
    CColorSpace::HSLToRGB(&p, 1);
    return p;
}

void MakeSwatch(CQuorinImage8& swatch, const CPixel16& colour)
{
    if (!swatch.Create(kSwatchSide, kSwatchSide))
        return;
    // Clears the one-pixel margin that the 22-pixel square leaves around itself.
    std::memset(swatch.GetBuffer(), 0, swatch.m_nbyteSize);
    CPixel8 c{};
    CColorSpace::PixelToSRGB8(&colour, &c, 1);
    c.a = 255;
    CBasicImageResource::FillSolidRect(&swatch, wxRect(1, 1, 22, 22), c, 255);
    CBasicImageResource::Rectangle(&swatch, wxRect(1, 1, 22, 22), CPixel8{255, 255, 255, 255}, 128);
}
} // namespace

bool CMaskDesatTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    if (!CMaskPaintTool::Create(id, icon, name))
        return false;
    auto& tab = g_App.m_StringTab;
    if (!m_panel.AddItem(kSpillItem, wxRect(120, 2, 36, 36), 2, nullptr, tab.Str("maskDesatHue"), nullptr) ||
        !m_panel.AddItem(kToLabel, wxRect(156, 2, 36, 36), CPanelSprite::kPassive, tab.Str("maskto"), nullptr,
                         nullptr) ||
        !m_panel.AddItem(kTargetItem, wxRect(192, 2, 36, 36), 2, nullptr, tab.Str("maskDesatTo"), nullptr))
        return false;
    // Comes after the items are added, since it sets their icons and check marks.
    DrawSwatches();
    return true;
}

void CMaskDesatTool::DrawSwatches()
{
    CQuorinImage8 swatch;
    MakeSwatch(swatch, m_clrSpill);
    m_panel.SetItemIcon(kSpillItem, &swatch);
    MakeSwatch(swatch, m_clrTarget);
    m_panel.SetItemIcon(kTargetItem, &swatch);
    m_panel.CheckItem(kSpillItem, m_nMode == kPickSpill);
    m_panel.CheckItem(kTargetItem, m_nMode == kPickTarget);
    m_panel.SetRedrawFlag();
}

bool CMaskDesatTool::OnEnterTool()
{
    m_nMode = kPickSpill;
    m_nSpillHue = -1;
    m_weights.fill(0);
    m_clrSpill = CPixel16{0, 0, 0, 65535};
    m_clrTarget = CPixel16{0, 0, 0, 65535};
    // m_hslTarget is a cached conversion of m_clrTarget; the two must change together, as in
    // SetTargetColor.
    m_hslTarget = ToHSL(m_clrTarget);
    return CMaskPaintTool::OnEnterTool();
}

void CMaskDesatTool::OnSetCursor() { SetCursor(m_nMode == kPainting ? kCursor : kPickCursor); }

bool CMaskDesatTool::OnMouseMove(wxMouseEvent& event, bool down, wxPoint last, wxPoint current)
{
    if (m_nMode == kPainting)
        return CMaskPaintTool::OnMouseMove(event, down, last, current);
    if (InsideDocument(ScreenToLogic(current)) && OnPicture(current)) {
        OnSetCursor();
        SetPointer(current);
    } else {
        SetCursor(-1);
        SetPointer(wxPoint(-1, -1));
    }
    SetRedrawFlag();
    return true;
}

bool CMaskDesatTool::OnButtonDown(bool left, wxPoint point, wxMouseEvent& event)
{
    if (m_nMode != kPainting) {
        const wxPoint doc = ScreenToLogic(point);
        // A click outside the document is swallowed and picking goes on.
        if (left && InsideDocument(doc))
            PickColor(doc);
        return true;
    }
    if (left)
        return CMaskPaintTool::OnButtonDown(left, point, event);
    // A right click during a stroke is ignored, so the spill and its weights cannot change halfway
    // through it.
    if (IsPainting())
        return true;
    SetSpillHue(-1);
    m_nMode = kPickSpill;
    DrawSwatches();
    OnSetCursor();
    return true;
}

void CMaskDesatTool::PickColor(wxPoint p)
{
    if (!m_pDoc)
        return;
    CPixel16 sample = GetSample(&m_pDoc->m_Image, p, 1);
    if (sample.a <= kClearAlpha)
        sample = GetSample(&m_pDoc->m_SrcImage, p, 1);
    if (m_nMode == kPickSpill)
        SetSpillHue(ToHSL(sample).r);
    else if (m_nMode == kPickTarget)
        SetTargetColor(sample);
    // One pick is enough to go on to painting. If no spill is set by then, all weights are 0 and
    // strokes change nothing.
    m_nMode = kPainting;
    DrawSwatches();
    OnSetCursor();
}

void CMaskDesatTool::SetSpillHue(int hue)
{
    // -1 stands for no spill; other hues are brought into one turn, the range of the weight table.
    m_nSpillHue = hue < 0 ? -1 : hue % kHueTurn;
    UpdateSrcColor();
}

void CMaskDesatTool::SetTargetColor(const CPixel16& colour)
{
    m_clrTarget = colour;
    m_hslTarget = ToHSL(colour);
}

void CMaskDesatTool::UpdateSrcColor()
{
    if (m_nSpillHue >= 0)
        m_clrSpill = ToRGB(CPixel16{kHalfLightness, 65535, uint16_t(m_nSpillHue), 65535});
    else
        m_clrSpill = CPixel16{0, 0, 0, 65535};
    // An unset target desaturates: the grey of the spill's blue.
    if ((m_clrTarget.b + 6 * m_clrTarget.g + 3 * m_clrTarget.r) / 10 == 0) {
        // A grey has saturation 0, and painting keeps each pixel's own lightness, so the level v
        // matters for the swatch but not for the painted result. Once v is well above 0, the
        // target counts as set and later spills leave it alone.
        const uint16_t v = m_clrSpill.b;
        SetTargetColor(CPixel16{v, v, v, m_clrTarget.a});
    }
    for (int h = 0; h < kHueTurn; ++h) {
        int weight = 0;
        if (m_nSpillHue >= 0) {
            const int d0 = std::abs(h - m_nSpillHue);
            // Hue is a circle, so the shorter way round counts: hues 100 and kHueTurn - 100 are
            // 200 apart.
            const int d = std::min(d0, kHueTurn - d0);
            if (d < kFullWeightBelow)
                weight = 255;
            else if (d < kNoWeightFrom)
                weight = (kNoWeightFrom - d) * 10 / 98;
        }
        m_weights[size_t(h)] = uint8_t(weight);
    }
}

void CMaskDesatTool::ProcessMessage(SpriteMesPtr mes)
{
    const unsigned id = unsigned(mes->wparam);
    if (mes->code == SMES_PANEL_CLICK && (id == kSpillItem || id == kTargetItem)) {
        if (id == kTargetItem) {
            m_nMode = kPickTarget;
        } else {
            // Clicking the spill item drops the old hue at once, whereas clicking the target item
            // keeps the spill.
            SetSpillHue(-1);
            m_nMode = kPickSpill;
        }
        DrawSwatches();
        OnSetCursor();
    } else if (mes->code == SMES_PANEL_DBLCLICK && (id == kSpillItem || id == kTargetItem)) {
        CPixel16 colour = QuorinPickAColor(m_clrSpill);
        // A cancelled picker answers with alpha 0: keep the colour it started with.
        if (colour.a == 0)
            colour = m_clrSpill;
        if (id == kSpillItem)
            SetSpillHue(ToHSL(colour).r);
        else
            SetTargetColor(colour);
        m_nMode = kPainting;
        DrawSwatches();
        OnSetCursor();
    }
    // The base class gets the message even when it was handled above.
    CMaskPaintTool::ProcessMessage(mes);
}

void CMaskDesatTool::OnUpdateImage()
{
    if (!m_pDoc || !m_strokeCopy.GetBuffer())
        return;
    CQuorinImage16& work = m_pDoc->m_Image;
    // Both pictures are read with the same row and column, so a differing size ends the update.
    if (m_strokeCopy.m_nWidth != work.m_nWidth || m_strokeCopy.m_nHeight != work.m_nHeight)
        return;
    const wxRect r = GetUpdateRect().Intersect(wxRect(0, 0, int(work.m_nWidth), int(work.m_nHeight)));
    if (r.IsEmpty())
        return;
    std::vector<CPixel16> hsl(size_t(r.width));
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint8_t* stroke = m_stroke.m_Mask.GetRow(unsigned(y)) + r.x;
        const CPixel16* copy = m_strokeCopy.GetRow(unsigned(y)) + r.x;
        CPixel16* out = work.GetRow(unsigned(y)) + r.x;
        // Only this row buffer is converted; the blend below still needs the RGB values in copy.
        // Reading from copy and writing to work also keeps repeated updates of one stroke from
        // adding up.
        std::copy(copy, copy + r.width, hsl.begin());
        CColorSpace::RGBToHSL(hsl.data(), r.width);
        for (int x = 0; x < r.width; ++x) {
            const unsigned e = stroke[x];
            if (e == 0)
                continue;
            // Hue weight times stroke strength: 204 at strength 128 gives 26112 / 255 = 102.
            const unsigned w = m_weights[hsl[size_t(x)].r] * e / 255;
            if (w == 0)
                continue;
            // The pixel's own lightness with the target's saturation and hue, so shading survives
            // the recolouring.
            const CPixel16 rep = ToRGB(CPixel16{hsl[size_t(x)].b, m_hslTarget.g, m_hslTarget.r, 65535});
            // With w 102, a new value of 40000 over 20000 gives (4080000 + 3060000) / 255 = 28000.
            // The largest sum, 65535 * 255, fits 32 bits. Alpha is left as it is.
            out[x].b = uint16_t((rep.b * w + copy[x].b * (255 - w)) / 255);
            out[x].g = uint16_t((rep.g * w + copy[x].g * (255 - w)) / 255);
            out[x].r = uint16_t((rep.r * w + copy[x].r * (255 - w)) / 255);
        }
    }
    m_pDoc->m_bRefresh = 1;
}
