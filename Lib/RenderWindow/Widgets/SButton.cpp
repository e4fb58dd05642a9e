/*
 * Draws a push button and turns pointer and key input into clicks. The input handlers set flags
 * such as m_bHover and m_bPressed; the render pass moves a brightness level towards what the flags
 * ask for and repaints when the level changes or m_bRedrawAll is set. Caption, icon and face are
 * bitmaps made ahead of drawing and, once the button exists, replaced under m_mutex. A mouse press
 * is merely remembered: the click comes at the release, if the pointer is still on the button.
 */
#include "SButton.h"

#include <algorithm>
#include <cstring>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"

wxDEFINE_EVENT(WM_SPM_BTNCLICKED, wxCommandEvent);

namespace {
constexpr int kCaptionGap = 4;
constexpr int kCreateCaptionMargin = 20;
constexpr int kCaptionMargin = 10;
constexpr int kDisabledAlpha = 100;
constexpr int kDropDownCell = 5;

bool LoadIconFile(const wchar_t* name, CQuorinImage8& out)
{
    return CBasicImageResource::LoadSkinImage(wxString(name ? name : L""), out);
}
} // namespace

bool CSButton::Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z,
                      const wchar_t* caption, const wchar_t* icon, bool vertical)
{
    if (!CSprite::Create(parent, window, id, rect, z))
        return false;
    if (caption && caption[0]) {
        sscpy(m_szCaption, kCaptionCapacity, caption);
        // A width of 120 leaves 100 pixels for the caption here, but 110 after a move or a new
        // text. Without wrapping the limit is 0, which means none.
        if (!RenderCaption(m_bWrapCaption ? rect.width - kCreateCaptionMargin : 0))
            return false;
    }
    m_bVertical = vertical;
    if (icon && !LoadIconFile(icon, m_icon))
        return false;
    wxASSERT(rect.width >= kMinSide && rect.height >= kMinSide);
    if (!BuildFace(rect.width, rect.height))
        return false;
    m_faceColour = g_App.m_Skin.GetColor(6);
    return true;
}

bool CSButton::RenderCaption(int limit)
{
    CQuorinImage8 bmp;
    bool cut = false;
    // Rendering goes into a local bitmap before the lock is taken, so the render thread waits just
    // for the copy. A failure leaves the old caption bitmap in place.
    if (!g_App.m_ImageResource.StringToBitmap(m_szCaption, &bmp, nullptr, m_nTextSize, std::max(limit, 0), &cut,
                                              true))
        return false;
    // The render thread reads the tip when the hover level peaks.
    wxMutexLocker lock(m_mutex);
    if (cut)
        sscpy(m_szTip, kTipCapacity, m_szCaption);
    return m_captionBmp.DuplicateFrom(&bmp);
}

bool CSButton::BuildFace(int w, int h)
{
    wxMutexLocker lock(m_mutex);
    if (!m_face.Create(unsigned(std::max(w, 1)), unsigned(std::max(h, 1))))
        return false;
    // The face must have exactly the canvas size, or RenderBaseLayer draws without it; that is why
    // each move builds it anew.
    return CBasicImageResource::ExpandImage(&m_face, &g_App.m_ImageResource.GetButtonImage(), 0, 0);
}

void CSButton::MoveSprite(int x, int y, int w, int h)
{
    // Read before the base call, which may change m_rect.
    const int oldWidth = m_rect.width;
    CSprite::MoveSprite(x, y, w, h);
    wxASSERT(w >= kMinSide && h >= kMinSide);
    const bool faced = BuildFace(w, h);
    // The caption is wrapped by width alone, so a change of height needs no new rendering.
    if (w != oldWidth && faced && m_szCaption[0])
        RenderCaption(m_bWrapCaption ? w - kCaptionMargin : 0);
}

void CSButton::SetText(const wchar_t* text)
{
    if (!text || std::wcscmp(text, m_szCaption) == 0) {
        m_bRedrawAll = true;
        return;
    }
    sscpy(m_szCaption, kCaptionCapacity, text);
    if (!RenderCaption(m_bWrapCaption ? m_rect.width - kCaptionMargin : 0))
        return;
    m_bRedrawAll = true;
}

bool CSButton::SetIcon(const wchar_t* name)
{
    CQuorinImage8 icon;
    // Loading into a local image first keeps the present icon when the load fails.
    if (!LoadIconFile(name, icon))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        m_icon.DuplicateFrom(&icon);
    }
    m_bRedrawAll = true;
    return true;
}

