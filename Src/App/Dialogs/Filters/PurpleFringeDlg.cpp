/*
 * Offers two ways to remove colour fringes: by a picked fringe colour, or by red and blue
 * correction. SetMode switches between them and UpdateInterface enables the controls that belong
 * to the current one. The picker sees messages before the dialog does, and its colour goes into
 * the record that FillRecord builds and OnOK stores as a step.
 */
#include "PurpleFringeDlg.h"

#include "AdjustControls.h"
#include "MessageCodes.h"
#include "SliderSprite.h"

namespace {

constexpr unsigned char kPushKind = 1;

} // namespace

// The picker starts with the colour of a default record, so an untouched dialog and a default
// record agree.
CPurpleFringeDlg::CPurpleFringeDlg() : m_picker(*this, kPickerItem, PURPLE_FRINGE_PARAM{}.color) {}

bool CPurpleFringeDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pRed = dynamic_cast<CSliderSprite*>(GetDlgItem(kRedSlider));
    m_pBlue = dynamic_cast<CSliderSprite*>(GetDlgItem(kBlueSlider));
    CMessageSprite* area = GetDlgItem(kPickerArea);
    if (!m_pRed || !m_pBlue || !GetDlgItem(kColourOption) || !GetDlgItem(kChannelOption)
        || !m_picker.Create(this, area, kPickerPanelId, kPickerSide, kPushKind))
        return false;
    m_pRed->SetRange(-100, 100, 0, 1, nullptr);
    m_pBlue->SetRange(-100, 100, 0, 1, nullptr);
    UpdateInterface();
    Preview();
    return true;
}

void CPurpleFringeDlg::Free(bool all)
{
    // Picking is stopped before the base class frees the dialog the picker refers to.
    m_picker.Stop();
    CFilterDialog::Free(all);
}

void CPurpleFringeDlg::UpdateInterface()
{
    SetCheck(GetDlgItem(kColourOption), m_nMode == 0);
    SetCheck(GetDlgItem(kChannelOption), m_nMode == 1);
    EnableControl(m_pRed, m_nMode == 1);
    EnableControl(m_pBlue, m_nMode == 1);
    m_picker.Enable(m_nMode == 0);
    m_picker.Show();
}

void CPurpleFringeDlg::SetMode(int mode)
{
    m_nMode = mode;
    // The picker is for the colour mode only.
    m_picker.Stop();
    UpdateInterface();
    Preview();
}

void* CPurpleFringeDlg::FillRecord()
{
    // Colour and both channel values are written in either mode; nMode tells which of them count.
    m_param = PURPLE_FRINGE_PARAM{};
    m_param.nMode = m_nMode;
    m_param.nRed = int32_t(Shown(m_pRed, 0));
    m_param.nBlue = int32_t(Shown(m_pBlue, 0));
    m_param.color = m_picker.Colour();
    return &m_param;
}

bool CPurpleFringeDlg::ProcessMessage(SpriteMesPtr mes)
{
    // The order matters: a pick made in the view comes first, then a press of the picker's button,
    // and only what neither takes is tested as a slider or option change. The base class receives
    // the message in all cases.
    if (m_picker.TakeClick(mes, kPickRadius)) {
        SetRedrawFlag();
        Preview();
    } else if (!m_picker.TakePress(*mes)) {
        if (mes->code == SMES_SLIDER)
            Preview();
        else if (mes->code == SMES_CHECK && mes->lparam && mes->wparam == kColourOption)
            SetMode(0);
        else if (mes->code == SMES_CHECK && mes->lparam && mes->wparam == kChannelOption)
            SetMode(1);
    }
    return CFilterDialog::ProcessMessage(mes);
}

bool CPurpleFringeDlg::OnOK()
{
    if (!KeepSettings())
        return false;
    uint8_t record[sizeof(PURPLE_FRINGE_PARAM)];
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisPurpleFringe", kStepId, record, sizeof record);
}
