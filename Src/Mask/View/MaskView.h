#pragma once
#include <atomic>

#include <wx/longlong.h>

#include "MaskPicture.h"
#include "PanelSprite.h"
#include "SMenu.h"
#include "SOverlay.h"
#include "SScrollBar.h"
#include "ZoomableView.h"

class CMaskDoc;
class CMaskHistory;
class CMaskPage;
class CMaskTool;

// The picture view of an extraction page: the extraction in one of five show
// modes, the marks as tints with their moving outline, a strip of zoom
// buttons with the ratio and its menu, scroll bars, drag panning, and the
// current mask tool, which gets the mouse and keys of the picture area first
// and draws its overlay. The picture is built on the GUI thread (UpdateView)
// and handed to the render thread under the sprite's mutex.
class CMaskView : public CZoomableView {
public:
    enum : unsigned { kPanelID = 1, kVScrollID = 2, kHScrollID = 3, kMenuID = 4, kOverlayID = 103 };
    // Items of the zoom strip.
    enum : unsigned { kZoomIn = 1, kZoomOut = 2, kBestFit = 3, kRealSize = 4, kRatioItem = 31 };
    static constexpr int kPanelHeight = 40;
    static constexpr int kScrollBarSide = 17;
    // Where a tool's option strip sits in the zoom strip.
    static constexpr int kOptionX = 200;
    static constexpr int kOptionWidth = 600;

    // Before Create: the document (its working image's size is the source
    // size) and the history.
    void SetInterface(CMaskDoc* doc, CMaskHistory* history);
    void SetPage(CMaskPage* page) { m_pPage = page; }

    bool HasBitmap() override;
    bool OnCreate() override;
    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool RenderBaseLayer(unsigned now) override;
    // The visible part for the origin, then the ratio text, the picture and
    // the scroll bars.
    void CaculateRect(wxPoint origin) override;
    bool ProcessMessage(SpriteMesPtr mes) override;

    void OnMouseWheel(wxPoint p, short delta) override;
    void OnTrackZoom(wxPoint p, double magnification) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnRButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnRButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDbClk(wxPoint p, wxMouseEvent& event) override;
    void OnChar(wxKeyEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    void OnKeyUp(wxKeyEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    bool AcceptFocus() override { return true; }
    void OnLossMouseCapture() override;

    // 0 source, 1 grey checks, 2 black-and-white checks, 3 alpha, 4 the
    // background colour (CMaskPicture's modes); the picture is rebuilt.
    void SetShowMode(int mode);
    int GetShowMode() const { return m_nShowMode; }
    // Switches the current tool (null: none); always true.
    bool SelectTool(CMaskTool* tool);
    CMaskTool* GetTool() const { return m_pTool; }
    // Rebuilds the picture and the outline map from the document.
    void UpdateView();
    void UpdateScrollBar();
    void PopupRatioMenu();
    void ProcessPanelFeedback(unsigned item);

    // The background of show mode 4 (16-bit samples, alpha 0).
    CPixel16 GetBackground() const { return m_background; }
    void SetBackground(CPixel16 colour) { m_background = colour; }
    // The client area's corner: tools get points relative to it.
    wxPoint GetClientOrigin() const;
    void RedrawOverlay() { m_overlay.SetRedrawFlag(); }
    // Auto-scroll while an outline is drawn: a point (view coordinates)
    // within 15 pixels of the client area's edge moves the visible part a
    // sixth of the picture that way, at most once per 100 ms. True when the
    // visible part moved.
    bool TryMoveViewByOutsidePoint(wxPoint point);

    // Set while a free-hand outline is drawn: the wheel does not zoom.
    std::atomic<bool> m_bFreeHand{false};

    // What the marks add to the picture; the inside/outside page sets it.
    MASK_DISPLAY m_display;
    CMaskPage* m_pPage = nullptr;

    // Read by the render thread under the sprite's mutex.
    CQuorinImage8 m_Picture;
    CChannel8 m_Outline;

    CPanelSprite m_panel;
    CSScrollBar m_hScroll;
    CSScrollBar m_vScroll;
    CSOverlay m_overlay;
    CSMenu m_menu;

private:
    // Whether the current tool takes a pointer event at p (view coordinates).
    bool ToolTakes(wxPoint p) const;
    // The whole source is visible.
    bool IsWholeVisible() const;
    wxPoint PictureCentre() const;
    void ShowRatio();

    CMaskDoc* m_pDoc = nullptr;
    CMaskHistory* m_pHistory = nullptr;
    CMaskTool* m_pTool = nullptr;
    CSprite* m_pOption = nullptr;
    CMaskPicture m_builder;
    std::atomic<int> m_nShowMode{CMaskPicture::kGreyChecker};
    CPixel16 m_background{};
    bool m_bPressed = false;
    wxPoint m_ptLast;
    bool m_bSpaceDown = false;
    wxPoint m_ptDragAnchor;
    int m_nAnimSecond = -1;
    unsigned m_nDashStep = 0;
    wxLongLong m_nLastAutoScroll = 0;
};
