#pragma once
#include "BrushPreview.h"
#include "MaskTool.h"
#include "PaintBrush.h"
#include "PanelSprite.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "StrokeMask.h"

// The abstract brush of the extraction workspace. While the user drags it
// adds the footprint of a round brush to a document-sized stroke mask and,
// after every piece, lets the subclass turn the mask into changes of the
// working image or the mark channels (OnUpdateImage), which only needs to
// visit the piece's box (GetUpdateRect). It keeps the brush settings per
// settings name in the profile, offers the brush dialog on its option strip,
// shows the brush in the overlay, changes its size by keyboard and records
// the undo steps of a stroke.
class CMaskPaintTool : public CMaskTool {
public:
    static constexpr int kSettingsChars = 32;
    static constexpr int kCursor = 19;
    // The option strip: its sprite id is the tool's id plus this.
    static constexpr unsigned kPanelOffset = 30000;
    static constexpr unsigned kBrushItem = 30001;
    static constexpr int kIconSide = 35;

    bool OnRender(CQuorinImage8* canvas, unsigned now) override;
    bool OnButtonDown(bool left, wxPoint point, wxMouseEvent& event) override;
    bool OnButtonUp(bool left, wxPoint point, wxMouseEvent& event) override;
    bool OnMouseMove(wxMouseEvent& event, bool down, wxPoint last, wxPoint current) override;
    bool OnChar(unsigned short key) override;
    // The brush item opens the brush dialog.
    void ProcessMessage(SpriteMesPtr mes) override;
    // The base, then the option strip (a sprite of the main window) with the
    // brush item; false when either fails.
    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    // Brush from the profile (cut to the document's largest brush) and a
    // stroke mask of the document's size; false when that cannot be made.
    bool OnEnterTool() override;
    void OnLeaveTool() override;
    void OnLossCapture() override;

    // Turns the stroke mask into changes of the document.
    virtual void OnUpdateImage() = 0;
    // A stroke ends, before its undo step.
    virtual void OnPaintEnd();
    virtual void OnSetCursor();

    // max(max(w, h) / 20, min(w, h) / 8) of the document.
    int GetMaxBrushSize() const;
    // +1 grows the brush by a third, -1 shrinks it to two thirds.
    void ShortCutChangeBrush(int direction);
    void UpdateBrushPreview(bool locked);
    // The profile keys' suffix; empty keeps no settings.
    void SetSettingsName(const wchar_t* name);

    void StartPaint();
    // Adds the piece p1..p2 (document pixels), then OnUpdateImage.
    void UpdateMask(wxPoint p1, wxPoint p2, bool smooth);
    void EndPaint();

    bool IsPainting() const { return m_bPainting; }
    const CStrokeMask& GetStroke() const { return m_stroke; }
    // The box (document pixels) that the last piece changed.
    const wxRect& GetUpdateRect() const { return m_rcUpdate; }
    // What the stroke's undo step records: the stroke rectangle and every box
    // that the end of the stroke changed besides (AddToStep).
    wxRect GetStepRect() const;

    CPaintBrush m_brush;
    bool m_bRecordHistory = true;
    bool m_bShowPreview = true;
    // The brush dialog offers the size only.
    bool m_bSizeOnly = false;
    CPanelSprite m_panel;

protected:
    // The brush item shows the brush's icon.
    void ShowBrushIcon();
    bool InsideDocument(wxPoint docPoint) const;
    bool OnPicture(wxPoint viewPoint) const;
    // The view point where the brush preview shows; x -1 hides it.
    void SetPointer(wxPoint viewPoint) { m_ptPointer = viewPoint; }
    // The end of the stroke changed pixels of this box too.
    void AddToStep(const wxRect& box);
    // The smart edge pass around the stroke, at its end; what it may have
    // changed joins the stroke's undo step.
    void RefineStrokeEdge();

    // Document-sized footprint of the current stroke.
    CStrokeMask m_stroke;
    // The working image as the stroke found it.
    CQuorinImage16 m_strokeCopy;

private:
    // Gives the pointer back to the page and hides the brush.
    void LetGo();

    wchar_t m_szSettings[kSettingsChars] = {};
    CBrushPreview m_preview;
    wxPoint m_ptPointer{-1, -1};
    bool m_bPainting = false;
    wxRect m_rcUpdate;
    wxRect m_rcStepExtra;
};
