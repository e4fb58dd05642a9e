#pragma once
#include "AlgorithmFilterDlg.h"
#include "DiffuseFilter.h"

class CSliderSprite;

// The diffuse glow, layout "IDD_DLG_DIFFUSE": a bright-pass copy of the
// layer, blurred by a radius relative to the layer, mixed into the layer
// (mode 0, with a dark end) or added onto it (mode 1). OK records the
// 32-byte record as one step.
class CDiffuseDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned {
        kModeAddOption = 1041,
        kAmountSlider = 1118,
        kRadiusSlider = 1130,
        kModeMixOption = 1137,
        kHighlightSlider = 1140,
        kShadowSlider = 1141,
    };
    static constexpr unsigned short kStepId = 28;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    // After an Apply: the sliders at their start (the mode stays).
    void ResetParameters() override;
    // The mode's marks; the dark end only for mixing.
    void UpdateInterface();
    void SetMode(int mode);

    // The blur radius in pixels of the radius slider's reading (percent of
    // the smaller side over three; 0 stays 0).
    static double RadiusInPixels(double shown, unsigned width, unsigned height);
    void* FillRecord() override;
    const DIFFUSE_PARAM& Record() const { return m_param; }

    int m_nMode = 0;
    CSliderSprite* m_pRadius = nullptr;
    CSliderSprite* m_pAmount = nullptr;
    CSliderSprite* m_pHighlight = nullptr;
    CSliderSprite* m_pShadow = nullptr;

protected:
    CAlgorithm& Algorithm() override { return m_filter; }

private:
    // Sets the sliders to their start, each posting its change.
    void StartValues();

    CDiffuseFilter m_filter;
    DIFFUSE_PARAM m_param;
};
