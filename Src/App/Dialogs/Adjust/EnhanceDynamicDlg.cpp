/*
 * Lets the user set shadows, highlights and one of three methods and previews the result on the
 * layer. A slider or option message in ProcessMessage leads to Preview, and OnPreview has
 * FillRecord read the controls into m_param before the run gets its address. Apply and OK go
 * through KeepCurrentResult with the same FillRecord, so previews and kept results are described
 * by one record. m_nMethod is the master copy of the method; the buttons and the record are set
 * from it.
 */
#include "EnhanceDynamicDlg.h"

#include <iterator>

#include "AdjustControls.h"
#include "MessageCodes.h"

namespace {

using P = ENHANCE_DYNAMIC_PARAM;

// The option button of each method.
constexpr unsigned kMethodOptions[] = {CEnhanceDynamicDlg::kCurveOption, CEnhanceDynamicDlg::kBlendingOption,
                                       CEnhanceDynamicDlg::kHdrOption};

} // namespace

CEnhanceDynamicDlg::CEnhanceDynamicDlg()
{
    // The ratio 0 lets the run find it from the picture's histogram.
    m_param.dRatio = 0;
    m_param.nMethod = m_nMethod;
    m_param.nShadows = m_param.nHighlights = 50;
    m_param.nFeather = 10;
    m_param.nContrast = 50;
}

bool CEnhanceDynamicDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pShadow = dynamic_cast<CSliderSprite*>(GetDlgItem(kShadowSlider));
    m_pHighlight = dynamic_cast<CSliderSprite*>(GetDlgItem(kHighlightSlider));
    m_pRadius = dynamic_cast<CSliderSprite*>(GetDlgItem(kRadiusSlider));
    m_pContrast = dynamic_cast<CSliderSprite*>(GetDlgItem(kContrastSlider));
    // dynamic_cast gives null for a missing control and for one of another type, so either case
    // fails the start here, before a slider is used.
    if (!m_pShadow || !m_pHighlight || !m_pRadius || !m_pContrast)
        return false;
    for (unsigned id : kMethodOptions)
        if (!GetDlgItem(id))
            return false;
    // Each posts its change, and the changes ask for the first preview.
    m_pShadow->SetValue(50, true);
    m_pHighlight->SetValue(50, true);
    m_pRadius->SetRange(0, 100, 10, 1, nullptr);
    m_pContrast->SetRange(0, 100, 50, 1, nullptr);
    UpdateInterface();
    Preview();
    return true;
}

void CEnhanceDynamicDlg::UpdateInterface()
{
    // The position in kMethodOptions is the method number: button 0 is checked for method 0 and so
    // on, so the array must follow the numbering of m_nMethod.
    for (int method = 0; method < int(std::size(kMethodOptions)); ++method)
        SetCheck(GetDlgItem(kMethodOptions[method]), method == m_nMethod);
    const bool hdr = m_nMethod == P::METHOD_SINGLE_HDR;
    EnableControl(m_pRadius, hdr);
    EnableControl(m_pContrast, hdr);
}

void CEnhanceDynamicDlg::SetMethod(int method)
{
    m_nMethod = method;
    UpdateInterface();
    Preview();
}

void* CEnhanceDynamicDlg::FillRecord()
{
    m_param.nSize = sizeof m_param;
    m_param.nMethod = m_nMethod;
    m_param.nShadows = SliderInt(m_pShadow, m_param.nShadows);
    m_param.nHighlights = SliderInt(m_pHighlight, m_param.nHighlights);
    // Disabled outside the HDR method, but still in the record.
    m_param.nFeather = SliderInt(m_pRadius, m_param.nFeather);
    m_param.nContrast = SliderInt(m_pContrast, m_param.nContrast);
    return &m_param;
}

void CEnhanceDynamicDlg::OnPreview()
{
    RunPreview(&m_algorithm, FillRecord());
}

bool CEnhanceDynamicDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_SLIDER:
        Preview();
        break;
    case SMES_CHECK:
        // A message with lparam 0 is passed over, so only a button that reports itself checked can
        // choose the method.
        for (int method = 0; method < int(std::size(kMethodOptions)); ++method)
            if (mes->wparam == kMethodOptions[method] && mes->lparam)
                SetMethod(method);
        break;
    default:
        break;
    }
    return CFilterDialog::ProcessMessage(mes);
}

void CEnhanceDynamicDlg::OnApply()
{
    if (KeepCurrentResult(&m_algorithm, [this] { return FillRecord(); }))
        CFilterDialog::OnApply();
}

bool CEnhanceDynamicDlg::OnOK()
{
    // The step must describe what the layer holds.
    const bool kept = KeepCurrentResult(&m_algorithm, [this] { return FillRecord(); });
    return CloseWithRecord(*this, kept, m_param, L"hisEnhanceDynamic", kStepId);
}
