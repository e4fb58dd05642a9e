#pragma once
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/string.h>

// A private folder for one test under the system's temporary folder, removed
// with everything in it. A folder that cannot be made fails the test.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dorvex-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder");
        m_dir = pattern;
        m_path = wxString::FromUTF8(pattern.c_str()) + "/";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Dir() const { return m_dir; }
    // The folder as a program path, ending in "/".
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
    std::filesystem::path m_dir;
    wxString m_path;
};