void CSButton::SetIcon(const CQuorinImage8* image)
{
    wxASSERT(image && image->GetBuffer());
    {
        wxMutexLocker lock(m_mutex);
        m_icon.DuplicateFrom(image);
    }
    m_bRedrawAll = true;
}

void CSButton::EnableButton(bool enable)
{
    m_bEnabled = enable;
    m_nAlpha = enable ? 255 : kDisabledAlpha;
    m_bRedrawAll = true;
}

void CSButton::Check(bool checked)
{
    m_bChecked = checked;
    // StepLevel jumps to the pressed level only while m_bHover is set, so a newly checked button
    // needs it to light up. Later a checked button keeps its level without hover.
    m_bHover = true;
    m_bRedrawAll = true;
}

void CSButton::SetTransparent()
{
    wxMutexLocker lock(m_mutex);
    m_face.Free();
}

void CSButton::Click()
{
    if (m_bCheckStyle) {
        // Toggled before the message is posted, so a receiver that reads m_bChecked through the
        // sender finds the new state.
        m_bChecked = !m_bChecked;
        m_bHover = true;
        m_bRedrawAll = true;
    }
    if (PostToParent(SMES_BUTTON, m_nID, 0, this))
        return;
    if (m_pTopWnd && g_pMainWindow && g_pMainWindow->GetHost())
        g_pMainWindow->GetHost()->QueueButtonClick(int(m_nID));
}

void CSButton::Free(bool all)
{
    {
        wxMutexLocker lock(m_mutex);
        m_icon.Free();
        m_captionBmp.Free();
        m_face.Free();
    }
    CSprite::Free(all);
}

void CSButton::StepLevel()
{
    // One call moves the level one step: hovering climbs 0, 1 .. 6 in six passes, and leaving
    // sinks it again step by step. A press jumps straight to 14, and a release under the pointer
    // drops straight back to 6.
    int level = m_nLevel;
    if (!m_bHover) {
        if (level > 0 && !m_bChecked)
            --level;
    } else if (m_bPressed || m_bChecked) {
        level = kPressedLevel;
    } else if (level < kHoverLevel - 1) {
        ++level;
    } else if (level == kHoverLevel - 1) {
        level = kHoverLevel;
        // This branch runs just on the step from 5 to 6, so the tip is asked for once per rise and
        // not on each frame.
        if (m_szTip[0] && m_pTopWnd) {
            const wxPoint corner = ClientToTop(wxPoint(m_rect.width, m_rect.height));
            m_pTopWnd->ShowTipAt(corner.x, corner.y, m_szTip, false, false, false);
        }
    } else {
        level = kHoverLevel;
    }
    // Disabling overrides whatever was chosen above and darkens the button at once, without the
    // gradual descent.
    if (!m_bEnabled)
        level = 0;
    if (level != m_nLevel) {
        m_nLevel = level;
        m_bRedrawAll = true;
    }
}

