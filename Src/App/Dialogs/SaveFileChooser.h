#pragma once
#include <functional>

#include <wx/string.h>

// Asks for a file to write: proposed folder and name, the toolkit's
// wildcard; the chosen path, false when the user cancelled. Dialogs hold one
// so that tests can answer in its place.
using SaveFileChooser =
    std::function<bool(const wxString& folder, const wxString& name, const wxString& wildcard, wxString* path)>;

// The toolkit's save-file dialog, asking before it replaces a file.
bool ToolkitFileChooser(const wxString& folder, const wxString& name, const wxString& wildcard, wxString* path);
