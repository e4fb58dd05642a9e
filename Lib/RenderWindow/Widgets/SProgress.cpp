#include "SProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <wx/string.h>

#include "BasicImageResource.h"
#include "FastResample.h"
#include "QuorinApplication.h"

namespace {
// The digits are drawn into this picture, then scaled to the ring.
constexpr int kDigitsWidth = 42;
constexpr int kDigitsHeight = 27;
// Up to this (16 x ring side) the digits are shrunk.
constexpr int kShrinkBelow = 2700;

// Value of one sample at offset (dx, dy) from the centre of a ring of
// radius r, the rings turned by a1 and a2 degrees.
int SampleValue(double dx, double dy, double r, unsigned a1, unsigned a2)
{
    const double d = std::sqrt(dx * dx + dy * dy);
    const bool inner = d > 0.37 * r && d < 0.4 * r;
    const bool middle = d >= 0.5 * r && d < 0.75 * r;
    const bool outer = d > 0.8 * r && d < r;
    if (!inner && !middle && !outer)
        return 0;
    // Whole degrees of atan, so the pattern repeats every 180 degrees.
    const unsigned theta = unsigned((std::atan(dy / dx) + M_PI) * 180.0 / M_PI);
    if (middle) {
        const unsigned t = (theta + a2) % 180;
        return t >= 11 && t <= 169 ? 144 : 0;
    }
    if ((theta + a1) % 180 <= 10)
        return 0;
    return inner ? 192 : 96;
}
} // namespace

void CSProgress::SetProgress(int percent)
{
    if (percent == m_nLastPercent || !m_bVisible)
        return;
    {
        wxMutexLocker lock(m_mutex);
        m_digits.Free();
    }
    m_nLastPercent = percent;
    m_bBusy = unsigned(percent) < 100u;
    CQuorinImage8 text;
    if (!text.Create(kDigitsWidth, kDigitsHeight))
        return;
    std::memset(text.GetBuffer(), 0, text.m_nbyteSize);
    const wxString digits = wxString::Format("%02d", percent);
    g_App.m_ImageResource.PutDigi(&text, digits.wc_str(), 0, 0, g_App.m_Skin.GetColor(1), true);

    wxMutexLocker lock(m_mutex);
    // The sprite's size, which the canvas takes at its next frame.
    const int s = 16 * std::min(m_rect.width, m_rect.height);
    if (s < kShrinkBelow) {
        if (s / 100 < 1 || !FastSubSampleResize(&text, &m_digits, s / 50, s / 100, 2, wxRect()))
            m_digits.Free();
    } else {
        m_digits.DuplicateFrom(&text);
    }
    m_bRedrawAll = true;
}

void CSProgress::ShowSprite(bool show)
{
    if (!show) {
        wxMutexLocker lock(m_mutex);
        m_digits.Free();
        m_bBusy = false;
    }
    CSprite::ShowSprite(show);
}

bool CSProgress::RenderBaseLayer(unsigned now)
{
    if (!m_canvas.GetBuffer())
        return false;
    const int S = std::min(int(m_canvas.m_nWidth), int(m_canvas.m_nHeight));
    if (S <= 1)
        return false;
    const int D = S & ~1;
    const int R = S / 2;
    const unsigned a1 = 360 - (now / 50) % 360;
    const unsigned a2 = now / 100;
    const CPixel8 colour = g_App.m_Skin.GetColor(4);
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    static constexpr double kOffsets[4][2] = {{0, 0}, {0.5, 0}, {0, 0.5}, {0.5, 0.5}};
    for (int y = 0; y < D; ++y) {
        CPixel8* p = m_canvas.GetRow(unsigned(y));
        for (int x = 0; x < D; ++x) {
            int sum = 0;
            for (const auto& o : kOffsets)
                sum += SampleValue(x + o[0] - R, y + o[1] - R, R, a1, a2);
            p[x] = CPixel8{colour.b, colour.g, colour.r, uint8_t(sum / 4)};
        }
    }
    if (m_digits.GetBuffer())
        CBasicImageResource::BlendImage(&m_canvas, &m_digits, (D - int(m_digits.m_nWidth)) / 2,
                                        (D - int(m_digits.m_nHeight)) / 2, true, wxRect(), 256);
    UpdateRectangle(wxRect(), true);
    return true;
}
