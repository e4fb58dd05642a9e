#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/thread.h>

#include "DialogBaseLayer.h"
#include "Frame.h"
#include "QuorinImage8.h"
#include "RenderWindowHost.h"
#include "SFocusIndicate.h"
#include "SProgress.h"
#include "STip.h"
#include "SpriteMessage.h"
#include "ThreadHost.h"

class CSprite;
class CMessageSprite;
class CPopupSprite;
class CSMenu;

// One registered hotkey; two entries are the same hotkey when all five
// fields are equal.
struct _REG_HOT_KEY_ {
    CMessageSprite* sprite;
    uint32_t keyCode;
    bool shift;
    bool control;
    bool alt;
};

// The program's one window, without the platform frame: it holds the
// top-level sprites and the popups, composes them into the back canvas, keeps
// the posted sprite messages, routes input to the sprites and owns the
// registered worker threads. The platform frame (CRenderFrame, an
// IRenderWindowHost) owns it, shows the canvas and feeds events in: its
// message event calls OnHelpPostMessage, its pointer, key, wheel, pinch,
// cursor, menu, drop, activation and timer events call the handlers below,
// and its close stops its timer, calls OnClose and destroys itself with the
// window. Tests run the window without a frame.
class CRenderWindow : public IThreadHost {
public:
    CRenderWindow();
    virtual ~CRenderWindow();
    CRenderWindow(const CRenderWindow&) = delete;
    CRenderWindow& operator=(const CRenderWindow&) = delete;

    void SetHost(IRenderWindowHost* host) { m_pHost = host; }
    IRenderWindowHost* GetHost() const { return m_pHost; }

    // Makes the window the main window, makes room for the registered
    // threads, prepares the blend tables and starts the two thumbnail
    // loaders.
    virtual bool Create();
    // After a successful start-up: starts the render thread, then the
    // one-second tick, and raises the window. A window whose render thread
    // cannot start asks to be closed.
    virtual void OnInitDialog();
    // A cursor built from an XPM picture; a hot spot written after the four
    // usual header numbers is used. Invalid when the picture cannot be read.
    // Needs the GUI toolkit with a display.
    virtual wxCursor LoadCursor(const char* const* xpm);
    // The picture of such a cursor with its hot spot set as image options;
    // invalid when the XPM cannot be read.
    static wxImage CursorImage(const char* const* xpm);
    // The skin handed to the resources at start-up; empty for the standard
    // skin. The main window sets it before the frame is created.
    void SetSkinName(const wchar_t* name) { m_strSkinName = name ? name : L""; }
    const wchar_t* GetSkinName() const { return m_strSkinName.c_str(); }
    // The scale factor from the display's horizontal resolution (dots per
    // inch); client and canvas sizes return to their start values.
    void SetDisplayResolution(int ppi);
    // Takes the first popup down, deletes the registered threads last
    // registered first, and ends message delivery (g_pMainWindow := null).
    void OnClose();

    // The frame lock keeps the render thread out while sprites change.
    void Lock(bool on);
    // Every tile is composed again at the next frame.
    void ResetUpdate();
    // Marks the 64-pixel tiles that r (window canvas coordinates) overlaps.
    void UpdateRect(wxRect r);
    bool IsTileMarked(int column, int row) const;
    // The sprite leaves the window at the end of the next frame.
    void DeleteMe(CSprite* s);
    // Appends a top-level sprite under the frame lock.
    void AddSprite(CSprite* s);

    // Worker threads that must stop before the window goes. Any thread.
    void RegisterThread(wxThread* t) override;
    void UnRegisterThread(wxThread* t) override;
    // Deletes the registered threads, the last registered first; each is
    // asked to stop and waited for.
    void DeleteRegisteredThreads();

