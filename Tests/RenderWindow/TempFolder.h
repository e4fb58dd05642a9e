#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/string.h>

// A private folder for one test, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/dorvex-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = wxString::FromUTF8(made ? made : "/tmp") + "/";
    }
    ~TempFolder() { wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const wxString& Path() const { return m_path; }

    // Writes raw bytes to a file inside the folder (sub-folders are made).
    wxString Write(const wxString& name, const std::string& bytes) const
    {
        const wxString path = m_path + name;
        wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
        FILE* f = std::fopen(path.fn_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    }

private:
    wxString m_path;
};
