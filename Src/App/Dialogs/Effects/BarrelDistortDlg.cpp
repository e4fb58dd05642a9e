/*
 * Turns the rotation dialog into a lens correction by replacing its title, slider range, algorithm
 * parameters and history step.
 */
#include "BarrelDistortDlg.h"

#include "HisHead.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "SliderSprite.h"

bool CBarrelDistortDlg::OnInitDialog()
{
    m_nFirstIcon = 2;
    if (!CFreeRotateDlg::OnInitDialog())
        return false;
    return SetTitle(g_App.m_StringTab.Str("Correct Barrel Distort"));
}

void CBarrelDistortDlg::SetUpSlider() { m_pSlider->SetRange(-100, 100, 0, 1, nullptr); }

void* CBarrelDistortDlg::FillRecord(int position, bool final)
{
    m_barrelParam = BARREL_PARAM{};
    // The sign is reversed: slider 50 gives a strength of -0.5, and -100 gives 1.0.
    m_barrelParam.dStrength = double(position) / -100.0;
    // Cropping waits for the final run, so previews have it off.
    m_barrelParam.nCrop = final ? m_nCrop : 0;
    return &m_barrelParam;
}

bool CBarrelDistortDlg::RecordStep()
{
    uint8_t record[sizeof(BARREL_PARAM)];
    StoreParamRecord(m_barrelParam, record);
    return m_pHistory->Backup(HIS_DOCUMENT, -1, g_App.m_StringTab.Str("hisBarrel"), true, 10, record, sizeof record);
}
