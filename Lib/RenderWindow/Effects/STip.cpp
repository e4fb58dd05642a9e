/*
 * Prepares a tip's text or picture ahead of time and composes it on the canvas when rendered.
 * CreateFromText and CreateFromImage replace each other's content and free the canvas, so a canvas
 * must exist again before RenderBaseLayer draws. A picture goes before a text image and is drawn
 * without the frame.
 */
#include "STip.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BasicImageResource.h"
#include "EscapeString.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"

bool CSTip::OnCreate()
{
    if (!CMessageSprite::OnCreate())
        return false;
    if (!m_frame.LoadFile(CBasicImageResource::GetResourcePath("tip.png"))
        || !m_pointFrame.LoadFile(CBasicImageResource::GetResourcePath("tippoint.png")))
        return false;
    m_nClassID = 0;
    return true;
}

void CSTip::EscapeString()
{
    wchar_t copy[kTextCapacity];
    sscpy(copy, kTextCapacity, m_szText);
    sscpy(m_szText, kTextCapacity, ::EscapeString(copy).c_str());
}

void CSTip::FreeCanvasLocked()
{
    // The window's lock is taken before the sprite's mutex. CreateFromImage closes its first
    // locked block before calling this, which keeps the same order there.
    if (m_pTopWnd)
        m_pTopWnd->Lock(true);
    {
        wxMutexLocker lock(m_mutex);
        m_canvas.Free();
    }
    if (m_pTopWnd)
        m_pTopWnd->Lock(false);
}

bool CSTip::CreateFromText(const wchar_t* text, bool withPointer)
{
    if (!text)
        text = L"";
    // The shortcut needs a finished text image, so a text that rendered no line is tried again at
    // the next call.
    if (HasTextImage() && std::wcscmp(text, m_szText) == 0) {
        // The same text may be asked for with the other frame.
        if (m_bWithPointer != withPointer) {
            m_bWithPointer = withPointer;
            m_bRedrawAll = true;
        }
        return true;
    }
    FreeCanvasLocked();
    {
        wxMutexLocker lock(m_mutex);
        m_picture.Free();
    }
    sscpy(m_szText, kTextCapacity, text);
    m_szText[kTextCapacity] = 0;
    EscapeString();

    // Lines are rendered outside the sprite's lock: the render thread only
    // sees the finished text image.
    CBasicImageResource& res = g_App.m_ImageResource;
    std::vector<std::unique_ptr<CQuorinImage8>> lines;
    const std::vector<std::wstring> parts = SplitDisplayLines(m_szText);
    for (const std::wstring& part : parts) {
        // Empty lines are dropped and add no height to the tip.
        if (part.empty())
            continue;
        auto img = std::make_unique<CQuorinImage8>();
        // Only a text of a single line is wrapped; one with several lines keeps its own breaks.
        const bool ok = parts.size() == 1 ? res.MultiLineStringToBitmap(img.get(), part.c_str(), kWrapWidth)
                                          : res.StringToBitmap(part.c_str(), img.get());
        // A line that fails ends the loop, and the lines rendered before it still make up the tip.
        if (!ok)
            break;
        lines.push_back(std::move(img));
    }

    wxMutexLocker lock(m_mutex);
    m_textImage.Free();
    // Counts as success with nothing to show; callers can tell from HasTextImage.
    if (lines.empty())
        return true;
    if (!CBasicImageResource::StackImages(lines, &m_textImage))
        return false;
    m_bWithPointer = withPointer;
    m_bRedrawAll = true;
    return true;
}

bool CSTip::CreateFromImage(const CQuorinImage8* image)
{
    {
        wxMutexLocker lock(m_mutex);
        // Dropping the text and its image also makes the next CreateFromText render afresh instead
        // of taking its shortcut, which would leave the picture in place.
        m_textImage.Free();
        m_szText[0] = 0;
    }
    FreeCanvasLocked();
    wxMutexLocker lock(m_mutex);
    m_bRedrawAll = true;
    return m_picture.DuplicateFrom(image);
}

bool CSTip::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    if (m_picture.GetBuffer()) {
        std::memset(m_canvas.GetBuffer(), 0, m_canvas.m_nbyteSize);
        CBasicImageResource::BlendImage(&m_canvas, &m_picture, 0, 0, true, wxRect(), 256);
        UpdateRectangle(wxRect(), true);
        return true;
    }
    if (!m_textImage.GetBuffer())
        return false;
    const bool withPointer = m_bWithPointer;
    if (withPointer)
        CBasicImageResource::ExpandImage(&m_canvas, &m_pointFrame, kPointerCornerX, kPointerCornerY);
    else
        CBasicImageResource::ExpandImage(&m_canvas, &m_frame, 0, 0);
    // A rim two pixels wide keeps the alpha of the frame: with a height of 30, rows 2 to 27 become
    // opaque. Five is the smallest height that leaves a row inside.
    if (m_bOpaque && H >= 5) {
        for (int y = 2; y <= H - 3; ++y) {
            CPixel8* p = m_canvas.GetRow(unsigned(y));
            for (int x = 2; x <= W - 3; ++x)
                p[x].a = 255;
        }
    }
    const int tw = int(m_textImage.m_nWidth), th = int(m_textImage.m_nHeight);
    // The text is centred in the part below the pointer. With a height of 40 and a text 20 high, y
    // is 15 / 2 + 5 = 12 with the pointer and 10 without it.
    const int y = withPointer ? (H - th - kPointerHeight) / 2 + kPointerHeight : (H - th) / 2;
    CBasicImageResource::BlendText(&m_canvas, &m_textImage, (W - tw) / 2, y, g_App.m_Skin.GetColor(4), wxRect());
    UpdateRectangle(wxRect(), true);
    return true;
}
