#pragma once
// The settings every test of a whole main window starts from.
#include <wx/filename.h>
#include <wx/string.h>

#include "GlobalData.h"

// Points g_Data at folders below `root` (ending in "/": data "data/Dorvex",
// shared "shared", temporary "tmp"), starts it, and switches off what
// opening a photo would show first (the editing wizard, the film editor for
// camera raw files), so that a test meets the page it opened rather than a
// modal dialog; tests of those dialogs switch them on. False when the
// settings do not start.
inline bool StartTestSettings(const wxString& root)
{
    g_Data.SetFolders(root + "data/Dorvex", root + "shared", root + "tmp");
    wxFileName::Mkdir(root + "tmp", 0700, wxPATH_MKDIR_FULL);
    return g_Data.Init() && g_Data.WriteProfileInt("Editor", "AutoWizard", 0)
           && g_Data.WriteProfileInt("Editor", "FilmForRAW", 0);
}
