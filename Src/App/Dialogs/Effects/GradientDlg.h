#pragma once
#include <wx/gdicmn.h>

#include "ColorBlender.h"
#include "ColorPickerDlg.h"
#include "FilterDialog.h"
#include "GradientFilter.h"
#include "PanelSprite.h"

class CSliderSprite;

// The graduated filter, layout "IDD_DLG_GRADIENT": across the picture, at an
// angle, one rendering passes into another through a transition band set on
// a bar. In the exposure mode the two differ in exposure (a graduated
// neutral-density filter); in the colour mode they are tinted with two
// chosen colours. A round illustration shows the filter. OK records the
// 48-byte record as one step.
class CGradientDlg : public CFilterDialog {
public:
    enum : unsigned {
        kIllustrationArea = 1099,
        kAmountSlider = 1118,
        kRotationSlider = 1149,
        kExposureOption = 1150,
        kColourOption = 1151,
        kExposureSlider = 1164,
        kColourArea = 1165,
        kBlenderArea = 1168,
        kBlenderId = 9990,
        kColourPanelId = 9991,
        kStartItem = 9001,
        kEndItem = 9002,
    };
    static constexpr unsigned short kStepId = 31;
    static constexpr int kSwatchWidth = 30;
    static constexpr int kSwatchHeight = 10;

    // What the illustration shows.
    struct LOOK {
        bool exposure = true;
        double ev = -1.0;
        int amount = 50;
        int rotation = 0;
        int start = 33;
        int end = 66;
        CPixel16 first{0, 0, 0, 65535};
        CPixel16 second{65535, 65535, 65535, 65535};
    };

    CGradientDlg();
    ~CGradientDlg() override;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnPreview() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnApply() override;
    // After an Apply every setting starts again from the opening state,
    // with no exposure.
    void ResetParameters() override;
    bool OnOK() override;

    // 0 the start colour, 1 the end colour; nothing in the exposure mode.
    void OnSetRefColor(int index);
    void SetExposureMode(bool exposure);
    void UpdateInterface();
    void* FillRecord();
    void PrepareFilterBmp();
    const GRADIENT_PARAM& Record() const { return m_param; }
    // Paints the illustration: a checkerboard with the round filter over it.
    static void DrawIllustration(const LOOK& look, CQuorinImage8* out);

    bool m_bExposure = true;
    CPixel16 m_userColours[2];
    CColorBlender m_blender;
    CPanelSprite m_colourPanel;
    CQuorinImage8 m_swatches[2];
    CQuorinImage8 m_illustration;
    wxRect m_rcIllustration;
    CSliderSprite* m_pExposure = nullptr;
    CSliderSprite* m_pAmount = nullptr;
    CSliderSprite* m_pRotation = nullptr;
    ColourChooser m_pChooseColour;

private:
    double SliderValue(const CSliderSprite* slider, double otherwise) const;

    CGradientFilter m_filter;
    GRADIENT_PARAM m_param;
};
