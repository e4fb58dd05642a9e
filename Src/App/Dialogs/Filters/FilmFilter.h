#pragma once
#include "AlgorithmFilterDlg.h"
#include "FilmAdjust.h"

class CSliderSprite;

// The film look, layout "IDD_FILTER_FILM": exposure, tone, colour
// temperature, colour contrast, grain and sharpness. OK records the 28-byte
// record as one step.
class CFilmFilter : public CAlgorithmFilterDlg {
public:
    enum : unsigned {
        kExposureSlider = 1024,
        kToneSlider = 1025,
        kTemperatureSlider = 1026,
        kGrainSlider = 1027,
        kSharpnessSlider = 1028,
        kColourContrastSlider = 1033,
    };
    static constexpr unsigned short kStepId = 1;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    // Null when a value is refused.
    void* FillRecord() override;
    const FILM_ADJUST_PARAM& Record() const { return m_param; }

    CSliderSprite* m_pExposure = nullptr;
    CSliderSprite* m_pTone = nullptr;
    CSliderSprite* m_pTemperature = nullptr;
    CSliderSprite* m_pColourContrast = nullptr;
    CSliderSprite* m_pGrain = nullptr;
    CSliderSprite* m_pSharpness = nullptr;
    CAFilmAdjust m_film;

protected:
    CAlgorithm& Algorithm() override { return m_film; }

private:
    FILM_ADJUST_PARAM m_param;
};