bool CSButton::RenderBaseLayer(unsigned)
{
    StepLevel();
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    // The level becomes a factor in 256ths: level 0 gives 78, level 6 gives 250 and level 14 gives
    // 478. A face pixel of 200 then yields alpha 60, 195 and, capped, 255.
    const int L = 200 * (m_nLevel + 1) / 7 + 50;
    const CPixel8 face = m_faceColour;
    const CPixel8 grey = g_App.m_Skin.GetColor(2);
    // Face and canvas are read with the same x and y, so a face of another size is ignored and the
    // button gets a flat alpha of L / 4.
    const bool shaped = m_face.GetBuffer() && int(m_face.m_nWidth) == W && int(m_face.m_nHeight) == H;
    for (int y = 0; y < H; ++y) {
        CPixel8* d = m_canvas.GetRow(unsigned(y));
        const CPixel8* f = shaped ? m_face.GetRow(unsigned(y)) : nullptr;
        for (int x = 0; x < W; ++x) {
            const int a = f ? std::min(255, (f[x].r * L) >> 8) : L / 4;
            // The first 50 of alpha show plain grey; what lies above mixes in the face colour.
            // Alpha 195 gives 145 parts of face colour to 111 of grey.
            const int t = std::max(0, a - 50);
            d[x].b = uint8_t((face.b * t + grey.b * (256 - t)) >> 8);
            d[x].g = uint8_t((face.g * t + grey.g * (256 - t)) >> 8);
            d[x].r = uint8_t((face.r * t + grey.r * (256 - t)) >> 8);
            d[x].a = uint8_t(a);
        }
    }
    const bool hasIcon = m_icon.GetBuffer() != nullptr;
    const bool hasCaption = m_captionBmp.GetBuffer() != nullptr;
    const int iw = hasIcon ? int(m_icon.m_nWidth) : 0, ih = hasIcon ? int(m_icon.m_nHeight) : 0;
    const int tw = hasCaption ? int(m_captionBmp.m_nWidth) : 0, th = hasCaption ? int(m_captionBmp.m_nHeight) : 0;
    // Pieces larger than the button are centred all the same and clipped.
    if (hasIcon) {
        // Icon, gap and caption are centred as one group. With W 100, an icon of 16 and a caption
        // of 40, the icon starts at 20 and the caption at 40.
        const int x = m_bVertical ? (W - iw) / 2 : (W - iw - (hasCaption ? tw + kCaptionGap : 0)) / 2;
        const int y = m_bVertical ? (H - ih - (hasCaption ? th + kCaptionGap : 0)) / 2 : (H - ih) / 2;
        CBasicImageResource::BlendImage(&m_canvas, &m_icon, x, y, true, wxRect(), m_bEnabled ? 256 : 128);
    }
    if (hasCaption) {
        int x, y;
        if (m_bVertical) {
            x = (W - tw) / 2;
            y = hasIcon ? (H - th - kCaptionGap - ih) / 2 + ih + kCaptionGap : (H - th) / 2;
        } else {
            y = (H - th) / 2;
            x = hasIcon ? (W - tw - kCaptionGap - iw) / 2 + iw + kCaptionGap : (W - tw) / 2;
        }
        // The order of the tests ranks the states: disabled wins over pressed, and pressed over
        // hovered.
        const int colour = !m_bEnabled ? 2 : m_bPressed ? 4 : m_bHover ? 0 : 1;
        CBasicImageResource::BlendText(&m_canvas, &m_captionBmp, x, y, g_App.m_Skin.GetColor(colour), wxRect());
    }
    const auto& cells = g_App.m_ImageResource.GetIconList().m_images;
    if (m_bDropDown && cells.size() > size_t(kDropDownCell))
        CBasicImageResource::BlendImage(&m_canvas, cells[kDropDownCell], W - 16, (H - 16) / 2, true, wxRect(),
                                        256);
    UpdateRectangle(wxRect(), true);
    return true;
}

void CSButton::OnMouseMove(wxPoint p, wxMouseEvent&)
{
    if (!m_bEnabled) {
        ReleaseMouseCapture();
        m_bHover = false;
        m_bPressed = false;
    } else if (!PointIn(p)) {
        m_bHover = false;
        if (m_szTip[0] && m_pTopWnd)
            m_pTopWnd->HideTip();
        // While pressed the capture is kept, so that a release outside still arrives here and can
        // cancel the click.
        if (!m_bPressed)
            ReleaseMouseCapture();
    } else if (!m_bHover) {
        m_bHover = true;
        // With the capture held, moves outside the button also come here, which is how the hover
        // ends.
        SetMouseCapture();
    }
    OnSetCursor(p);
}

void CSButton::OnLButtonDown(wxPoint p, wxMouseEvent&)
{
    if (PointIn(p) && m_bEnabled) {
        m_bPressed = true;
        m_bRedrawAll = true;
    }
}

void CSButton::OnLButtonUp(wxPoint p, wxMouseEvent&)
{
    // A release outside cancels the click. The capture is given up by the next OnMouseMove, which
    // finds m_bPressed cleared.
    if (!PointIn(p) || !m_bEnabled) {
        m_bHover = false;
        m_bPressed = false;
        return;
    }
    if (m_bPressed) {
        m_bPressed = false;
        Click();
        if (m_pTopWnd)
            m_pTopWnd->AddClickWave();
    }
    ReleaseMouseCapture();
    // Clearing the hover makes the next move over the button take the capture again.
    m_bHover = false;
}

void CSButton::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN && m_bEnabled && IsVisible(true))
        Click();
}

bool CSButton::OnSetCursor(wxPoint p)
{
    if (!m_bPressed && !PointIn(p))
        return false;
    if (!m_bEnabled || !m_pTopWnd || !m_pTopWnd->GetHost())
        return false;
    m_pTopWnd->GetHost()->SetStockCursor(wxCURSOR_HAND);
    return true;
}

void CSButton::OnLossMouseCapture() { m_bHover = false; }
