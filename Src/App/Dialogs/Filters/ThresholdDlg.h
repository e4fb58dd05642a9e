#pragma once
#include "AlgorithmFilterDlg.h"
#include "SMenu.h"
#include "Threshold.h"

class CSButton;
class CSliderSprite;

// Black and white, layout "IDD_DLG_THRESHOLD": a fixed or adaptive
// threshold, error diffusion or a halftone, chosen from the method button's
// menu; the sliders a method does not use are greyed (their values still go
// into the record). OK records the 20-byte record as one step.
class CThresholdDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned {
        kMethodButton = 1069,
        kThresholdSlider = 1128,
        kLevelSlider = 1129,
        kSizeSlider = 1130,
        kMethodMenuId = 200,
        // Method menu commands: the method plus this.
        kFirstMethodCommand = 200,
    };
    static constexpr int kMethods = 4;
    static constexpr unsigned short kStepId = 24;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    // The method's caption; threshold and level for the fixed and adaptive
    // methods, size for the adaptive one.
    void UpdateInterface();
    // Pops the method menu up at the button's top right corner.
    void OnSetMethod();
    void SetMethod(int method);

    void* FillRecord() override;
    const THRESHOLD_PARAM& Record() const { return m_param; }

    int m_nMethod = THRESHOLD_PARAM::METHOD_FIXED;
    CSButton* m_pMethod = nullptr;
    CSliderSprite* m_pThreshold = nullptr;
    CSliderSprite* m_pLevel = nullptr;
    CSliderSprite* m_pSize = nullptr;
    CSMenu m_menuMethod;

protected:
    CAlgorithm& Algorithm() override { return m_threshold; }

private:
    CThreshold m_threshold;
    THRESHOLD_PARAM m_param;
};
