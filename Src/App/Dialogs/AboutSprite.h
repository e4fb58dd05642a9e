#pragma once
#include <atomic>

#include <wx/string.h>

#include "PopupSprite.h"
#include "QuorinImage8.h"

// The about box: the skin picture "about.png" with the version line, shown
// over the main window until a click or a key press, then faded out. The
// opener creates it with new, as a top-level sprite of the main window,
// and calls Popup(), which returns once the box has closed and freed
// itself.
class CAboutSprite : public CPopupSprite {
public:
    // The class-id bit that marks a popup as an about box.
    static constexpr uint32_t kAboutBoxClass = 0x10000;
    // Input this soon after showing is the click that opened the box.
    static constexpr long long kIgnoreInputMs = 200;
    // Where the version line ends (x) and where its top lies (y).
    static constexpr int kTextRight = 529;
    static constexpr int kTextTop = 279;

    // area: the rectangle (window coordinates) the box is centred on.
    explicit CAboutSprite(const wxRect& area);

    // "version", the version number and the rights notice; the number is
    // 8.5 less the settings' version offset, its whole part with one
    // decimal.
    static wxString VersionLine(double versionOffset);

    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnRButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnChar(wxKeyEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;

    // Shows the box and waits, dispatching events, until it is closed; then
    // fades it out, takes it off the window and deletes it.
    void Popup();
    // Input at nowMs closes the box unless it comes within kIgnoreInputMs
    // of showing it.
    void RequestClose(long long nowMs);
    static long long NowMs();

    CQuorinImage8 m_picture;
    CQuorinImage8 m_text;
    long long m_nShownAt = 0;
    std::atomic<bool> m_bClosed{false};

private:
    wxRect m_area;
};
