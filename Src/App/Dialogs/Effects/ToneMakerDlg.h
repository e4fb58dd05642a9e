#pragma once
#include <cstdint>

#include <wx/gdicmn.h>

#include "ColorPickerDlg.h"
#include "FilterDialog.h"
#include "PanelSprite.h"
#include "RGBBlender.h"
#include "ToneMaker.h"

class CSliderSprite;

// The toning dialog, layout "IDD_DLG_TONEMAKER": the picture is turned
// toward a grey mixed from its red, green and blue in the shares of the
// bar, then tinted by three reference colours for the shadows, mid-tones
// and highlights, whose toning of a grey ramp the dialog shows. OK records
// the 48-byte record as one step.
class CToneMakerDlg : public CFilterDialog {
public:
    enum : unsigned {
        kOpacitySlider = 1062,
        kBlenderArea = 1115,
        kTipButton = 1116,
        kColourArea = 1117,
        kAmountSlider = 1118,
        kColourPanelId = 9990,
        kBlenderId = 9991,
        kShadowItem = 9001,
        kMidItem = 9002,
        kHighItem = 9003,
    };
    static constexpr unsigned short kStepId = 21;
    static constexpr int kSwatchWidth = 40;
    static constexpr int kSwatchHeight = 10;

    CToneMakerDlg();
    ~CToneMakerDlg() override;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnPreview() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnApply() override;
    bool OnOK() override;

    // 0 shadow, 1 mid-tone, 2 highlight: the picker on that colour.
    void OnSetRefColor(int index);
    void UpdateInterface();
    // The record from the bar, the sliders and the colours.
    void* FillRecord();
    const TONE_MAKER_PARAM& Record() const { return m_param; }
    // The ramp's pixel at a column: the grey level of the column toned by
    // the three colours' curves (8-bit sRGB).
    static CPixel8 RampPixel(const uint16_t* curves, int column, int width);

    CPixel16 m_colors[3];
    CRGBBlender m_blender;
    CPanelSprite m_colourPanel;
    CQuorinImage8 m_swatches[3];
    CSliderSprite* m_pOpacity = nullptr;
    CSliderSprite* m_pAmount = nullptr;
    // The ramp, in dialog coordinates.
    wxRect m_rcRamp;
    ColourChooser m_pChooseColour;

private:
    CToneMaker m_tone;
    TONE_MAKER_PARAM m_param;
};
