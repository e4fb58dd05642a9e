#pragma once
#include <atomic>

#include <wx/cursor.h>

#include "QuorinImage16.h"
#include "SMenu.h"
#include "SToolBar.h"
#include "ZoomableView.h"

// The toolkit's picture view: an 8- or 16-bit image (referenced, never
// owned) under a title band with its name, a tool bar (zoom in, zoom out,
// real size, best fit), the ratio in a bubble, a navigator thumbnail while
// only part of the picture shows, drag and arrow-key panning and keyboard
// zoom. It reports changes to a message-sprite parent as message 98, which
// dialogs with several views use to keep them in step.
class CSPicView : public CZoomableView {
public:
    static constexpr int kNameCapacity = 64;
    // Tool bar buttons as its messages carry them: (tool bar id << 16) + id.
    enum : unsigned {
        kZoomInButton = 65537,
        kZoomOutButton = 65538,
        kRealSizeButton = 65540,
        kBestFitButton = 65541,
    };
    // wparam of message 98.
    enum : unsigned { kStatusChanged = 0, kStatusClick = 1, kStatusPanEnded = 10 };
    static constexpr int kNavigatorSide = 150;
    // A press and release closer than this on both axes is a click.
    static constexpr int kClickSlop = 4;

    // Shows the image (the other kind is dropped) at best fit or at 1.0; a
    // null image or one without pixels only clears the pointer of its kind.
    // The owner keeps the image alive while it is shown.
    void SetBitmap(CQuorinImage8* image, const wchar_t* name, bool bestFit);
    void SetBitmap(CQuorinImage16* image, const wchar_t* name, bool bestFit);
    // Takes the other view's ratio and visible origin.
    void CopyStatusFromOtherView(CSPicView* other);

    bool HasBitmap() override;
    void CaculateRect(wxPoint origin) override;
    bool SetRatio(double r) override;
    bool Zoom(bool in, wxPoint sourcePoint) override;
    bool FindBestFit() override;
    // Draws the visible part into the client area (render thread).
    virtual void DrawBitmap();

    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    wxRect GetFocusRectangle() override;
    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLossMouseCapture() override;
    bool ProcessMessage(SpriteMesPtr mes) override;

    // Empties and fills the zoom menu: best fit, a separator and the preset
    // ratios, with this view as owner.
    void PrepareZoomMenu();
    // The whole source is visible.
    bool IsWholeVisible() const;

    // While set zooming is refused, SetRatio takes only 1.0, and a navigator
    // click reports 98 with wparam 10.
    std::atomic<bool> m_bLockedAtRealSize{false};
    // A click that does not move reports its source point.
    bool m_bReportClicks = false;
    // Shown over the picture in place of the hand when valid.
    wxCursor m_cursor;

    CSToolBar m_toolbar;
    CSMenu m_menu;
    // Where the navigator and the ratio bubble were last drawn (view
    // coordinates, render thread).
    wxRect m_rcNavigator;
    wxRect m_rcBubble;

private:
    // Where the render thread last drew the picture, the navigator and the
    // bubble.
    struct DRAWN {
        wxRect picture, navigator, bubble;
    };
    DRAWN GetDrawn() const;
    // The shown image's size, at best fit or at 1.0 (under the mutex).
    void TakeSourceSize(unsigned w, unsigned h, bool bestFit);
    // The name shown in the band; the ratio and the band are drawn again.
    void SetName(const wchar_t* name);
    void NotifyStatusChanged();
    void PostStatus(unsigned what, long long point);
    void DrawName();
    void BuildRatioBubble();
    void DrawNav();
    void NavigatorClick(wxPoint q);
    wxPoint PictureCentre() const;

    CQuorinImage8* m_pImage8 = nullptr;
    CQuorinImage16* m_pImage16 = nullptr;
    wchar_t m_szName[kNameCapacity] = {};
    std::atomic<bool> m_bPictureDirty{false};
    std::atomic<bool> m_bRatioTextDirty{false};
    CQuorinImage8 m_ratioBubble;
    CQuorinImage8 m_nameImage;
    wxPoint m_ptPress;
    // The last press fell on the picture (only such presses are clicks).
    bool m_bPressOnPicture = false;
    // The source point held under the pointer while panning.
    wxPoint m_ptPanAnchor;
};
