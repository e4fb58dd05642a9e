/*
 * Lets the user choose between full noise reduction and colour noise alone, and turns the choice
 * into a parameter record. The mode lives in m_nMode, the check boxes are tied to members through
 * data pairs, and the strength is read from its slider. Changes lead to Preview; FillRecord
 * gathers the values, and OnOK stores the resulting record as a step.
 */
#include "NRDlg.h"

#include "AdjustControls.h"
#include "MessageCodes.h"
#include "SliderSprite.h"

namespace {

constexpr uint8_t kPlainVariant = 1, kFinerVariant = 2;

} // namespace

bool CNRDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pAmount = dynamic_cast<CSliderSprite*>(GetDlgItem(kAmountSlider));
    if (!m_pAmount || !GetDlgItem(kFullOption) || !GetDlgItem(kColourOnlyOption) || !GetDlgItem(kColourCheck)
        || !GetDlgItem(kVariantCheck))
        return false;
    // The slider starts at a strength estimated from the source image, so the first preview
    // already suits the photo.
    m_pAmount->SetRange(1, 100, CNoiseReduction::AutoGetAmount(GetSource()), 1, nullptr);
    AddUpdateDataPair(kColourCheck, &m_nCleanColour, DATA_UINT, 0, 0);
    AddUpdateDataPair(kVariantCheck, &m_nVariant, DATA_UINT, 0, 0);
    UpdateInterface();
    // Puts the members' values into the check boxes; it needs the pairs added above.
    UpdateData(false);
    Preview();
    return true;
}

void CNRDlg::UpdateInterface()
{
    const bool full = m_nMode != kModeColourOnly;
    for (unsigned id : {unsigned(kAmountSlider), unsigned(kColourCheck), unsigned(kVariantCheck)})
        EnableControl(GetDlgItem(id), full);
    SetCheck(GetDlgItem(kFullOption), m_nMode == kModeFull);
    SetCheck(GetDlgItem(kColourOnlyOption), m_nMode == kModeColourOnly);
}

void CNRDlg::SetMode(int mode)
{
    m_nMode = mode;
    UpdateInterface();
    Preview();
}

void* CNRDlg::FillRecord()
{
    // Brings the check boxes into the members first, or the record would carry old choices.
    if (!UpdateData(true))
        return nullptr;
    const bool colourOnly = m_nMode == kModeColourOnly;
    m_param = NOISE_REDUCTION_PARAM{};
    m_param.nAmount = int32_t(Shown(m_pAmount, m_param.nAmount));
    // Colour-only mode forces cleaning on, whatever the greyed check box holds.
    m_param.nCleanColor = colourOnly ? 1 : int32_t(m_nCleanColour);
    m_param.nColorOnly = colourOnly ? 1 : 0;
    m_param.nMethod = m_nVariant ? kFinerVariant : kPlainVariant;
    return &m_param;
}

bool CNRDlg::ProcessMessage(SpriteMesPtr mes)
{
    // An option reacts only when lparam is nonzero, so the one being cleared does not switch the
    // mode back. The two check boxes preview on either change.
    if (mes->code == SMES_SLIDER)
        Preview();
    else if (mes->code == SMES_CHECK && mes->wparam == kFullOption && mes->lparam)
        SetMode(kModeFull);
    else if (mes->code == SMES_CHECK && mes->wparam == kColourOnlyOption && mes->lparam)
        SetMode(kModeColourOnly);
    else if (mes->code == SMES_CHECK && (mes->wparam == kColourCheck || mes->wparam == kVariantCheck))
        Preview();
    return CFilterDialog::ProcessMessage(mes);
}

bool CNRDlg::OnOK()
{
    if (!KeepSettings())
        return false;
    uint8_t record[sizeof(NOISE_REDUCTION_PARAM)];
    // m_param holds what FillRecord last wrote; the bytes are taken from there, not from the
    // controls.
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisNR", kStepId, record, sizeof record);
}
