/*
 * Forwards drags and drops to the window as points, and answers wxDragNone or false while the
 * window pointer is null.
 */
#include "RWDropTarget.h"

#include "RenderWindow.h"

wxDragResult CRWDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def)
{
    if (!m_pWindow)
        return wxDragNone;
    m_pWindow->OnDragOver(wxPoint(x, y));
    return def;
}

bool CRWDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files)
{
    return m_pWindow && m_pWindow->OnDropFiles(wxPoint(x, y), files);
}
