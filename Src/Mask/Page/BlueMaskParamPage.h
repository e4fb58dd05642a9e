#pragma once
#include <memory>

#include "AutoSchemeSteps.h"
#include "ChromeRange.h"
#include "ColorPicker.h"
#include "CurveBox.h"
#include "QuorinImage16.h"
#include "SButton.h"
#include "SStaticText.h"
#include "STabPage.h"
#include "SliderSprite.h"

class CBlueMaskPage;
class IBatchChromakey;

// The settings panel of the chroma-key page: the backdrop picker (its button
// makes the picker tool current), the hue range, the feather, edge and
// reflection sliders, the mask level curve, the button that runs the key and
// the one that hands the last run's settings to the batch dialog as a
// one-step scheme. The page reads the controls into its record when a run
// starts; after a good run the curve box shows the alpha histogram and the
// result's alpha goes through the curve.
class CBlueMaskParamPage : public CSTabPage {
public:
    enum : unsigned {
        kPickerID = 1,
        kRangeID = 1001,
        kFeatherID = 1002,
        kEdgeID = 1004,
        kReflectionID = 1005,
        kCurveID = 1007,
        kBatchID = 1009,
        kApplyID = 1010,
        kLabelID = 9999,
    };
    // The automation step that holds a chroma-key record.
    static constexpr uint16_t kChromakeyStep = 38;
    static constexpr int kHistoryCell = 28;
    static constexpr int kToolCell = 24;
    static constexpr int kBatchIcon = 2;
    static constexpr int kApplyIcon = 8;

    explicit CBlueMaskParamPage(const wchar_t* title);

    void SetOwner(CBlueMaskPage* owner) { m_pOwner = owner; }
    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Nothing to follow: the controls keep their own state.
    void UpdateInterface() {}
    // The histogram of the result's alpha into the curve box, then the
    // result's alpha through the curve.
    void UpdateCurve(CQuorinImage16* result);
    // The one-step scheme of the batch command: the owner's last record with
    // the curve flag set and the curve's 256 levels.
    std::shared_ptr<CAutoSchemeSteps> MakeBatchScheme() const;
    // Hands the scheme and the current picture to the batch dialog; silent
    // when no dialog is there or it cannot be made.
    void OnBatchChromakey();

    // The show mode the picker gives back when it is left.
    int m_nSavedMode = 1;
    // The batch dialog; null until the program provides one.
    IBatchChromakey* m_pBatch = nullptr;

    CColorPicker m_picker;
    CSButton m_btnPicker;
    CSButton m_btnBatch;
    CSChromeRange m_range;
    CSStaticText m_sensitivityLabel;
    CSStaticText m_levelLabel;
    CSStaticText m_featherLabel;
    CSStaticText m_edgeLabel;
    CSStaticText m_reflectionLabel;
    CSliderSprite m_feather;
    CSliderSprite m_edge;
    CSliderSprite m_reflection;
    CCurveBox m_curve;
    CSButton m_btnApply;
    CQuorinImage16 m_thumb;

private:
    bool CreateControls();

    CBlueMaskPage* m_pOwner = nullptr;
};
