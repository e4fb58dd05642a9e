#pragma once
#include "PaintTool.h"

// The clone stamp: a first left click picks the source point, the next
// press fixes the offset from there to itself, and every stroke of the
// visit then copies the layer from the source side of that offset, reading
// the copy taken when the stroke began. A right click forgets source and
// offset.
class CCameraTool : public CPaintTool {
public:
    static constexpr int kMarkSide = 17;

    CCameraTool();
    bool OnEnterTool() override;
    bool OnButtonDown(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p) override;
    bool OnRender(CQuorinImage8* canvas, unsigned now) override;
    void OnUpdateImage() override;
    void OnPaintEnd() override;

    // (-1, -1) without a source; an offset of (0, 0) is not fixed.
    wxPoint GetSource() const { return m_ptSource; }
    wxPoint GetOffset() const { return m_offset; }

private:
    wxPoint m_offset;
    wxPoint m_ptSource{-1, -1};
    wxPoint m_ptView;
};
