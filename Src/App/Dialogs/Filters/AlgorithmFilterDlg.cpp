#include "AlgorithmFilterDlg.h"

#include <algorithm>

#include "AlgorithmThread.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "SliderSprite.h"

void CAlgorithmFilterDlg::OnPreview()
{
    if (void* record = FillRecord())
        RunPreview(&Algorithm(), record);
}

void CAlgorithmFilterDlg::OnApply()
{
    if (KeepSettings())
        CFilterDialog::OnApply();
}

bool CAlgorithmFilterDlg::CloseWithCurrentResult() { return KeepSettings() && CFilterDialog::OnOK(); }

bool CAlgorithmFilterDlg::KeepSettings()
{
    // The record is not refilled under a running preview, and settings that
    // make no record keep nothing.
    if (g_AThread)
        g_AThread->WaitWhileBusy();
    if (!FillRecord())
        return false;
    return KeepCurrentResult(&Algorithm(), [this] { return FillRecord(); });
}

bool CAlgorithmFilterDlg::BackupUnrepeatable(const wchar_t* captionKey)
{
    if (!m_bRecordHistory || !m_pHistory)
        return true;
    return m_pHistory->Backup(kHistoryType, -1, g_App.m_StringTab.Str(captionKey), false, 0, nullptr, 0);
}

double CAlgorithmFilterDlg::Shown(const CSliderSprite* slider, double otherwise)
{
    return slider ? double(slider->GetValue()) / std::max(1, slider->GetScale()) : otherwise;
}

double CAlgorithmFilterDlg::ShapeRotation(double degrees)
{
    constexpr double kPi = 3.1415926536;
    return degrees * 2 * kPi / 360 + kPi;
}
