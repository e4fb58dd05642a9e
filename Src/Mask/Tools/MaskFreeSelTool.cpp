/*
 * Sends both buttons through the right-button path and sets again the free-hand flag that
 * RightRelease clears.
 */
#include "MaskFreeSelTool.h"

bool CMaskFreeSelTool::OnButtonDown(bool, wxPoint, wxMouseEvent&)
{
    RightPress();
    SetRedrawFlag();
    return true;
}

bool CMaskFreeSelTool::OnButtonUp(bool, wxPoint, wxMouseEvent&)
{
    RightRelease();
    m_bFreeHand = true;
    UpdateCursor();
    return true;
}
