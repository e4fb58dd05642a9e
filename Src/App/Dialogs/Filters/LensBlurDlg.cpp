/*
 * Turns the lens blur's controls into the record the blur runs from. Messages and clicks on the
 * depth picture update the dialog's state where needed and then call Preview; FillRecord reads
 * that state, takes the aperture from the chooser and, outside the plain mode, builds a depth mask
 * the size of the destination layer. The depth picture is made during set-up and painted with its
 * guides by RenderBaseLayer. Picture, focus point and horizon are stored under m_mutex, because
 * the render pass reads them while it holds that mutex.
 */
#include "LensBlurDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "AdjustControls.h"
#include "BasicImageResource.h"
#include "EditedDocument.h"
#include "FastResample.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"
#include "SButton.h"
#include "SliderSprite.h"

namespace {

constexpr int kMenuZ = 201;
constexpr int kRadiusStart = 8, kRadiusMax = 64;
constexpr int kFocusMin = -10, kFocusMax = 100;
constexpr int kFullTurn = 360;
constexpr int kPictureSamples = 2;
constexpr int kSRGB = 1;
// The small picture shows through at a quarter.
constexpr int kPictureAlpha = 64;
constexpr int kGridCells = 6;
constexpr int kGridInset = 2;
// Powers of 0.6, so successive guide lines crowd towards the focus or the horizon as they would in
// perspective.
constexpr double kGuideScales[] = {0.6, 0.36, 0.216, 0.1296, 0.07776};
const CPixel8 kLightGuide{230, 230, 230, 255};
const CPixel8 kMidGuide{128, 128, 128, 255};
const CPixel16 kWhite{65535, 65535, 65535, 65535};
constexpr const char* kDepthKeys[CLensBlurDlg::kDepthModes] = {"depthPlain", "depthTunnel", "depthHorizon"};

// The depth byte of a coordinate in thousandths: 0 at the focus, 255 at
// the far edge on its side.
int DepthByte(int at, int focus)
{
    // The span runs from the focus to the edge on the coordinate's side. With the focus at 500, a
    // coordinate of 250 gives 250 / 500 * 255 = 127, and 750 gives 250 / 501 * 255 = 127 too. The
    // extra 1 keeps the divisor above zero for a focus of 1000.
    const int span = at < focus ? focus : CLensBlurDlg::kThousand + 1 - focus;
    return int(double(std::abs(focus - at)) / span * 255);
}

// A weighted mean in which s is the share of `from`: 1 gives `from`, 0 gives `to`. Between (0, 0)
// and (100, 50) a share of 0.6 gives (40, 20).
wxPoint Between(wxPoint from, wxPoint to, double s)
{
    return wxPoint(int(std::lround(s * from.x + (1 - s) * to.x)), int(std::lround(s * from.y + (1 - s) * to.y)));
}

} // namespace

bool CLensBlurDlg::CreateDepthMask(int mode, wxPoint focusPoint, int horizon, int focus, double radius,
                                   unsigned width, unsigned height, CChannel8* mask)
{
    if (width == 0 || height == 0 || !mask->Create(width, height))
        return false;
    // Depth byte to diameter: how far the depth lies from the focus's.
    uint8_t blur[256];
    // F and E put focus and depth on one scale: focus 100 matches depth byte 0 (both 285) and
    // focus 0 matches byte 255 (both 30). At focus -10 F is 5, below the smallest E, so no depth
    // reaches a ratio of 1. F has to stay positive for the ratio to mean anything, which the
    // slider's lower limit ensures.
    const int F = int(focus * 255 / 100) + 30;
    for (int byte = 0; byte < 256; ++byte) {
        const int E = 285 - byte;
        // Blur follows the ratio of the two, not their difference, and is capped at the full
        // diameter. With radius 8 and focus 0, byte 0 gives (285 / 30 - 1) / 10 = 0.85 and a
        // diameter of 13.6, stored as 14; byte 255 gives a ratio of 1 and stays at 0.
        const double q = (double(std::max(F, E)) / std::min(F, E) - 1) / 10;
        blur[byte] = uint8_t(std::clamp(std::lround(radius * 2 * std::min(1.0, q)), 0L, 255L));
    }
    // Column depths are the same for all rows, so they are worked out once. In the horizon mode
    // they stay 0 and the row's depth decides alone.
    std::vector<uint8_t> columns(width, 0);
    if (mode == kTunnel)
        for (unsigned x = 0; x < width; ++x)
            columns[x] = uint8_t(DepthByte(int(int64_t(x) * kThousand / width), focusPoint.x));
    for (unsigned y = 0; y < height; ++y) {
        const int at = int(int64_t(y) * kThousand / height);
        int rowByte;
        if (mode == kTunnel)
            rowByte = DepthByte(at, focusPoint.y);
        else
            rowByte = at < horizon ? 0 : int(double(std::abs(horizon - at)) / (kThousand + 1 - horizon) * 255);
        uint8_t* row = mask->GetRow(y);
        // Taking the larger of the two depths makes the zones of equal blur rectangles around the
        // focus point, the shape that DrawTunnel outlines.
        for (unsigned x = 0; x < width; ++x)
            row[x] = blur[std::max(rowByte, int(columns[x]))];
    }
    return true;
}

