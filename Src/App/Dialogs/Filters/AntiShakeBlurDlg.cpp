/*
 * Runs its algorithm once as the dialog opens, then keeps the result on OK.
 */
#include "AntiShakeBlurDlg.h"

bool CAntiShakeBlurDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    Preview();
    return true;
}

bool CAntiShakeBlurDlg::OnOK()
{
    return KeepSettings() && CloseUnrepeatable(L"hisAntiShake");
}
