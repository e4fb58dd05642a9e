#pragma once
#include <vector>

#include <wx/gdicmn.h>
#include <wx/sharedptr.h>

#include "BrushPreview.h"
#include "MeshTransform.h"
#include "PaintBrush.h"
#include "QuorinImage16.h"
#include "QuorinImageList.h"
#include "Tool.h"

class COVDoc;
class COVHistory;
class COVLayer;

// The warp brush: a drag pushes the picture along with it, strongest at
// the brush's centre. The drag moves the nodes of a grid laid over the
// current layer (a quarter of the brush apart); the warp redraws the layer
// from the snapshot taken when the drag began, on the algorithm thread, so
// the picture follows the pointer. One undo swaps the last drag in and out,
// reset goes back to the last history step, and leaving the tool records
// one layer step. A floating layer is warped as a document-sized copy that
// is cut back into the layer after each warp; the background in place.
class CShapeChangeTool : public CTool {
public:
    static constexpr unsigned kBrushItem = 30001;
    static constexpr unsigned kUndoItem = 30002;
    static constexpr unsigned kResetItem = 30003;
    static constexpr unsigned kSourceItem = 30004;
    static constexpr int kIconSide = 30;
    static constexpr int kWarpJob = 1;

    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    bool OnEnterTool() override;
    void OnLeaveTool() override;
    bool OnRender(CQuorinImage8* canvas, unsigned now) override;
    bool OnButtonDown(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnButtonUp(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p) override;
    // "+", "=", "A", "a" grow the brush, "-", "Z", "z" shrink it (the grid
    // keeps its cells); never consumed.
    bool OnChar(uint16_t code, bool special, wxKeyEvent& event) override;
    void OnLossCapture() override;
    void ProcessMessage(SpriteMesPtr mes) override;

    // The working image: the current floating layer mapped onto the
    // document, or the background's own pixels. False when there is none.
    bool UpdateSrcImage();
    // The grid for the brush size: cells of a quarter of it, at least 4.
    void OnBrushChanged();
    // A drag step between two view points.
    void MoveSegment(wxPoint from, wxPoint to);
    // Moves the inner nodes under the brush centred on (x, y) against the
    // step (dx, dy), in document pixels.
    void AddOffsetToPoint(int x, int y, double dx, double dy);
    // Starts a warp, or marks one pending while one runs.
    void Preview();
    // A warp ended: the layer takes the result.
    void OnWarpEnd();
    // Swaps the working image with the snapshot of the last drag.
    void RestoreLast();
    // Back to the last history step.
    void Reset();
    void ShortCutChangeBrush(int step);
    void UpdateBrushPreview();

    int GetCellSize() const { return m_nCellSize; }
    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    const std::vector<GRID_POINT>& GetGrid() const { return m_grid; }
    const CQuorinImage16* GetWorkImage() const { return m_pWork; }
    bool IsChanged() const { return m_bChanged; }
    bool IsDragging() const { return m_bDragging; }

    CPaintBrush m_brush;

private:
    // max(max(w, h) / 5, min(w, h) / 2) of the document.
    int GetMaxBrushSize() const;
    bool OnPicture(wxPoint p) const;
    void ShowBrushIcon();
    static void WaitIdle();

    CQuorinImageList m_icons;
    std::vector<GRID_POINT> m_grid;
    int m_nColumns = 0;
    int m_nRows = 0;
    int m_nCellSize = 4;
    CQuorinImage16 m_mapped;
    CQuorinImage16* m_pWork = nullptr;
    // The floating layer the mapped image belongs to; empty for the
    // background.
    wxSharedPtr<COVLayer> m_pLayer;
    CQuorinImage16 m_last;
    bool m_bDragging = false;
    wxPoint m_ptPointer{-1, -1};
    CBrushPreview m_preview;
    CMeshTransform m_warp;
    bool m_bPending = false;
    bool m_bChanged = false;
};
