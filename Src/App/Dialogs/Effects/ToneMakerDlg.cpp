/*
 * Collects the toning settings from a channel bar, two sliders and three colour buttons, and keeps
 * the preview in step with them. Messages from these controls arrive in ProcessMessage and ask for
 * a preview; OnPreview then gathers the settings into m_param and starts m_tone on it. Apply and
 * OK first make sure that the result matches the record. The three colours also drive the ramp,
 * which RenderBaseLayer paints straight onto the dialog's canvas.
 */
#include "ToneMakerDlg.h"

#include <algorithm>

#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "ColorPickerDlg.h"
#include "ColorSpace.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "SliderSprite.h"

namespace {

constexpr int kChildZ = 2;
constexpr unsigned char kPushKind = 1;
// The row of colour buttons under the ramp.
constexpr int kButtonsHeight = 51;
constexpr int kButtonsFromBottom = 49;
constexpr int kRampFromBottom = 50;
constexpr const char* kColourKeys[3] = {"dlgShadow", "dlgMid", "dlgHigh"};
const CPixel16 kDefaultColours[3] = {
    {15000, 15000, 15000, 65535}, {32768, 32768, 32768, 65535}, {50000, 50000, 50000, 65535}};

} // namespace

CToneMakerDlg::CToneMakerDlg() : m_pChooseColour(QuorinPickAColor)
{
    std::copy(std::begin(kDefaultColours), std::end(kDefaultColours), m_colors);
}

CToneMakerDlg::~CToneMakerDlg() = default;

// The curves are three tables of 65536 entries, one after another. The column becomes an 8-bit
// level (column 100 of 200 gives 127), g_sRGB widens it to a 16-bit index, and g_sRGBTab brings
// each curve value back to 8 bits.
CPixel8 CToneMakerDlg::RampPixel(const uint16_t* curves, int column, int width)
{
    const int level = std::clamp(column * 255 / std::max(1, width), 0, 255);
    const uint16_t s = g_sRGB[level];
    return CPixel8{g_sRGBTab[curves[2 * 65536 + s]], g_sRGBTab[curves[65536 + s]], g_sRGBTab[curves[s]], 255};
}

bool CToneMakerDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    CMessageSprite* colourArea = GetDlgItem(kColourArea);
    CMessageSprite* blenderArea = GetDlgItem(kBlenderArea);
    m_pOpacity = dynamic_cast<CSliderSprite*>(GetDlgItem(kOpacitySlider));
    m_pAmount = dynamic_cast<CSliderSprite*>(GetDlgItem(kAmountSlider));
    if (!colourArea || !blenderArea || !m_pOpacity || !m_pAmount)
        return false;
    // The layout's area sprite only marks the place: its rectangle is taken, it is hidden, and the
    // real control is created there. The bar below is placed the same way.
    const wxRect panel = colourArea->m_rect;
    colourArea->ShowSprite(false);
    if (!m_colourPanel.Create(this, nullptr, kColourPanelId, panel, kChildZ))
        return false;
    // The ramp shows through the panel above its buttons.
    m_colourPanel.m_bOpaque = false;
    // In dialog coordinates, unlike the button rectangles, which count from the panel's corner.
    m_rcRamp = wxRect(panel.x + 1, panel.y + 1, panel.width - 2, panel.height - kRampFromBottom - 2);
    const int W = panel.width;
    const int y = panel.height - kButtonsFromBottom;
    // Each third is computed from W, so the rounding remainder is shared out: a width of 200 gives
    // buttons 62, 63 and 63 wide, with 2 pixels free on either side.
    const wxRect buttons[3] = {wxRect(2, y, W / 3 - 4, kButtonsHeight),
                               wxRect(W / 3 + 2, y, 2 * W / 3 - W / 3 - 4, kButtonsHeight),
                               wxRect(2 * W / 3 + 2, y, W - 2 * W / 3 - 4, kButtonsHeight)};
    for (int i = 0; i < 3; ++i) {
        if (!m_swatches[i].Create(kSwatchWidth, kSwatchHeight)
            || !m_colourPanel.AddItem(kShadowItem + unsigned(i), buttons[i], kPushKind,
                                      g_App.m_StringTab.Str(kColourKeys[i]), nullptr, nullptr))
            return false;
    }
    // The third arguments, 100 and 20, match the values that FillRecord falls back on without
    // sliders.
    m_pOpacity->SetRange(0, 100, 100, 1, nullptr);
    m_pAmount->SetRange(0, 100, 20, 1, nullptr);
    const wxRect bar = blenderArea->m_rect;
    blenderArea->ShowSprite(false);
    if (!m_blender.Create(this, nullptr, kBlenderId, bar, kChildZ))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_colourPanel);
        m_children.push_back(&m_blender);
    }
    UpdateInterface();
    Preview();
    return true;
}

