#pragma once
#include "ClickDlg.h"
#include "WhiteBalance.h"

// White balance: the clicked pixel (a disc one screen pixel in radius)
// becomes the grey reference; a click on a transparent spot lets the
// algorithm choose the reference itself.
class CWBDlg : public CClickDlg {
public:
    bool OnInitDialog() override;
    void OnSourceClick(wxPoint point) override;
    void OnPreview() override;
    bool OnOK() override;

private:
    CWhiteBalance m_algorithm;
};
