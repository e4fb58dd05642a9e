/*
 * Carries the window through start-up and shutdown, keeps the worker threads and the posted
 * messages, and marks the tiles that the render thread composes again. A posted message waits in a
 * list and is delivered by identity, so an event whose entry has already gone does nothing.
 * Delivery works only while g_pMainWindow is set, which Create does first and OnClose undoes last.
 * Sprites, threads and messages each have their own lock, and the code here holds none of them
 * while it waits for a thread or while a receiver handles a message.
 */
#include "RenderWindow.h"

#include <algorithm>
#include <cstdio>

#include "BlendTable.h"
#include "GridCells.h"
#include "HelpLoaderThread.h"
#include "MemIDList.h"
#include "MessageSprite.h"
#include "PopupSprite.h"
#include "Sprite.h"

CRenderWindow* g_pMainWindow = nullptr;

namespace {
constexpr int kTimerPeriodMs = 1000;
// Client size in window pixels until the first frame measures it.
constexpr int kStartClientSize = 100;

// Window pixels per canvas pixel by the display's horizontal resolution:
// the first row whose resolution the display exceeds.
struct DisplayScale {
    int ppiAbove;
    double factor;
};
// The rows must stay in descending order because the search stops at the first match. With 139
// first, a 200 ppi display would get 1.5 instead of 2.0.
constexpr DisplayScale kDisplayScales[] = {{179, 2.0}, {139, 1.5}};
} // namespace

CRenderWindow::CRenderWindow()
{
    for (auto& tile : m_tiles)
        tile.store(1, std::memory_order_relaxed);
}

CRenderWindow::~CRenderWindow()
{
    // A window that never closed (one without frame) still stops its
    // threads before the sprites they serve go.
    DeleteRegisteredThreads();
    {
        wxMutexLocker lock(m_frameLock);
        // Deleting a sprite calls back into ForgetSprite, so the list is
        // taken out first.
        std::vector<CSprite*> sprites;
        sprites.swap(m_sprites);
        for (CSprite* s : sprites) {
            // The registry is asked before the flag is read, because the pointer may belong to a
            // sprite that is already gone. Sprites without the flag are left to their owner.
            if (g_MemID.IsMemValid(static_cast<const void*>(s)) && s->m_bAutoDelete)
                delete s;
        }
    }
    {
        wxMutexLocker lock(m_messageLock);
        m_messages.clear();
    }
    // The comparison keeps a dying secondary window from clearing the pointer to another main
    // window.
    if (g_pMainWindow == this)
        g_pMainWindow = nullptr;
}

bool CRenderWindow::Create()
{
    // Set before the loaders start, since delivery does nothing while it is null. It stays set
    // when a later step fails, until the window closes or is destroyed.
    g_pMainWindow = this;
    {
        wxMutexLocker lock(m_threadLock);
        m_threads.reserve(32);
    }
    // The tables first: the loaders blend folder pictures with them.
    return PrepareBlendingTable() && StartHelpLoaders(this);
}

bool CRenderWindow::AppendToMenuBar(CSMenu* menu, const wxString& title, CMessageSprite* owner)
{
    wxASSERT(menu);
    return menu && m_pHost && m_pHost->AppendToMenuBar(menu, title, owner);
}

void CRenderWindow::ClearMenuBar()
{
    if (m_pHost)
        m_pHost->ClearMenuBar();
}

void CRenderWindow::HideMenuBar()
{
    if (m_pHost)
        m_pHost->HideMenuBar();
}

void CRenderWindow::ShowMenuBar()
{
    if (m_pHost)
        m_pHost->ShowMenuBar();
}

void CRenderWindow::BeginWaitCursor(wxRect r)
{
    // Only a zero width selects the default square. On a 1000 x 600 canvas, h / 10 is 60, which
    // gives a 120 x 120 square at (440, 240).
    if (r.width == 0) {
        const int w = m_nCanvasWidth, h = m_nCanvasHeight;
        r = wxRect(w / 2 - h / 10, h / 2 - h / 10, 2 * (h / 10), 2 * (h / 10));
    }
    m_progress.MoveSprite(r);
    m_progress.ShowSprite(true);
    if (m_pHost)
        m_pHost->BeginBusyCursor();
}

void CRenderWindow::EndWaitCursor()
{
    m_progress.ShowSprite(false);
    if (m_pHost)
        m_pHost->EndBusyCursor();
}

