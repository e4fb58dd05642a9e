/*
 * Turns one slider, read as pixels or as a percentage of the layer's smaller side, into a radius
 * in pixels. The unit button swaps the slider's range, and FillRecord converts the shown value, so
 * the algorithm and the history step get pixels in either unit.
 */
#include "AdvBlurDlg.h"

#include <algorithm>

#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "SButton.h"
#include "SliderSprite.h"

namespace {

// Pixels in tenths, percent in whole steps.
constexpr int kPixelScale = 10;
// In tenths these are 0.1 to 32 pixels, starting at 0.5.
constexpr int kPixelMin = 1, kPixelMax = 320, kPixelStart = 5;
constexpr int kPercentMin = 1, kPercentMax = 60, kPercentStart = 1;
// A percent is taken of the smaller side over this.
constexpr double kPercentBase = 300.0;
constexpr double kSmallestRadius = 0.1;

} // namespace

double CAdvBlurDlg::RadiusInPixels(double shown, bool pixels, unsigned width, unsigned height)
{
    // On a 1200 by 900 layer, 30 percent gives 30 * 900 / 300 = 90 pixels. Without a layer the
    // sides are 0, and the result becomes 0.1 instead of zero.
    const double radius = pixels ? shown : shown * std::min(width, height) / kPercentBase;
    return radius == 0 ? kSmallestRadius : radius;
}

bool CAdvBlurDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pRadius = dynamic_cast<CSliderSprite*>(GetDlgItem(kRadiusSlider));
    m_pUnit = dynamic_cast<CSButton*>(GetDlgItem(kUnitButton));
    // The casts give null for a missing control or one of another type, and either stops the
    // dialog.
    if (!m_pRadius || !m_pUnit)
        return false;
    m_pUnit->m_bDropDown = true;
    UpdateInterface();
    Preview();
    return true;
}

void CAdvBlurDlg::UpdateInterface()
{
    if (!m_pRadius || !m_pUnit)
        return;
    m_pUnit->SetText(g_App.m_StringTab.Str(m_bPixels ? "dlginpixel" : "dlginpercent"));
    if (m_bPixels)
        m_pRadius->SetRange(kPixelMin, kPixelMax, kPixelStart, kPixelScale, L"");
    else
        m_pRadius->SetRange(kPercentMin, kPercentMax, kPercentStart, 1, L"%");
    m_pRadius->SetRedrawFlag();
    m_pRadius->UpdateRectangle(wxRect(), true);
}

void CAdvBlurDlg::SetPixels(bool pixels)
{
    // The radius is not converted between units; the slider gets the new unit's range and start
    // value.
    m_bPixels = pixels;
    UpdateInterface();
    Preview();
}

void* CAdvBlurDlg::FillRecord()
{
    const CQuorinImage16* layer = GetDestination();
    const double shown = Shown(m_pRadius, m_bPixels ? kPixelStart / double(kPixelScale) : kPercentStart);
    m_dRadius = RadiusInPixels(shown, m_bPixels, layer ? layer->m_nWidth : 0, layer ? layer->m_nHeight : 0);
    // Points to a member, so the record outlives this call but the next fill overwrites it.
    return &m_dRadius;
}

bool CAdvBlurDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_SLIDER)
        Preview();
    else if (mes->code == SMES_BUTTON && mes->wparam == kUnitButton)
        SetPixels(!m_bPixels);
    return CFilterDialog::ProcessMessage(mes);
}

void CAdvBlurDlg::ResetParameters()
{
    m_bPixels = true;
    // The pixel range has to be in place before the start value of 0.5 is set.
    UpdateInterface();
    if (m_pRadius)
        m_pRadius->SetValue(kPixelStart / double(kPixelScale), true);
}

bool CAdvBlurDlg::OnOK()
{
    if (!KeepSettings())
        return false;
    return CloseWithStep(L"hisAdvBlur", kStepId, &m_dRadius, sizeof m_dRadius);
}
