#pragma once
#include <cstdint>

#include "Tool.h"

class CChannel8;
class COVDoc;

// The base of the tools that draw a shape and combine it with the document's
// selection: replace, add (Shift) or subtract (Ctrl), chosen between drags.
// Selection changes record no history step; a replaced selection is kept as
// the saved selection "Lastarea".
class CSelectTool : public CTool {
public:
    enum : int { kReplace = 0, kAdd = 1, kSubtract = 2 };
    // Cursor ids: the click cursors by type, the one offering to close a
    // polygon, the drag cursors by type.
    static constexpr int kClickCursor = 0;
    static constexpr int kCloseCursor = 3;
    static constexpr int kDragCursor = 13;

    // Asks the view to scroll when the pointer nears its edge; not consumed.
    bool OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p) override;
    // Shift alone adds, Ctrl alone subtracts, neither replaces, both keep
    // the type.
    bool OnKeyStateChanged(wxKeyEvent& event) override;
    void OnLossCapture() override { EndSelection(); }
    uint32_t GetToolType() override { return kSelectionToolType; }
    // Replace mode, no shape being drawn; refused without a document.
    bool OnEnterTool() override;

    // The drawn shape as a document-sized channel; false when there is none.
    virtual bool BuildSelection(CChannel8*) { return false; }
    // Taken only between shapes: a drag keeps the type it began with.
    virtual void SetSelectType(int type);
    virtual void SetCursorByType();

    int GetSelectType() const { return m_nSelectType; }
    bool IsSelecting() const { return m_bSelecting; }

protected:
    COVDoc* GetDocument() const;
    // A shape begins: in replace mode the old selection goes first.
    void BeginSelection();
    // The finished shape joins the document's selection by the type.
    void EndSelection();
    // Keeps the selection as "Lastarea", drops it and recomposes.
    void ClearSelection();

    int m_nSelectType = kReplace;
    // The pointer or rubber band's end, in document pixels.
    wxPoint m_ptCurrent;
    bool m_bSelecting = false;
};
