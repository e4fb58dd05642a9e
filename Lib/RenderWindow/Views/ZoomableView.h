#pragma once
#include "MessageSprite.h"

class CSMenu;
class CSScrollBar;

// Base of the sprites that show a picture at a zoom ratio: it keeps the
// ratio, the part of the source that is visible and where it was drawn, maps
// points between view and source, and steps the ratio through a fixed table
// on zoom commands, the wheel and pinches. Subclasses say whether they have a
// picture, recompute the visible part and draw it.
class CZoomableView : public CMessageSprite {
public:
    // The zoom steps. The two fractional entries are these decimals as
    // written, not exact thirds.
    static constexpr int kRatioCount = 16;
    static constexpr double kRatioSet[kRatioCount] = {0.1, 0.25, 0.333333333, 0.5, 0.66666666666, 1.0, 2.0, 3.0,
                                                      4.0, 5.0, 6.0,  7.0,         8.0, 9.0, 10.0,          20.0};
    // Ratios closer than this are the same.
    static constexpr double kRatioEpsilon = 1e-5;
    // The zoom menu of the views: best fit, then these ratios (ids 2 on).
    // 0.666667 and 0.333333 as written, not exact thirds.
    static constexpr unsigned kMenuBestFit = 1;
    static constexpr int kMenuRatioCount = 9;
    static constexpr double kMenuRatios[kMenuRatioCount] = {8.0, 4.0, 2.0, 1.0, 0.666667, 0.5, 0.333333, 0.25, 0.1};

    CZoomableView() { m_nClassID = SPRITE_ANIMATION | SPRITE_INPUT; }

    virtual bool HasBitmap() { return true; }
    // Asked before every step out; false refuses it.
    virtual bool ZoomCheck() { return true; }
    // The visible part for a wanted source origin: the client area's worth
    // of source pixels, pulled back inside the source.
    virtual void CaculateRect(wxPoint origin);
    // False when r is the ratio already (or not positive); otherwise the
    // source point at the picture's centre stays there.
    virtual bool SetRatio(double r);
    // One table step in or out with source point p brought to the client
    // area's centre; false when the ratio does not change.
    virtual bool Zoom(bool in, wxPoint sourcePoint);
    // The ratio at which the whole source fits the client area less 5
    // pixels a side, never above 1; false without a picture.
    virtual bool FindBestFit();

    // Source pixel of a view point. With clamp a point outside the picture
    // gives (0, 0), others stay inside the visible part.
    wxPoint ClientToSrc(wxPoint p, bool clamp) const;
    wxPoint SrcToClient(wxPoint s) const;
    // Empties the menu and fills it: best fit, a separator and the ratios,
    // with this view as owner.
    void FillRatioMenu(CSMenu& menu);
    // A command of that menu: true when it was one.
    bool RatioMenuCommand(unsigned id);

    // Shows each bar only while the picture overflows the client area that
    // way, and sets it to the visible part.
    void SyncScrollBars(CSScrollBar& horizontal, CSScrollBar& vertical);

    // One zoom step about the point under the pointer.
    void OnMouseWheel(wxPoint p, short delta) override;
    void OnTrackZoom(wxPoint p, double magnification) override;

    // Guarded by the sprite's mutex: the render thread draws with them.
    // View pixels per source pixel.
    double m_dRatio = 1.0;
    // Where the visible part was last drawn (view coordinates).
    wxRect m_rcPicture;
    // The area available for the picture (view coordinates).
    wxRect m_rcClient;
    // The part of the source shown (source pixels).
    wxRect m_rcVisible;
    bool m_bPanning = false;
    int m_nSrcWidth = 0;
    int m_nSrcHeight = 0;
};
