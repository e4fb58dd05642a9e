#pragma once
#include "MaskPaintTool.h"
#include "QuorinImageList.h"

class wxKeyEvent;

// The free paint brush: paints the result's alpha directly, adding opacity
// (and, optionally, the source colours with it) or, with Shift held when the
// stroke starts, removing it. Optionally the matting Laplacian refines the
// alpha around each stroke when it ends (the smart edge pass).
class CMaskFreePaint : public CMaskPaintTool {
public:
    static constexpr unsigned kID = 3021;
    enum : unsigned { kRecoverItem = 30002, kSmartEdgeItem = 30003 };
    static constexpr int kAddCursor = 14;
    static constexpr int kEraseCursor = 15;
    static constexpr int kCheckCell = 20;

    CMaskFreePaint() { SetSettingsName(L"MaskPaintTool"); }

    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    bool OnEnterTool() override;
    bool OnKeyStateChanged(wxKeyEvent& event) override;
    bool OnButtonDown(bool left, wxPoint point, wxMouseEvent& event) override;
    void OnSetCursor() override;
    void ProcessMessage(SpriteMesPtr mes) override;
    // Alpha (and colours) of the last piece's box, from the stroke copy: one
    // stroke's effect at a pixel depends only on its largest strength there.
    void OnUpdateImage() override;
    // The mode follows Shift again; then the smart edge pass when it is on.
    void OnPaintEnd() override;

    // Between strokes the mode follows Shift: held erases.
    void UpdateStatus(bool shiftHeld);

    bool m_bAddMode = true;
    bool m_bRecoverColor = true;
    bool m_bSmartEdge = false;

private:
    void ShowChecks();

    CQuorinImageList m_checks;
    bool m_bShiftHeld = false;
};
