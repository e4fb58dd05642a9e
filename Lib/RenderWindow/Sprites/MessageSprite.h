#pragma once
#include <cstdint>

#include <wx/arrstr.h>
#include <wx/event.h>

#include "AnimationSprite.h"
#include "MessageCodes.h"
#include "MessageReceiver.h"
#include "SpriteMessage.h"

// Pinch gesture as a mouse event whose magnification is set (positive when
// the fingers spread); the window routes it to OnTrackZoom.
wxDECLARE_EVENT(wxEVT_TRACKPADZOOM, wxMouseEvent);

// A sprite that takes input: pointer input descends to the child under the
// pointer until a sprite overrides the slot; key input goes to the keyboard
// focus directly. It also receives sprite messages on the GUI thread, and is
// the receiver through which workers (the algorithm thread) reach a page,
// dialog or tool.
class CMessageSprite : public CAnimationSprite, public IMessageReceiver {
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
    // The same without sender, as workers post.
    void PostMessage(unsigned code, unsigned long long wparam, long long lparam) override
    {
        PostMessage(code, wparam, lparam, nullptr);
    }
    // Posts to the parent when the parent takes messages; widgets report to
    // their owner this way and stay silent (false) under a plain sprite.
    bool PostToParent(unsigned code, unsigned long long wparam, long long lparam,
                      CMessageSprite* sender);

    bool m_bFocus = false;
    int32_t m_nFocusChild = -1;
    bool m_bEnabled = true;
};
