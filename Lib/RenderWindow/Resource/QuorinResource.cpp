/*
 * Fetches the grab cursor from the main window, which must exist first.
 */
#include "QuorinResource.h"

#include "GrabHandCursor.h"
#include "RenderWindow.h"

bool CQuorinResource::Create()
{
    m_grabCursor = g_pMainWindow ? g_pMainWindow->LoadCursor(g_GrabHandXpm) : wxCursor();
    return m_grabCursor.IsOk();
}