bool CLensBlurDlg::OnInitDialog()
{
    if (!CFilterDialog::OnInitDialog())
        return false;
    // The cast gives null for a missing control and for one of another type, so the test below
    // covers both before a slider is used.
    m_pRadius = dynamic_cast<CSliderSprite*>(GetDlgItem(kRadiusSlider));
    m_pHighlight = dynamic_cast<CSliderSprite*>(GetDlgItem(kHighlightSlider));
    m_pFocus = dynamic_cast<CSliderSprite*>(GetDlgItem(kFocusSlider));
    m_pRotate = dynamic_cast<CSliderSprite*>(GetDlgItem(kRotateSlider));
    m_pDepth = dynamic_cast<CSButton*>(GetDlgItem(kDepthButton));
    CMessageSprite* depthArea = GetDlgItem(kDepthArea);
    if (!m_pRadius || !m_pHighlight || !m_pFocus || !m_pRotate || !m_pDepth || !depthArea
        || !m_chooser.Create(this, GetDlgItem(kShapeArea), kShapePanelId, "aperture.png", kShapes, 2)
        || !m_menuDepth.Create(nullptr, m_pTopWnd, kDepthMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    m_pRadius->SetRange(1, kRadiusMax, kRadiusStart, 1, nullptr);
    m_pFocus->SetRange(kFocusMin, kFocusMax, 0, 1, nullptr);
    m_pRotate->SetRange(0, kFullTurn, 0, 1, nullptr);
    m_pDepth->m_bDropDown = true;
    if (CMessageSprite* hidden = GetDlgItem(kHiddenControl))
        hidden->ShowSprite(false);
    // The placeholder just marks where the depth picture goes. Its rectangle must be stored before
    // MakeDepthPicture, which takes the picture's size from it.
    m_rcDepth = depthArea->m_rect;
    depthArea->ShowSprite(false);
    if (!MakeDepthPicture())
        return false;
    UpdateInterface();
    Preview();
    return true;
}

bool CLensBlurDlg::MakeDepthPicture()
{
    IEditedDocument* doc = GetDocument();
    COVDoc* ovdoc = doc ? doc->GetOVDoc() : nullptr;
    CQuorinImage16 flat;
    CQuorinImage8 flat8, picture;
    if (!ovdoc || m_rcDepth.width < 1 || m_rcDepth.height < 1 || !ovdoc->GetFlatImage(&flat, true, kWhite)
        || !flat.To8Bit(&flat8, kSRGB)
        || !FastSubSampleResize(&flat8, &picture, m_rcDepth.width, m_rcDepth.height, kPictureSamples, wxRect()))
        return false;
    // The slow flattening and resizing are done by now, so a render pass waits for no more than
    // the swap.
    wxMutexLocker lock(m_mutex);
    m_depthPicture.Swap(picture);
    return true;
}

void CLensBlurDlg::UpdateInterface()
{
    if (m_pDepth)
        m_pDepth->SetText(g_App.m_StringTab.Str(kDepthKeys[m_nDepthMode]));
    m_chooser.Mark();
    EnableControl(m_pFocus, m_nDepthMode != kPlain);
    SetRedrawFlag();
}

void CLensBlurDlg::OnDepthMode()
{
    PopupChoices(m_menuDepth, m_pDepth, kDepthKeys, kDepthModes, kFirstDepthCommand);
}

void CLensBlurDlg::SetDepthMode(int mode)
{
    m_nDepthMode = mode;
    UpdateInterface();
    Preview();
}

// The record points into m_kernel and m_depthMask, so it is good only while this dialog lives and
// until the next call refills them. Null means that no shape could be taken or no depth mask could
// be built.
void* CLensBlurDlg::FillRecord()
{
    if (!m_chooser.TakeShape(&m_kernel))
        return nullptr;
    m_param = LENSBLUR_PARAM{};
    m_param.dRadius = Shown(m_pRadius, kRadiusStart);
    m_param.nHighlight = int32_t(Shown(m_pHighlight, 0));
    m_param.dAngle = ShapeRotation(Shown(m_pRotate, 0));
    m_param.pAperture = &m_kernel;
    if (m_nDepthMode != kPlain) {
        // The mask must match the layer being blurred, not the small picture. Focus point and
        // horizon are in thousandths, so they carry over to either size.
        const CQuorinImage16* layer = GetDestination();
        if (!layer
            || !CreateDepthMask(m_nDepthMode, m_focusPoint, m_nHorizon, int(Shown(m_pFocus, 0)), m_param.dRadius,
                                layer->m_nWidth, layer->m_nHeight, &m_depthMask))
            return nullptr;
        m_param.pDepth = &m_depthMask;
    }
    return &m_param;
}

bool CLensBlurDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_BUTTON:
        if (mes->wparam == kDepthButton)
            OnDepthMode();
        break;
    case SMES_MENU_COMMAND:
        // Commands 200 to 202 become modes 0 to 2.
        if (mes->wparam >= kFirstDepthCommand && mes->wparam < kFirstDepthCommand + kDepthModes)
            SetDepthMode(int(mes->wparam - kFirstDepthCommand));
        break;
    case SMES_SLIDER:
        Preview();
        break;
    case SMES_PANEL_CLICK:
        // The chooser turns down clicks from other panels, so those start no preview.
        if (m_chooser.TakeClick(mes->code, mes->sender, unsigned(mes->wparam)))
            Preview();
        break;
    default:
        break;
    }
    // The base class gets the message too, even when it was acted on above.
    return CFilterDialog::ProcessMessage(mes);
}

