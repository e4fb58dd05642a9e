#pragma once
#include <wx/string.h>

// The user manuals: PDF files in the program's folder, one per language,
// opened in the desktop's default viewer.
class CHelpManual {
public:
    // Hands a file to the viewer; true when the viewer was started.
    using Launcher = bool (*)(const wxString& path);
    // What opening a manual came to.
    enum Result { kOpened, kMissing, kNotOpened };

    // The manual's file name for a language name: English (or no name) and
    // German have their own; any other plain name gives
    // "Dorvex5Pro_<name>.pdf". Empty for a name that is not a plain name, so
    // that a name from the profile can never reach outside the folder.
    static wxString FileName(const wxString& language);
    // Opens the manual of the language from `folder` (ending without "/").
    static Result Open(const wxString& folder, const wxString& language, Launcher launch = LaunchViewer);
    // Starts the desktop's opener with the path as its one argument (no
    // shell between), without waiting for it.
    static bool LaunchViewer(const wxString& path);
};
