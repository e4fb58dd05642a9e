// The render window's own sprites: the tooltip, and the click waves and fade
// effects it makes on request.
#include <algorithm>
#include <cstring>
#include <new>

#include "ClickWave.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SFadeEffect.h"

namespace {
// Frame of the tip around its text: 4 pixels at each side, 4 above and
// below, plus the pointer's 6 when it has one.
constexpr int kTipMarginX = 8;
constexpr int kTipMarginY = 8;
constexpr int kTipPointerExtra = 6;

constexpr int kClickWaveSide = 200;
// Higher values lie on top: the wave at 205 covers the tip at 171, while the fade at 170 stays
// below the tip.
constexpr int kClickWaveZ = 205;
constexpr int kFadeZ = 170;

// Pulls a box of size (w, h) at (x, y) back inside the canvas at the right
// and at the bottom.
wxPoint PullInside(int x, int y, int w, int h, wxSize canvas)
{
    // Only the right and bottom edges are corrected. On a canvas 1010 wide, a box of 100 at x =
    // 950 moves to 910; one of 1200 ends at -190, its left part cut off.
    if (x + w > canvas.x)
        x = canvas.x - w;
    if (y + h > canvas.y)
        y = canvas.y - h;
    return wxPoint(x, y);
}
} // namespace

void CRenderWindow::ShowTipAt(int x, int y, const wchar_t* text, bool withPointer, bool opaque, bool leftOf)
{
    // Buttons show tips from the render thread too, which holds this lock
    // for its whole frame.
    wxMutexLocker lock(m_frameLock);
    // HideTip takes the frame lock again on this thread, so that lock has to be recursive.
    if (m_tip.m_bVisible)
        HideTip();
    // Without a text image no tip is shown, and the previous one is already hidden.
    if (!m_tip.CreateFromText(text, withPointer) || !m_tip.HasTextImage())
        return;
    const wxSize t = m_tip.GetTextImageSize();
    // A text image of 100 x 16 gives a box of 108 x 24, or 108 x 30 with the pointer.
    const int w = t.x + kTipMarginX;
    const int h = t.y + kTipMarginY + (withPointer ? kTipPointerExtra : 0);
    // With a pointer the box shifts left by the pointer's offset, so that the pointer rather than
    // the box edge meets x.
    int left = withPointer ? x - CSTip::kPointerX : x;
    if (leftOf)
        left -= w;
    const wxPoint at = PullInside(left, y, w, h, GetCanvasSize());
    m_tip.m_bOpaque = opaque;
    m_tip.MoveSprite(at.x, at.y, w, h);
    m_tip.ShowSprite(true);
}

void CRenderWindow::ShowTipAt(int x, int y, const CQuorinImage8* image)
{
    wxMutexLocker lock(m_frameLock);
    if (m_tip.m_bVisible)
        HideTip();
    if (!m_tip.CreateFromImage(image))
        return;
    // The image fills the whole tip with no margin. Its size is read only after CreateFromImage
    // has accepted it.
    const int w = int(image->m_nWidth), h = int(image->m_nHeight);
    const wxPoint at = PullInside(x, y, w, h, GetCanvasSize());
    m_tip.MoveSprite(at.x, at.y, w, h);
    m_tip.ShowSprite(true);
}

void CRenderWindow::HideTip()
{
    wxMutexLocker lock(m_frameLock);
    m_tip.ShowSprite(false);
}

// Creates the window's fixed sprites in table order and stops at the first failure, leaving those
// before it in the sprite list. The z values stack them: frame 0, base layer 159, progress 161,
// focus 170, tip 171.
bool CRenderWindow::CreateOwnSprites()
{
    const struct {
        CSprite* sprite;
        unsigned id;
        wxRect rect;
        int z;
        bool hidden;
        const char* log;
    } sprites[] = {
        {&m_frame, 0xffffff, wxRect(0, 0, 100, 100), 0, false, "Frame Created"},
        {&m_progress, 0xfffffe, wxRect(0, 0, 64, 64), 161, true, "Prog Created"},
        {&m_tip, 0xfffffd, wxRect(0, 0, 64, 16), 171, true, "Tip Created"},
        {&m_focusIndicate, 0xfffffd, wxRect(0, 0, 100, 100), 170, true, nullptr},
        {&m_baseLayer, 0xfffffd, wxRect(0, 0, 100, 100), 159, true, nullptr},
    };
    for (const auto& s : sprites) {
        if (!s.sprite->Create(nullptr, this, s.id, s.rect, s.z))
            return false;
        if (s.log)
            g_App.WriteLog(s.log);
        // Hidden before it joins the sprite list, so it is not listed while still visible.
        if (s.hidden)
            s.sprite->ShowSprite(false);
        AddSprite(s.sprite);
    }
    return true;
}

