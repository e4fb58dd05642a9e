#pragma once
#include <atomic>

#include <wx/event.h>

#include "DialogControl.h"

// A click of a button whose parent takes no messages, queued to the main
// window; the event's integer is the button's id.
wxDECLARE_EVENT(WM_SPM_BTNCLICKED, wxCommandEvent);

// A push button: a caption and/or an icon on a face stretched from the skin's
// button image. It brightens while the pointer is over it, shows its full
// caption as a tip when the caption had to be cut, can toggle (check style),
// and reports a click as message 1 to a message-sprite parent.
class CSButton : public CDialogControl {
public:
    static constexpr int kCaptionCapacity = 64;
    static constexpr int kTipCapacity = 128;
    static constexpr int kMinSide = 15;
    // Face brightness: 0 idle .. 6 hovered; 14 pressed or checked.
    static constexpr int kHoverLevel = 6;
    static constexpr int kPressedLevel = 14;

    CSButton() { m_nClassID |= SPRITE_PAGE_BUTTON; }

    // Creates the sprite, renders a non-empty caption (cut to the width when
    // wrapping), loads a named icon from the skin folder, else the basic
    // folder, and builds the face. False at the first step that fails.
    bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z, const wchar_t* caption,
                const wchar_t* icon, bool vertical);

    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool RenderBaseLayer(unsigned now) override;
    void Free(bool all) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    bool AcceptFocus() override { return true; }
    void OnLossMouseCapture() override;

    void SetText(const wchar_t* text);
    // Loads the icon like Create (null is an empty name).
    bool SetIcon(const wchar_t* name);
    void SetIcon(const CQuorinImage8* image);
    void EnableButton(bool enable);
    void Check(bool checked);
    // Drops the face: the button is drawn without a face shape.
    void SetTransparent();
    // The click: toggles a check-style button, then posts 1 with the
    // button's id to a message-sprite parent, or else, for a button with a
    // window, queues WM_SPM_BTNCLICKED to the main window.
    void Click();

    int GetLevel() const { return m_nLevel; }

    CQuorinImage8 m_icon;
    CQuorinImage8 m_captionBmp;
    CQuorinImage8 m_face;
    wchar_t m_szCaption[kCaptionCapacity] = {};
    wchar_t m_szTip[kTipCapacity] = {};
    bool m_bVertical = false;
    CPixel8 m_faceColour{};
    int m_nTextSize = 0;
    // Written by input on the GUI thread, read by the render thread.
    std::atomic<bool> m_bHover{false};
    std::atomic<bool> m_bPressed{false};
    std::atomic<bool> m_bChecked{false};
    bool m_bCheckStyle = false;
    bool m_bDropDown = false;
    bool m_bWrapCaption = true;

private:
    // Renders the caption with the given width limit (0 none); the tip is
    // the caption when it was cut.
    bool RenderCaption(int limit);
    bool BuildFace(int w, int h);
    // Render thread: the next brightness step.
    void StepLevel();

    int m_nLevel = 0;
};
