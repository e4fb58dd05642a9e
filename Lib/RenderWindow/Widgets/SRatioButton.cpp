/*
 * Draws the round mark and acts on input only while enabled and off, so neither handler turns it
 * off.
 */
#include "SRatioButton.h"

bool CSRatioButton::RenderBaseLayer(unsigned) { return DrawMark(kFirstCell); }

void CSRatioButton::OnLButtonDown(wxPoint, wxMouseEvent&)
{
    if (m_bEnabled && !m_bValue)
        ChangeTo(true);
}

void CSRatioButton::OnKeyDown(wxKeyEvent& event)
{
    if (m_bEnabled && !m_bValue && IsToggleKey(event))
        ChangeTo(true);
}
