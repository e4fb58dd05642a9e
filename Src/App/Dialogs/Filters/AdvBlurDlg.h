#pragma once
#include "AlgorithmFilterDlg.h"
#include "GaussBlur.h"

class CSButton;
class CSliderSprite;

// The Gaussian blur, layout "IDD_DLG_BLUR": the radius in pixels (0.1 to
// 32) or in percent of the layer's smaller side over three (1 to 60), the
// unit switched by a button. OK records the radius in pixels, 8 bytes, as
// one step.
class CAdvBlurDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned { kRadiusSlider = 1130, kUnitButton = 1132 };
    static constexpr unsigned short kStepId = 27;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    // After an Apply: pixels, 0.5.
    void ResetParameters() override;
    // The unit's caption, and the radius slider's range and default.
    void UpdateInterface();
    void SetPixels(bool pixels);

    // The radius in pixels of a slider reading on a width x height layer.
    // A radius of exactly 0 becomes 0.1.
    static double RadiusInPixels(double shown, bool pixels, unsigned width, unsigned height);
    void* FillRecord() override;
    const double& Record() const { return m_dRadius; }

    bool m_bPixels = true;
    CSliderSprite* m_pRadius = nullptr;
    CSButton* m_pUnit = nullptr;

protected:
    CAlgorithm& Algorithm() override { return m_blur; }

private:
    CGaussBlur m_blur;
    double m_dRadius = 0.5;
};
