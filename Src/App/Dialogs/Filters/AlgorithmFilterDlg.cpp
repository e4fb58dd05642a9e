/*
 * Ties a derived dialog's algorithm and record to the preview, Apply and OK paths. A preview
 * refills the record and queues a run, while Apply and OK go through KeepSettings, which first
 * waits for the worker thread because a run may still be reading that record. The remaining
 * helpers read sliders, turn shapes and pop up menus for the derived dialogs.
 */
#include "AlgorithmFilterDlg.h"

#include <algorithm>

#include "AlgorithmThread.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SButton.h"
#include "SMenu.h"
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

bool CAlgorithmFilterDlg::CloseUnrepeatable(const wchar_t* captionKey)
{
    return CloseAfterStep([&] {
        return !m_bRecordHistory || !m_pHistory
               || m_pHistory->Backup(kHistoryType, -1, g_App.m_StringTab.Str(captionKey), false, 0, nullptr, 0);
    });
}

double CAlgorithmFilterDlg::Shown(const CSliderSprite* slider, double otherwise)
{
    // A raw value of 25 on a scale of 10 reads 2.5. The cast keeps the fraction, and the lower
    // bound of 1 keeps a scale of 0 from dividing by zero.
    return slider ? double(slider->GetValue()) / std::max(1, slider->GetScale()) : otherwise;
}

double CAlgorithmFilterDlg::ShapeRotation(double degrees)
{
    constexpr double kPi = 3.1415926536;
    // 0 degrees gives pi and 90 degrees gives 1.5 pi.
    return degrees * 2 * kPi / 360 + kPi;
}

void CAlgorithmFilterDlg::PopupChoices(CSMenu& menu, const CSButton* button, const char* const* keys, int count,
                                       unsigned first)
{
    if (!button || !m_pTopWnd)
        return;
    menu.Free(false);
    for (int i = 0; i < count; ++i)
        menu.AddMenuItemI(nullptr, first + unsigned(i), g_App.m_StringTab.Str(keys[i]), nullptr, nullptr, nullptr,
                          wxITEM_NORMAL);
    const wxRect r = button->m_rect;
    m_pTopWnd->PopupMenu(&menu, ClientToTop(wxPoint(r.GetRight(), r.y)), true, true, this);
}
