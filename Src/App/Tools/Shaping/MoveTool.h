#pragma once
#include <functional>

#include <wx/gdicmn.h>
#include <wx/sharedptr.h>

#include "Channel8.h"
#include "QuorinImage16.h"
#include "Tool.h"

class COVDoc;
class COVHistory;
class COVLayer;

// The move tool moves what the user most likely means, decided when the
// tool is entered: without a selection the current layer; with a
// selection on the background only the selection's outline; with a
// selection over visible pixels of a floating layer those pixels, lifted
// onto a layer "Temp" that follows the mouse with the selection and is
// merged back when the tool is left. A visit records at most one undo step,
// when the tool is left.
class CMoveTool : public CTool {
public:
    enum : int { kMoveNothing = 0, kMoveMask = 1, kMoveLayer = 2, kMoveCut = 3 };
    // Keyboard moves play a drag from this document point.
    static constexpr int kKeyOrigin = 200;
    using Asker = std::function<int(const char* key, int icon, int buttons)>;

    CMoveTool();

    bool OnEnterTool() override;
    void OnLeaveTool() override;
    bool OnButtonDown(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnButtonUp(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p) override;
    bool OnChar(uint16_t code, bool special, wxKeyEvent& event) override;
    void OnLossCapture() override;

    // The arrows move by max(1, 1 / zoom) document pixels; every key is
    // taken.
    virtual bool OnChar(uint16_t key);

    // Decides what moves; 0 when nothing can.
    int GetMovingMode();
    // Lifts the selected visible pixels of the moving layer onto a new
    // layer above it; false (nothing changed) when there are none or memory
    // runs out.
    bool PrepareCut();
    // A drag from the button-down point to a document point, by mode.
    void MoveTo(wxPoint p);
    // A keyboard move: a drag from (200, 200) by (dx, dy).
    void Move(int dx, int dy);
    // destination becomes source shifted by offset; what leaves is lost.
    static void MoveMask(const CChannel8* source, CChannel8* destination, wxPoint offset);

    int GetMode() const { return m_nMode; }
    wxPoint GetSelectionOffset() const { return m_ptSelOffset; }
    const wxSharedPtr<COVLayer>& GetMovingLayer() const { return m_pLayer; }
    void SetAsk(Asker ask) { m_ask = std::move(ask); }

private:
    double GetZoom() const;
    // Takes the start values of a drag.
    void BeginMove(wxPoint down);
    void MoveMaskTo(wxPoint p);

    COVDoc* m_pDoc = nullptr;
    int m_nMode = kMoveNothing;
    wxSharedPtr<COVLayer> m_pLayer;
    wxPoint m_ptCutOrigin;
    wxPoint m_ptSelOffset;
    wxPoint m_ptDown;
    // The selection as it was on entering.
    CChannel8 m_selCopy;
    wxPoint m_ptStartOffset;
    wxPoint m_ptCutStart;
    bool m_bDragging = false;
    Asker m_ask;
};
