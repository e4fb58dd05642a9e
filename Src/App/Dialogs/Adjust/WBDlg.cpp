/*
 * Turns a click into a white-balance run, with the sampled colour as reference or, at alpha 0, the
 * algorithm's own choice.
 */
#include "WBDlg.h"

#include "QuorinApplication.h"

bool CWBDlg::OnInitDialog()
{
    SetTip("WBTip");
    return CClickDlg::OnInitDialog() && SetTitle(g_App.m_StringTab.Str("WhiteBalance"));
}

void CWBDlg::OnSourceClick(wxPoint point)
{
    m_sample = GetSourceSample(point, PickRadius(1));
    // Alpha 0 keeps the automatic choice; any other alpha uses the colour.
    if (m_sample.a != 0)
        m_sample.a = CWhiteBalance::WB_MODE_GIVEN;
    Preview();
}

void CWBDlg::OnPreview()
{
    // The run reads this copy, so a later click can change m_sample without altering it.
    m_previewed = m_sample;
    m_bPicked = true;
    RunPreview(&m_algorithm, &m_previewed);
}

bool CWBDlg::OnOK()
{
    return KeepPicked(&m_algorithm) && CloseWithPlainStep("WhiteBalance");
}