    // Queues a message for the GUI thread. Any thread.
    void PostSpriteMessage(SpriteMesPtr mes);
    // Delivers the queued message with this identity (GUI thread, once per
    // queued event): only to a receiver whose registration is still alive
    // and that is not a closing dialog. The entry leaves the list either way.
    void OnHelpPostMessage(const SPRITE_MES* identity);
    // Delivers the waiting messages in order, including those posted while
    // delivering, until none is left; what the GUI thread's events do for a
    // window without host. Answers the number of messages handled.
    size_t DeliverPostedMessages();
    size_t GetPostedMessageCount() const;

    // Shows a popup above everything; it takes the keyboard focus and, while
    // it is the enabled top popup, all pointer input.
    void Popup(CPopupSprite* p);
    // Takes a popup down; it leaves the window at the end of the next frame.
    void RemovePopup(CPopupSprite* p);
    CPopupSprite* GetTopPopup() const { return m_popups.empty() ? nullptr : m_popups.back(); }
    // Shows a sprite menu at p (canvas coordinates) for the owner, which
    // receives its commands: downward or upward, to the right or to the
    // left as asked, unless the room on that side is too small. Nothing
    // shows when the menu cannot measure its items.
    void PopupMenu(CSMenu* menu, wxPoint p, bool down, bool right, CMessageSprite* owner);

