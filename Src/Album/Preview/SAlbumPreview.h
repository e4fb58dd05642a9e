#pragma once
#include <atomic>
#include <string>
#include <vector>

#include <wx/cursor.h>

#include "QuorinImage8.h"
#include "ZoomableView.h"

// The album's full-size viewer: opened over the whole album page with a
// picture growing out of the photo's cell, it steps through the photos of
// the grid (edge clicks, swipes, arrow keys, sideways wheel) with a short
// cross-fade, zooms and pans, and closes on a click, the right button or
// Escape. While shown it holds the mouse and the keyboard focus.
class CSAlbumPreview : public CZoomableView {
public:
    static constexpr int kPathChars = 1024;
    struct PREVIEW_ITEM {
        wchar_t szPath[kPathChars];
    };
    // The state word.
    enum : int { kIdle = 0, kPopup = 1, kFading = 2, kFadeDone = 98, kPreparing = 99 };
    // Pointer zones.
    enum : int { kZoneOutside = -1, kZoneLeft = 0, kZoneRight = 1, kZoneZoomed = 10, kZoneWhole = 11, kZoneNone = 99 };
    // The popup's frames and their spacing.
    static constexpr int kPopupFrames = 9;
    static constexpr int kFrameMs = 50;
    // A release this close to the press (horizontally) is a click; this far
    // or more a swipe.
    static constexpr int kClickSlop = 4;
    static constexpr int kSwipeDistance = 81;

    CSAlbumPreview();

    void AddItem(const wchar_t* path);
    // Empties the list before the grid fills it again.
    void RemoveAllItems() { m_items.clear(); }
    // Makes the first entry equal to path (ignoring case) current, then loads
    // it under the busy indicator when the index lies in the list.
    void SetCurItem(const wchar_t* path);
    bool LoadPreview();
    wxRect CaculateBestFitRect(wxRect r);
    // Shows the preview with the picture growing from `from` to `to` over
    // nine frames (blocking the GUI thread for about 450 ms).
    void PopupAnimation(wxRect from, wxRect to, wxRect area);
    void ChangePhoto(bool next);
    void HideMe();

    size_t GetItemCount() const { return m_items.size(); }
    int GetCurIndex() const { return m_nCurIndex; }
    const wchar_t* GetItemPath(size_t i) const { return m_items.at(i).szPath; }
    int GetState() const { return m_nState; }
    int GetZone() const { return m_nZone; }
    const CQuorinImage8& GetPicture() const { return m_picture; }

    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool RenderBaseLayer(unsigned now) override;
    void OnHorizontalWheel(wxPoint p, short delta) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnRButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    bool AcceptFocus() override { return true; }
    void OnLossMouseCapture() override;
    bool HasBitmap() override;
    bool ZoomCheck() override;
    void CaculateRect(wxPoint origin) override;
    bool Zoom(bool in, wxPoint sourcePoint) override;

    // The rectangle in which a picture of pw x ph fits r less a pixel a side:
    // its own size centred when it is smaller both ways, else the full width
    // or height of r with the other side in proportion (integer halves).
    static wxRect BestFitRect(wxRect r, int pw, int ph);
    // Frame t (0..8) of the popup: the rectangle between from and to on the
    // cubic ease 256 (t/8)^3, and that ease as the alpha (at most 255).
    static wxRect PopupFrameRect(int t, wxRect from, wxRect to, int* alpha);
    // One step of the cross-fade: the colour of every canvas pixel becomes
    // (old x (4 - step) + new x step) / 4; the canvas alpha stays.
    static void BlendFadeStep(CQuorinImage8* canvas, const CQuorinImage8& oldCanvas, const CQuorinImage8& newCanvas,
                              int step);
    // The zone of point p (view coordinates) given the view, the drawn
    // picture, the list's length and whether the whole picture shows.
    static int ZoneAt(wxPoint p, wxRect view, wxRect drawn, size_t count, bool whole);
    // The 32 x 32 three-colour XPM of the left (or, mirrored, the right)
    // stepping arrow, hot spot on its tip.
    static const char* const* ArrowCursorXpm(bool right);

private:
    // Draws the visible part of the picture over the darkened target.
    void DrawBitmap(CQuorinImage8* target);
    void BlockBlending();
    bool WholePictureVisible() const;

    std::vector<PREVIEW_ITEM> m_items;
    int m_nCurIndex = 0;
    CQuorinImage8 m_picture;
    CQuorinImage8 m_oldCanvas;
    CQuorinImage8 m_newCanvas;
    // Guarded by the sprite's mutex (the render thread draws the popup).
    wxRect m_rcPopup;
    int m_nPopupAlpha = 0;
    wxPoint m_ptPanAnchor;
    int m_nZone = kZoneNone;
    bool m_bPressed = false;
    wxPoint m_ptPress;
    int m_nFadeStep = 0;
    std::atomic<int> m_nState{kIdle};
    wxCursor m_leftCursor;
    wxCursor m_rightCursor;
};
