#pragma once
#include "ClickDlg.h"
#include "SpotMetering.h"

// Spot metering: the clicked spot, averaged over a disc 16 screen pixels in
// radius, becomes a mid-tone; a click on a transparent spot does nothing.
class CSpotMeteringDlg : public CClickDlg {
public:
    static constexpr int kSpotScreenRadius = 16;

    bool OnInitDialog() override;
    void OnSourceClick(wxPoint point) override;
    void OnPreview() override;
    bool OnOK() override;

private:
    CSpotMetering m_algorithm;
};
