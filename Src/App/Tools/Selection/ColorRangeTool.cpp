/*
 * Runs a modal dialog when there is a document; every path returns false.
 */
#include "ColorRangeTool.h"

#include "SelColorDlg.h"

bool CColorRangeTool::OnEnterTool()
{
    COVDoc* doc = GetDocument();
    if (!doc)
        return false;
    CSelColorDlg dialog(doc);
    if (dialog.Create("IDD_DLG_COLOR_RANGE", wxRect()))
        dialog.DoModal();
    return false;
}
