#pragma once
#include <cstdint>

#include <wx/event.h>
#include <wx/gdicmn.h>

#include "OverlayDraw.h"

class CSEditView;

// Anything the edit view can make current (in practice a tool): it gets the
// view's mouse and key events first, draws its marks into the view's overlay
// and may hold the mouse. Handlers return true when they consumed the event;
// their points are relative to the top-left corner of the view's picture
// area.
class CPreviewObject : public ISOverlayDraw {
public:
    // Types: 10000 and above are tools, 11000 selection tools.
    static constexpr uint32_t kToolType = 10000;
    static constexpr uint32_t kSelectionToolType = 11000;

    bool OnRender(CQuorinImage8*, unsigned) override { return false; }
    virtual bool OnButtonDown(bool /*left*/, wxPoint, wxMouseEvent&) { return false; }
    virtual bool OnButtonUp(bool /*left*/, wxPoint, wxMouseEvent&) { return false; }
    virtual bool OnDbClick(bool /*left*/, wxPoint, wxMouseEvent&) { return false; }
    // drag: the left button's press went to this object and is still down.
    virtual bool OnMouseMove(wxMouseEvent&, bool /*drag*/, wxPoint /*last*/, wxPoint) { return false; }
    // Shift or Ctrl went down or up.
    virtual bool OnKeyStateChanged(wxKeyEvent&) { return false; }
    // special: a control or navigation key from the key-down event.
    virtual bool OnChar(uint16_t /*code*/, bool /*special*/, wxKeyEvent&) { return false; }
    // While busy the palette keeps the object current.
    virtual bool InDisable() { return m_bBusy != 0; }
    virtual void OnLossCapture() {}
    virtual uint32_t GetToolType() { return kToolType; }

    // Holds the mouse through the view, so that events reach the object
    // over the view's panels too. False when the object is not current in
    // a view.
    bool SetMouseCapture();
    void ReleaseMouseCapture();
    // Asks the view's overlay to draw the object again.
    void SetRedrawFlag();
    // Picture-area point to document pixel, unclamped, and back.
    wxPoint ScreenToLogic(wxPoint p) const;
    wxPoint LogicToScreen(wxPoint p) const;
    // The window cursor by tool cursor id.
    bool SetCursor(int id);

    uint8_t m_bBusy = 0;
    uint8_t m_bCapture = 0;
    // The view in which the object was last made current.
    CSEditView* m_pEditView = nullptr;
};
