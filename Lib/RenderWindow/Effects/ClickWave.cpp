/*
 * Draws a ring whose radius and alpha follow the time since creation, and has the window delete
 * the sprite once the end time is reached. Create sets the span before the base creates the
 * sprite, so rendering finds it ready.
 */
#include "ClickWave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <wx/time.h>

#include "RenderWindow.h"

bool CClickWave::Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z)
{
    m_nStartTime = uint32_t(wxGetUTCTimeMillis().GetValue());
    m_nEndTime = m_nStartTime + kDurationMs;
    return CSprite::Create(parent, window, id, rect, z);
}

bool CClickWave::OnRender(unsigned now)
{
    wxMutexLocker lock(m_mutex);
    if (!RecreateCavas())
        return false;
    int level = 0;
    // Differences of the wrapping millisecond clock, taken signed.
    if (int32_t(now - m_nEndTime) < 0) {
        const double span = double(m_nEndTime - m_nStartTime);
        const double g = std::clamp(double(int32_t(now - m_nStartTime)) / span, 0.0, 1.0);
        // Halfway through, g is 0.5 and level 127: the radius is 55, the ring runs from 35 to 55
        // and its alpha is 31. Before the end time g stays below 1, which keeps level from going
        // under 0.
        level = 255 - int(256 * g);
    } else {
        UpdateRectangle(wxRect(), true);
        if (m_pTopWnd)
            m_pTopWnd->DeleteMe(this);
    }
    if (!m_canvas.GetBuffer())
        return true;
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const double radius = (255 - level) * 90 / 256.0 + 10;
    // Negative while the radius is below 20, so the wave starts as a filled disc of radius 10 and
    // opens into a ring later.
    const double inner = radius - 20;
    const CPixel8 ring{255, 255, 255, uint8_t(level / 4)};
    const CPixel8 clear{0, 0, 0, 0};
    for (int y = 0; y < H; ++y) {
        CPixel8* p = m_canvas.GetRow(unsigned(y));
        const double dy = y - H / 2.0;
        for (int x = 0; x < W; ++x) {
            const double dx = x - W / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            p[x] = (d > inner && d < radius) ? ring : clear;
        }
    }
    UpdateRectangle(wxRect(), true);
    return true;
}