bool CLensBlurDlg::ClickDepth(wxPoint p)
{
    if (m_nDepthMode == kPlain || !m_rcDepth.Contains(p))
        return false;
    // Contains has put p inside the rectangle, so the width is not zero and the result stays
    // within 0 to 999. A click 50 pixels into a picture 200 wide gives 250.
    const int x = (p.x - m_rcDepth.x) * kThousand / m_rcDepth.width;
    const int y = (p.y - m_rcDepth.y) * kThousand / m_rcDepth.height;
    {
        // Held just for the store, so that a render pass does not see a half-changed focus point.
        wxMutexLocker lock(m_mutex);
        if (m_nDepthMode == kTunnel)
            m_focusPoint = wxPoint(x, y);
        else
            m_nHorizon = y;
    }
    SetRedrawFlag();
    Preview();
    return true;
}

void CLensBlurDlg::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    // The result is ignored: the base class handles the press whether or not it moved the focus.
    ClickDepth(p);
    CFilterDialog::OnLButtonDown(p, event);
}

bool CLensBlurDlg::OnSetCursor(wxPoint p)
{
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    // The same test as in ClickDepth, so the hand shows exactly where a click would have an
    // effect.
    if (!host || m_nDepthMode == kPlain || !m_rcDepth.Contains(p))
        return CFilterDialog::OnSetCursor(p);
    host->SetStockCursor(wxCURSOR_HAND);
    return true;
}

