// Frame composition of the render window: one frame of the render thread,
// the composition of the back canvas tile by tile, and the hand-over of the
// picture to the platform window.
#include <algorithm>
#include <cstring>

#include "CanvasScaler.h"
#include "MemIDList.h"
#include "RenderThread.h"
#include "RenderWindow.h"
#include "Sprite.h"

namespace {
// Every this many frames the whole canvas is composed again.
constexpr int kFullResetFrames = 200;
} // namespace

bool CRenderWindow::StartRenderThread()
{
    auto* thread = new CRenderThread(this);
    // Registered before it runs, so that a window closing at once still
    // finds and stops it.
    RegisterThread(thread);
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        // The entry must leave the list before the object is deleted, or DeleteRegisteredThreads
        // would later use a dangling pointer.
        UnRegisterThread(thread);
        delete thread;
        return false;
    }
    return true;
}

void CRenderWindow::RenderOneTime(unsigned now)
{
    const wxSize client = m_pHost ? m_pHost->GetClientAreaSize()
                                  : wxSize(m_nClientWidth, m_nClientHeight);
    // A client width of 1515 at factor 1.5 gives a canvas width of 1010. The cap keeps the tile
    // indexes inside the grid.
    const int canvasWidth = std::min(int(client.x / m_dScale), kMaxCanvas);
    const int canvasHeight = std::min(int(client.y / m_dScale), kMaxCanvas);
    m_nClientWidth = client.x;
    m_nClientHeight = client.y;
    m_nCanvasWidth = canvasWidth;
    m_nCanvasHeight = canvasHeight;
    // The new sizes are already stored at this point. With no area to draw, the frame ends here,
    // and sprites waiting to leave stay until a later frame.
    if (canvasWidth <= 0 || canvasHeight <= 0)
        return;

    if (!m_backCanvas.GetBuffer() || int(m_backCanvas.m_nWidth) != canvasWidth
        || int(m_backCanvas.m_nHeight) != canvasHeight) {
        if (!m_backCanvas.Create(unsigned(canvasWidth), unsigned(canvasHeight)))
            return;
        // Called before this function takes the frame lock, and only after the new back canvas
        // exists.
        ResizeChild(canvasWidth, canvasHeight);
        ResetUpdate();
    }

    // With at most one frame every 50 ms, 200 frames take ten seconds or more.
    if (++m_nFrameCount >= kFullResetFrames) {
        ResetUpdate();
        m_nFrameCount = 0;
    }

    wxMutexLocker frame(m_frameLock);
    bool changed = false;
    // The loop does not stop at the first change, so every visible, living sprite gets its
    // OnRender call in each frame.
    for (CSprite* s : m_sprites) {
        if (g_MemID.IsMemValid(static_cast<const void*>(s)) && s->m_bVisible && !s->m_bClosing
            && s->OnRender(now))
            changed = true;
    }

    // ResetUpdate marks every tile, so tile 0 tells of a full reset even when no sprite reports a
    // change. Other marks wait for a change or the next reset.
    if (changed || m_tiles[0].load(std::memory_order_relaxed)) {
        const int w = int(m_backCanvas.m_nWidth);
        const int h = int(m_backCanvas.m_nHeight);
        // Rounds up so that a partial tile at the edge counts. A height of 690 gives 753 / 64 = 11
        // rows, the last covering pixels 640 to 689.
        const int rows = (h + kTileSize - 1) / kTileSize;
        const int columns = (w + kTileSize - 1) / kTileSize;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                std::atomic<uint8_t>& tile = m_tiles[r * kTiles + c];
                if (!tile.load(std::memory_order_relaxed))
                    continue;
                MergeBlock(kTileSize * c, kTileSize * r, std::min(kTileSize * c + kTileSize, w),
                           std::min(kTileSize * r + kTileSize, h));
                tile.store(0, std::memory_order_relaxed);
            }
        }
        // Always taken after the frame lock. The copy lets OnPaint repaint under this lock alone,
        // without waiting for a frame. FastBltImageSlide takes it again, which the recursive mutex
        // allows.
        wxMutexLocker front(m_frontLock);
        m_frontCopy.DuplicateFrom(&m_backCanvas);
        FastBltImageSlide(0, 0, w, h, &m_backCanvas);
    }

    // Sprites that leave: gone from the registry, or marked delete-me or
    // closing; those marked for automatic deletion are deleted here.
    std::vector<CSprite*> leaving;
    auto keep = std::remove_if(m_sprites.begin(), m_sprites.end(), [&](CSprite* s) {
        if (!g_MemID.IsMemValid(static_cast<const void*>(s)))
            return true;
        if (s->m_bDeleteMe || s->m_bClosing) {
            // Only collected here, because a sprite's destructor calls back into the window and
            // must not do so while remove_if is rearranging the list.
            if (s->m_bAutoDelete)
                leaving.push_back(s);
            return true;
        }
        return false;
    });
    m_sprites.erase(keep, m_sprites.end());
    for (CSprite* s : leaving) {
        s->Free(true);
        delete s;
    }
    // Rebuilds the sorted list without the sprites that just left, so no pointer to a deleted one
    // remains, and picks up changed z-orders.
    SortChildByZOrder();
}

