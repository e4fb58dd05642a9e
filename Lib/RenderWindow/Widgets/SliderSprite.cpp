/*
 * Lets the user pick an integer in a range by dragging a knob, clicking the track, using the plus
 * and minus buttons, wheel or arrow keys, or typing a number. The stored value is m_nValue; the
 * shown one is that divided by Scale(). Input is rounded and limited by RoundAndLimit and then
 * stored by TakeValue, which refreshes the label and posts SMES_SLIDER when asked to report.
 * RenderBaseLayer draws the knob from the value and records its rectangle in m_rcKnob, which the
 * pointer handlers read under m_mutex.
 */
#include "SliderSprite.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "BasicImageResource.h"
#include "CheckRational.h"
#include "FormatCheck.h"
#include "MemIDList.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "SStringDialog.h"

namespace {
constexpr int kChildZ = 2;
// Layout along the control's width w.
constexpr int kTrackCut = 45;    // the track bitmap is w - 45 wide
constexpr int kTrackInset = 20;  // clicks land 20 pixels inside it
constexpr int kLabelFromRight = 40;
constexpr int kLabelWidth = 35;
constexpr int kPlusFromRight = 63;
constexpr int kPlusCreatedFromRight = 64;
constexpr int kButtonSide = 16;
constexpr int kPlusSide = 18;
constexpr int kKnobTop = 3;
constexpr int kKnobRectHeight = 14;
// The track image's nine-grid corners.
constexpr int kTrackCornerX = 25;
constexpr int kTrackCornerY = 5;
constexpr int kDisabledTrackAlpha = 128;
// The filled part left of the knob: rows 3..16, white rising to this alpha.
constexpr int kFillTop = 3;
constexpr int kFillBottom = 17;
constexpr int kFillAlpha = 128;
// The typed value: at most 31 characters.
constexpr int kTypedCapacity = 32;

// Replaces a null answer with an empty text, so callers can pass the result on without a test.
const wchar_t* Text(const char* key)
{
    const wchar_t* text = g_App.m_StringTab.Str(key);
    return text ? text : L"";
}
} // namespace

// --- Value ---

int CSliderSprite::RoundAndLimit(double raw) const
{
    // A NaN keeps the current value, since converting it to int is undefined.
    if (std::isnan(raw))
        return m_nValue;
    // The later cast cuts towards zero, so adding half away from zero rounds: 2.5 becomes 3 and
    // -2.5 becomes -3.
    const double rounded = raw > 0 ? raw + 0.5 : raw - 0.5;
    // Limiting happens before the cast, so a huge number cannot overflow the int. The inner max
    // keeps the bounds in order, which std::clamp requires, when the maximum is below the minimum.
    return int(std::clamp(rounded, double(m_nMin), double(std::max(m_nMax, m_nMin))));
}

// Expects a value already passed through RoundAndLimit. A report is posted even when the value is
// unchanged, because a drag has stored its last value before it reports.
void CSliderSprite::TakeValue(int value, bool report)
{
    const bool changed = value != m_nValue;
    m_nValue = value;
    if (changed || report) {
        UpdateNumberBmp();
        m_bRedrawAll = true;
    }
    if (report)
        PostToParent(SMES_SLIDER, uint64_t(int64_t(value)), m_nScale, this);
}

// Stores the value as given and posts nothing, so the caller must pass one inside the range. A
// null unit keeps the previous unit.
void CSliderSprite::SetRange(int minimum, int maximum, int value, int scale, const wchar_t* unit)
{
    m_nMin = minimum;
    m_nMax = maximum;
    m_nValue = value;
    m_nScale = scale;
    if (unit)
        sscpy(m_szUnit, kUnitCapacity, unit);
    UpdateNumberBmp();
    m_bRedrawAll = true;
}

// Takes the shown value: with scale 10, 7.26 becomes 72.6 and is stored as 73.
void CSliderSprite::SetValue(double shown, bool notify) { TakeValue(RoundAndLimit(Scale() * shown), notify); }

// Unlike the overload for numbers, this reads the stored integer without the scale, matching
// GetValueString: with scale 10, "25" is shown as 2.5. Null or text that is not a number counts as
// 0, and the result is reported.
void CSliderSprite::SetValue(wchar_t* text)
{
    TakeValue(RoundAndLimit(text ? std::wcstod(text, nullptr) : 0.0), true);
}

void CSliderSprite::GetValueString(wchar_t* buffer, int size, int)
{
    sscpy(buffer, size, wxString::Format("%d", m_nValue).wc_str());
}

