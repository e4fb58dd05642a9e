/*
 * Turns a language name into a manual's file name, checks that the file is there and hands its
 * path to a viewer, so nothing is launched for a missing file.
 */
#include "HelpManual.h"

#include <wx/filefn.h>
#include <wx/utils.h>

#include "GlobalData.h"

wxString CHelpManual::FileName(const wxString& language)
{
    if (language.empty() || language.IsSameAs("English", false))
        return "Dorvex6Pro_User Manual_ENG.pdf";
    if (language.IsSameAs("Deutsch", false))
        return "Dorvex6Pro_User Manual_GER.pdf";
    if (!CGlobalData::IsPlainName(language))
        return wxString();
    return "Dorvex5Pro_" + language + ".pdf";
}

CHelpManual::Result CHelpManual::Open(const wxString& folder, const wxString& language, Launcher launch)
{
    const wxString name = FileName(language);
    if (name.empty())
        return kMissing;
    const wxString path = folder + "/" + name;
    if (!wxFileExists(path))
        return kMissing;
    return launch && launch(path) ? kOpened : kNotOpened;
}

bool CHelpManual::LaunchViewer(const wxString& path)
{
    // Holds the converted path while argv points into it.
    const wxScopedCharBuffer file = path.fn_str();
    const char* argv[] = {"xdg-open", file.data(), nullptr};
    // An asynchronous wxExecute returns 0 when nothing could be started, so success says only that
    // the opener runs.
    return wxExecute(argv, wxEXEC_ASYNC) > 0;
}
