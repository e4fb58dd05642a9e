/*
 * Gathers the settings of a star glint effect from four sliders, a white/coloured option pair and
 * a shape chooser, and packs them into the record that the algorithm runs on. Slider moves, shape
 * clicks and option clicks come in through ProcessMessage and end in a new preview. FillRecord
 * reads the sliders afresh, while the colour choice lives in m_bColour and is mirrored to the two
 * options by UpdateInterface. The controls must be found and given their ranges in OnInitDialog
 * before the first preview.
 */
#include "StarlightDlg.h"

#include "AdjustControls.h"
#include "MessageCodes.h"
#include "SliderSprite.h"

namespace {

constexpr int kRadiusStart = 32, kRadiusMax = 64;
constexpr int kHighlightStart = 50, kAmountStart = 50;
constexpr int kFullTurn = 360;

} // namespace

CStarlightDlg::CStarlightDlg() { m_chooser.m_nShape = kFirstShape; }

bool CStarlightDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pRadius = dynamic_cast<CSliderSprite*>(GetDlgItem(kRadiusSlider));
    m_pHighlight = dynamic_cast<CSliderSprite*>(GetDlgItem(kHighlightSlider));
    m_pAmount = dynamic_cast<CSliderSprite*>(GetDlgItem(kAmountSlider));
    m_pRotate = dynamic_cast<CSliderSprite*>(GetDlgItem(kRotateSlider));
    // The chooser is created last in this chain, so a layout that lacks a slider or an option
    // fails before any shape panel is made.
    if (!m_pRadius || !m_pHighlight || !m_pAmount || !m_pRotate || !GetDlgItem(kWhiteOption)
        || !GetDlgItem(kColourOption)
        || !m_chooser.Create(this, GetDlgItem(kShapeArea), kShapePanelId, "starlight.png", kShapes, 1))
        return false;
    m_pRadius->SetRange(1, kRadiusMax, kRadiusStart, 1, nullptr);
    m_pRotate->SetRange(0, kFullTurn, 0, 1, nullptr);
    m_pHighlight->SetValue(kHighlightStart, true);
    m_pAmount->SetValue(kAmountStart, true);
    // Marks and preview come last because the preview depends on the slider ranges and start
    // values set above.
    UpdateInterface();
    Preview();
    return true;
}

void CStarlightDlg::UpdateInterface()
{
    m_chooser.Mark();
    SetCheck(GetDlgItem(kWhiteOption), !m_bColour);
    SetCheck(GetDlgItem(kColourOption), m_bColour);
}

void CStarlightDlg::SetColour(bool colour)
{
    m_bColour = colour;
    UpdateInterface();
    Preview();
}

void* CStarlightDlg::FillRecord()
{
    // Taken first, so a failure leaves the previous m_param untouched.
    if (!m_chooser.TakeShape(&m_star))
        return nullptr;
    m_param = STARLIGHT_PARAM{};
    m_param.nRadius = int32_t(Shown(m_pRadius, kRadiusStart));
    m_param.nHighlight = int32_t(Shown(m_pHighlight, kHighlightStart));
    m_param.nIntensity = int32_t(Shown(m_pAmount, kAmountStart));
    m_param.bRainbow = m_bColour ? 1 : 0;
    m_param.dRotation = ShapeRotation(Shown(m_pRotate, 0));
    // The record only points at the dialog's own channel: a copy of it must not be used after the
    // dialog is gone.
    m_param.pStar = &m_star;
    return &m_param;
}

bool CStarlightDlg::ProcessMessage(SpriteMesPtr mes)
{
    // TakeClick is not asked about slider messages, and the option tests are reached only when it
    // declines. An option message counts only with a nonzero lparam.
    if (mes->code == SMES_SLIDER || m_chooser.TakeClick(mes->code, mes->sender, unsigned(mes->wparam)))
        Preview();
    else if (mes->code == SMES_CHECK && mes->wparam == kColourOption && mes->lparam)
        SetColour(true);
    else if (mes->code == SMES_CHECK && mes->wparam == kWhiteOption && mes->lparam)
        SetColour(false);
    return CFilterDialog::ProcessMessage(mes);
}

void CStarlightDlg::StartValues()
{
    for (auto [slider, value] : {std::make_pair(m_pRadius, kRadiusStart), std::make_pair(m_pRotate, 0),
                                 std::make_pair(m_pHighlight, kHighlightStart), std::make_pair(m_pAmount, kAmountStart)})
        if (slider)
            slider->SetValue(value, true);
}

void CStarlightDlg::ResetParameters() { StartValues(); }

bool CStarlightDlg::OnOK()
{
    return KeepSettings() && CloseUnrepeatable(L"hisStarlight");
}