// The render pass holds the dialog's mutex.
bool CLensBlurDlg::RenderBaseLayer(unsigned now)
{
    // Read before the base call, which may change the flag. The picture is painted again only when
    // the whole layer was redrawn.
    const bool full = m_bRedrawAll;
    const bool drawn = CFilterDialog::RenderBaseLayer(now);
    if (!full || !drawn || !m_canvas.GetBuffer() || !m_depthPicture.GetBuffer())
        return drawn;
    const uint8_t grey = m_panel.m_nBackgroundGrey;
    // The grey gives the faint picture an even ground; without it, whatever the canvas held would
    // show through the blend.
    CBasicImageResource::FillSolidRect(&m_canvas, m_rcDepth, CPixel8{grey, grey, grey, 255}, 255);
    CBasicImageResource::BlendImage(&m_canvas, &m_depthPicture, m_rcDepth.x, m_rcDepth.y, false, wxRect(),
                                    kPictureAlpha);
    if (m_nDepthMode == kTunnel)
        DrawTunnel(m_rcDepth);
    else if (m_nDepthMode == kHorizon)
        DrawHorizontal(m_rcDepth);
    else
        DrawPlane(m_rcDepth);
    return drawn;
}

void CLensBlurDlg::Line(wxPoint from, wxPoint to, CPixel8 colour)
{
    // A fresh pen for each line, so no position carries over from the line before.
    CBasicImageResource pen;
    pen.MoveTo(from);
    pen.LineTo(&m_canvas, to, colour, 10, 0, 255);
}

void CLensBlurDlg::DrawPlane(const wxRect& r)
{
    wxRect inner = r;
    inner.Deflate(kGridInset);
    // Starting at 1 leaves out the outer edges: six cells need five lines each way, at 20, 40 and
    // so on to 100 for an inner width of 120.
    for (int k = 1; k < kGridCells; ++k) {
        const int x = inner.x + inner.width * k / kGridCells, y = inner.y + inner.height * k / kGridCells;
        Line(wxPoint(x, inner.y), wxPoint(x, inner.GetBottom()), kLightGuide);
        Line(wxPoint(inner.x, y), wxPoint(inner.GetRight(), y), kLightGuide);
    }
}

void CLensBlurDlg::DrawTunnel(const wxRect& r)
{
    // The reverse of ClickDepth: thousandths back to canvas pixels.
    const wxPoint focus(r.x + r.width * m_focusPoint.x / kThousand, r.y + r.height * m_focusPoint.y / kThousand);
    const wxPoint corners[4] = {r.GetTopLeft(), r.GetTopRight(), r.GetBottomRight(), r.GetBottomLeft()};
    // One closed outline per scale, the largest first; the remainder joins the last corner to the
    // first.
    for (double s : kGuideScales)
        for (int k = 0; k < 4; ++k)
            Line(Between(corners[k], focus, s), Between(corners[(k + 1) % 4], focus, s), kMidGuide);
    for (const wxPoint& corner : corners)
        Line(focus, corner, kLightGuide);
}

void CLensBlurDlg::DrawHorizontal(const wxRect& r)
{
    const int horizon = r.y + r.height * m_nHorizon / kThousand;
    for (double s : kGuideScales) {
        // For a bottom at 100 and a horizon at 50, the first lines fall at 80 and 68. They lie
        // below the horizon, where the depth grows.
        const int y = int(std::lround(s * r.GetBottom() + (1 - s) * horizon));
        Line(wxPoint(r.x, y), wxPoint(r.GetRight(), y), kMidGuide);
    }
    Line(wxPoint(r.x, horizon), wxPoint(r.GetRight(), horizon), kMidGuide);
    const wxPoint middle(r.x + r.width / 2, horizon);
    Line(middle, r.GetBottomLeft(), kLightGuide);
    Line(middle, r.GetBottomRight(), kLightGuide);
}

void CLensBlurDlg::ResetParameters()
{
    // The radius goes to 1, not to the 8 the dialog opens with. The null test lets this run when
    // set-up did not find a slider.
    for (auto [slider, value] : {std::make_pair(m_pRadius, 1), std::make_pair(m_pRotate, 0),
                                 std::make_pair(m_pHighlight, 0)})
        if (slider)
            slider->SetValue(value, true);
    UpdateInterface();
}

bool CLensBlurDlg::OnOK()
{
    // The step is closed without record bytes, and not at all when KeepSettings fails.
    return KeepSettings() && CloseUnrepeatable(L"hisLensBlur");
}
