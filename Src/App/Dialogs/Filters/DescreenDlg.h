#pragma once
#include "AlgorithmFilterDlg.h"
#include "Descreen.h"
#include "PanelSprite.h"
#include "QuorinImageList.h"

// The printing-screen removal, layout "IDD_DLG_DESCREEN": the screen's
// size on three buttons (from "descreen.png") and whether only the
// brightness is cleaned. OK records the 16-byte record as one step.
class CDescreenDlg : public CAlgorithmFilterDlg {
public:
    enum : unsigned {
        kSizeArea = 1121,
        kLumaCheck = 1169,
        kSizePanelId = 9990,
        kSmallItem = 9000,
        kMediumItem = 9001,
        kBigItem = 9002,
    };
    static constexpr unsigned short kStepId = 32;
    static constexpr int kSizes = 3;
    static constexpr int kIconCell = 60;
    static constexpr int kStrength = 50;

    bool OnInitDialog() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnOK() override;
    // The current size's button is marked.
    void UpdateInterface();
    void SetSize(int size);

    // Null when the check box's value is refused.
    void* FillRecord() override;
    const DESCREEN_PARAM& Record() const { return m_param; }

    int m_nSize = 1;
    unsigned m_nLumaOnly = 1;
    CPanelSprite m_sizePanel;
    CQuorinImageList m_icons;

protected:
    CAlgorithm& Algorithm() override { return m_descreen; }

private:
    CDescreen m_descreen;
    DESCREEN_PARAM m_param;
};
