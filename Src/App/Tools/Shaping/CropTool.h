#pragma once
#include <functional>

#include <wx/gdicmn.h>

#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "Tool.h"

class COVDoc;
class COVHistory;

// The crop tool: a box drawn on the picture, resized by eight handles,
// moved, turned about its centre (one-layer documents only), with its
// aspect ratio kept while locked through the lock dialog or while Shift is
// held; thirds and golden-section guides help the composition. Applying
// crops the whole document (a turned box straightens the picture by a
// four-corner crop) as one undo step. Its switches let the transform tool
// reuse the box without the limits, veil and guides.
//
// Coordinates are document pixels unless said otherwise.
class CCropTool : public CTool {
public:
    // What the pointer is over or what is dragged.
    enum : int {
        kHitNone = -1,
        kHitMove = 8,
        kHitApply = 9,
        kHitTurn = 10,
        kHitNew = 100,
    };
    // Handles: corners 0 top-left, 1 top-right, 2 bottom-left, 3
    // bottom-right, then the edge middles 4 top, 5 right, 6 bottom, 7 left.
    static constexpr int kHandleCount = 8;
    static constexpr unsigned kLockItem = 30001;
    static constexpr int kLockedCell = 0;
    static constexpr int kUnlockedCell = 1;
    static constexpr int kApplyCell = 2;
    static constexpr int kApplySize = 24;
    // A box longer than this on both sides (view pixels) carries the apply
    // button at its centre and shows the golden-section points.
    static constexpr int kLargeBox = 100;
    // The value of pi the turning angle is measured with.
    static constexpr double kPi = 3.1415926535;
    // Asks a question of the message box: the text of key, icon, buttons;
    // answers the button id.
    using Asker = std::function<int(const char* key, int icon, int buttons)>;

    // The box as it stands: corners and edge middles, the unturned frame,
    // the pivot and the angle (radians).
    struct BOX {
        bool exists = false;
        wxPoint pt[kHandleCount];
        double left = 0, top = 0, right = 0, bottom = 0;
        wxPoint centre;
        double angle = 0;
    };

    CCropTool();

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

    // Esc deselects the tool, the arrows move the box; every key is taken.
    virtual bool OnChar(uint16_t key);
    // Applies the box to the document; true on success.
    virtual bool Crop();
    // The transform tool shows its live result here.
    virtual void UpdatePreview() {}

    // The box from two opposite corners, p1 staying; with keepFrame the
    // stored frame is turned by angle instead. False (nothing changed) when
    // the limit is on and a corner would leave the picture, except while a
    // new box is drawn, whose corners are clamped.
    bool UpdateCropRect(wxPoint p1, wxPoint p2, bool keepFrame = false, double angle = 0, bool edgeRule = false);
    // Free corners (the transform tool): with both values above 9999 the
    // moved corners are checked (each at least a tenth of the opposite
    // diagonal on its own side of it) and kept, or refused with false;
    // otherwise the unturned corners are turned by the angle b.
    static constexpr double kFreeMarker = 10000;
    bool FreeUpdateRect(double a, double b);
    // One drag step of the current hit to a document point; false when the
    // box refuses it.
    bool AdjustPoint(wxPoint p);
    // A drag step that stops at the acceptable point nearest to p, searched
    // between the last accepted point (or last) and p.
    void DragTo(wxPoint last, wxPoint p);
    // A point clamped into the picture while the limit is on.
    wxPoint RegularPoint(wxPoint p) const;
    // Sets the hit code and the cursor for the pointer at a view point.
    void ChenageMouseOver(wxPoint viewPoint);
    // Even-odd test against the box's outline.
    bool PtInCrop(wxPoint p) const;
    // Moves the box by steps of max(1, 1 / zoom) document pixels.
    void MoveBox(int dx, int dy);
    // Handle i in view pixels.
    wxPoint GetCtrlPointOnScreen(int i) const;
    // Opens the lock dialog and takes its answer.
    void OnLockDialog();
    // Takes a lock setting: the lock, the terms; a locked box is reshaped.
    void SetLock(bool lock, int width, int height);

    // Turning about the box's centre by minus and plus its angle.
    wxRealPoint RotateBack(wxPoint p) const;
    wxPoint RotateForward(wxRealPoint p) const;
    wxPoint RotateForward(wxRealPoint p, double angle) const;

    // The guide lines (thirds, each a pair of view points with its alpha)
    // and the golden-section points of the box, in view pixels.
    struct GUIDE {
        wxPoint from, to;
        int alpha;
    };
    void GetGuides(GUIDE out[4]) const;
    void GetGoldPoints(wxPoint out[4]) const;
    // Where the apply button goes for the current box in an overlay that
    // wide (view pixels).
    wxRect ApplyButtonRect(int overlayWidth) const;
    bool IsLargeBox() const;

    const BOX& GetBox() const { return m_box; }
    int GetHit() const { return m_nHit; }
    void SetHit(int hit) { m_nHit = hit; }
    bool IsLocked() const { return m_bLock; }
    bool IsFreeCorners() const { return m_bFreeCorner; }
    double GetRatio() const { return m_dRatio; }
    int GetRatioWidth() const { return m_nRatioW; }
    int GetRatioHeight() const { return m_nRatioH; }
    // Discards the box.
    void DropBox();
    void SetAsk(Asker ask) { m_ask = std::move(ask); }
    // The view's zoom; 1 without a view.
    double GetZoom() const;

    // The foot of the perpendicular from p on the line through a and b.
    static wxPoint ShadowPointOnLine(wxPoint p, wxPoint a, wxPoint b);
    // The angle of p about c, from atan of the slope over |dx|.
    static double GetAngleByPoint(wxPoint p, wxPoint c);

protected:
    int Ask(const char* key, int icon, int buttons) const;

    // Switches: limit to the picture, turning anywhere outside the box,
    // veil outside the box, composition guides.
    bool m_bLimit = true;
    bool m_bTurnAnywhere = false;
    bool m_bVeil = true;
    bool m_bGuides = true;

    CQuorinImageList m_icons;
    BOX m_box;
    wxPoint m_ptDown;
    // The corners at button-down.
    wxPoint m_ptDownCorner[4];
    // The corners in the unturned frame (free corners).
    wxRealPoint m_dFree[4];
    double m_dDownAngle = 0;
    double m_dRatio = 1;
    int m_nRatioW = 1;
    int m_nRatioH = 1;
    bool m_bLock = false;
    bool m_bShift = false;
    bool m_bFreeCorner = false;
    int m_nHit = kHitNone;
    bool m_bDragging = false;
    wxRect m_rcApply{-1, -1, -1, -1};
    // The last accepted drag point and the hit it was accepted for.
    wxPoint m_ptAccepted;
    int m_nAcceptedHit = kHitNone;
    Asker m_ask;
};
