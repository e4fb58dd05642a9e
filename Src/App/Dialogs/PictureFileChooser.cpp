/*
 * Asks for one existing picture file through the wxWidgets file dialog, with its wildcard read
 * from the string table.
 */
#include "PictureFileChooser.h"

#include <wx/filedlg.h>

#include "QuorinApplication.h"

wxString ChoosePictureFile()
{
    wxFileDialog chooser(nullptr, wxString(), wxString(), wxString(), wxString(g_App.m_StringTab.Str("AllSupportFile")),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
    return chooser.ShowModal() == wxID_OK ? chooser.GetPath() : wxString();
}
