#pragma once
#include <cstdint>
#include <vector>

#include <wx/cursor.h>

#include "MessageSprite.h"
#include "Pixel.h"

class CQuorinImage16;

// The sprite in which the user edits a tone curve: up to ten control points
// joined by a Hermite spline (or straight segments), evaluated into a
// 65536-entry table of 16-bit outputs, drawn over gradient bars, a quarter
// grid and the histogram of a source image. Dragging a point, clicking the
// curve to add one and right-clicking to remove one; the owner hears
// SMES_CURVE_EDITED when a drag ends or a point is removed.
class CCurveBox : public CMessageSprite {
public:
    static constexpr int kTableSize = 65536;
    static constexpr int kHistogramBins = 4096;
    static constexpr int kMaxPoints = 10;
    // Points keep this distance in x from their neighbours when dragged.
    static constexpr int kMinGap = 100;
    enum : uint32_t { kCurve8Bit = 1, kCurve16Bit = 2 };
    enum : uint32_t { kRange8Bit = 1, kRange16Bit = 2, kRangeCustom = 3 };
    enum : int { kPointFixed = 0, kPointXOnly = 1, kPointYOnly = 2, kPointEnd = 3, kPointFree = 4 };
    enum : int { kHoverNone = -1, kHoverCurve = -2 };

    struct _CTRL_POINT_ {
        int x = 0;
        int y = 0;
        int kind = kPointFree;
        double work = 0.0;
        double tangent = 1.0;
        // Set when the point is drawn, sprite coordinates.
        int hitX = 0, hitY = 0, hitWidth = 0, hitHeight = 0;
    };

    CCurveBox();

    // Rebuilds the table from the points, under the sprite's mutex when
    // asked, and asks for a redraw.
    void UpdateCurve(bool lock);
    void Update8BitCurve();
    // Takes a table made elsewhere (65536 entries); the points stay until
    // one of them moves and the table is rebuilt from them.
    void SetCurve(const uint16_t* table);
    // Counts the four histograms of the source image (none without one).
    void UpdateHistogram();
    // Screen position to a value of the axis range.
    int GetValueX(int px) const;
    int GetValueY(int py) const;

    bool RenderBaseLayer(unsigned now) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnRButtonDown(wxPoint p, wxMouseEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    void OnLossMouseCapture() override;
    // The points' hit rectangles from their places on the graph (done by
    // every full redraw).
    void LayoutPoints();
    // Copies the points into a store of capacity records, the rest of it
    // ended by kind 0; and back, up to the first record of kind 0. The
    // caller holds the sprite's mutex.
    void StorePoints(_CTRL_POINT_* store, int capacity) const;
    void LoadPoints(const _CTRL_POINT_* store, int capacity);
    // Moves point index toward the pointer by its kind.
    virtual void AdjustPoint(int index, wxPoint p);

    const uint16_t* GetCurve() const { return m_curve.data(); }
    const int* GetHistogram(int channel) const { return m_histogram[channel]; }

    wxRect m_rcGraph;
    int m_histogram[4][kHistogramBins] = {};
    int m_nHover = kHoverNone;
    bool m_bDragging = false;
    wxPoint m_ptPress{-1000, -1000};
    uint32_t m_nCurveMode = kCurve16Bit;
    uint32_t m_nRangeMode = kRange16Bit;
    // 0 master, 1 red, 2 green, 3 blue.
    uint32_t m_nChannel = 0;
    int m_nRangeLow = 0;
    int m_nRangeHigh = 65535;
    bool m_bSmooth = true;
    CPixel8 m_colorHistogram{64, 64, 64, 255};
    // Ordered by x; the owner fills it.
    std::vector<_CTRL_POINT_> m_points;
    // The owner's four tables (master, red, green, blue), drawn behind the
    // box's own curve; may be null.
    uint16_t (*m_pChannelCurves)[kTableSize] = nullptr;
    // Borrowed; its histogram is drawn when set.
    const CQuorinImage16* m_pSourceImage = nullptr;

private:
    void Range(int* lo, int* hi) const;
    // The table value the curve has at the pointer's column, compared with
    // the pointer's row, in the curve's own units.
    bool NearCurve(wxPoint p) const;
    void DrawCurve();
    void DrawCurve(const uint16_t* table, CPixel8 colour);
    void DrawHistogram();
    void EndDrag();
    // The point's place on screen.
    wxPoint PointToScreen(const _CTRL_POINT_& point) const;

    std::vector<uint16_t> m_curve;
};

// The mean (B, G, R, A) of the pixels strictly closer than radius to the
// centre (a radius below 1 is 1); positions outside the image count as zero
// pixels; an all-zero pixel when the mean alpha is 0.
CPixel16 GetSample(const CQuorinImage16* image, wxPoint centre, int radius);
