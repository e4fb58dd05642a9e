#pragma once
#include "AlgorithmFilterDlg.h"
#include "Defog.h"

class CSliderSprite;

// The haze removal, layout "IDD_DLG_DEFOG": one strength. OK records the
// 12-byte record as one step.
class CDefogDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned { kAmountSlider = 1163 };
    static constexpr unsigned short kStepId = 30;
    static constexpr int kWindow = 40;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    void* FillRecord() override;
    const DEFOG_PARAM& Record() const { return m_param; }

    CSliderSprite* m_pAmount = nullptr;

protected:
    CAlgorithm& Algorithm() override { return m_defog; }

private:
    CDefog m_defog;
    DEFOG_PARAM m_param;
};
