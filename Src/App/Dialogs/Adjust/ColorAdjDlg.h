#pragma once
#include "ColorAdjust.h"
#include "FilterDialog.h"
#include "RangeSelector.h"

class CSliderSprite;

// Colour adjust, layout "IDD_DLG_ADJ_COLOR": a colour balance (red, green
// and blue sliders, each beside its colour and the opposite one) or a hue,
// saturation and lightness shift, either limited to a soft hue range set on
// a range selector when the check box is ticked. Apply keeps the result and
// sets the sliders back to 0; OK records the 56-byte record as one step.
class CColorAdjDlg : public CFilterDialog {
public:
    enum : unsigned {
        kBalanceOption = 1104,
        kHslOption = 1105,
        kHueRangeCheck = 1106,
        kGreenSlider = 1108,
        kRedSlider = 1109,
        kBlueSlider = 1110,
        kHueSlider = 1111,
        kSatSlider = 1112,
        kLumSlider = 1113,
        kRangeId = 9999,
    };
    static constexpr unsigned short kStepId = 20;
    static constexpr int kBarWidth = 20;
    static constexpr uint8_t kBrightBar = 200;
    static constexpr uint8_t kDarkBar = 64;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnPreview() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnApply() override;
    void ResetParameters() override;
    bool OnOK() override;

    void UpdateInterface();
    // The record from the mode, the sliders, the check box and the range
    // (fields without their control stay).
    void* FillRecord();
    // Where the colour bars beside slider `index` (0 red, 1 green, 2 blue)
    // go: the colour left of it, its opposite right of it.
    static void BarRects(const wxRect& slider, wxRect* colour, wxRect* opposite);
    // The bars' colours: {colour, opposite} at the bar level.
    static void BarColours(int index, uint8_t level, CPixel8* colour, CPixel8* opposite);

    COLOR_ADJUST_PARAM m_param;
    // True: colour balance; false: hue, saturation and lightness.
    bool m_bMode = false;
    int m_nHueRange = 0;
    CSliderSprite* m_pSliders[6] = {};
    CRangeSelector m_range;

private:
    CColorAdjust m_algorithm;
};