    // Input from the platform frame (GUI thread). Positions are in client
    // pixels; they are mapped to canvas coordinates first.
    void OnActivate(bool active);
    bool IsActive() const { return m_bActive; }
    void OnMouseMove(wxMouseEvent& event);
    void OnLButtonDown(wxMouseEvent& event);
    void OnLButtonUp(wxMouseEvent& event);
    void OnLButtonDblClk(wxMouseEvent& event);
    void OnRButtonDown(wxMouseEvent& event);
    void OnRButtonUp(wxMouseEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    // A pinch gesture carrying its magnification in the mouse event.
    void OnTrackZoom(wxMouseEvent& event);
    // Lets the sprites set the cursor; false while inactive (the platform
    // handles the event then).
    bool OnSetCursor();
    void OnMenuBarPopup(wxMenuEvent& event);
    // Asks the top-level message sprites in order until one answers true.
    bool OnUpdateMenu(wxUpdateUIEvent& event);
    // Files dragged over or dropped on the window, for the sprite under p.
    void OnDragOver(wxPoint client);
    // False for an empty list or when no sprite takes the files.
    bool OnDropFiles(wxPoint client, const wxArrayString& files);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    // Timer tick: releases captures whose sprite is gone, hidden or more than
    // 32 pixels away from the pointer.
    void VerifyMouseCapturesList();
    // The one-second tick of the platform frame: the captures are verified,
    // and the tip is hidden once the pointer is far from it.
    void OnTimer();

    // The platform's menu bar, through the frame (see IRenderWindowHost);
    // without a frame there is none.
    bool AppendToMenuBar(CSMenu* menu, const wxString& title, CMessageSprite* owner);
    void ClearMenuBar();
    void HideMenuBar();
    void ShowMenuBar();

    // Shows the busy indicator in r (canvas coordinates; an empty r is a
    // square centred on the canvas) with the platform's busy cursor.
    void BeginWaitCursor(wxRect r);
    void EndWaitCursor();


    // Canvas coordinates of a position in client pixels, and back.
    wxPoint MapToCanvas(wxPoint client) const;
    wxPoint MapToClient(wxPoint canvas) const;
    // The top popup when it is shown and enabled, else the highest top-level
    // sprite under p that takes input.
    CSprite* GetSpriteUnderCursor(wxPoint p) const;

    // Keyboard focus; returns the previous one.
    CMessageSprite* Focus(CMessageSprite* s, bool showRect);
    CMessageSprite* GetFocus() const { return m_pFocus; }
    // Tab order: the next (or previous) focus candidate.
    void NextFocus(bool backward);
    // Places the focus marker over the focus.
    void MoveFocusRect(bool showRect);
    // Fires every matching hotkey; always false.
    bool CheckHotkey(wxKeyEvent& event);

    // Sprites that receive all pointer input.
    void SetMouseCaptureSprite(CMessageSprite* s);
    void ReleaseMouseCaptureSprite(CMessageSprite* s);
    const std::vector<CMessageSprite*>& GetMouseCaptures() const { return m_captures; }

    void RegisterHotkey(CMessageSprite* s, unsigned key, bool shift, bool alt, bool control);
    // Removes every hotkey of an input-taking sprite.
    void UnRegisterHotkey(CSprite* s);
    size_t GetHotkeyCount() const { return m_hotkeys.size(); }
    // Called by a sprite's destructor: forgets an input-taking sprite as
    // keyboard focus, capture and popup and drops its hotkeys, so that no
    // dangling pointer stays behind.
    void ForgetSprite(CSprite* s);

    // The z-sorted list := the top-level list in ascending z-order.
    void SortChildByZOrder();
    // -1, 0 or 1 as a's z-order is below, equal to or above b's, both taken
    // as unsigned 32-bit numbers (a negative z lies above every positive one).
    static int CompareZOrder(const CSprite* a, const CSprite* b);

    // Starts the render thread (joinable; it registers itself, so closing
    // the window stops it). False when it cannot start.
    bool StartRenderThread();
    // The render thread composes nothing until the application is ready.
    void SetReady(bool ready) { m_bReady = ready; }
    bool IsReady() const { return m_bReady; }
    // Window pixels per canvas pixel: 1, 1.5 or 2.
    void SetScaleFactor(double factor) { m_dScale = factor; }
    double GetScaleFactor() const { return m_dScale; }
    wxSize GetCanvasSize() const { return wxSize(m_nCanvasWidth, m_nCanvasHeight); }
    // One frame (render thread): renders the top-level sprites, composes the
    // marked tiles, hands the picture to the host and drops the sprites that
    // leave. `now` is the millisecond clock; 0 forces a full redraw.
    void RenderOneTime(unsigned now);
    // Composes the block (x1, y1)-(x2, y2) of the back canvas from every
    // sprite that touches it, lowest z first.
    void MergeBlock(int x1, int y1, int x2, int y2);
    // Draws the rectangle of a canvas-sized image onto the window, enlarged
    // by the scale factor. Holds the front-copy lock.
    bool FastBltImageSlide(int x1, int y1, int x2, int y2, const CQuorinImage8* image);
    // Repaint (GUI thread): draws the last composed picture again.
    void OnPaint();

    // Hooks of the application's main window.
    // Render thread, when the canvas size changed.
    virtual void ResizeChild(int w, int h);
    // After every placement of the focus marker: its left edge and bottom.
    virtual void MoveFocusPos(wxPoint p);

    // Top-level sprites in the order they were added; changed only under the
    // frame lock.
    std::vector<CSprite*> m_sprites;

protected:
    // Clock of the key debounce; wall time, so that an idle GUI thread does
    // not swallow quick repeats.
    virtual std::chrono::steady_clock::time_point KeyClock() const;

    IRenderWindowHost* m_pHost = nullptr;

    std::list<CPopupSprite*> m_popups;
    std::list<SpriteMesPtr> m_messages;
    mutable wxMutex m_frameLock{wxMUTEX_RECURSIVE};
    mutable wxMutex m_orderLock{wxMUTEX_RECURSIVE};
    mutable wxMutex m_frontLock{wxMUTEX_RECURSIVE};
    mutable wxMutex m_threadLock{wxMUTEX_RECURSIVE};
    mutable wxMutex m_messageLock{wxMUTEX_RECURSIVE};

    std::vector<_REG_HOT_KEY_> m_hotkeys;
    std::vector<wxThread*> m_threads;

    static constexpr int kTiles = 200;
    static constexpr int kTileSize = 64;
    // The tile grid covers 12800 x 12800 canvas pixels.
    static constexpr int kMaxCanvas = kTiles * kTileSize;
    // One byte per tile of the back canvas; 1 = compose again. Set from every
    // thread.
    std::atomic<uint8_t> m_tiles[kTiles * kTiles];

    // Window pixels per canvas pixel: 1, 1.5 or 2.
    double m_dScale = 1.0;
    // Written by the render thread each frame, read for pointer mapping.
    std::atomic<int> m_nClientWidth{100};
    std::atomic<int> m_nClientHeight{100};
    std::atomic<int> m_nCanvasWidth{100};
    std::atomic<int> m_nCanvasHeight{100};
    std::atomic<bool> m_bReady{false};
    // The composed picture (render thread) and the copy kept for repaints.
    CQuorinImage8 m_backCanvas;
    CQuorinImage8 m_frontCopy;
    // The enlarged canvas for scale factors other than 1 (front-copy lock).
    CQuorinImage8 m_scaledImage;
    // Frames since the last periodic full composition.
    int m_nFrameCount = 0;
    // Same sprites as m_sprites in ascending z-order; hit tests read it
    // under the order lock.
    std::vector<CSprite*> m_zSorted;
    std::atomic<bool> m_bActive{false};

    CMessageSprite* m_pFocus = nullptr;
    std::vector<CMessageSprite*> m_captures;
    bool m_bReleasingCapture = false;
    // Last accepted key-down, for the debounce.
    int m_nLastKeyCode = -1;
    std::chrono::steady_clock::time_point m_lastKeyTime{};
    // Running sum of pinch magnifications until it is large enough to use.
    double m_dTrackZoomSum = 0.0;
    std::wstring m_strSkinName;

private:
    template <class Slot>
    void RoutePointer(wxMouseEvent& event, Slot slot, bool motion);
    wxPoint PointerOnCanvas() const;
    // Whether key input may go to s: visible and, while a popup is shown,
    // the top popup or inside it.
    bool TakesKeys(CMessageSprite* s) const;

public:
    // --- The window's own sprites and its effects (RenderWindowSprites.cpp) ---
    // Creation steps of the frame, busy indicator, tip, focus marker and
    // dialog base layer (all but the frame hidden), each appended to the
    // top-level list; false at the first that fails (a missing skin image).
    bool CreateOwnSprites();
    // The tip with a text at (x, y), canvas coordinates: with a pointer, the
    // pointer stands at x; leftOf puts it left of x; pulled back inside the
    // canvas at the right and bottom.
    void ShowTipAt(int x, int y, const wchar_t* text, bool withPointer, bool opaque, bool leftOf);
    // The tip showing a copy of image at (x, y), pulled back inside alike.
    void ShowTipAt(int x, int y, const CQuorinImage8* image);
    void HideTip();
    // A click wave centred on the pointer.
    void AddClickWave();
    // A fade of r (canvas coordinates): of image when it has r's size, else
    // of what the back canvas shows there.
    void AddFadeEffect(wxRect r, const CQuorinImage8* image);
    // Copies r, clipped to the back canvas (r is changed to the clipped
    // rectangle), out of the back canvas; false without back canvas or for
    // an empty result.
    bool CropFromCavas(wxRect* r, CQuorinImage8* out);

    // Under the frame lock: the window fills the display's client area (on)
    // or takes 1010 x 690 (off), centred on the screen.
    void Maximize(bool on);
    bool IsMaximized() const { return m_bMaximized; }
    // Switches the platform's full-screen mode when on differs from it.
    void SetFullScreen(bool on);
    bool IsFullScreen() const { return m_bFullScreen; }

    bool m_bMaximized = false;
    bool m_bFullScreen = false;
    // Created by Create; they live as long as the window. Declared last, so
    // that they leave before the lists they unregister from.
    CFrame m_frame;
    CSProgress m_progress;
    CSTip m_tip;
    CSFocusIndicate m_focusIndicate;
    CDialogBaseLayer m_baseLayer;
    // --- end of the window's own sprites ---
};

// The main window from Create until it closes.
extern CRenderWindow* g_pMainWindow;
