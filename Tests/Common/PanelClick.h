#pragma once
// A press and release on a panel item, as the pointer gives them.
#include <wx/event.h>

#include "PanelSprite.h"

inline bool ClickPanelItem(CPanelSprite& panel, unsigned id)
{
    PanelItemPtr item = panel.GetItem(id);
    if (!item)
        return false;
    const wxPoint p(item->rect.x + item->rect.width / 2, item->rect.y + item->rect.height / 2);
    wxMouseEvent event(wxEVT_LEFT_DOWN);
    panel.OnMouseMove(p, event);
    panel.OnLButtonDown(p, event);
    panel.OnLButtonUp(p, event);
    return true;
}