void CToneMakerDlg::UpdateInterface()
{
    for (int i = 0; i < 3; ++i) {
        CPixel8 swatch;
        CColorSpace::PixelToSRGB8(&m_colors[i], &swatch, 1);
        // The swatch is made opaque whatever alpha the reference colour carries.
        swatch.a = 255;
        std::fill_n(m_swatches[i].GetBuffer(), m_swatches[i].m_nTotalPixel, swatch);
        m_colourPanel.SetItemIcon(kShadowItem + unsigned(i), &m_swatches[i]);
    }
    m_colourPanel.SetRedrawFlag();
    // The dialog itself must redraw too, because the ramp is part of its base layer and not of the
    // panel.
    SetRedrawFlag();
    UpdateRectangle(wxRect(), true);
}

// Starts from a fresh record so that no old field survives. The returned pointer is to the member
// m_param, so a later call overwrites the record that an earlier run was given.
void* CToneMakerDlg::FillRecord()
{
    m_param = TONE_MAKER_PARAM{};
    {
        // The bar's mutex is held from UniformRGB to the last read, so the three shares belong to
        // the same state.
        wxMutexLocker lock(m_blender.m_mutex);
        m_blender.UniformRGB();
        m_param.nRedShare = m_blender.m_nR;
        m_param.nGreenShare = m_blender.m_nG;
        m_param.nBlueShare = m_blender.m_nB;
    }
    m_param.nGreyMix = m_pOpacity ? m_pOpacity->GetValue() / std::max(1, m_pOpacity->GetScale()) : 100;
    m_param.nAmount = m_pAmount ? m_pAmount->GetValue() / std::max(1, m_pAmount->GetScale()) : 20;
    m_param.clrShadow = m_colors[0];
    m_param.clrMidtone = m_colors[1];
    m_param.clrHighlight = m_colors[2];
    return &m_param;
}

void CToneMakerDlg::OnPreview()
{
    FillRecord();
    RunPreview(&m_tone, &m_param);
}

void CToneMakerDlg::OnSetRefColor(int index)
{
    if (index < 0 || index > 2 || !m_pChooseColour)
        return;
    // A cancelled picker answers alpha 0: the colour stays.
    const CPixel16 chosen = m_pChooseColour(m_colors[index]);
    if (chosen.a == 0)
        return;
    m_colors[index] = chosen;
    UpdateInterface();
    Preview();
}

bool CToneMakerDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_BUTTON:
        if (mes->wparam == kTipButton)
            (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(g_App.m_StringTab.Str("refColorTip"),
                                                                MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        break;
    case SMES_SLIDER:
        Preview();
        break;
    case SMES_VIEW_CHANGED:
        if (mes->sender == &m_blender) {
            SetRedrawFlag();
            Preview();
        }
        break;
    case SMES_PANEL_CLICK:
        // The base class's view panel sends the same message code, so the sender is checked as
        // well as the item.
        if (mes->sender == &m_colourPanel && mes->wparam >= kShadowItem && mes->wparam <= kHighItem)
            OnSetRefColor(int(mes->wparam - kShadowItem));
        break;
    default:
        break;
    }
    // Handled messages go on to the base class too, which deals with Apply, the mask menu and the
    // end of a run.
    return CFilterDialog::ProcessMessage(mes);
}

bool CToneMakerDlg::RenderBaseLayer(unsigned now)
{
    const bool drawn = CFilterDialog::RenderBaseLayer(now);
    if (!drawn || !m_canvas.GetBuffer())
        return drawn;
    wxRect r = m_rcRamp;
    r.Intersect(wxRect(0, 0, int(m_canvas.m_nWidth), int(m_canvas.m_nHeight)));
    if (r.IsEmpty())
        return drawn;
    // A separate CToneMaker builds the curves, so that painting does not disturb m_tone, which may
    // be in use by a running preview.
    CToneMaker ramp;
    ramp.m_param.clrShadow = m_colors[0];
    ramp.m_param.clrMidtone = m_colors[1];
    ramp.m_param.clrHighlight = m_colors[2];
    if (!ramp.PrepareCurve() || !ramp.GetCurve())
        return drawn;
    for (int x = r.x; x <= r.GetRight(); ++x) {
        // The column counts from the unclipped ramp, so clipping to the canvas does not shift the
        // greys. One colour serves the whole column.
        const CPixel8 p = RampPixel(ramp.GetCurve(), x - m_rcRamp.x, m_rcRamp.width);
        for (int y = r.y; y <= r.GetBottom(); ++y)
            m_canvas.GetRow(unsigned(y))[x] = p;
    }
    return true;
}

void CToneMakerDlg::OnApply()
{
    // The record is filled through a callback because KeepCurrentResult must first wait for a
    // running preview that reads it. On failure it has already told the user, and nothing is
    // applied.
    if (KeepCurrentResult(&m_tone, [this] { return FillRecord(); }))
        CFilterDialog::OnApply();
}

bool CToneMakerDlg::OnOK()
{
    // The step must describe what the layer holds.
    if (!KeepCurrentResult(&m_tone, [this] { return FillRecord(); }))
        return false;
    // m_param is filled by now, either by the preview that is still current or by the run just
    // made, so the stored bytes match the pixels.
    uint8_t record[sizeof(TONE_MAKER_PARAM)];
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisToneMaker", kStepId, record, sizeof record);
}
