/*
 * Collects a mode, six sliders, a check box and a hue range into one record for the colour
 * algorithm, and paints colour bars beside the first three sliders. Changes to the controls arrive
 * in ProcessMessage, which updates the members and the enabled state before it asks for a preview.
 * FillRecord then reads everything afresh, so previews, Apply and OK build their record in the
 * same way.
 */
#include "ColorAdjDlg.h"

#include <algorithm>

#include "AdjustControls.h"
#include "MessageCodes.h"

namespace {

constexpr int kChildZ = 2;
// The order matters beyond the record: UpdateInterface and RenderBaseLayer treat indices 0 to 2 as
// the balance sliders, and FillRecord pairs each index with a field.
constexpr int kRangeHeight = 32;
// Red, green, blue, hue, saturation, lightness: the record's order.
constexpr unsigned kSliderIds[6] = {CColorAdjDlg::kRedSlider, CColorAdjDlg::kGreenSlider,
                                    CColorAdjDlg::kBlueSlider, CColorAdjDlg::kHueSlider,
                                    CColorAdjDlg::kSatSlider, CColorAdjDlg::kLumSlider};

} // namespace

bool CColorAdjDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    // The mode and the hue flag are set before UpdateData and UpdateInterface below copy them to
    // the controls.
    m_bMode = false;
    m_nHueRange = 0;
    for (int i = 0; i < 6; ++i) {
        m_pSliders[i] = dynamic_cast<CSliderSprite*>(GetDlgItem(kSliderIds[i]));
        if (!m_pSliders[i])
            return false;
        m_pSliders[i]->SetRange(-100, 100, 0, 1, nullptr);
    }
    CMessageSprite* check = GetDlgItem(kHueRangeCheck);
    if (!check || !GetDlgItem(kBalanceOption) || !GetDlgItem(kHslOption))
        return false;
    AddUpdateDataPair(kHueRangeCheck, &m_nHueRange, DATA_RANGE, 1, 0);
    const wxRect c = check->m_rect;
    // GetBottom is the last row inside the check box, so + 1 + 10 leaves a gap of 10 rows. The
    // selector starts 20 pixels further right and ends 10 pixels short of the check box's right
    // edge.
    if (!m_range.Create(this, nullptr, kRangeId, wxRect(c.x + 20, c.GetBottom() + 1 + 10, c.width - 30, kRangeHeight),
                        kChildZ))
        return false;
    {
        // The child list is changed under the dialog's mutex, held just for the insertion.
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_range);
    }
    UpdateData(false);
    UpdateInterface();
    return true;
}

void CColorAdjDlg::UpdateInterface()
{
    // The comparison enables one group of three: in balance mode indices 0 to 2 give true == true,
    // in the other mode indices 3 to 5 give false == false.
    for (int i = 0; i < 6; ++i)
        EnableControl(m_pSliders[i], (i < 3) == m_bMode);
    SetCheck(GetDlgItem(kBalanceOption), m_bMode);
    SetCheck(GetDlgItem(kHslOption), !m_bMode);
    EnableControl(&m_range, m_nHueRange != 0);
    SetRedrawFlag();
    UpdateRectangle(wxRect(), true);
}

void* CColorAdjDlg::FillRecord()
{
    m_param.nSize = sizeof m_param;
    m_param.nMode = m_bMode ? 1 : 0;
    int32_t* fields[6] = {&m_param.nRed, &m_param.nGreen, &m_param.nBlue,
                          &m_param.nHue, &m_param.nSaturation, &m_param.nLightness};
    // The old field value goes in as the second argument, the value kept when there is no slider.
    // Both groups are stored whatever the mode, so the disabled sliders' values are in the record
    // too.
    for (int i = 0; i < 6; ++i)
        *fields[i] = SliderInt(m_pSliders[i], *fields[i]);
    m_param.nHueRange = m_nHueRange;
    // A selector without width has not been created yet, so the range already in the record stays.
    if (m_range.m_rect.width > 0) {
        for (int i = 0; i < 4; ++i)
            m_param.rgRange[i] = m_range.m_nPos[i];
        m_param.nRangeOffset = m_range.m_nHueOffset;
    }
    return &m_param;
}

