#pragma once
#include <wx/dnd.h>

class CRenderWindow;

// Files dragged from other programs over the render window: handed to the
// window, which gives them to the sprite under the pointer.
class CRWDropTarget : public wxFileDropTarget {
public:
    explicit CRWDropTarget(CRenderWindow* window) : m_pWindow(window) {}

    // Null once the window has closed: drags are refused from then on.
    void SetWindow(CRenderWindow* window) { m_pWindow = window; }

    // Positions are in client pixels of the frame.
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    CRenderWindow* m_pWindow;
};
