/*
 * Drives the haze removal from a single slider: each change queues a preview, and OK stores the
 * settings as a step.
 */
#include "DefogDlg.h"

#include "MessageCodes.h"
#include "SliderSprite.h"

namespace {

constexpr int kAmountStart = 50;

} // namespace

bool CDefogDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pAmount = dynamic_cast<CSliderSprite*>(GetDlgItem(kAmountSlider));
    if (!m_pAmount)
        return false;
    // The range and start value are set before the first preview, which reads the slider.
    m_pAmount->SetRange(0, 100, kAmountStart, 1, nullptr);
    Preview();
    return true;
}

void* CDefogDlg::FillRecord()
{
    m_param = DEFOG_PARAM{};
    m_param.nWindow = kWindow;
    m_param.nAmount = int32_t(Shown(m_pAmount, kAmountStart));
    return &m_param;
}

bool CDefogDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_SLIDER)
        Preview();
    return CFilterDialog::ProcessMessage(mes);
}

bool CDefogDlg::OnOK()
{
    // KeepSettings refills m_param on its way to success, so the bytes stored below describe the
    // result that was kept.
    if (!KeepSettings())
        return false;
    uint8_t record[sizeof(DEFOG_PARAM)];
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisDefog", kStepId, record, sizeof record);
}
