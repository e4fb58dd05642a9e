/*
 * Lets the user set a filter that passes from one side of the picture to the other, and keeps a
 * round illustration in step with the settings. A slider, option or colour change asks for a
 * preview; OnPreview then gathers the controls into m_param through FillRecord, paints the
 * illustration from that record and hands the same record to RunPreview. The band and the two
 * active colours live in m_blender and, once the dialog is built, are accessed here under its
 * mutex. m_userColours keeps the chosen pair while the exposure mode puts its own colours into the
 * blender.
 */
#include "GradientDlg.h"

#include <algorithm>
#include <cmath>

#include "AdjustControls.h"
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
constexpr double kPi = 3.14159265359;
const CPixel16 kBlack{0, 0, 0, 65535};
const CPixel16 kWhite{65535, 65535, 65535, 65535};
// The end colour the dialog starts with.
const CPixel16 kGrey{65525, 65525, 65525, 65535};
// The channels run blue, green, red, alpha, so the colour mode starts with red passing into blue.
const CPixel16 kUserStart{0, 0, 65535, 65535};
const CPixel16 kUserEnd{65535, 0, 0, 65535};

CPixel8 ToScreen(const CPixel16& c)
{
    CPixel8 p;
    CColorSpace::PixelToSRGB8(&c, &p, 1);
    // Forced opaque, whatever alpha the 16-bit colour carried.
    p.a = 255;
    return p;
}

} // namespace

CGradientDlg::CGradientDlg() : m_userColours{kUserStart, kUserEnd}, m_pChooseColour(QuorinPickAColor)
{
    m_blender.m_clrStart = kBlack;
    m_blender.m_clrEnd = kGrey;
}

CGradientDlg::~CGradientDlg() = default;

// Works from the LOOK alone and touches no dialog state. Each pixel inside the circle is projected
// on the rotated axis to a position of 0 to 100, which selects the first colour, the second or a
// blend, and that colour is mixed over the checkerboard.
void CGradientDlg::DrawIllustration(const LOOK& look, CQuorinImage8* out)
{
    const int W = int(out->m_nWidth), H = int(out->m_nHeight);
    const int cx = W / 2, cy = H / 2;
    const int r = std::min(W, H) / 2 - 5;
    const double a = look.rotation * kPi / 180.0;
    const double sa = std::sin(a), ca = std::cos(a);
    const CPixel8 first = ToScreen(look.first), second = ToScreen(look.second);
    // The mix below divides by 255, not 100, so the checkerboard still shows at full amount: 100
    // gives 150 of 255 in the exposure mode and 100 of 255 in the colour mode.
    const int opacity = look.exposure ? look.amount * 3 / 2 : look.amount;
    const int e = int(look.ev * 10);
    // Darkening and brightening use different slopes so that one stop halves or doubles: -1.0 Ev
    // gives e = -10 and 0.5, +1.0 Ev gives e = 10 and 2.0.
    const double scale = e < 0 ? 1 + e / 20.0 : 1 + e / 10.0;
    for (int y = 0; y < H; ++y) {
        CPixel8* row = out->GetRow(unsigned(y));
        for (int x = 0; x < W; ++x) {
            int grey = (x / 10 + y / 10) % 2 == 0 ? 220 : 100;
            const double distance = std::hypot(x - cx, y - cy);
            CPixel8& p = row[x];
            p.a = 255;
            if (std::fabs(distance - r) < 1.5) {
                p.r = p.g = p.b = 64;
                continue;
            }
            // The test for r <= 0 also keeps a very small image away from the divisions by r that
            // follow.
            if (distance > r || r <= 0) {
                p.r = p.g = p.b = uint8_t(grey);
                continue;
            }
            const double u = double(x - cx) / r, v = double(y - cy) / r;
            // Maps -1..1 along the axis to 0..100. At rotation 0 the sine is 0 and the band runs
            // from top to bottom; at 90 it runs from left to right.
            const int at = int((u * sa + v * ca + 1) * 50);
            CPixel8 c = at < look.start ? first : second;
            // An empty band (start equal to end) fails this test, so the division by its width is
            // not reached. With a band of 33 to 66, position 50 gives t = 17 * 255 / 33 = 131,
            // about half of each colour.
            if (at >= look.start && at < look.end) {
                const int t = (at - look.start) * 255 / (look.end - look.start);
                c.b = uint8_t((second.b * t + first.b * (255 - t)) / 255);
                c.g = uint8_t((second.g * t + first.g * (255 - t)) / 255);
                c.r = uint8_t((second.r * t + first.r * (255 - t)) / 255);
            }
            // The checkerboard itself is brightened or darkened before the tint; the cap matters
            // for light squares, where 220 * 2.0 would not fit in a byte.
            if (look.exposure)
                grey = std::min(255, int(grey * scale));
            auto mix = [&](int filter) { return uint8_t((grey * (255 - opacity) + filter * opacity) / 255); };
            p.b = mix(c.b);
            p.g = mix(c.g);
            p.r = mix(c.r);
        }
    }
}