void CRenderWindow::MergeBlock(int x1, int y1, int x2, int y2)
{
    // Differing counts show that sprites were added or removed since the last sort.
    if (m_zSorted.size() != m_sprites.size())
        SortChildByZOrder();
    // Cleared first because sprites may leave parts of the block uncovered, where the previous
    // picture would otherwise remain.
    for (int y = y1; y < y2; ++y)
        std::memset(m_backCanvas.GetRow(unsigned(y)) + x1, 0, size_t(x2 - x1) * sizeof(CPixel8));

    for (CSprite* s : m_zSorted) {
        if (!g_MemID.IsMemValid(static_cast<const void*>(s)) || !s->IsVisible(true)
            || s->m_bClosing)
            continue;
        // Held from reading the position and size through the merge, so that both describe the
        // same canvas.
        wxMutexLocker lock(s->m_mutex);
        const int x = s->m_rect.x, y = s->m_rect.y;
        const int w = int(s->m_canvas.m_nWidth), h = int(s->m_canvas.m_nHeight);
        if (!s->m_canvas.GetBuffer() || x > x2 || y > y2 || x + w < x1 || y + h < y1)
            continue;
        // The area is the overlap of sprite and block. For a block from x 64 to 128, a sprite at
        // 50 with width 30 is merged from 64 to 80.
        s->MergeBlock(&m_backCanvas, std::max(x, x1), std::max(y, y1), std::min(x2, x + w),
                      std::min(y2, y + h), true, wxRect());
    }

    // Dimming comes after all sprites are merged, once per composed block; 255 becomes 127. Tiles
    // composed earlier keep their brightness until they are marked again.
    if (!m_bActive) {
        // An inactive window shows at half brightness.
        for (int y = y1; y < y2; ++y) {
            CPixel8* p = m_backCanvas.GetRow(unsigned(y)) + x1;
            for (int x = x1; x < x2; ++x, ++p) {
                p->b >>= 1;
                p->g >>= 1;
                p->r >>= 1;
            }
        }
    }
}

bool CRenderWindow::FastBltImageSlide(int x1, int y1, int x2, int y2, const CQuorinImage8* image)
{
    wxMutexLocker lock(m_frontLock);
    if (!m_pHost || !image || !image->GetBuffer())
        return false;
    const wxRect r(x1, y1, x2 - x1, y2 - y1);
    if (m_dScale == 1.0)
        return m_pHost->DrawImage(*image, r, wxPoint(x1, y1));
    // Any factor other than 1 and 2 takes the one-and-a-half path.
    const bool enlarged = m_dScale == 2.0 ? EnlargeDouble(*image, r, m_scaledImage)
                                          : EnlargeOneAndHalf(*image, r, m_scaledImage);
    if (!enlarged)
        return false;
    const int cw = m_nCanvasWidth, ch = m_nCanvasHeight;
    if (cw <= 0 || ch <= 0)
        return false;
    // Uses the real ratio of client to canvas size, since the canvas size was rounded down. With a
    // client width of 1515 and a canvas width of 1010, x 100 maps to 150.
    const wxPoint to(int(int64_t(x1) * m_nClientWidth / cw), int(int64_t(y1) * m_nClientHeight / ch));
    return m_pHost->DrawImage(
        m_scaledImage, wxRect(0, 0, int(m_scaledImage.m_nWidth), int(m_scaledImage.m_nHeight)), to);
}

void CRenderWindow::OnPaint()
{
    wxMutexLocker lock(m_frontLock);
    // Before the first composed frame there is no copy, and nothing is drawn.
    if (m_frontCopy.GetBuffer())
        FastBltImageSlide(0, 0, int(m_frontCopy.m_nWidth), int(m_frontCopy.m_nHeight), &m_frontCopy);
}
