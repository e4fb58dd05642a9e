#pragma once
#include "EnhanceDynamic.h"
#include "FilterDialog.h"

class CSliderSprite;

// Dynamic-range enhancement, layout "IDD_DLG_DYNAMIC": shadows lifted and
// highlights held back by a tone curve, a blending of renderings or a
// single-image HDR, whose radius and contrast sliders are live only in that
// method. OK records the 40-byte record as one step.
class CEnhanceDynamicDlg : public CFilterDialog {
public:
    enum : unsigned {
        kRadiusSlider = 1130,
        kHighlightSlider = 1140,
        kShadowSlider = 1141,
        kCurveOption = 1150,
        kBlendingOption = 1151,
        kHdrOption = 1155,
        kContrastSlider = 1205,
    };
    static constexpr unsigned short kStepId = 35;

    CEnhanceDynamicDlg();

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnPreview() override;
    void OnApply() override;
    bool OnOK() override;

    void SetMethod(int method);
    void UpdateInterface();
    // The record from the method and the sliders (fields without a slider
    // stay).
    void* FillRecord();
    ENHANCE_DYNAMIC_PARAM m_param;
    int m_nMethod = ENHANCE_DYNAMIC_PARAM::METHOD_SINGLE_HDR;

    CSliderSprite* m_pShadow = nullptr;
    CSliderSprite* m_pHighlight = nullptr;
    CSliderSprite* m_pRadius = nullptr;
    CSliderSprite* m_pContrast = nullptr;

private:
    CEnhanceDynamic m_algorithm;
};