void CRenderWindow::OnInitDialog()
{
    if (!StartRenderThread()) {
        if (m_pHost)
            m_pHost->RequestClose();
        return;
    }
    if (m_pHost) {
        m_pHost->StartTimer(kTimerPeriodMs);
        m_pHost->RaiseWindow();
    }
}

wxImage CRenderWindow::CursorImage(const char* const* xpm)
{
    if (!xpm || !xpm[0])
        return wxImage();
    wxImage image(xpm);
    if (!image.IsOk())
        return wxImage();
    int w, h, colours, chars, x, y;
    // A header such as "32 32 5 1 10 4" yields six numbers and the hot spot (10, 4). With only
    // four numbers, or a spot outside the picture, no option is set and the image is still
    // returned.
    if (std::sscanf(xpm[0], "%d %d %d %d %d %d", &w, &h, &colours, &chars, &x, &y) == 6
        && x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight()) {
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, x);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, y);
    }
    return image;
}

wxCursor CRenderWindow::LoadCursor(const char* const* xpm)
{
    const wxImage image = CursorImage(xpm);
    return image.IsOk() ? wxCursor(image) : wxCursor();
}

void CRenderWindow::SetDisplayResolution(int ppi)
{
    // This value remains when no row matches, as at 96 ppi. At 179 ppi the first row fails and the
    // second gives 1.5, so the start canvas is int(100 / 1.5) = 66 pixels wide.
    m_dScale = 1.0;
    for (const DisplayScale& row : kDisplayScales) {
        if (ppi > row.ppiAbove) {
            m_dScale = row.factor;
            break;
        }
    }
    m_nClientWidth = kStartClientSize;
    m_nClientHeight = kStartClientSize;
    m_nCanvasWidth = int(kStartClientSize / m_dScale);
    m_nCanvasHeight = int(kStartClientSize / m_dScale);
}

void CRenderWindow::OnTimer()
{
    VerifyMouseCapturesList();
    if (!m_tip.IsVisible(true))
        return;
    // A tip the pointer has left far behind goes.
    const wxPoint p = PointerOnCanvas();
    const wxRect tip = m_tip.m_rect;
    const int h = tip.width / 2;
    // The tip's centre must lie within half its width plus 100 pixels of the pointer sideways, and
    // within 200 pixels vertically. A tip 200 wide thus survives up to 200 pixels away in either
    // direction.
    const wxRect nearPointer(p.x - h - 100, p.y - 200, 2 * h + 200, 400);
    if (!nearPointer.Contains(wxPoint(tip.x + h, tip.y + tip.height / 2)))
        HideTip();
}

void CRenderWindow::OnClose()
{
    if (!m_popups.empty())
        RemovePopup(m_popups.front());
    DeleteRegisteredThreads();
    g_pMainWindow = nullptr;
}

// The mutex is recursive, so a thread may nest calls, but each Lock(true) needs its own
// Lock(false) on the same thread. CRenderLock pairs them for a scope.
void CRenderWindow::Lock(bool on)
{
    if (on)
        m_frameLock.Lock();
    else
        m_frameLock.Unlock();
}

void CRenderWindow::ResetUpdate()
{
    // A frame clears each mark after composing its tile. The lock keeps this reset from falling in
    // the middle of that and losing marks.
    wxMutexLocker lock(m_frameLock);
    for (auto& tile : m_tiles)
        tile.store(1, std::memory_order_relaxed);
}

void CRenderWindow::UpdateRect(wxRect r)
{
    wxASSERT(r.width > 0 && r.height > 0);
    GridCells cells;
    if (!cells.Cover(r, kTileSize, kTiles, kTiles))
        return;
    // The end row and column are exclusive. Tiles are stored row by row, so column 3 of row 2 is
    // entry 2 * 200 + 3 = 403.
    for (int row = cells.r1; row < cells.r2; ++row)
        for (int col = cells.c1; col < cells.c2; ++col)
            m_tiles[row * kTiles + col].store(1, std::memory_order_relaxed);
}

bool CRenderWindow::IsTileMarked(int column, int row) const
{
    if (column < 0 || row < 0 || column >= kTiles || row >= kTiles)
        return false;
    return m_tiles[row * kTiles + column].load(std::memory_order_relaxed) != 0;
}

