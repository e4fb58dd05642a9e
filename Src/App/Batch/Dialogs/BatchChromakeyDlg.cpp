/*
 * Starts the batch dialog with PNG output and disables the fixed options again after each base
 * update, which enables them by run state.
 */
#include "BatchChromakeyDlg.h"

bool CBatchChromakeyDlg::OnInitDialog()
{
    // Set before the base call, so that its first UpdateInterface already shows this format.
    m_nFormat = BATCH_NAMING::FORMAT_PNG;
    if (!CBatchDlg::OnInitDialog())
        return false;
    m_strText = L"mat";
    m_nBeside = 1;
    UpdateInterface();
    UpdateData(false);
    return true;
}

void CBatchChromakeyDlg::UpdateInterface()
{
    CBatchDlg::UpdateInterface();
    for (unsigned id : {kReplaceId, kFormatId, kSchemeId, kNoSchemeId})
        EnableControl(id, false);
}
