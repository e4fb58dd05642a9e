/*
 * Shows a text or a separator line. The text is turned into a bitmap when it is set, and
 * RenderBaseLayer only blends that bitmap in the skin's colour, so drawing a frame does no text
 * layout. The string and the bitmap are shared with the render thread and are replaced under
 * m_mutex.
 */
#include "SStaticText.h"

#include <cstring>

#include "BasicImageResource.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"

namespace {
// Controls thinner than these are separators.
constexpr int kSeparatorHeightBelow = 5;
constexpr int kSeparatorWidthUpTo = 4;
constexpr CPixel8 kSeparatorColour{0x50, 0x50, 0x50, 0xff};
constexpr int kSeparatorWidth10 = 10;
constexpr int kTextColour = 2;
} // namespace

bool CSStaticText::Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z,
                          const wchar_t* text, int reserved, int fontSize)
{
    m_strText = text ? text : L"";
    m_nReserved = reserved;
    m_nFontSize = fontSize;
    // The width comes from the argument because CSprite::Create has not run yet.
    return RenderText(rect.width) && CSprite::Create(parent, window, id, rect, z);
}

bool CSStaticText::SetText(const wchar_t* text)
{
    {
        // The render thread tests the text for emptiness.
        wxMutexLocker lock(m_mutex);
        m_strText = text ? text : L"";
    }
    if (!RenderText(m_rect.width))
        return false;
    m_bRedrawAll = true;
    return true;
}

// Lays the text out into a local bitmap without the lock and takes m_mutex just for the copy, so
// drawing does not wait for the layout. If the layout fails, the previous bitmap stays.
bool CSStaticText::RenderText(int width)
{
    CQuorinImage8 bmp;
    if (!g_App.m_ImageResource.MultiLineStringToBitmap(&bmp, m_strText.c_str(), width, nullptr,
                                                       m_nFontSize ? m_nFontSize : kDefaultFontSize))
        return false;
    wxMutexLocker lock(m_mutex);
    return m_textBmp.DuplicateFrom(&bmp);
}

bool CSStaticText::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    CBasicImageResource& res = g_App.m_ImageResource;
    auto line = [&](wxPoint from, wxPoint to) {
        res.MoveTo(from);
        res.LineTo(&m_canvas, to, kSeparatorColour, kSeparatorWidth10, 0, 255);
    };
    // The height is tested first, so a control that is both low and narrow gets horizontal lines.
    if (H < kSeparatorHeightBelow) {
        line(wxPoint(0, 0), wxPoint(W, 0));
        if (H >= 2)
            line(wxPoint(0, 1), wxPoint(W, 1));
    } else if (W <= kSeparatorWidthUpTo) {
        line(wxPoint(0, 0), wxPoint(0, H));
        if (W >= 2)
            line(wxPoint(1, 0), wxPoint(1, H));
    } else if (m_textBmp.GetBuffer() && !m_strText.empty()) {
        // Centres the text vertically: height 40 with a 16-pixel bitmap starts at row 12. A taller
        // bitmap gets a negative start, so 20 and 30 give -5.
        CBasicImageResource::BlendText(&m_canvas, &m_textBmp, 0, (H - int(m_textBmp.m_nHeight)) / 2,
                                       g_App.m_Skin.GetColor(kTextColour), wxRect());
    }
    UpdateRectangle(wxRect(), true);
    return true;
}

void CSStaticText::GetValueString(wchar_t* buffer, int size, int)
{
    sscpy(buffer, size, m_strText.c_str());
}
