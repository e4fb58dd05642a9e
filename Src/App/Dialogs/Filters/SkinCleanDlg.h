#pragma once
#include "AlgorithmFilterDlg.h"
#include "ColourPickButton.h"
#include "SkinClean.h"

class CSliderSprite;

// The skin smoothing, layout "IDD_DLG_SKIN": pink, light, radius and
// strength, two options, and the skin colour, which the user may pick from
// the before view with the picker button (its icon then carries the colour).
// OK records the 40-byte record as one step.
class CSkinCleanDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned {
        kAmountSlider = 1118,
        kPickerArea = 1121,
        kRadiusSlider = 1130,
        kPinkSlider = 1157,
        kLightSlider = 1158,
        kNoiseReductionCheck = 1161,
        kTextureCheck = 1162,
        kPickerPanelId = 9990,
        kPickerItem = 1,
    };
    static constexpr unsigned short kStepId = 37;
    static constexpr int kPickRadius = 5;

    CSkinCleanDlg();

    bool OnInitDialog() override;
    void Free(bool all) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    // After an Apply: pink 0, light 0 and strength 50 (radius, options and
    // colour stay).
    void ResetParameters() override;

    // Null when a check box's value is refused.
    void* FillRecord() override;
    const SKIN_CLEAN_PARAM& Record() const { return m_param; }

    unsigned m_nNoiseReduction = 0;
    unsigned m_nTexture = 0;
    // The skin colour and its picker.
    CColourPickButton m_picker;
    CSliderSprite* m_pPink = nullptr;
    CSliderSprite* m_pLight = nullptr;
    CSliderSprite* m_pRadius = nullptr;
    CSliderSprite* m_pAmount = nullptr;
    // The algorithm, reachable so that a run's texture can be fixed.
    CSkinClean m_skinClean;

protected:
    CAlgorithm& Algorithm() override { return m_skinClean; }

private:
    SKIN_CLEAN_PARAM m_param;
};
