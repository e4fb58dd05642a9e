#pragma once
#include <cstdint>

#include <wx/gdicmn.h>

class CDialogSprite;
class CMessageSprite;
class CPanelSprite;

// Check marks and enabling: SetCheck and EnableControl of AdjustControls.h.
// The largest rectangle of a width x height picture's proportions inside
// the area, centred: one side keeps its length (at least one pixel on the
// other). Empty for an empty area or picture.
wxRect FitPictureInto(const wxRect& area, int64_t width, int64_t height);
// Makes a panel of the dialog over a layout's placeholder, which it hides;
// false when there is no placeholder or the panel cannot be made.
bool CreatePanelOver(CDialogSprite* dlg, CMessageSprite* placeholder, unsigned panelId, CPanelSprite* panel);
