/*
 * Rebuilds a menu from a fixed list of blend modes; the list sets the order on screen, while each
 * id comes from the mode's own number, so reordering the list leaves the ids alone.
 */
#include "BlendModeMenu.h"

#include "BlendMode.h"
#include "QuorinApplication.h"
#include "SMenu.h"

namespace {

constexpr int kMenuModes[] = {BLEND_NORMAL,  BLEND_DARKEN,  BLEND_LIGHTEN,   BLEND_MULTIPLY,  BLEND_SCREEN,
                              BLEND_OVERLAY, BLEND_HARDLIGHT, BLEND_SOFTLIGHT, BLEND_DIFFERENCE};

} // namespace

void FillBlendModeMenu(CSMenu& menu, unsigned firstId, int current)
{
    menu.Free(false);
    for (int mode : kMenuModes) {
        const unsigned id = firstId + unsigned(mode);
        menu.AddMenuItemI(nullptr, id, g_App.m_StringTab.Str(BlendModeKey(mode)), nullptr, nullptr, nullptr,
                          wxITEM_CHECK);
        if (*BlendModeTip(mode))
            menu.SetItemTip(int(id), g_App.m_StringTab.Str(BlendModeTip(mode)));
    }
    // A negative mode, as PrepareMenu passes, leaves every item unchecked.
    if (current >= 0)
        menu.CheckItem(firstId + unsigned(current), true);
}
