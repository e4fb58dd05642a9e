#pragma once
#include <cstdint>
#include <vector>

#include "CurveBox.h"
#include "FilterDialog.h"
#include "SMenu.h"
#include "Sharpen.h"

class CSButton;
class CSliderSprite;

// Advanced sharpening, layout "IDD_DLG_SHARPEN": an unsharp mask whose
// strength for each pixel follows a response curve over the pixel's
// difference from its blur; the radius in pixels or in percent of the
// layer's shorter side; four presets. Apply keeps the result and returns to
// the fine-detail preset; OK records the 40-byte record followed by the
// packed curve (304 bytes) as one step.
class CSharpenDlg : public CFilterDialog {
public:
    enum : unsigned {
        kPresetButton = 1052,
        kAmountSlider = 1118,
        kCurveArea = 1123,
        kRadiusSlider = 1130,
        kUnitButton = 1132,
        kCurveId = 9990,
        kMenuId = 9991,
        kPresetPixel = 201,
        kPresetCCD = 202,
        kPresetContrast = 203,
        kPresetTexture = 204,
    };
    enum : int { kCurveStandard = 0, kCurveTexture = 3 };
    static constexpr unsigned short kStepId = 25;
    static constexpr int kPackedKnots = 132;
    static constexpr size_t kStoredSize = sizeof(SHARPEN_PARAM) + kPackedKnots * sizeof(uint16_t);

    CSharpenDlg();

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    void OnPreview() override;
    void OnApply() override;
    void ResetParameters() override;
    bool OnOK() override;
    void Free(bool all) override;

    // Sets the curve of a preset (0 to 2 standard, 3 texture) and rebuilds
    // the table; any other value only rebuilds it.
    void PrepareCurve(int preset);
    void UpdateInterface();
    void OnPreset();
    void ChoosePreset(unsigned id);
    // The record from the controls: the radius from its unit (percent of
    // the shorter side of a width x height layer), the amount, the table.
    void* FillRecord();
    static double RadiusFor(bool pixels, int value, int scale, int width, int height);
    // The 304 bytes of the step: the record without its table address and
    // the packed table.
    std::vector<uint8_t> StoredRecord() const;

    SHARPEN_PARAM m_param;
    // The table the runs read: the curve box's, copied while no run reads.
    std::vector<uint16_t> m_table;
    CSliderSprite* m_radius = nullptr;
    CSliderSprite* m_amount = nullptr;
    CSButton* m_unit = nullptr;
    CSButton* m_preset = nullptr;
    CCurveBox m_curve;
    CSMenu m_menu;
    bool m_bPixels = true;
    bool m_bStartContrast = false;

private:
    CSharpen m_algorithm;
};