void CRenderWindow::DeleteMe(CSprite* s)
{
    wxMutexLocker lock(m_frameLock);
    // The pointer is only compared until it is found in the list, so a sprite that has already
    // left the window is never written to.
    if (std::find(m_sprites.begin(), m_sprites.end(), s) != m_sprites.end())
        s->m_bDeleteMe = true;
}

void CRenderWindow::AddSprite(CSprite* s)
{
    wxMutexLocker lock(m_frameLock);
    m_sprites.push_back(s);
}

void CRenderWindow::RegisterThread(wxThread* t)
{
    wxASSERT(t);
    wxMutexLocker lock(m_threadLock);
    m_threads.push_back(t);
}

void CRenderWindow::UnRegisterThread(wxThread* t)
{
    wxASSERT(t);
    wxMutexLocker lock(m_threadLock);
    auto it = std::find(m_threads.begin(), m_threads.end(), t);
    if (it != m_threads.end())
        m_threads.erase(it);
}

void CRenderWindow::DeleteRegisteredThreads()
{
    for (;;) {
        wxThread* t = nullptr;
        {
            // The lock covers only the removal from the list. A stopping thread may call
            // UnRegisterThread, which needs this lock, so holding it during the wait would
            // deadlock. That late call then finds no entry and changes nothing.
            wxMutexLocker lock(m_threadLock);
            if (m_threads.empty())
                return;
            t = m_threads.back();
            m_threads.pop_back();
        }
        wxASSERT(t);
        // A detached thread deletes itself once it has stopped; a joinable
        // one is waited for and then deleted here.
        const bool detached = t->IsDetached();
        // The kind of thread is read beforehand because a detached thread's object may no longer
        // exist after this call.
        t->Delete();
        if (!detached)
            delete t;
    }
}

void CRenderWindow::PostSpriteMessage(SpriteMesPtr mes)
{
    wxASSERT(mes);
    if (!mes)
        return;
    {
        wxMutexLocker lock(m_messageLock);
        m_messages.push_back(mes);
    }
    // The entry is queued before the event, so the handler can find it. The event carries just the
    // raw pointer, while the list keeps the message alive.
    if (m_pHost)
        m_pHost->QueueMessageEvent(mes.get());
}

void CRenderWindow::OnHelpPostMessage(const SPRITE_MES* identity)
{
    if (!g_pMainWindow)
        return;
    SpriteMesPtr mes;
    {
        wxMutexLocker lock(m_messageLock);
        // The identity is compared and never dereferenced, so a pointer to a message that has
        // already been handled does no harm.
        auto it = std::find_if(m_messages.begin(), m_messages.end(),
                               [identity](const SpriteMesPtr& m) { return m.get() == identity; });
        if (it == m_messages.end())
            return;
        // This copy keeps the message alive after the lock is released, even if its list entry
        // disappears while the receiver runs.
        mes = *it;
    }
    CMessageSprite* receiver = mes->receiver;
    // The receiver may have been deleted since the message was posted, so the registry check must
    // come before any of its members is read.
    if (g_MemID.IsMemValid(mes->receiverMemID, receiver)
        && !((receiver->m_nClassID & SPRITE_MODAL) && receiver->IsClosingDialog()))
        receiver->ProcessMessage(mes);
    wxMutexLocker lock(m_messageLock);
    // The list may have changed while the receiver ran, so the entry is searched for again instead
    // of reusing the old iterator. Until here the message still counts as posted.
    auto it = std::find_if(m_messages.begin(), m_messages.end(),
                           [identity](const SpriteMesPtr& m) { return m.get() == identity; });
    if (it != m_messages.end())
        m_messages.erase(it);
}

size_t CRenderWindow::DeliverPostedMessages()
{
    size_t handled = 0;
    // The test is needed on every pass: a receiver may close the window, after which
    // OnHelpPostMessage would leave the entry in place and the loop would never end.
    while (g_pMainWindow) {
        const SPRITE_MES* next = nullptr;
        {
            wxMutexLocker lock(m_messageLock);
            if (m_messages.empty())
                break;
            next = m_messages.front().get();
        }
        OnHelpPostMessage(next);
        ++handled;
    }
    return handled;
}

size_t CRenderWindow::GetPostedMessageCount() const
{
    wxMutexLocker lock(m_messageLock);
    return m_messages.size();
}
