/*
 * Forwards the toolkit's page calls to the dialog; with asserts compiled out, a missing dialog
 * yields false.
 */
#include "Printout.h"

#include <cassert>
#include <wx/intl.h>

#include "PrintDialog.h"

CPrintout::CPrintout(CPrintDialog* dialog) : wxPrintout(_("Printout")), m_pPrintDlg(dialog) {}

bool CPrintout::OnPrintPage(int page)
{
    assert(m_pPrintDlg);
    return m_pPrintDlg && m_pPrintDlg->OnPrintPage(page - 1, GetDC());
}

bool CPrintout::HasPage(int page)
{
    assert(m_pPrintDlg);
    // Unlike OnPrintPage, the number stays one-based.
    return m_pPrintDlg && m_pPrintDlg->HasPage(page);
}