// Turns the slider's integer steps into the real setting, so a value of -5 at scale 10 becomes
// -0.5. A missing slider yields the fallback, and a scale below 1 counts as 1 to avoid dividing by
// zero.
double CGradientDlg::SliderValue(const CSliderSprite* slider, double otherwise) const
{
    return slider ? double(slider->GetValue()) / std::max(1, slider->GetScale()) : otherwise;
}

bool CGradientDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    m_pExposure = dynamic_cast<CSliderSprite*>(GetDlgItem(kExposureSlider));
    m_pAmount = dynamic_cast<CSliderSprite*>(GetDlgItem(kAmountSlider));
    m_pRotation = dynamic_cast<CSliderSprite*>(GetDlgItem(kRotationSlider));
    CMessageSprite* picture = GetDlgItem(kIllustrationArea);
    CMessageSprite* colourArea = GetDlgItem(kColourArea);
    CMessageSprite* blenderArea = GetDlgItem(kBlenderArea);
    // Checked together before any of them is used, so a layout lacking one control fails here
    // instead of at a null pointer.
    if (!m_pExposure || !m_pAmount || !m_pRotation || !picture || !colourArea || !blenderArea
        || !GetDlgItem(kExposureOption) || !GetDlgItem(kColourOption))
        return false;
    m_pExposure->SetRange(-10, 10, -10, 10, L"Ev");
    m_pAmount->SetRange(1, 100, 50, 1, nullptr);
    m_pRotation->SetRange(0, 360, 0, 1, nullptr);
    // The layout controls for the picture, bar and colour panel are placeholders: their rectangles
    // are taken over and the controls hidden.
    m_rcIllustration = picture->m_rect;
    picture->ShowSprite(false);
    if (!m_illustration.Create(unsigned(m_rcIllustration.width), unsigned(m_rcIllustration.height)))
        return false;
    const wxRect bar = blenderArea->m_rect;
    const wxRect panel = colourArea->m_rect;
    blenderArea->ShowSprite(false);
    colourArea->ShowSprite(false);
    if (!m_blender.Create(this, nullptr, kBlenderId, bar, kChildZ)
        || !m_colourPanel.Create(this, nullptr, kColourPanelId, panel, kChildZ))
        return false;
    const int half = panel.width / 2;
    // The second item takes the remainder of the width, so an odd panel leaves no gap: 101 splits
    // into 50 and 51.
    const wxRect items[2] = {wxRect(0, 0, half, panel.height), wxRect(half, 0, panel.width - half, panel.height)};
    constexpr const char* kKeys[2] = {"GradientFrom", "GradientTo"};
    for (int i = 0; i < 2; ++i)
        if (!m_swatches[i].Create(kSwatchWidth, kSwatchHeight)
            || !m_colourPanel.AddItem(kStartItem + unsigned(i), items[i], kPushKind, g_App.m_StringTab.Str(kKeys[i]),
                                      nullptr, nullptr))
            return false;
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_blender);
        m_children.push_back(&m_colourPanel);
    }
    UpdateInterface();
    Preview();
    return true;
}

// Brings the controls in line with m_bExposure and m_userColours. The colour items are enabled in
// the colour mode, the exposure slider in the exposure mode.
void CGradientDlg::UpdateInterface()
{
    for (int i = 0; i < 2; ++i) {
        std::fill_n(m_swatches[i].GetBuffer(), m_swatches[i].m_nTotalPixel, ToScreen(m_userColours[i]));
        m_colourPanel.SetItemIcon(kStartItem + unsigned(i), &m_swatches[i]);
        m_colourPanel.EnableItem(kStartItem + unsigned(i), m_bExposure ? 0 : 1);
    }
    m_colourPanel.SetRedrawFlag();
    SetCheck(GetDlgItem(kExposureOption), m_bExposure);
    SetCheck(GetDlgItem(kColourOption), !m_bExposure);
    EnableControl(m_pExposure, m_bExposure);
    m_blender.SetRedrawFlag();
    m_blender.UpdateRectangle(wxRect(), true);
}

void CGradientDlg::SetExposureMode(bool exposure)
{
    m_bExposure = exposure;
    {
        // The lock covers the colours alone and is released before UpdateInterface and Preview
        // run.
        wxMutexLocker lock(m_blender.m_mutex);
        m_blender.m_clrStart = exposure ? kBlack : m_userColours[0];
        m_blender.m_clrEnd = exposure ? kWhite : m_userColours[1];
    }
    UpdateInterface();
    Preview();
}

