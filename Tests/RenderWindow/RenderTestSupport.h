#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "MessageSprite.h"
#include "QuorinImage8.h"
#include "RenderWindow.h"
#include "RenderWindowHost.h"
#include "WxBaseEnvironment.h"

// A platform frame that records what the window asks of it.
class FakeHost : public IRenderWindowHost {
public:
    void QueueMessageEvent(const SPRITE_MES* identity) override
    {
        wxMutexLocker lock(mutex);
        events.push_back(identity);
    }
    wxSize GetClientAreaSize() const override { return client; }
    bool DrawImage(const CQuorinImage8& image, const wxRect& from, wxPoint to) override
    {
        drawn.DuplicateFrom(&image);
        drawnFrom = from;
        drawnTo = to;
        ++draws;
        return true;
    }
    void PaintDeliveredPicture() override { ++paints; }
    wxPoint GetPointerPosition() const override { return pointer; }
    void CapturePointer() override { captured = true; }
    void ReleasePointer() override { captured = false; }
    bool HasPointerCapture() const override { return captured; }
    void SetArrowCursor() override { ++arrowCursors; }
    void ProcessHelp() override { ++helps; }
    void QueueButtonClick(int id) override { buttonClicks.push_back(id); }
    void QueuePointerEvent(wxEventType type, wxPoint client) override { pointerEvents.push_back({type, client}); }
    wxRect GetWindowRect() const override { return windowRect; }
    void SetWindowRect(const wxRect& r) override
    {
        windowRect = r;
        ++windowMoves;
    }
    wxSize GetMinimumSize() const override { return minimumSize; }
    wxPoint GetPointerScreenPosition() const override { return screenPointer; }
    void SetStockCursor(wxStockCursor c) override { cursor = c; }
    void SetCustomCursor(const wxCursor&) override
    {
        cursor = wxCURSOR_NONE;
        ++customCursors;
    }
    void MaximizeWindow(bool on) override { maximizeCalls.push_back(on); }
    void ShowFullScreen(bool on) override { fullScreenCalls.push_back(on); }
    void Iconize() override { ++iconized; }
    void CloseWindow() override { ++closeRequests; }
    void StartTimer(int periodMs) override { timerPeriod = periodMs; }
    void RaiseWindow() override { ++raises; }
    void RequestClose() override { ++closesQueued; }
    void BeginBusyCursor() override { ++busy; }
    void EndBusyCursor() override { --busy; }
    bool AppendToMenuBar(CSMenu*, const wxString& title, CMessageSprite*) override
    {
        menuTitles.push_back(title);
        return true;
    }
    void ClearMenuBar() override { menuTitles.clear(); }
    void HideMenuBar() override { ++menuBarHides; }
    void ShowMenuBar() override { --menuBarHides; }
    bool DragFiles(const wxArrayString& paths) override { return !paths.empty(); }

    // Hands the events queued so far to the window, as the GUI thread does;
    // events queued meanwhile wait for the next call.
    size_t DispatchEvents(CRenderWindow& window)
    {
        std::vector<const SPRITE_MES*> batch;
        {
            wxMutexLocker lock(mutex);
            batch.swap(events);
        }
        for (const SPRITE_MES* identity : batch)
            window.OnHelpPostMessage(identity);
        return batch.size();
    }

    size_t PendingEvents()
    {
        wxMutexLocker lock(mutex);
        return events.size();
    }

    wxMutex mutex;
    std::vector<const SPRITE_MES*> events;
    wxSize client{100, 100};
    wxPoint pointer;
    bool captured = false;
    int arrowCursors = 0;
    int helps = 0;
    std::vector<int> buttonClicks;
    struct PointerEvent {
        wxEventType type;
        wxPoint client;
    };
    std::vector<PointerEvent> pointerEvents;
    wxRect windowRect{100, 50, 1010, 690};
    int windowMoves = 0;
    wxSize minimumSize{1010, 690};
    wxPoint screenPointer;
    wxStockCursor cursor = wxCURSOR_NONE;
    int customCursors = 0;
    std::vector<bool> maximizeCalls;
    std::vector<bool> fullScreenCalls;
    int iconized = 0;
    int closeRequests = 0;
    int timerPeriod = 0;
    int raises = 0;
    int closesQueued = 0;
    int busy = 0;
    std::vector<wxString> menuTitles;
    int menuBarHides = 0;
    CQuorinImage8 drawn;
    wxRect drawnFrom;
    wxPoint drawnTo;
    std::atomic<int> draws{0};
    int paints = 0;
};

