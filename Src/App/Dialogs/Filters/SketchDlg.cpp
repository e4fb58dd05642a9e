/*
 * Turns a darkness, a stroke scale and a colour option into the sketch record. Slider and check
 * box changes lead to Preview; FillRecord reads the controls, passing the scale through
 * StrokeScale, and OnOK stores the record as a step.
 */
#include "SketchDlg.h"

#include <cmath>

#include "MessageCodes.h"
#include "SliderSprite.h"

namespace {

constexpr int kDarknessStart = 2, kScaleStart = 75;

} // namespace

// The exponent falls from 6 to 2, so 25 slider steps halve the result: 50 gives 16, and the
// starting value 75 gives 2 to the power 3 = 8. Dividing by 100.0 keeps the steps between from
// being cut to whole powers.
int32_t CSketchDlg::StrokeScale(int value) { return int32_t(std::lround(std::pow(2.0, (100 - value) * 4 / 100.0 + 2))); }

bool CSketchDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pDarkness = dynamic_cast<CSliderSprite*>(GetDlgItem(kDarknessSlider));
    m_pScale = dynamic_cast<CSliderSprite*>(GetDlgItem(kScaleSlider));
    if (!m_pDarkness || !m_pScale || !GetDlgItem(kColourCheck))
        return false;
    m_pDarkness->SetRange(1, 5, kDarknessStart, 1, nullptr);
    // The pair must exist before the first preview, since FillRecord reads the check box through
    // it.
    AddUpdateDataPair(kColourCheck, &m_nColour, DATA_INT, 0, 0);
    // Its posted change starts the first preview.
    m_pScale->SetValue(kScaleStart, true);
    return true;
}

void* CSketchDlg::FillRecord()
{
    if (!UpdateData(true))
        return nullptr;
    // Starting from a default record leaves the fields not set here at their defaults.
    m_param = SKETCH_PARAM{};
    m_param.nToneStep = StrokeScale(int(Shown(m_pScale, kScaleStart)));
    m_param.nColor = m_nColour;
    m_param.nSmoothLevel = int32_t(Shown(m_pDarkness, kDarknessStart));
    return &m_param;
}

bool CSketchDlg::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_SLIDER || (mes->code == SMES_CHECK && mes->wparam == kColourCheck))
        Preview();
    return CFilterDialog::ProcessMessage(mes);
}

bool CSketchDlg::OnOK()
{
    if (!KeepSettings())
        return false;
    uint8_t record[sizeof(SKETCH_PARAM)];
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisSketch", kStepId, record, m_param.nSize);
}
