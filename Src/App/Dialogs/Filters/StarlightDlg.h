#pragma once
#include "AlgorithmFilterDlg.h"
#include "Channel8.h"
#include "ShapeChooser.h"
#include "Starlight.h"

class CSliderSprite;

// The star light, layout "IDD_DLG_STARLIGHT": star-shaped glints on the
// bright spots of the layer, in one of six shapes from "starlight.png"
// shown on a row of small buttons, white or coloured through the hues. The
// step it records is never replayed (the shape is a picture, not a value):
// type 12 without a record.
class CStarlightDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned {
        kAmountSlider = 1118,
        kShapeArea = 1121,
        kRadiusSlider = 1130,
        kHighlightSlider = 1140,
        kRotateSlider = 1149,
        kWhiteOption = 1150,
        kColourOption = 1151,
        kShapePanelId = 9990,
    };
    static constexpr int kShapes = 6;
    static constexpr int kFirstShape = 4;

    CStarlightDlg();

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    // After an Apply: size, rotation, highlight and strength at their start
    // (shape and colour stay).
    void ResetParameters() override;
    // The shape's and the colour option's marks.
    void UpdateInterface();
    void SetColour(bool colour);

    // Null when the shape cannot be taken from its picture.
    void* FillRecord() override;
    const STARLIGHT_PARAM& Record() const { return m_param; }

    bool m_bColour = false;
    CShapeChooser m_chooser;
    CSliderSprite* m_pRadius = nullptr;
    CSliderSprite* m_pHighlight = nullptr;
    CSliderSprite* m_pAmount = nullptr;
    CSliderSprite* m_pRotate = nullptr;
    // The algorithm, reachable so that a run's grain can be fixed.
    CStarlight m_starlight;

protected:
    CAlgorithm& Algorithm() override { return m_starlight; }

private:
    void StartValues();

    CChannel8 m_star;
    STARLIGHT_PARAM m_param;
};
