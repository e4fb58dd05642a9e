/*
 * Gathers the skin smoothing's four sliders, two options and picked skin colour into one record.
 * Messages go to the colour picker first, then to the dialog's own tests, and at last to the base
 * class; accepted changes lead to Preview. FillRecord builds the record from the controls, and
 * OnOK stores it as a step.
 */
#include "SkinCleanDlg.h"

#include "MessageCodes.h"
#include "SliderSprite.h"

namespace {

constexpr unsigned char kToggleKind = 2;
constexpr int kRadiusStart = 4, kAmountStart = 50;

} // namespace

// The starting skin colour is that of a default record, so the record stays at its default until
// the user picks one.
CSkinCleanDlg::CSkinCleanDlg() : m_picker(*this, kPickerItem, SKIN_CLEAN_PARAM{}.skinColor) {}

bool CSkinCleanDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pPink = dynamic_cast<CSliderSprite*>(GetDlgItem(kPinkSlider));
    m_pLight = dynamic_cast<CSliderSprite*>(GetDlgItem(kLightSlider));
    m_pRadius = dynamic_cast<CSliderSprite*>(GetDlgItem(kRadiusSlider));
    m_pAmount = dynamic_cast<CSliderSprite*>(GetDlgItem(kAmountSlider));
    CMessageSprite* area = GetDlgItem(kPickerArea);
    // All controls are checked before the set-up below uses them.
    if (!m_pPink || !m_pLight || !m_pRadius || !m_pAmount || !area || !GetDlgItem(kNoiseReductionCheck)
        || !GetDlgItem(kTextureCheck))
        return false;
    m_pLight->SetRange(-3, 7, 0, 1, nullptr);
    m_pRadius->SetRange(1, 16, kRadiusStart, 1, nullptr);
    m_pAmount->SetRange(0, 100, kAmountStart, 1, nullptr);
    AddUpdateDataPair(kNoiseReductionCheck, &m_nNoiseReduction, DATA_UINT, 0, 0);
    AddUpdateDataPair(kTextureCheck, &m_nTexture, DATA_UINT, 0, 0);
    if (!m_picker.Create(this, area, kPickerPanelId, 0, kToggleKind))
        return false;
    m_picker.Show();
    // The boxes take their state from the members before Preview, as FillRecord reads them back
    // the other way.
    UpdateData(false);
    Preview();
    return true;
}

void CSkinCleanDlg::Free(bool all)
{
    // Ends a running pick while the dialog it works on still exists.
    m_picker.Stop();
    CFilterDialog::Free(all);
}

void* CSkinCleanDlg::FillRecord()
{
    // A refused check box value ends here, before m_param is touched, so the last good record is
    // kept.
    if (!UpdateData(true))
        return nullptr;
    m_param = SKIN_CLEAN_PARAM{};
    m_param.nPink = int32_t(Shown(m_pPink, 0));
    m_param.nLight = int32_t(Shown(m_pLight, 0));
    m_param.nRadius = int32_t(Shown(m_pRadius, kRadiusStart));
    m_param.nAmount = int32_t(Shown(m_pAmount, kAmountStart));
    m_param.nUseNoiseReduction = int32_t(m_nNoiseReduction);
    m_param.nAddTexture = int32_t(m_nTexture);
    m_param.skinColor = m_picker.Colour();
    return &m_param;
}

bool CSkinCleanDlg::ProcessMessage(SpriteMesPtr mes)
{
    // A taken pick needs a redraw as well as a preview, because the button's icon carries the new
    // colour. A press of the picker button is taken by TakePress and starts no preview, as no
    // colour has changed yet.
    if (m_picker.TakeClick(mes, kPickRadius)) {
        SetRedrawFlag();
        Preview();
    } else if (!m_picker.TakePress(*mes)
               && (mes->code == SMES_SLIDER
                   || (mes->code == SMES_CHECK
                       && (mes->wparam == kNoiseReductionCheck || mes->wparam == kTextureCheck)))) {
        Preview();
    }
    return CFilterDialog::ProcessMessage(mes);
}

void CSkinCleanDlg::ResetParameters()
{
    // The radius is left out on purpose of the reset rule: it keeps the user's value. Sliders that
    // set-up did not find are skipped.
    for (auto [slider, value] : {std::make_pair(m_pPink, 0), std::make_pair(m_pLight, 0),
                                 std::make_pair(m_pAmount, kAmountStart)})
        if (slider)
            slider->SetValue(value, true);
}

bool CSkinCleanDlg::OnOK()
{
    // Nothing is stored and the dialog is not closed from here when the settings cannot be kept.
    if (!KeepSettings())
        return false;
    uint8_t record[sizeof(SKIN_CLEAN_PARAM)];
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisSkin", kStepId, record, sizeof record);
}
