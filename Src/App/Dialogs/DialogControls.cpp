/*
 * Geometry and panel helpers for dialogs whose layouts reserve an area for a picture or a custom
 * panel.
 */
#include "DialogControls.h"

#include <algorithm>

#include "DialogSprite.h"
#include "PanelSprite.h"

wxRect FitPictureInto(const wxRect& area, int64_t width, int64_t height)
{
    if (area.width < 1 || area.height < 1 || width < 1 || height < 1)
        return wxRect();
    wxRect r = area;
    // Cross-multiplied in 64 bits to compare proportions without rounding. A square picture in a
    // 200 x 100 area gives 200 > 100, so the width shrinks to 100 and x moves right by 50.
    if (int64_t(r.width) * height > int64_t(r.height) * width) {
        const int w = std::max(1, int(int64_t(r.height) * width / height));
        r.x += (r.width - w) / 2;
        r.width = w;
    } else {
        const int h = std::max(1, int(int64_t(r.width) * height / width));
        r.y += (r.height - h) / 2;
        r.height = h;
    }
    return r;
}

bool CreatePanelOver(CDialogSprite* dlg, CMessageSprite* placeholder, unsigned panelId, CPanelSprite* panel)
{
    constexpr int kChildZ = 2;
    if (!placeholder)
        return false;
    const wxRect rect = placeholder->m_rect;
    placeholder->ShowSprite(false);
    if (!panel->Create(dlg, nullptr, panelId, rect, kChildZ))
        return false;
    // The child list is changed only under the dialog's mutex.
    wxMutexLocker lock(dlg->m_mutex);
    dlg->m_children.push_back(panel);
    return true;
}
