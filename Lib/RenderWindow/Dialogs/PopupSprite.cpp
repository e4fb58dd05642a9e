/*
 * Takes the window's tip away before a popup sprite becomes visible.
 */
#include "PopupSprite.h"

#include "RenderWindow.h"

void CPopupSprite::ShowMe()
{
    if (m_pTopWnd)
        m_pTopWnd->HideTip();
    ShowSprite(true);
}
