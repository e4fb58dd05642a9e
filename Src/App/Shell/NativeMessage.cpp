/*
 * Writes the report to standard error first, then shows a box under a GUI.
 */
#include "NativeMessage.h"

#include <cstdio>

#include <wx/app.h>
#include <wx/msgdlg.h>

void ShowNativeMessage(const wxString& text)
{
    std::fprintf(stderr, "Dorvex: %s\n", static_cast<const char*>(text.utf8_str()));
    if (wxTheApp && wxTheApp->IsGUI())
        wxMessageBox(text, "Message", wxOK | wxCENTRE);
}
