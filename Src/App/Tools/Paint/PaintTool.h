#pragma once
#include <cstdint>
#include <functional>

#include "BrushPreview.h"
#include "PaintBrush.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "StrokeMask.h"
#include "Tool.h"

class CAlgorithm;
class COVDoc;
class COVHistory;
class COVLayer;

// The base of the edit page's brushes. A drag adds the round brush to a
// document-sized stroke mask piece by piece; after each piece the subclass
// turns the mask into pixels of the current layer, blending from the copy
// of the layer taken when the stroke began (OnUpdateImage). The stroke's end
// is the subclass's (OnPaintEnd, which records the stroke's undo step). The
// brush's size, softness and opacity are kept per tool in the profile; the
// option strip offers the brush dialog, the overlay shows the brush, and
// "+"/"-" change its size.
class CPaintTool : public CTool {
public:
    static constexpr unsigned kPanelOffset = 30000;
    static constexpr unsigned kBrushItem = 30001;
    static constexpr int kIconSide = 35;
    static constexpr int kCrossCursor = 19;
    static constexpr int kSettingsChars = 32;
    // The history step type of a rectangle of one layer.
    static constexpr int kRectStep = 13;

    // Runs an algorithm on an image in place; true on success, the image
    // as it was otherwise. The program's is the modal progress box.
    using AlgorithmRun = std::function<bool(CAlgorithm* algorithm, void* params, const wchar_t* title,
                                            CQuorinImage16* image)>;

    CPaintTool();

    // The base, then the option strip (a sprite of the main window) with
    // the brush item; false when either fails.
    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    bool OnRender(CQuorinImage8* canvas, unsigned now) override;
    bool OnButtonDown(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnButtonUp(bool left, wxPoint p, wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event, bool drag, wxPoint last, wxPoint p) override;
    // "+", "=", "A", "a" grow the brush, "-", "Z", "z" shrink it; never
    // consumed.
    bool OnChar(uint16_t code, bool special, wxKeyEvent& event) override;
    void OnLossCapture() override;
    // Refused without a document with a current layer, on a hidden layer
    // (with a message) and when the stroke mask cannot be made.
    bool OnEnterTool() override;
    // Keeps the brush settings.
    void OnLeaveTool() override;
    // The brush item opens the brush dialog.
    void ProcessMessage(SpriteMesPtr mes) override;

    // Applies the stroke mask to the layer within the update area.
    virtual void OnUpdateImage() = 0;
    // Finishes the stroke and records its step.
    virtual void OnPaintEnd() = 0;

    // max(max(w, h) / 20, min(w, h) / 8) of the document.
    int GetMaxBrushSize() const;
    void ShortCutChangeBrush(int step);
    // Rebuilds the brush picture at the view's zoom, under the view's mutex.
    void UpdateBrushPreview();
    // A stroke begins: the layer is copied. False when the layer is gone or
    // the copy cannot be made.
    bool StartPaint();
    // Adds the piece from `from` to `to` (document pixels), then
    // OnUpdateImage.
    void UpdateMask(wxPoint from, wxPoint to);
    void EndPaint();

    // Tests run the algorithms of the stroke's end directly.
    void SetAlgorithmRun(AlgorithmRun run) { m_algorithmRun = std::move(run); }

    bool IsPainting() const { return m_bPainting; }
    const CStrokeMask& GetStroke() const { return m_stroke; }

    CPaintBrush m_brush;

protected:
    COVDoc* GetDocument() const;
    COVHistory* GetHistory() const;
    void SetSettingsName(const wchar_t* name);
    // The last piece's box grown by half the brush, clipped to the document.
    wxRect GetUpdateArea() const;
    // The stroke's step: its rectangle on the entry layer. With `needArea`
    // a stroke that missed the layer records nothing.
    bool RecordStroke(const char* captionKey, bool needArea);
    // The brush item shows the brush.
    void ShowBrushIcon();
    // The painted layer and its index; null while it is not in the document.
    wxSharedPtr<COVLayer> SourceLayer(int* index) const;
    // The layer's pixels become the stroke's backup again; false without
    // memory.
    bool RestoreBackup();
    // For brushes whose stroke only marks an area: the layer goes back to
    // its state before the stroke, then the algorithm runs on it, and on
    // success the stroke's step (caption "hisTempPainting") is recorded.
    // False when the layer could not be restored or the run failed.
    bool RunOverStroke(CAlgorithm* algorithm, void* params, const char* titleKey);
    // The green tint marking an area: h 255 is pure green, 0 the backup.
    static void Tint(CPixel16& out, const CPixel16& back, int h);
    void SetModified();
    // Calls visit(layer pixel, backup pixel, lx, ly, mask value) for every
    // pixel of the update area that lies on the layer and under the stroke,
    // then marks the document changed.
    template <class Visit>
    void ForEachStrokePixel(Visit visit);

    wchar_t m_szSettings[kSettingsChars] = {};
    // The current layer's pixels when the tool was entered; not owned.
    CQuorinImage16* m_pSrcImage = nullptr;
    CBrushPreview m_preview;
    // View point; (-1, -1) once the mouse was lost.
    wxPoint m_ptPointer;
    bool m_bPainting = false;
    int m_nCursor = kCrossCursor;
    // The layer as the stroke found it.
    CQuorinImage16 m_backup;
    CStrokeMask m_stroke;
    // What the last piece touched.
    wxRect m_rcSegment;
    // Where the painted layer lay on the canvas when the stroke began.
    wxPoint m_ptLayer;
    AlgorithmRun m_algorithmRun;

private:
    bool InsideDocument(wxPoint doc) const;
    bool OnPicture(wxPoint p) const;
};

template <class Visit>
void CPaintTool::ForEachStrokePixel(Visit visit)
{
    const wxRect area = GetUpdateArea();
    if (area.IsEmpty() || !m_pSrcImage || !m_backup.GetBuffer())
        return;
    const int bw = int(m_backup.m_nWidth), bh = int(m_backup.m_nHeight);
    for (int y = area.y; y < area.GetBottom() + 1; ++y) {
        const int ly = y - m_ptLayer.y;
        if (ly < 0 || ly >= bh)
            continue;
        const uint8_t* mask = m_stroke.m_Mask.GetRow(unsigned(y));
        const CPixel16* back = m_backup.GetRow(unsigned(ly));
        CPixel16* out = m_pSrcImage->GetRow(unsigned(ly));
        for (int x = area.x; x < area.GetRight() + 1; ++x) {
            const int lx = x - m_ptLayer.x;
            if (lx >= 0 && lx < bw && mask[x] != 0)
                visit(out[lx], back[lx], lx, ly, int(mask[x]));
        }
    }
    SetModified();
}
