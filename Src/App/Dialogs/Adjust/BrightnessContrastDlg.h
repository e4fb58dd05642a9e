#pragma once
#include "BrightnessContrast.h"
#include "FilterDialog.h"

class CSliderSprite;

// Brightness and contrast, layout "IDD_DLG_BRICON": two sliders from -100
// to 100. Apply keeps the result and sets both back to 0; OK records the
// 12-byte record as one step.
class CBrightnessContrastDlg : public CFilterDialog {
public:
    enum : unsigned { kBrightnessSlider = 1100, kContrastSlider = 1101 };
    static constexpr unsigned short kStepId = 18;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnPreview() override;
    void OnApply() override;
    void ResetParameters() override;
    bool OnOK() override;

    // The record from the sliders (fields without a slider stay).
    void* FillRecord();
    BRIGHTNESS_CONTRAST_PARAM m_param;

    CSliderSprite* m_pBri = nullptr;
    CSliderSprite* m_pCon = nullptr;

private:
    CBrightnessContrast m_algorithm;
};
