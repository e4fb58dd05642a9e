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
    if (!CloseWithCurrentResult())
        return false;
    BackupUnrepeatable(L"hisAntiShake");
    return true;
}