void CSliderSprite::UpdateNumberBmp()
{
    // SetRange may run before the label is usable; OnCreate calls this again at its end, so a
    // value set earlier still appears.
    if (!g_MemID.IsMemValid(m_label.m_nMemID, &m_label))
        return;
    const wxString text = m_nScale == 1 ? wxString::Format("%d%s", m_nValue, m_szUnit)
                                        : wxString::Format("%g%s", double(m_nValue) / Scale(), m_szUnit);
    m_label.SetText(text.wc_str());
}

// Roughly the value of one track pixel, but at least 1, so a step is not lost in a small range.
// With scale 1 and a 100-pixel track, a Range() of 1000 gives 10 and one of 50 gives 1.
int CSliderSprite::GetStep() const
{
    const int track = std::max(GetTrackRect().width, 1);
    return int(std::max(1.0, double(Range()) / track / Scale()));
}

// Gives the x of the knob's centre, which travels over the track less one knob width. With the
// track at 20, 110 wide, a 10-pixel knob, minimum 0 and Range() 200, value 50 gives 20 + 5 + 25 =
// 50.
int CSliderSprite::ValueToPos() const
{
    const wxRect track = GetTrackRect();
    const int knob = int(m_knobImage.m_nWidth);
    const int span = std::max(track.width - knob, 0);
    const int offset = int(std::clamp<int64_t>(int64_t(m_nValue - m_nMin) * span / Range(), 0, span));
    return track.x + knob / 2 + offset;
}

// The inverse of ValueToPos: in the same layout x = 50 gives 50 again. The result is not limited;
// x = 20 gives -10, which SetValue later raises to the minimum.
int CSliderSprite::PosToValue(int x) const
{
    const wxRect track = GetTrackRect();
    const int knob = int(m_knobImage.m_nWidth);
    const int span = std::max(track.width - knob, 1);
    return int(int64_t(Range()) * (x - track.x - knob / 2) / span + m_nMin);
}

double CSliderSprite::DragValue(int x) const
{
    // The pointer moves over the track less the knob, like the knob itself,
    // so the knob stays under the pointer.
    const wxRect track = GetTrackRect();
    const int span = std::max(track.width - int(m_knobImage.m_nWidth), 1);
    // The result is in shown units and not limited. Measuring from the press point keeps rounding
    // errors from adding up: 10 pixels over a span of 100 with Range() 200 and scale 10 add 2.0.
    return m_dDragStartValue + double(x - m_nDragStartX) * Range() / span / Scale();
}

// --- Creation and layout ---

bool CSliderSprite::OnCreate()
{
    wxASSERT_MSG(m_rect.GetHeight() >= kHeight, "rect.GetHeight() >= 20");
    const int w = m_rect.width;
    m_label.m_bWrapCaption = false;
    if (!m_label.Create(this, nullptr, kLabelID, wxRect(w - kLabelFromRight, 0, kLabelWidth, kHeight), kChildZ, L"0",
                        nullptr, false))
        return false;
    if (!m_plus.Create(this, nullptr, kPlusID, wxRect(w - kPlusCreatedFromRight, 2, kButtonSide, kButtonSide), kChildZ,
                       nullptr, L"add.png", false))
        return false;
    if (!m_minus.Create(this, nullptr, kMinusID, wxRect(3, 2, kButtonSide, kButtonSide), kChildZ, nullptr, L"sub.png",
                        false))
        return false;
    m_plus.SetTransparent();
    m_minus.SetTransparent();
    {
        // The lock keeps the render thread from reading the list of children while it grows.
        wxMutexLocker lock(m_mutex);
        for (CSprite* child : {static_cast<CSprite*>(&m_label), static_cast<CSprite*>(&m_plus),
                               static_cast<CSprite*>(&m_minus)}) {
            // The test keeps a child from being listed twice, and so from being handled twice.
            if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
                m_children.push_back(child);
        }
    }
    if (!m_trackImage.LoadFile(CBasicImageResource::GetResourcePath("sliderbar.png"))
        || !m_knobImage.LoadFile(CBasicImageResource::GetResourcePath("slider.png")))
        return false;
    // Replaces the "0" the label was created with.
    UpdateNumberBmp();
    return true;
}

