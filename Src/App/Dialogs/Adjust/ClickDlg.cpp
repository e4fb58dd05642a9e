/*
 * Passes clicks on the source picture to a subclass as picture points and offers it sampling, tip
 * and closing helpers. The source is shown alone until a step succeeds, then the view changes to
 * side by side. A subclass calls SetTip before OnInitDialog, which copies the tip into its control
 * once.
 */
#include "ClickDlg.h"

#include <algorithm>
#include <cwchar>

#include "CurveBox.h"
#include "HisHead.h"
#include "MessageCodes.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SStaticText.h"
#include "ToolCursors.h"

void CClickDlg::SetTip(const char* key)
{
    std::wcsncpy(m_szTip, g_App.m_StringTab.Str(key), kTipCapacity - 1);
    // wcsncpy writes no terminator when the text fills the space it is given, so the last element
    // is set by hand.
    m_szTip[kTipCapacity - 1] = 0;
}

bool CClickDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    if (auto* tip = dynamic_cast<CSStaticText*>(GetDlgItem(kTipText)))
        tip->SetText(m_szTip);
    SetViewMode(kModeBefore);
    m_viewBefore.m_bReportClicks = true;
    const char* const* picture = ToolCursorPicture(kPickCursor);
    if (picture && g_pMainWindow)
        m_viewBefore.m_cursor = g_pMainWindow->LoadCursor(picture);
    return true;
}

bool CClickDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_PICTURE_VIEW && mes->sender == &m_viewBefore && mes->wparam == CSPicView::kStatusClick) {
        // The point arrives packed as y * 65536 + x: 13107500 gives x = 300 and y = 200.
        const long long at = mes->lparam;
        OnSourceClick(wxPoint(int(at % 65536), int(at / 65536)));
    }
    return CFilterDialog::ProcessMessage(mes);
}

void CClickDlg::OnStepEnd(int step, int ok)
{
    CFilterDialog::OnStepEnd(step, ok);
    // Only the source-only mode is replaced, so a view chosen by the user survives later results.
    if (ok && GetViewMode() == kModeBefore)
        SetViewMode(kModeSide);
}

CPixel16 CClickDlg::GetSourceSample(wxPoint point, int radius) { return GetSample(GetSource(), point, radius); }

int CClickDlg::PickRadius(int screen, double zoom)
{
    // Written as a negation so that a NaN zoom also returns the screen radius undivided.
    if (!(zoom > 0))
        return screen;
    // A radius of 5 becomes 2 at zoom 2, and at zoom 8 the truncated 0 is raised to 1.
    return std::max(1, int(screen / zoom));
}

int CClickDlg::PickRadius(int screen) const { return PickRadius(screen, m_viewBefore.m_dRatio); }

bool CClickDlg::KeepPicked(CAlgorithm* algorithm)
{
    // Without a pick the layer never changed: nothing to run.
    return !m_bPicked || KeepCurrentResult(algorithm, [this] { return &m_previewed; });
}

bool CClickDlg::CloseWithPlainStep(const char* key)
{
    // With recording off or no history the step counts as done; otherwise the result of Backup
    // decides.
    return CloseAfterStep([&] {
        return !m_bRecordHistory || !m_pHistory
               || m_pHistory->Backup(HIS_LAYER, -1, g_App.m_StringTab.Str(key), false, 0, nullptr, 0);
    });
}
