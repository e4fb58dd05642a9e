/*
 * Collects a radius, an amount, two tone limits and a mode into the record of the diffuse glow.
 * Slider changes and mode switches each queue a preview, which refills the record from the
 * controls. The radius slider is relative, so its value in pixels is worked out from the layer's
 * size at each filling. Opening the dialog and resetting it share StartValues.
 */
#include "DiffuseDlg.h"

#include <algorithm>

#include "AdjustControls.h"
#include "MessageCodes.h"
#include "SliderSprite.h"

namespace {

constexpr int kRadiusScale = 10;
// Raw 250 on a scale of 10 reads 25 percent.
constexpr int kRadiusMax = 250;
constexpr double kRadiusStart = 3.0;
constexpr int kAmountStart = 35;
constexpr double kPercentBase = 300.0;

} // namespace

double CDiffuseDlg::RadiusInPixels(double shown, unsigned width, unsigned height)
{
    // A reading of 3 on a 3000 x 2000 layer gives 3 * 2000 / 300 = 20 pixels.
    return shown * std::min(width, height) / kPercentBase;
}

bool CDiffuseDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pRadius = dynamic_cast<CSliderSprite*>(GetDlgItem(kRadiusSlider));
    m_pAmount = dynamic_cast<CSliderSprite*>(GetDlgItem(kAmountSlider));
    m_pHighlight = dynamic_cast<CSliderSprite*>(GetDlgItem(kHighlightSlider));
    m_pShadow = dynamic_cast<CSliderSprite*>(GetDlgItem(kShadowSlider));
    if (!m_pRadius || !m_pAmount || !m_pHighlight || !m_pShadow || !GetDlgItem(kModeMixOption)
        || !GetDlgItem(kModeAddOption))
        return false;
    // SetRange takes raw units, so the start of 3.0 is passed as 30; StartValues passes the
    // reading 3.0 itself.
    m_pRadius->SetRange(0, kRadiusMax, int(kRadiusStart * kRadiusScale), kRadiusScale, L"%");
    // The posted slider changes start the first preview.
    StartValues();
    UpdateInterface();
    return true;
}

void CDiffuseDlg::StartValues()
{
    // The factor 1.0 turns the whole-number amount into a double, so that all the pairs have the
    // same type, as the list requires.
    for (auto [slider, value] : {std::make_pair(m_pRadius, kRadiusStart), std::make_pair(m_pAmount, 1.0 * kAmountStart),
                                 std::make_pair(m_pHighlight, 0.0), std::make_pair(m_pShadow, 0.0)})
        if (slider)
            slider->SetValue(value, true);
}

void CDiffuseDlg::UpdateInterface()
{
    SetCheck(GetDlgItem(kModeMixOption), m_nMode == 0);
    SetCheck(GetDlgItem(kModeAddOption), m_nMode == 1);
    // Disabling the slider does not clear it: FillRecord stores its value in mode 1 as well.
    EnableControl(m_pShadow, m_nMode == 0);
}

void CDiffuseDlg::SetMode(int mode)
{
    m_nMode = mode;
    UpdateInterface();
    Preview();
}

void* CDiffuseDlg::FillRecord()
{
    const CQuorinImage16* layer = GetDestination();
    m_param = DIFFUSE_PARAM{};
    m_param.bGlow = uint8_t(m_nMode);
    // Without a layer both sides count as 0 and the radius becomes 0.
    m_param.dRadius =
        RadiusInPixels(Shown(m_pRadius, kRadiusStart), layer ? layer->m_nWidth : 0, layer ? layer->m_nHeight : 0);
    m_param.nAmount = int32_t(Shown(m_pAmount, kAmountStart));
    m_param.nHighlight = int32_t(Shown(m_pHighlight, 0));
    m_param.nShadow = int32_t(Shown(m_pShadow, 0));
    return &m_param;
}

bool CDiffuseDlg::ProcessMessage(SpriteMesPtr mes)
{
    // The changes posted by StartValues arrive here too, so a reset is previewed without a call of
    // its own.
    if (mes->code == SMES_SLIDER)
        Preview();
    else if (mes->code == SMES_CHECK && mes->wparam == kModeAddOption && mes->lparam)
        SetMode(1);
    else if (mes->code == SMES_CHECK && mes->wparam == kModeMixOption && mes->lparam)
        SetMode(0);
    return CFilterDialog::ProcessMessage(mes);
}

void CDiffuseDlg::ResetParameters() { StartValues(); }

bool CDiffuseDlg::OnOK()
{
    if (!KeepSettings())
        return false;
    uint8_t record[sizeof(DIFFUSE_PARAM)];
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisDiffuse", kStepId, record, sizeof record);
}
