#pragma once
// The settings folders of a test suite of its own (data, shared and
// temporary folders below one temporary folder) for suites that read and
// write the profile without a main window.
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "GlobalData.h"
#include "TempFolder.h"

class SuiteSettings {
public:
    SuiteSettings()
    {
        const wxString path = m_folder.Path();
        wxFileName::Mkdir(path + "data", 0700, wxPATH_MKDIR_FULL);
        g_Data.SetFolders(path + "data", path + "shared", path + "tmp");
    }
    // Removes the profile, so that the next test starts from the defaults.
    void ForgetProfile() const
    {
        const wxString profile = m_folder.Path() + "data/" + CGlobalData::kProfileName;
        if (wxFileExists(profile))
            wxRemoveFile(profile);
    }

private:
    TempFolder m_folder;
};
