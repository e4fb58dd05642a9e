/*
 * Asks for a path to write through the wxWidgets save dialog; on cancel the caller's path stays
 * unchanged.
 */
#include "SaveFileChooser.h"

#include <wx/filedlg.h>

bool ToolkitFileChooser(const wxString& folder, const wxString& name, const wxString& wildcard, wxString* path)
{
    wxFileDialog chooser(nullptr, wxString(), folder, name, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chooser.ShowModal() != wxID_OK)
        return false;
    *path = chooser.GetPath();
    return true;
}