void CGradientDlg::OnSetRefColor(int index)
{
    if (m_bExposure || index < 0 || index > 1 || !m_pChooseColour)
        return;
    // A cancelled picker answers alpha 0: the colour stays.
    const CPixel16 chosen = m_pChooseColour(m_userColours[index]);
    if (chosen.a == 0)
        return;
    m_userColours[index] = chosen;
    {
        wxMutexLocker lock(m_blender.m_mutex);
        (index == 0 ? m_blender.m_clrStart : m_blender.m_clrEnd) = chosen;
    }
    UpdateInterface();
    Preview();
}

// Rebuilds m_param from the controls and returns its address, so the next call overwrites what an
// earlier caller was given. Without sliders the fallbacks equal the defaults of LOOK: -1.0, 50 and
// 0.
void* CGradientDlg::FillRecord()
{
    m_param = GRADIENT_PARAM{};
    m_param.nKind = m_bExposure ? 1 : 0;
    m_param.dExposure = SliderValue(m_pExposure, -1.0);
    {
        wxMutexLocker lock(m_blender.m_mutex);
        m_blender.UniformRGB();
        m_param.clrFirst = m_blender.m_clrStart;
        m_param.clrSecond = m_blender.m_clrEnd;
        // The band is stored as two positions, although the blender holds widths: shares of 33 and
        // 33 give a start of 33 and an end of 66.
        m_param.nStart = m_blender.m_nR;
        m_param.nEnd = m_blender.m_nR + m_blender.m_nG;
    }
    m_param.nOpacity = int(SliderValue(m_pAmount, 50));
    m_param.nAngle = int(SliderValue(m_pRotation, 0));
    return &m_param;
}

// Reads m_param, not the controls, so FillRecord has to run first, as OnPreview does.
void CGradientDlg::PrepareFilterBmp()
{
    LOOK look;
    look.exposure = m_param.nKind != 0;
    look.ev = m_param.dExposure;
    look.amount = m_param.nOpacity;
    look.rotation = m_param.nAngle;
    look.start = m_param.nStart;
    look.end = m_param.nEnd;
    look.first = m_param.clrFirst;
    look.second = m_param.clrSecond;
    {
        wxMutexLocker lock(m_mutex);
        DrawIllustration(look, &m_illustration);
    }
    SetRedrawFlag();
    UpdateRectangle(wxRect(), true);
}

void CGradientDlg::OnPreview()
{
    FillRecord();
    PrepareFilterBmp();
    RunPreview(&m_filter, &m_param);
}

bool CGradientDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_SLIDER:
        Preview();
        break;
    case SMES_VIEW_CHANGED:
        if (mes->sender == &m_blender)
            Preview();
        break;
    case SMES_PANEL_CLICK:
        if (mes->sender == &m_colourPanel && (mes->wparam == kStartItem || mes->wparam == kEndItem))
            OnSetRefColor(int(mes->wparam - kStartItem));
        break;
    case SMES_CHECK:
        // A zero lparam is ignored, so an option being cleared does not switch the mode.
        if (mes->wparam == kColourOption && mes->lparam)
            SetExposureMode(false);
        else if (mes->wparam == kExposureOption && mes->lparam)
            SetExposureMode(true);
        break;
    default:
        break;
    }
    return CFilterDialog::ProcessMessage(mes);
}

bool CGradientDlg::RenderBaseLayer(unsigned now)
{
    const bool drawn = CFilterDialog::RenderBaseLayer(now);
    if (drawn && m_illustration.GetBuffer())
        CBasicImageResource::BlendImage(&m_canvas, &m_illustration, m_rcIllustration.x, m_rcIllustration.y, false,
                                        wxRect(), 256);
    return drawn;
}

void CGradientDlg::OnApply()
{
    if (KeepCurrentResult(&m_filter, [this] { return FillRecord(); }))
        CFilterDialog::OnApply();
}

void CGradientDlg::ResetParameters()
{
    m_userColours[0] = kUserStart;
    m_userColours[1] = kUserEnd;
    m_bExposure = true;
    {
        wxMutexLocker lock(m_blender.m_mutex);
        m_blender.m_nR = m_blender.m_nG = m_blender.m_nB = 33;
        m_blender.m_clrStart = kBlack;
        m_blender.m_clrEnd = kGrey;
    }
    // Sliders that OnInitDialog has not found are still null and are skipped.
    for (auto [slider, value] : {std::make_pair(m_pAmount, 50.0), std::make_pair(m_pRotation, 0.0),
                                 std::make_pair(m_pExposure, 0.0)})
        if (slider)
            slider->SetValue(value, true);
    UpdateInterface();
}

bool CGradientDlg::OnOK()
{
    // The step must describe what the layer holds.
    if (!KeepCurrentResult(&m_filter, [this] { return FillRecord(); }))
        return false;
    // The step takes its bytes from m_param, which the FillRecord callback fills.
    uint8_t record[sizeof(GRADIENT_PARAM)];
    StoreParamRecord(m_param, record);
    return CloseWithStep(L"hisGradient", kStepId, record, sizeof record);
}
