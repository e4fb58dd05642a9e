/*
 * Feeds the colour of the clicked spot to a spot-metering run and keeps the result on OK.
 */
#include "SpotMeteringDlg.h"

#include "QuorinApplication.h"

bool CSpotMeteringDlg::OnInitDialog()
{
    SetTip("SpotMeteringTip");
    return CClickDlg::OnInitDialog() && SetTitle(g_App.m_StringTab.Str("SpotMetering"));
}

void CSpotMeteringDlg::OnSourceClick(wxPoint point)
{
    m_sample = GetSourceSample(point, PickRadius(kSpotScreenRadius));
    if (m_sample.a != 0)
        Preview();
}

void CSpotMeteringDlg::OnPreview()
{
    // Without a spot the algorithm would level the picture instead.
    if (m_sample.a == 0)
        return;
    // The run gets the address of this copy, so a later click can replace m_sample without
    // changing its input.
    m_previewed = m_sample;
    m_bPicked = true;
    RunPreview(&m_algorithm, &m_previewed);
}

bool CSpotMeteringDlg::OnOK()
{
    return KeepPicked(&m_algorithm) && CloseWithPlainStep("SpotMetering");
}
