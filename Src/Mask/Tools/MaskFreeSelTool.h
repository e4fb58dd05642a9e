#pragma once
#include "MaskInOutPolygon.h"

// The lasso of the inside/outside page: the outline tool driven free-hand
// only, with either button.
class CMaskFreeSelTool : public CMaskInOutPolygon {
public:
    CMaskFreeSelTool() { m_bFreeHand = true; }

    bool OnButtonDown(bool left, wxPoint point, wxMouseEvent& event) override;
    bool OnButtonUp(bool left, wxPoint point, wxMouseEvent& event) override;
};
