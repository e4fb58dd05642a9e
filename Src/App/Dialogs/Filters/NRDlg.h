#pragma once
#include "AlgorithmFilterDlg.h"
#include "NoiseReduction.h"

class CSliderSprite;

// The noise reduction, layout "IDD_DLG_NR": full reduction (mode 1) with a
// strength the dialog first estimates from the photo, colour cleaning and a
// finer variant; or colour noise only (mode 2), where the other controls
// are greyed and the record says colour only whatever they show. OK records
// the 20-byte record as one step.
class CNRDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned {
        kAmountSlider = 1118,
        kFullOption = 1150,
        kColourCheck = 1154,
        kColourOnlyOption = 1155,
        kVariantCheck = 1217,
    };
    enum : int { kModeFull = 1, kModeColourOnly = 2 };
    static constexpr unsigned short kStepId = 29;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    // The mode's marks; the strength and both check boxes only in mode 1.
    void UpdateInterface();
    void SetMode(int mode);

    // Null when a check box's value is refused.
    void* FillRecord() override;
    const NOISE_REDUCTION_PARAM& Record() const { return m_param; }

    int m_nMode = kModeFull;
    // The check boxes' values.
    unsigned m_nCleanColour = 1;
    unsigned m_nVariant = 0;
    CSliderSprite* m_pAmount = nullptr;

protected:
    CAlgorithm& Algorithm() override { return m_nr; }

private:
    CNoiseReduction m_nr;
    NOISE_REDUCTION_PARAM m_param;
};
