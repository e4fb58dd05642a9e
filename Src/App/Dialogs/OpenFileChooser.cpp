/*
 * Wraps the wxWidgets file and folder dialogs as plain functions that match the chooser types, so
 * dialogs can hold them as defaults. Results are written only after OK; on cancel the caller's
 * variables keep what they held.
 */
#include "OpenFileChooser.h"

#include <wx/arrstr.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

bool ToolkitOpenChooser(const wxString& folder, const wxString& wildcard, bool several, std::vector<wxString>* paths)
{
    wxFileDialog chooser(nullptr, wxString(), folder, wxString(), wildcard,
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST | (several ? wxFD_MULTIPLE : 0));
    if (chooser.ShowModal() != wxID_OK)
        return false;
    wxArrayString chosen;
    chooser.GetPaths(chosen);
    // Replaces whatever the caller's list held instead of adding to it.
    paths->assign(chosen.begin(), chosen.end());
    return true;
}

bool ToolkitFolderChooser(const wxString& title, const wxString& start, wxString* path)
{
    wxDirDialog chooser(nullptr, title, start, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK)
        return false;
    *path = chooser.GetPath();
    return true;
}
