#pragma once
#include "AlgorithmFilterDlg.h"
#include "AntiShakeBlur.h"

// The camera-shake removal, layout "IDD_DLG_ANTISHAKEBLUR": the shake is
// estimated from the picture itself, so there is nothing to set. The change
// is recorded as a step that is never replayed (type 12 without a record),
// so that it can be undone and the page asks before closing.
class CAntiShakeBlurDlg : public CAlgorithmFilterDlg {
public:
    bool OnInitDialog() override;
    bool OnOK() override;
    // Not null, so that a run is made; the algorithm reads no record (its
    // settings are its own).
    void* FillRecord() override { return &m_shake; }

    CAntiShakeBlur m_shake;

protected:
    CAlgorithm& Algorithm() override { return m_shake; }
};