void CColorAdjDlg::OnPreview() { RunPreview(&m_algorithm, FillRecord()); }

bool CColorAdjDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_SLIDER:
    case SMES_RANGE:
        Preview();
        break;
    case SMES_CHECK:
        if (mes->wparam == kBalanceOption || mes->wparam == kHslOption) {
            // The two options act as a radio pair: the sender alone decides the mode, and
            // UpdateInterface sets both marks from it.
            m_bMode = mes->wparam == kBalanceOption;
            UpdateInterface();
            Preview();
        } else if (mes->wparam == kHueRangeCheck) {
            // The tick must reach m_nHueRange first, because UpdateInterface enables the selector
            // from that member.
            UpdateData(true);
            UpdateInterface();
            Preview();
        }
        break;
    default:
        break;
    }
    return CFilterDialog::ProcessMessage(mes);
}

// Both bars stand 5 pixels off the slider. For a slider at x = 100 and 150 wide, the left bar
// covers 75 to 94 and the right one starts at 255.
void CColorAdjDlg::BarRects(const wxRect& slider, wxRect* colour, wxRect* opposite)
{
    *colour = wxRect(slider.x - 25, slider.y, kBarWidth, slider.height);
    *opposite = wxRect(slider.GetRight() + 1 + 5, slider.y, kBarWidth, slider.height);
}

void CColorAdjDlg::BarColours(int index, uint8_t level, CPixel8* colour, CPixel8* opposite)
{
    // CPixel8 is B, G, R, A; the opposite holds the two other primaries.
    *colour = CPixel8{0, 0, 0, 255};
    *opposite = CPixel8{level, level, level, 255};
    // Index 0 at level 200 gives a colour of red 200, green 0, blue 0 and an opposite of red 0,
    // green 200, blue 200.
    uint8_t* c[3] = {&colour->r, &colour->g, &colour->b};
    uint8_t* o[3] = {&opposite->r, &opposite->g, &opposite->b};
    *c[index] = level;
    *o[index] = 0;
}

bool CColorAdjDlg::RenderBaseLayer(unsigned now)
{
    const bool drawn = CFilterDialog::RenderBaseLayer(now);
    // The bars go on top of what the base has just drawn, so nothing is painted when it drew
    // nothing or there is no canvas memory.
    if (!drawn || !m_canvas.GetBuffer())
        return drawn;
    const wxRect canvas(0, 0, int(m_canvas.m_nWidth), int(m_canvas.m_nHeight));
    // The bars are bright while the balance sliders are enabled and dark while they are not.
    const uint8_t level = m_bMode ? kBrightBar : kDarkBar;
    for (int i = 0; i < 3; ++i) {
        if (!m_pSliders[i])
            continue;
        wxRect bars[2];
        CPixel8 colours[2];
        BarRects(m_pSliders[i]->m_rect, &bars[0], &bars[1]);
        BarColours(i, level, &colours[0], &colours[1]);
        for (int k = 0; k < 2; ++k) {
            // Clipping keeps the row writes inside the canvas. A bar wholly outside it becomes an
            // empty rectangle, and the row loop does not run.
            const wxRect r = bars[k].Intersect(canvas);
            for (int y = r.y; y <= r.GetBottom(); ++y)
                std::fill_n(m_canvas.GetRow(unsigned(y)) + r.x, r.width, colours[k]);
        }
    }
    return true;
}

void CColorAdjDlg::OnApply()
{
    if (KeepCurrentResult(&m_algorithm, [this] { return FillRecord(); }))
        CFilterDialog::OnApply();
}

void CColorAdjDlg::ResetParameters()
{
    // The mode, the check box and the hue range are left as they are; just the six sliders return
    // to 0.
    for (CSliderSprite* slider : m_pSliders)
        if (slider)
            slider->SetValue(0, false);
}

bool CColorAdjDlg::OnOK()
{
    // The step must describe what the layer holds.
    const bool kept = KeepCurrentResult(&m_algorithm, [this] { return FillRecord(); });
    return CloseWithRecord(*this, kept, m_param, L"hisAdjColor", kStepId);
}
