/*
 * Loads a skin picture, lays one line of text over it and runs as a modal popup that destroys
 * itself. OnCreate must succeed first, since it makes both images, the centred rectangle and the
 * canvas that RenderBaseLayer fills. Popup then blocks in a nested event loop, while the mouse and
 * key handlers it dispatches reach RequestClose, whose flag ends that loop.
 */
#include "AboutSprite.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <wx/utils.h>

#include "BasicImageResource.h"
#include "GlobalData.h"
#include "MemIDList.h"
#include "NestedLoop.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {

constexpr double kBaseVersion = 8.5;
constexpr int kTextColour = 1;
constexpr int kFadeSettleMs = 50;

} // namespace

CAboutSprite::CAboutSprite(const wxRect& area) : m_area(area) { m_nClassID |= kAboutBoxClass; }

wxString CAboutSprite::VersionLine(double versionOffset)
{
    // Truncation drops the fraction, so an offset of 0 gives 8.5, then 8, shown as "version 8.0".
    const double number = std::trunc(kBaseVersion - versionOffset);
    return wxString::Format(L"version %.1f   \u00a9 Quorin Softwares. All rights reserved.", number);
}

long long CAboutSprite::NowMs()
{
    // A steady clock keeps the elapsed time right when the system time is changed.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool CAboutSprite::OnCreate()
{
    if (!CPopupSprite::OnCreate() || !CBasicImageResource::LoadSkinImage("about.png", m_picture))
        return false;
    if (!g_App.m_ImageResource.StringToBitmap(VersionLine(g_Data.m_dVersionOffset).wc_str(), &m_text, nullptr, 0, 0,
                                              nullptr, true))
        return false;
    const int w = int(m_picture.m_nWidth), h = int(m_picture.m_nHeight);
    m_rect = wxRect(m_area.x + (m_area.width - w) / 2, m_area.y + (m_area.height - h) / 2, w, h);
    return RecreateCavas();
}

bool CAboutSprite::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    // Blending mixes with what is already there, so the old pixels must go first.
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    CBasicImageResource::BlendImage(&m_canvas, &m_picture, 0, 0, true, wxRect(), 256);
    // Right-aligned: a text 200 pixels wide starts at x = 329.
    CBasicImageResource::BlendText(&m_canvas, &m_text, kTextRight - int(m_text.m_nWidth), kTextTop,
                                   g_App.m_Skin.GetColor(kTextColour), wxRect());
    return true;
}

void CAboutSprite::RequestClose(long long nowMs)
{
    // The comparison is strict, so input at exactly 200 ms is still ignored.
    if (nowMs - m_nShownAt > kIgnoreInputMs)
        m_bClosed = true;
}

void CAboutSprite::OnLButtonDown(wxPoint, wxMouseEvent&) { RequestClose(NowMs()); }
void CAboutSprite::OnRButtonDown(wxPoint, wxMouseEvent&) { RequestClose(NowMs()); }
void CAboutSprite::OnChar(wxKeyEvent&) { RequestClose(NowMs()); }
void CAboutSprite::OnKeyDown(wxKeyEvent&) { RequestClose(NowMs()); }

void CAboutSprite::Popup()
{
    CRenderWindow* window = m_pTopWnd;
    window->Popup(this);
    m_nShownAt = NowMs();
    m_bClosed = false;
    RunNestedLoop([this] { return m_bClosed.load(); });
    window->AddFadeEffect(m_rect, &m_picture);
    wxMilliSleep(kFadeSettleMs);
    // The frame lock keeps the render thread out until the box is off every
    // list and unregistered.
    window->Lock(true);
    {
        wxMutexLocker lock(m_mutex);
        UpdateRectangle(wxRect(), true);
        ShowSprite(false);
        window->RemovePopup(this);
        auto& top = window->m_sprites;
        top.erase(std::remove(top.begin(), top.end(), static_cast<CSprite*>(this)), top.end());
        // The exchange reads and clears the id in one step, so it is invalidated at most once; 0
        // means there is none.
        if (const uint32_t id = m_nMemID.exchange(0))
            g_MemID.InvalidMemory(id);
        Free(false);
    }
    window->Lock(false);
    // The locker's scope has ended by now, because the mutex is destroyed with the object. Callers
    // must not touch the sprite after Popup returns.
    delete this;
}
