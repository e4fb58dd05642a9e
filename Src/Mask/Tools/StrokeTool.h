#pragma once
#include "Channel16.h"
#include "MaskPaintTool.h"

class CInOutMaskPage;

// The brush of the inside/outside page's stroke mode and its trimap brushes.
// One class serves seven tools, told apart by the stroke kind (3 keep or
// inside, 2 unsure, 1 drop or outside) and the update mode: stroke mode
// records keep and drop strokes in mark channel 2, from which the page grows
// the trimap; paint mode writes the trimap (channels 0 and 1) directly; segment
// mode widens the stroke to whole regions of the page's segmentation first.
class CStrokeTool : public CMaskPaintTool {
public:
    enum : int { kNone = 0, kDrop = 1, kUnsure = 2, kKeep = 3 };
    enum : int { kPaint = 0, kSegment = 1, kStroke = 2 };
    static constexpr unsigned kResetItem = 30002;
    static constexpr uint16_t kNoRegion = 65535;

    CStrokeTool();

    // The base's Create and the reset item.
    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    // Brush from the kind's settings, the view shows the source; the first
    // entry fits the brush to the document; segment mode takes a copy of the
    // page's segmentation (false without one).
    bool OnEnterTool() override;
    void OnLeaveTool() override;
    // Shift erases with a keep or drop stroke brush.
    bool OnKeyStateChanged(wxKeyEvent& event) override;
    void OnUpdateImage() override;
    // Strokes grow the trimap again, then one mark step of all channels.
    void OnPaintEnd() override;
    void OnSetCursor() override;
    // The reset item: the unsure brush grows the trimap from the strokes
    // again; the others drop every stroke.
    void ProcessMessage(SpriteMesPtr mes) override;

    // Brush size from the document's size and the update mode.
    void OnDocumentInit();
    // The reset item's work; records its undo step.
    void Reset();
    // Channels 0 and 1 hold a trimap.
    bool IsTrimapReady() const;
    // The segmentation copy with every 65535 replaced by the first region
    // of its neighbours above, left, below and right.
    static bool CopyLabels(const CChannel16& from, CChannel16* to);

    int GetCursorID() const;
    void SetKind(int kind) { m_nKind = kind; }
    void SetUpdateMode(int mode) { m_nUpdateMode = mode; }
    int GetKind() const { return m_nKind; }
    int GetUpdateMode() const { return m_nUpdateMode; }
    bool IsErasing() const { return m_bErase; }

    CInOutMaskPage* m_pPage = nullptr;

private:
    void UpdateImageByStroke();
    void UpdateImageBySegment();
    // Writes the kind into the trimap where the stroke covers the area.
    void UpdateImageByPaint(const wxRect& area);

    CChannel16 m_labels;
    int m_nKind = kDrop;
    bool m_bErase = false;
    bool m_bDocInitPending = true;
    int m_nUpdateMode = kStroke;
    int m_nSavedMode = 0;
};