// Waits up to `wait` for the render thread's first picture, then closes the
// window: closing asks the thread to stop and waits for it, so no picture
// follows.
inline void ExpectDrawsUntilClose(FakeHost& host, CRenderWindow& window, std::chrono::seconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (host.draws == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(host.draws, 0);
    window.OnClose();
    const int draws = host.draws;
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(host.draws, draws);
}

// The window with its protected state opened for tests.
class TestWindow : public CRenderWindow {
public:
    using CRenderWindow::m_backCanvas;
    using CRenderWindow::m_dScale;
    using CRenderWindow::m_frontCopy;
    using CRenderWindow::m_nCanvasHeight;
    using CRenderWindow::m_nCanvasWidth;
    using CRenderWindow::m_nClientHeight;
    using CRenderWindow::m_nClientWidth;
    using CRenderWindow::m_zSorted;

    void ClearTiles()
    {
        for (auto& tile : m_tiles)
            tile = 0;
    }
    int MarkedTileCount() const
    {
        int n = 0;
        for (const auto& tile : m_tiles)
            n += tile ? 1 : 0;
        return n;
    }
    // Sets client and canvas size as a frame of the render thread would.
    void SetCanvasSize(int w, int h)
    {
        m_nClientWidth = w;
        m_nClientHeight = h;
        m_nCanvasWidth = w;
        m_nCanvasHeight = h;
    }
    // A key clock the test moves by hand.
    std::chrono::steady_clock::time_point keyNow{};

protected:
    std::chrono::steady_clock::time_point KeyClock() const override { return keyNow; }
};

// A message sprite that records the messages it receives.
class RecordingSprite : public CMessageSprite {
public:
    bool ProcessMessage(SpriteMesPtr mes) override
    {
        received.push_back(*mes);
        if (log)
            log->push_back(this);
        return CMessageSprite::ProcessMessage(mes);
    }
    std::vector<SPRITE_MES> received;
    std::vector<const CSprite*>* log = nullptr;
};

// The window on the fake host as the main window, its canvas of the given
// size, and owner over the whole canvas as a top-level sprite: the parent of
// the widgets under test.
inline bool OpenWindowWithOwner(FakeHost& host, TestWindow& window, CMessageSprite& owner, wxSize canvas)
{
    window.SetHost(&host);
    if (!window.Create())
        return false;
    window.SetCanvasSize(canvas.x, canvas.y);
    if (!owner.Create(nullptr, &window, 1, wxRect(wxPoint(0, 0), canvas), 1))
        return false;
    window.AddSprite(&owner);
    return true;
}

// Creates a sprite as the last child of parent; the test then moves it into
// place.
template <class Sprite>
bool CreateChild(CSprite& parent, Sprite& child, unsigned id)
{
    if (!child.Create(&parent, nullptr, id, wxRect(0, 0, 100, 100), 1))
        return false;
    parent.m_children.push_back(&child);
    return true;
}

// Hands the posted messages out, including those posted on the way.
inline void DeliverAll(FakeHost& host, CRenderWindow& window)
{
    for (int round = 0; round < 10 && host.DispatchEvents(window) > 0; ++round) {
    }
}

// What the sprite received (of one code, or all for 0); it forgets them all.
inline std::vector<SPRITE_MES> TakeReceived(RecordingSprite& sprite, unsigned code = 0)
{
    std::vector<SPRITE_MES> out;
    for (const SPRITE_MES& m : sprite.received)
        if (code == 0 || m.code == code)
            out.push_back(m);
    sprite.received.clear();
    return out;
}

// The window's tooltip sprite, hidden, for widgets that show tips (the
// window creates it with its own sprites only when it has a frame).
inline bool CreateWindowTip(TestWindow& window)
{
    if (!window.m_tip.Create(nullptr, &window, 0xfffffd, wxRect(0, 0, 64, 16), 171))
        return false;
    window.m_tip.ShowSprite(false);
    return true;
}

// Animations off for the scope (dialogs and menus show and close at once).
class ScopedNoAnimation {
public:
    ScopedNoAnimation() { g_bAnimation = false; }
    ~ScopedNoAnimation() { g_bAnimation = true; }
    ScopedNoAnimation(const ScopedNoAnimation&) = delete;
    ScopedNoAnimation& operator=(const ScopedNoAnimation&) = delete;
};
