/*
 * Lets the user pick one of four black-and-white methods and tune three sliders, previewing each
 * change and recording the result as a step on OK. The method number ties everything together: it
 * indexes the caption keys, is offset to form the menu command, decides which sliders are enabled
 * and goes into the record. Menu choices pass from ProcessMessage to SetMethod, which refreshes
 * the controls before it previews. Slider moves need no refresh and go straight to the preview.
 */
#include "ThresholdDlg.h"

#include "AdjustControls.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "SButton.h"
#include "SliderSprite.h"

namespace {

constexpr int kMenuZ = 201;
constexpr int kThresholdStart = 30, kLevelStart = 0, kSizeStart = 5;
// Indexed by method number, so the order must agree with the METHOD_ values in THRESHOLD_PARAM.
// The same array supplies the menu entries and the button's caption.
constexpr const char* kMethodKeys[CThresholdDlg::kMethods] = {"TM_fix", "TM_adaptive", "TM_Diffuse", "TM_Halftone"};

} // namespace

bool CThresholdDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pMethod = dynamic_cast<CSButton*>(GetDlgItem(kMethodButton));
    m_pThreshold = dynamic_cast<CSliderSprite*>(GetDlgItem(kThresholdSlider));
    m_pLevel = dynamic_cast<CSliderSprite*>(GetDlgItem(kLevelSlider));
    m_pSize = dynamic_cast<CSliderSprite*>(GetDlgItem(kSizeSlider));
    if (!m_pMethod || !m_pThreshold || !m_pLevel || !m_pSize
        || !m_menuMethod.Create(nullptr, m_pTopWnd, kMethodMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    m_pMethod->m_bDropDown = true;
    // Each start constant is also passed to Shown in FillRecord, so the slider and the record
    // share one default.
    m_pThreshold->SetRange(0, 100, kThresholdStart, 1, nullptr);
    m_pLevel->SetRange(0, 100, kLevelStart, 1, nullptr);
    m_pSize->SetRange(0, 100, kSizeStart, 1, nullptr);
    UpdateInterface();
    Preview();
    return true;
}

void CThresholdDlg::UpdateInterface()
{
    // Both sliders belong to the two threshold methods; the size slider below belongs to the
    // adaptive one alone.
    const bool thresholds =
        m_nMethod == THRESHOLD_PARAM::METHOD_FIXED || m_nMethod == THRESHOLD_PARAM::METHOD_ADAPTIVE;
    if (m_pMethod)
        m_pMethod->SetText(g_App.m_StringTab.Str(kMethodKeys[m_nMethod]));
    EnableControl(m_pThreshold, thresholds);
    EnableControl(m_pLevel, thresholds);
    EnableControl(m_pSize, m_nMethod == THRESHOLD_PARAM::METHOD_ADAPTIVE);
    SetRedrawFlag();
}

void CThresholdDlg::OnSetMethod()
{
    PopupChoices(m_menuMethod, m_pMethod, kMethodKeys, kMethods, kFirstMethodCommand);
}

void CThresholdDlg::SetMethod(int method)
{
    m_nMethod = method;
    UpdateInterface();
    Preview();
}

void* CThresholdDlg::FillRecord()
{
    // Starting from an empty record keeps values of an earlier call out of fields that are not set
    // here.
    m_param = THRESHOLD_PARAM{};
    m_param.nMethod = m_nMethod;
    m_param.nThreshold = int32_t(Shown(m_pThreshold, kThresholdStart));
    m_param.nSoftness = int32_t(Shown(m_pLevel, kLevelStart));
    m_param.nNeighbourhood = int32_t(Shown(m_pSize, kSizeStart));
    return &m_param;
}

bool CThresholdDlg::ProcessMessage(SpriteMesPtr mes)
{
    // Commands 200 to 203 become methods 0 to 3, so 202 selects "TM_Diffuse". The upper bound
    // keeps m_nMethod a valid index into kMethodKeys.
    if (mes->code == SMES_BUTTON && mes->wparam == kMethodButton)
        OnSetMethod();
    else if (mes->code == SMES_MENU_COMMAND && mes->wparam >= kFirstMethodCommand
             && mes->wparam < kFirstMethodCommand + kMethods)
        SetMethod(int(mes->wparam - kFirstMethodCommand));
    else if (mes->code == SMES_SLIDER)
        Preview();
    return CFilterDialog::ProcessMessage(mes);
}

bool CThresholdDlg::OnOK()
{
    if (!KeepSettings())
        return false;
    // The step is handed over as plain bytes in a local buffer, which ends with this call.
    uint8_t record[sizeof(THRESHOLD_PARAM)];
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisThreshold", kStepId, record, sizeof record);
}
