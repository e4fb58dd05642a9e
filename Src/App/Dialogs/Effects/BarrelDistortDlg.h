#pragma once
#include "BarrelDistort.h"
#include "FreeRotateDlg.h"

// The barrel and pincushion correction on the rotation dialog's layout and
// preview: a slider from -100 to 100, the same guides and crop option; OK
// records a whole-document step.
class CBarrelDistortDlg : public CFreeRotateDlg {
public:
    bool OnInitDialog() override;
    void* FillRecord(int position, bool final) override;

protected:
    CAlgorithm* Algorithm() override { return &m_barrel; }
    bool RecordStep() override;
    void SetUpSlider() override;

    CBarrelDistort m_barrel;
    BARREL_PARAM m_barrelParam;
};
