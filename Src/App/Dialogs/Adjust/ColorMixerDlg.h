#pragma once
#include "ColorMixer.h"
#include "FilterDialog.h"
#include "SMenu.h"

class CSButton;
class CSliderSprite;

// The channel mixer, layout "IDD_DLG_COLORMIX": the output button chooses
// the mode (mix red, green and blue, or the luminance) and the row shown on
// the four sliders (input red, green, blue and a constant, -200 to 200
// percent). Every row keeps its values across switches. Apply keeps the
// result and starts again from the defaults; OK records the 72-byte record
// as one step.
class CColorMixerDlg : public CFilterDialog {
public:
    enum : unsigned {
        kOutputButton = 1102,
        kRedSlider = 1103,
        kGreenSlider = 1104,
        kBlueSlider = 1105,
        kConstantSlider = 1106,
        kMenuId = 100,
        kRgbMode = 200,
        kLumaMode = 201,
        kFirstRow = 202,
        kLumaRow = 205,
    };
    enum : int { kRowRed = 0, kRowGreen = 1, kRowBlue = 2, kRowLuma = 3 };
    static constexpr unsigned short kStepId = 19;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnPreview() override;
    void OnApply() override;
    void ResetParameters() override;
    bool OnOK() override;
    void Free(bool all) override;

    void UpdateInterface();
    void OnOutput();
    // A command of the output menu.
    void OnMenu(unsigned id);
    // The four sliders into the current row.
    void UpdateValue();
    int32_t* Row(int row);

    COLOR_MIXER_PARAM m_param;
    int m_nRow = kRowRed;
    CSButton* m_pOutput = nullptr;
    CSliderSprite* m_pSliders[4] = {};
    CSMenu m_menu;

private:
    CColorMixer m_algorithm;
};
