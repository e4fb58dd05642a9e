/*
 * Maps six sliders onto the record of the film look and previews after each slider message.
 * FillRecord converts the readings to whole numbers, the exposure in tenths. OK has KeepSettings
 * bring the layer up to date, then writes the same record into the step.
 */
#include "FilmFilter.h"

#include <cmath>

#include "MessageCodes.h"
#include "SliderSprite.h"

bool CFilmFilter::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pExposure = dynamic_cast<CSliderSprite*>(GetDlgItem(kExposureSlider));
    m_pTone = dynamic_cast<CSliderSprite*>(GetDlgItem(kToneSlider));
    m_pTemperature = dynamic_cast<CSliderSprite*>(GetDlgItem(kTemperatureSlider));
    m_pColourContrast = dynamic_cast<CSliderSprite*>(GetDlgItem(kColourContrastSlider));
    m_pGrain = dynamic_cast<CSliderSprite*>(GetDlgItem(kGrainSlider));
    m_pSharpness = dynamic_cast<CSliderSprite*>(GetDlgItem(kSharpnessSlider));
    if (!m_pExposure || !m_pTone || !m_pTemperature || !m_pColourContrast || !m_pGrain || !m_pSharpness)
        return false;
    // Raw -10 to 10 on a scale of 10 reads as -1.0 to 1.0 Ev.
    m_pExposure->SetRange(-10, 10, 0, 10, L"Ev");
    m_pTone->SetRange(-70, 30, 0, 1, nullptr);
    m_pTemperature->SetRange(-1500, 1500, 0, 1, L"K");
    m_pColourContrast->SetRange(-50, 50, 0, 1, nullptr);
    m_pSharpness->SetRange(-50, 50, 0, 1, nullptr);
    Preview();
    return true;
}

void* CFilmFilter::FillRecord()
{
    // A refused value gives no record, so no preview is queued and OK leaves the dialog open.
    if (!UpdateData(true))
        return nullptr;
    m_param = FILM_ADJUST_PARAM{};
    // Tenths of an Ev.
    m_param.nExposure = int32_t(std::lround(Shown(m_pExposure, 0) * 10));
    // The field names differ from the sliders here: tone fills nContrast, and colour contrast
    // fills nSaturation.
    m_param.nContrast = int32_t(Shown(m_pTone, 0));
    m_param.nTemperature = int32_t(Shown(m_pTemperature, 0));
    m_param.nSaturation = int32_t(Shown(m_pColourContrast, 0));
    m_param.nGrain = int32_t(Shown(m_pGrain, 0));
    m_param.nSharpness = int32_t(Shown(m_pSharpness, 0));
    return &m_param;
}

bool CFilmFilter::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_SLIDER)
        Preview();
    return CFilterDialog::ProcessMessage(mes);
}

bool CFilmFilter::OnOK()
{
    if (!KeepSettings())
        return false;
    uint8_t record[sizeof(FILM_ADJUST_PARAM)];
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisFilmAdjust", kStepId, record, sizeof record);
}
