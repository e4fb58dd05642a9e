#pragma once
#include "AlgorithmFilterDlg.h"
#include "SketchSim.h"

class CSliderSprite;

// The pencil or colour sketch, layout "IDD_DLG_SKETCH": the darkness, the
// stroke scale and whether the photo's colours stay under the drawing. OK
// records the 16-byte record as one step.
class CSketchDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned { kColourCheck = 1036, kDarknessSlider = 1071, kScaleSlider = 1072 };
    static constexpr unsigned short kStepId = 40;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;

    // The stroke scale of the scale slider's value: 64 at 0 down to 4 at
    // 100.
    static int32_t StrokeScale(int value);
    // Null when the colour box's value is refused.
    void* FillRecord() override;
    const SKETCH_PARAM& Record() const { return m_param; }

    int m_nColour = 0;
    CSliderSprite* m_pDarkness = nullptr;
    CSliderSprite* m_pScale = nullptr;

protected:
    CAlgorithm& Algorithm() override { return m_sketch; }

private:
    CSketchSim m_sketch;
    SKETCH_PARAM m_param;
};
