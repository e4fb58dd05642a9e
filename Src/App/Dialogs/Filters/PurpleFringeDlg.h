#pragma once
#include "AlgorithmFilterDlg.h"
#include "ColourPickButton.h"
#include "PurpleFringe.h"

class CSliderSprite;

// The colour-fringe removal, layout "IDD_DLG_PURPLE": either the fringe
// colour, picked from the before view, is taken out along edges (mode 0),
// or the red and blue channels are corrected and edges desaturated (mode
// 1). OK records the 24-byte record as one step.
class CPurpleFringeDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned {
        kPickerArea = 1121,
        kColourOption = 1150,
        kChannelOption = 1151,
        kRedSlider = 1170,
        kBlueSlider = 1171,
        kPickerPanelId = 9990,
        kPickerItem = 9001,
    };
    static constexpr unsigned short kStepId = 34;
    static constexpr int kPickerSide = 40;
    static constexpr int kPickRadius = 1;

    CPurpleFringeDlg();

    bool OnInitDialog() override;
    void Free(bool all) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    // The mode's marks; the sliders in mode 1, the picker in mode 0; the
    // picker's icon carries the fringe colour.
    void UpdateInterface();
    void SetMode(int mode);

    void* FillRecord() override;
    const PURPLE_FRINGE_PARAM& Record() const { return m_param; }

    int m_nMode = 0;
    // The fringe colour and its picker.
    CColourPickButton m_picker;
    CSliderSprite* m_pRed = nullptr;
    CSliderSprite* m_pBlue = nullptr;

protected:
    CAlgorithm& Algorithm() override { return m_purple; }

private:
    CPurpleFringe m_purple;
    PURPLE_FRINGE_PARAM m_param;
};
