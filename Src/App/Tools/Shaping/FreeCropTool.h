#pragma once
#include <functional>

#include <wx/gdicmn.h>

#include "QuorinImageList.h"
#include "Tool.h"

class COVDoc;
class COVHistory;

// The perspective crop: a rectangle drawn over a one-layer picture whose
// four corners are then moved one by one onto a shape that should become
// rectangular (a page, a facade); applying straightens that quadrilateral
// into a new upright picture as one undo step. Selections and saved
// selections are dropped by it, so the user is asked first. The panel's
// button shows a demonstration photo of the feature.
//
// Coordinates are document pixels unless said otherwise.
class CFreeCropTool : public CTool {
public:
    // Hits: a corner 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    enum : int { kHitNone = -1, kHitApply = 9, kHitNew = 10 };
    // Corners keep this far from the opposite ones.
    static constexpr int kGap = 10;
    using Asker = std::function<int(const char* key, int icon, int buttons)>;
    // Shows a demonstration picture from its path with a title.
    using DemoShower = std::function<void(const wxString& path, const wchar_t* title)>;
    // The panel's demonstration button.
    static constexpr unsigned kDemoItem = 30001;

    CFreeCropTool();

    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    bool OnEnterTool() override;
    void OnLeaveTool() override;
    bool OnRender(CQuorinImage8* canvas, unsigned now) override;
    bool OnButtonDown(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnButtonUp(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnDbClick(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p) override;
    bool OnChar(uint16_t code, bool special, wxKeyEvent& event) override;
    void OnLossCapture() override;
    void ProcessMessage(SpriteMesPtr mes) override;

    // Esc deselects the tool; every key is taken.
    virtual bool OnChar(uint16_t key);
    // Straightens the quadrilateral; true on success.
    virtual bool Crop();

    // The box from a rectangle (negative sides allowed), clipped to the
    // picture; a zero side changes nothing.
    void UpdateCropRect(int x, int y, int w, int h);
    // One drag step of the current hit to a document point.
    void AdjustPoint(wxPoint p);
    // Keeps the left corners left of the right ones and the top ones above
    // the bottom ones by the gap, and every corner inside the picture.
    void RegularCtrlPt();
    // Sets the hit code and the cursor for the pointer at a view point.
    void ChenageMouseOver(wxPoint viewPoint);
    wxPoint GetCtrlPointOnScreen(int i) const;
    // Where the apply button hangs: its top-left at the corners' mean.
    wxPoint ApplyButtonCorner() const;

    bool HasBox() const { return m_bBox; }
    const wxPoint* GetCorners() const { return m_pt; }
    wxRect GetRect() const { return m_rect; }
    int GetHit() const { return m_nHit; }
    void SetHit(int hit) { m_nHit = hit; }
    void DropBox();
    void SetAsk(Asker ask) { m_ask = std::move(ask); }
    void SetDemoShower(DemoShower show) { m_showDemo = std::move(show); }

private:
    double GetZoom() const;

    CQuorinImageList m_icons;
    int m_nHit = kHitNone;
    bool m_bDragging = false;
    wxRect m_rcApply;
    bool m_bBox = false;
    wxRect m_rect{-1, -1, -1, -1};
    wxPoint m_ptDown;
    wxPoint m_pt[4];
    Asker m_ask;
    DemoShower m_showDemo;
};