// The children hang on the right edge, so each resize must place them again. For width 200 the
// plus starts at 137 and the label at 160, beyond or over the end of the 155-pixel track bitmap.
void CSliderSprite::MoveSprite(int x, int y, int w, int h)
{
    wxASSERT_MSG(h <= kHeight, "cy <= 20");
    CSprite::MoveSprite(x, y, w, h);
    m_minus.MoveSprite(2, 2, kButtonSide, kButtonSide);
    m_plus.MoveSprite(w - kPlusFromRight, 2, kPlusSide, kPlusSide);
    m_label.MoveSprite(w - kLabelFromRight, 0, kLabelWidth, kHeight);
}

// --- Drawing (render thread, under the sprite's mutex) ---

bool CSliderSprite::RenderBaseLayer(unsigned now)
{
    const bool faded = CMoveOverSprite::RenderBaseLayer(now);
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return faded;
    // The layers below are blended, so without clearing they would build up over the previous
    // frame.
    std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, CPixel8{0, 0, 0, 0});
    const int w = m_rect.width;
    const wxRect bar(0, 0, w - kTrackCut, kHeight);
    if (bar.width <= 0)
        return faded;
    // The expanded track is kept between redraws and rebuilt only when its size no longer fits.
    if (!m_trackBmp.GetBuffer() || int(m_trackBmp.m_nWidth) != bar.width || int(m_trackBmp.m_nHeight) != kHeight) {
        if (!m_trackBmp.Create(unsigned(bar.width), unsigned(kHeight)))
            return false;
        CBasicImageResource::ExpandImage(&m_trackBmp, &m_trackImage, kTrackCornerX, kTrackCornerY);
    }
    CBasicImageResource::BlendImage(&m_canvas, &m_trackBmp, 0, 0, true, bar,
                                    m_bEnabled ? 255 : kDisabledTrackAlpha);

    const wxRect track = GetTrackRect();
    const int centre = ValueToPos();
    // This test also keeps n above zero for the division below.
    if (centre > track.x) {
        const int n = centre - track.x;
        for (int y = kFillTop; y < std::min(kFillBottom, int(m_canvas.m_nHeight)); ++y) {
            CPixel8* row = m_canvas.GetRow(unsigned(y));
            for (int k = 0; k < n && track.x + k < int(m_canvas.m_nWidth); ++k) {
                CPixel8& p = row[track.x + k];
                // The white grows from nothing at the left towards half strength at the knob: with
                // n = 64, k = 32 gives 64, and a red of 100 becomes 138.
                const int a = kFillAlpha * k / n;
                p.r = uint8_t(p.r + (255 - p.r) * a / 255);
                p.g = uint8_t(p.g + (255 - p.g) * a / 255);
                p.b = uint8_t(p.b + (255 - p.b) * a / 255);
                // Alpha is raised where needed but not lowered, so the fill also shows on
                // transparent pixels.
                p.a = uint8_t(std::max<int>(p.a, a));
            }
        }
    }
    if (m_bEnabled) {
        const int kw = int(m_knobImage.m_nWidth);
        CBasicImageResource::BlendImage(&m_canvas, &m_knobImage, centre - kw / 2, kKnobTop, true, wxRect(), 256);
        // Recorded where the knob was really drawn, so pressing and the cursor match the picture.
        m_rcKnob = wxRect(centre - kw / 2, kKnobTop, kw, kKnobRectHeight);
    }
    UpdateRectangle(wxRect(), true);
    return true;
}

// --- Pointer and keys ---

void CSliderSprite::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (!m_bEnabled)
        return;
    // The label and the buttons come first, with the point converted to their own coordinates.
    if (CSprite* child = GetSpriteUnderCursor(p)) {
        static_cast<CMessageSprite*>(child)->OnLButtonDown(child->ParentToClient(p), event);
        return;
    }
    wxRect knob;
    {
        wxMutexLocker lock(m_mutex);
        knob = m_rcKnob;
    }
    // The knob lies over the track and must be tested first; otherwise grabbing it off centre
    // would make the value jump.
    if (knob.Contains(p)) {
        m_bDragging = true;
        m_nDragStartX = p.x;
        m_dDragStartValue = double(m_nValue) / Scale();
    } else if (GetTrackRect().Contains(p)) {
        SetValue(double(PosToValue(p.x)) / Scale(), true);
    }
}

