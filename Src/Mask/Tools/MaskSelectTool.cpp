/*
 * Ties the selecting flag to the mouse capture, so an outline holds the pointer from
 * BeginSelection until EndSelection or leaving the tool.
 */
#include "MaskSelectTool.h"

bool CMaskSelectTool::OnEnterTool()
{
    m_bSelecting = false;
    return true;
}

void CMaskSelectTool::OnLeaveTool()
{
    if (m_bSelecting)
        EndSelection();
}

void CMaskSelectTool::BeginSelection()
{
    m_bSelecting = true;
    m_selection.Free();
    SetMouseCapture();
}

void CMaskSelectTool::EndSelection()
{
    m_bSelecting = false;
    ReleaseMouseCapture();
}
