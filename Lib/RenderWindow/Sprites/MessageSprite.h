#pragma once
#include <cstdint>

#include <wx/arrstr.h>
#include <wx/event.h>

#include "AnimationSprite.h"
#include "SpriteMessage.h"

// Message codes used across the program (wparam and lparam as posted).
enum : uint32_t {
    SMES_BUTTON = 1,              // control id
    SMES_SCROLL_START_ARROW = 6,  // start (top or left) arrow of a scroll bar held
    SMES_SCROLL_END_ARROW = 7,    // end (bottom or right) arrow of a scroll bar held
    SMES_SCROLL_POSITION = 8,     // scroll position changed; the owner reads it
    SMES_MENU_COMMAND = 11,       // command id, menu item
    SMES_PAGE_CHANGED = 12,       // page index, frame entry
    SMES_SLIDER = 14,             // value, scale
    SMES_CHECK_CHANGED = 100,     // check box or radio button: control id, 1 on or 0 off
    SMES_TICK = 101,              // periodic tick a sprite posts to itself: period, 0
    SMES_FOCUS = 300,             // 0 lost, 1 got; sender = the new focus
    SMES_THUMBNAIL = 2369,        // requester's registry id, loader thread
    SMES_SCAN_ENDED = 10011,      // 2 finished, 1 failed
    SMES_ALGORITHM = 10077,       // progress 0..100, or 1000 + step with the result
    SMES_REFRESH = 20000,         // refresh broadcast
};

// Pinch gesture as a mouse event whose magnification is set (positive when
// the fingers spread); the window routes it to OnTrackZoom.
wxDECLARE_EVENT(wxEVT_TRACKPADZOOM, wxMouseEvent);

// A sprite that takes input: pointer input descends to the child under the
// pointer until a sprite overrides the slot; key input goes to the keyboard
// focus directly. It also receives sprite messages on the GUI thread.
class CMessageSprite : public CAnimationSprite {
public:
    CMessageSprite() { m_nClassID = SPRITE_ANIMATION | SPRITE_INPUT; }

    virtual void OnHorizontalWheel(wxPoint p, short delta);
    virtual void OnTrackZoom(wxPoint p, double magnification);
    virtual void OnMouseWheel(wxPoint p, short delta);
    virtual void OnMouseMove(wxPoint p, wxMouseEvent& event);
    virtual void OnLButtonDown(wxPoint p, wxMouseEvent& event);
    virtual void OnLButtonUp(wxPoint p, wxMouseEvent& event);
    virtual void OnRButtonDown(wxPoint p, wxMouseEvent& event);
    virtual void OnRButtonUp(wxPoint p, wxMouseEvent& event);
    virtual void OnLButtonDbClk(wxPoint p, wxMouseEvent& event);
    virtual void OnChar(wxKeyEvent& event);
    virtual void OnKeyDown(wxKeyEvent& event);
    virtual void OnKeyUp(wxKeyEvent& event);
    // The child under p decides; without one the arrow cursor is set.
    virtual bool OnSetCursor(wxPoint p);
    // Asks the message-sprite children in order until one answers true.
    virtual bool OnUpdateMenu(wxUpdateUIEvent& event);
    virtual void OnMenuBarPopup(wxMenuEvent& event);
    virtual void OnEnterWindow(wxPoint p, wxMouseEvent& event);
    // A synchronous question a widget asks its owner; true = taken.
    virtual bool OnDirectCallback(unsigned code, unsigned a, unsigned b);
    virtual bool AcceptFocus();
    // Whether the focus indicator shows on the sprite.
    virtual bool ShowFocus();
    virtual void OnLossMouseCapture();
    // Handles the refresh broadcast; subclasses handle their own codes and
    // pass the rest on.
    virtual bool ProcessMessage(SpriteMesPtr mes);
    virtual void OnDragOver(wxPoint p);
    virtual bool OnDropFile(wxPoint p, const wxArrayString& files);
    // True for a modal dialog whose end code is set: messages to it are
    // dropped although it is still registered.
    virtual bool IsClosingDialog() const;

    // The input-taking child under p (sprite coordinates), last child first.
    CSprite* GetSpriteUnderCursor(const wxPoint& p) const;
    // The sprite's own focus state for composite controls; always true.
    bool Focus(bool on);
    void SetMouseCapture();
    void ReleaseMouseCapture();
    // Queues a message to this sprite from any thread; dropped when the
    // sprite has not been created.
    void PostMessage(unsigned code, unsigned long long wparam, long long lparam,
                     CMessageSprite* sender);
    // Posts from this sprite to its parent when the parent takes messages
    // (class-id bit 0x2); false, posting nothing, otherwise.
    bool PostToParent(unsigned code, unsigned long long wparam, long long lparam);

    bool m_bFocus = false;
    int32_t m_nFocusChild = -1;
    bool m_bEnabled = true;
};
