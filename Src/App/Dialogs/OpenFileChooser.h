#pragma once
#include <functional>
#include <vector>

#include <wx/string.h>

// Asks for existing files to read: the folder to start in, the toolkit's
// wildcard, whether several may be chosen; the chosen paths, false when the
// user cancelled. Dialogs hold one so that tests can answer in its place.
using OpenFileChooser =
    std::function<bool(const wxString& folder, const wxString& wildcard, bool several, std::vector<wxString>* paths)>;

// Asks for a folder: the title and the folder to start in; false when the
// user cancelled.
using FolderChooser = std::function<bool(const wxString& title, const wxString& start, wxString* path)>;

// The toolkit's open-file dialog; every chosen file must exist.
bool ToolkitOpenChooser(const wxString& folder, const wxString& wildcard, bool several, std::vector<wxString>* paths);
// The toolkit's folder dialog.
bool ToolkitFolderChooser(const wxString& title, const wxString& start, wxString* path);