void CRenderWindow::AddClickWave()
{
    auto* wave = new (std::nothrow) CClickWave;
    if (!wave)
        return;
    wave->m_bAutoDelete = true;
    const wxPoint p = PointerOnCanvas();
    const int half = kClickWaveSide / 2;
    // Centred on the pointer: at (300, 200) the wave covers 200 x 200 pixels from (200, 100).
    if (!wave->Create(nullptr, this, 0, wxRect(p.x - half, p.y - half, kClickWaveSide, kClickWaveSide),
                      kClickWaveZ)) {
        // The wave has not joined the sprite list yet, so it must be deleted here despite its
        // auto-delete flag.
        delete wave;
        return;
    }
    AddSprite(wave);
}

void CRenderWindow::AddFadeEffect(wxRect r, const CQuorinImage8* image)
{
    auto* effect = new (std::nothrow) CSFadeEffect;
    if (!effect)
        return;
    effect->m_bAutoDelete = true;
    // The given image is used only if it has pixels and exactly the size of r; otherwise the fade
    // starts from what the canvas shows there.
    if (image && image->GetBuffer() && int(image->m_nWidth) == r.width && int(image->m_nHeight) == r.height) {
        effect->SetFadeOriginal(image, false);
    } else {
        // Nothing of r on the canvas: nothing to fade.
        CQuorinImage8 snapshot;
        // This also clips r to the canvas, so the effect below is placed over the visible part
        // only.
        if (!CropFromCavas(&r, &snapshot)) {
            delete effect;
            return;
        }
        // The snapshot is local and gone after this block, so the effect must not keep its
        // address.
        effect->SetFadeOriginal(&snapshot, true);
    }
    const int b = CSFadeEffect::kBorder;
    // The sprite is larger than the faded area by the border on each side.
    if (!effect->Create(nullptr, this, 0, wxRect(r.x - b, r.y - b, r.width + 2 * b, r.height + 2 * b), kFadeZ)) {
        delete effect;
        return;
    }
    AddSprite(effect);
}

// Copies the part of r that lies on the back canvas into out. r is narrowed to that part, even
// when the result is false because nothing of it remains.
bool CRenderWindow::CropFromCavas(wxRect* r, CQuorinImage8* out)
{
    wxMutexLocker lock(m_frameLock);
    if (!r || !out || !m_backCanvas.GetBuffer())
        return false;
    // A rectangle at x = -10 with width 50 becomes x = 0 with width 40.
    const int left = std::max(r->x, 0);
    const int top = std::max(r->y, 0);
    const int right = std::min(r->x + r->width, int(m_backCanvas.m_nWidth));
    const int bottom = std::min(r->y + r->height, int(m_backCanvas.m_nHeight));
    *r = wxRect(left, top, right - left, bottom - top);
    if (r->width <= 0 || r->height <= 0)
        return false;
    if (!out->Create(unsigned(r->width), unsigned(r->height)))
        return false;
    // Copied row by row, since a row of the crop is only a piece of a canvas row, starting left
    // pixels in.
    for (int y = 0; y < r->height; ++y)
        std::memcpy(out->GetRow(unsigned(y)), m_backCanvas.GetRow(unsigned(top + y)) + left,
                    size_t(r->width) * sizeof(CPixel8));
    return true;
}

void CRenderWindow::Maximize(bool on)
{
    wxMutexLocker lock(m_frameLock);
    if (m_pHost)
        m_pHost->MaximizeWindow(on);
    // Set without a host too, so a headless window still keeps the state.
    m_bMaximized = on;
}

void CRenderWindow::SetFullScreen(bool on)
{
    // A repeated request does not reach the host.
    if (on == m_bFullScreen)
        return;
    if (m_pHost)
        m_pHost->ShowFullScreen(on);
    m_bFullScreen = on;
}
