#pragma once
// Helpers of the application shell's tests: a private home, data and
// temporary folder for the settings object, and files made old or new.
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "GlobalData.h"
#include "TempFolder.h"

// A settings object whose folders lie in a temporary folder, with HOME
// pointing there too, for the lifetime of the object.
class ScopedSettings {
public:
    ScopedSettings()
    {
        const char* home = std::getenv("HOME");
        m_strOldHome = home ? home : "";
        setenv("HOME", Home().fn_str(), 1);
        wxFileName::Mkdir(Home(), 0700, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(Temp(), 0700, wxPATH_MKDIR_FULL);
        data.SetFolders(Data(), Shared(), Temp());
    }
    ~ScopedSettings() { setenv("HOME", m_strOldHome.c_str(), 1); }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    wxString Home() const { return m_folder.Path() + "home/"; }
    wxString Data() const { return m_folder.Path() + "data/Dorvex/"; }
    wxString Shared() const { return m_folder.Path() + "shared/"; }
    wxString Temp() const { return m_folder.Path() + "tmp/"; }
    const TempFolder& Folder() const { return m_folder; }

    TempFolder m_folder;
    CGlobalData data;

private:
    std::string m_strOldHome;
};

// Sets a file's modification time to `seconds` since 1970.
inline bool SetFileTime(const wxString& path, long seconds)
{
    utimbuf times{seconds, seconds};
    return utime(path.fn_str(), &times) == 0;
}

// A private folder for the settings object's temporary files (history and
// page files) for a whole test suite: Open in SetUpTestSuite, Close in
// TearDownTestSuite.
class SuiteTempFiles {
public:
    static bool Open()
    {
        s_folder = std::make_unique<TempFolder>();
        return g_Data.GetTempFiles().Open(s_folder->Path());
    }
    static void Close()
    {
        g_Data.GetTempFiles().RemoveAll();
        s_folder.reset();
    }

private:
    static inline std::unique_ptr<TempFolder> s_folder;
};
