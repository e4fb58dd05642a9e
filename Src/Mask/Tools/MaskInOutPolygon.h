#pragma once
#include <vector>

#include "MaskSelectTool.h"

// The outline tool of the inside/outside page: a polygon placed point by
// point with the left button, or drawn free-hand while the right button is
// held; the filled outline replaces, adds to (Shift) or is taken from
// (Control) one mark channel: channel 0 for the inside marks, channel 1 (the
// area that may hold the object) for the outside tool.
class CMaskInOutPolygon : public CMaskSelectTool {
public:
    enum : int { kSubtract = -1, kReplace = 0, kAdd = 1 };
    static constexpr unsigned kMinMove = 1;

    bool OnEnterTool() override;
    // The saved show mode comes back; an unfinished outline stays hidden.
    void OnLeaveTool() override;
    bool OnKeyStateChanged(wxKeyEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event, bool down, wxPoint last, wxPoint current) override;
    bool OnButtonDown(bool left, wxPoint point, wxMouseEvent& event) override;
    bool OnButtonUp(bool left, wxPoint point, wxMouseEvent& event) override;
    bool OnDbClick(bool left, wxPoint point, wxMouseEvent& event) override;
    bool OnRender(CQuorinImage8* canvas, unsigned now) override;
    void BeginSelection() override;
    // Closes the outline and applies it (two points or more).
    void EndSelection() override;

    // Combines the filled outline into the target channel and records the
    // channel's undo step.
    virtual void ApplyMask(CChannel8* selection);
    // The combine mode from the keys (Shift wins over Control), then the cursor.
    virtual void UpdateStatus();
    virtual void UpdateCursor();
    // Document pixels within which a click closes the polygon at the view's zoom.
    int CloseTolerance() const;

    void SetTargetChannel(int channel) { m_nTargetChannel = channel; }
    int GetTargetChannel() const { return m_nTargetChannel; }
    const std::vector<wxPoint>& GetPoints() const { return m_points; }
    bool IsFreeHand() const { return m_bFreeHand; }
    bool IsNearStart() const { return m_bNearStart; }

    int m_nCombine = kReplace;

protected:
    // Changes the points under the view's lock (the overlay reads them).
    template <typename F>
    void UnderViewLock(F&& change);
    // Appends a document point under the view's lock.
    void AddPoint(wxPoint p);
    // The right button's press of the polygon tool.
    void RightPress();
    // The right button's release of the polygon tool.
    void RightRelease();

    int m_nTargetChannel = 0;
    int m_nSavedMode = 1;
    bool m_bFreeHand = false;
    bool m_bNearStart = false;
    wxPoint m_ptCurrent;
    std::vector<wxPoint> m_points;
};