void CSliderSprite::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (!m_bEnabled)
        return;
    // Leaving the slider releases the capture, which ends a drag.
    CMoveOverSprite::OnMouseMove(p, event);
    // Tested after the base call, which may already have ended the drag through the loss of
    // capture.
    if (!m_bDragging)
        return;
    // Moves inside the slider update the label and picture without posting; the parent hears of
    // the value when the drag ends.
    if (PointIn(p))
        TakeValue(RoundAndLimit(Scale() * DragValue(p.x)), false);
    else
        OnLButtonUp(p, event);
}

void CSliderSprite::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (!m_bEnabled)
        return;
    if (!m_bDragging) {
        CMoveOverSprite::OnLButtonUp(p, event);
        return;
    }
    // Cleared before the report, so a later loss of capture finds no drag and does not report a
    // second time.
    m_bDragging = false;
    SetValue(DragValue(p.x), true);
    if (m_pTopWnd && m_pTopWnd->GetHost())
        m_pTopWnd->GetHost()->SetArrowCursor();
}

// Ends a drag that lost the mouse by keeping and reporting the value last shown. Without a drag it
// does nothing.
void CSliderSprite::OnLossMouseCapture()
{
    if (!m_bDragging)
        return;
    m_bDragging = false;
    TakeValue(RoundAndLimit(m_nValue), true);
}

void CSliderSprite::OnMouseWheel(wxPoint, short delta)
{
    if (!m_bEnabled)
        return;
    // Away from the user lowers the value.
    TakeValue(RoundAndLimit(delta > 0 ? m_nValue - GetStep() : m_nValue + GetStep()), true);
}

// At a limit the arrow keys leave the value alone but still post it.
void CSliderSprite::OnKeyDown(wxKeyEvent& event)
{
    if (!m_bEnabled)
        return;
    const int key = event.GetKeyCode();
    if (key == WXK_RIGHT)
        TakeValue(RoundAndLimit(m_nValue + GetStep()), true);
    else if (key == WXK_LEFT)
        TakeValue(RoundAndLimit(m_nValue - GetStep()), true);
}

bool CSliderSprite::OnSetCursor(wxPoint p)
{
    if (!PointIn(p))
        return CMoveOverSprite::OnSetCursor(p);
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (!host)
        return true;
    // The answer is copied out so that the lock is not held during the calls to the host.
    bool overKnob;
    {
        wxMutexLocker lock(m_mutex);
        overKnob = m_rcKnob.Contains(p);
    }
    const wxCursor& grab = g_App.m_Resource.GetGrabCursor();
    if ((m_bDragging || overKnob) && grab.IsOk())
        host->SetCustomCursor(grab);
    else if (m_bDragging || overKnob)
        host->SetStockCursor(wxCURSOR_HAND);
    else
        host->SetArrowCursor();
    return true;
}

bool CSliderSprite::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_BUTTON) {
        switch (unsigned(mes->wparam)) {
        case kPlusID:
            // SetValue multiplies by the scale again and rounds, so the integer survives the trip:
            // 26 with scale 10 goes through 2.6 and back to 26.
            SetValue(double(m_nValue + GetStep()) / Scale(), true);
            break;
        case kMinusID:
            SetValue(double(m_nValue - GetStep()) / Scale(), true);
            break;
        case kLabelID:
            AskForValue();
            break;
        default:
            break;
        }
    }
    // Handled clicks go on to the base class as well.
    return CMoveOverSprite::ProcessMessage(mes);
}

// Asks for a number in shown units, offering the current one. Cancelling or an empty entry changes
// nothing, and text that CheckRational refuses brings up an error box. A number outside the range
// is accepted and limited by SetValue: with maximum 100 and scale 1, 150 becomes 100.
void CSliderSprite::AskForValue()
{
    wchar_t typed[kTypedCapacity];
    sscpy(typed, kTypedCapacity, wxString::Format("%g", double(m_nValue) / Scale()).wc_str());
    // The string table's text is a format for the two ends of the range; one
    // that asks for other arguments is not used.
    const wchar_t* format = CheckedFormat(Text("sliderInputTip"), "ff", L"Enter a value from %g to %g:");
    const wxString tip = wxString::Format(wxString(format), double(m_nMin) / Scale(), double(m_nMax) / Scale());
    if (!GetStringFromUser(typed, kTypedCapacity, Text("sliderInputValue"), tip.wc_str(),
                           ClientToTop(wxPoint(m_rect.width, 0)))
        || !typed[0])
        return;
    double number = 0.0;
    if (CheckRational(typed, &number))
        SetValue(number, true);
    else
        QuorinMessageBox(Text("sliderInputFormat"), MSGBOX_ICON_ERROR, MSGBOX_OK, false);
}
