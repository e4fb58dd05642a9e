/*
 * Turns two slider positions into one parameter record and passes it to the algorithm for
 * previews, Apply and OK. Slider messages ask for a preview, which OnPreview runs with a freshly
 * filled record. Apply and OK first go through KeepCurrentResult, and its answer decides whether
 * Apply continues and what CloseWithRecord is told.
 */
#include "BrightnessContrastDlg.h"

#include "AdjustControls.h"
#include "MessageCodes.h"

bool CBrightnessContrastDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pBri = dynamic_cast<CSliderSprite*>(GetDlgItem(kBrightnessSlider));
    m_pCon = dynamic_cast<CSliderSprite*>(GetDlgItem(kContrastSlider));
    // A missing control, or one of another type, leaves its pointer null, and initialisation then
    // fails before either range is set.
    if (!m_pBri || !m_pCon)
        return false;
    m_pBri->SetRange(-100, 100, 0, 1, nullptr);
    m_pCon->SetRange(-100, 100, 0, 1, nullptr);
    return true;
}

void* CBrightnessContrastDlg::FillRecord()
{
    m_param.nSize = sizeof m_param;
    m_param.nBrightness = SliderInt(m_pBri, m_param.nBrightness);
    m_param.nContrast = SliderInt(m_pCon, m_param.nContrast);
    return &m_param;
}

void CBrightnessContrastDlg::OnPreview()
{
    RunPreview(&m_algorithm, FillRecord());
}

bool CBrightnessContrastDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_SLIDER)
        Preview();
    return CFilterDialog::ProcessMessage(mes);
}

void CBrightnessContrastDlg::OnApply()
{
    if (KeepCurrentResult(&m_algorithm, [this] { return FillRecord(); }))
        CFilterDialog::OnApply();
}

void CBrightnessContrastDlg::ResetParameters()
{
    // The pointers stay null if initialisation stopped early, hence the test.
    for (CSliderSprite* slider : {m_pBri, m_pCon})
        if (slider)
            slider->SetValue(0, false);
    m_param.nBrightness = m_param.nContrast = 0;
}

bool CBrightnessContrastDlg::OnOK()
{
    // The step must describe what the layer holds.
    const bool kept = KeepCurrentResult(&m_algorithm, [this] { return FillRecord(); });
    return CloseWithRecord(*this, kept, m_param, L"hisBricon", kStepId);
}
