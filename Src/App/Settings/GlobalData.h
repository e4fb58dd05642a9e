#pragma once
#include <vector>

#include <wx/string.h>

#include "Localize.h"
#include "SettingsFile.h"
#include "TempFileStore.h"

// The process-wide settings, g_Data: the program's folders, the favourite
// folders, the last album folder and the photo library's search folders kept
// in "config-pro.dat", the INI profile "Dorvex-pro.cfg" (a per-user copy and
// a shared copy) read and written one key at a time, the temporary files,
// "global.cfg" for the host-editor plug-ins and the installer's language
// hand-over. GUI thread only.
class CGlobalData {
public:
    static constexpr const char* kSettingsName = "config-pro.dat";
    static constexpr const char* kProfileName = "Dorvex-pro.cfg";
    static constexpr const char* kGlobalCfgName = "global.cfg";
    static constexpr const char* kInstallerLanguageName = "._Dorvex_Tmp";
    // A damaged settings file is moved aside to this name.
    static constexpr const char* kDamagedSuffix = ".damaged";
    static constexpr size_t kFolderChars = 1024;
    static constexpr size_t kSkinChars = 63;

    CGlobalData();

    // The start-up steps: per-user data folder, settings file, sweep of old
    // temporary files, "Program"/"Path", "global.cfg", the skin name. False
    // when the data folder or the temporary folder cannot be had.
    bool Init();
    // The folders Init would ask the platform for; tests point them
    // elsewhere before Init. Each ends with "/".
    void SetFolders(const wxString& dataFolder, const wxString& sharedFolder, const wxString& tempFolder);

    // Reads "config-pro.dat". A missing file is made with the defaults; a
    // damaged or unreadable one is moved aside with a note, and the defaults
    // are used. False only when no settings path is set.
    bool LoadConfig();
    // Writes "config-pro.dat" through a temporary file; false (and the
    // message box) when it cannot be written: the old file stays.
    bool SaveConfig();
    // Deletes every registered temporary file (at exit).
    void Free();
    void ScanAndClearUnuseTempFiles();
    // A new temporary file with the prefix: its path into the buffer, cut to
    // length - 1 characters and terminated (empty when none could be made).
    void GetTempFileName(wchar_t* buffer, int length, const wchar_t* prefix);
    CTempFileStore& GetTempFiles() { return m_tempFiles; }

    // The profile, one key per call; `user`
    // chooses the per-user copy, else the shared one.
    int GetProfileInt(const wxString& section, const wxString& key, int def, bool user = true) const;
    bool WriteProfileInt(const wxString& section, const wxString& key, int value, bool user = true);
    // With a non-empty default, out becomes it first; true (out = the stored
    // text) when the section and key exist.
    bool GetProfileString(const wxString& section, const wxString& key, const wxString& def, wxString& out,
                          bool user = true) const;
    bool GetProfileString(const wxString& section, const wxString& key, const wxString& def, wchar_t* buffer,
                          int length, bool user = true) const;
    bool WriteProfileString(const wxString& section, const wxString& key, const wxString& value, bool user = true);

    // Writes the bundle path (the executable's folder) into "global.cfg" of
    // the data folder, in the C library's multibyte encoding, without end of
    // line.
    bool WriteStringGlobalCfg();
    // The folder the program was installed in: the executable's folder.
    wxString GetAppPath() const;
    // The last album folder becomes ~/Pictures when it exists, else ~.
    void SetLastAlbumAsDefault();
    // Moves the installer's language choice ("._Dorvex_Tmp" in the home
    // folder) into "Program"/"Language" and deletes the file.
    void SetLangugeFromInstallationFlag();
    static bool CreateDir(const wxString& path);

    // The folders where removable disks appear, each ending with "/":
    // "Program"/"MountRoots" of the per-user profile (folders separated by
    // ":"), else /media/$USER/, /run/media/$USER/ and /mnt/.
    std::vector<wxString> GetMountRoots() const;

    // Language and skin names from the profile or the installer become
    // parts of paths: only a plain name will do (no path separator, no
    // "..", no control character, not empty).
    static bool IsPlainName(const wxString& name);

    // Lines for the log that arose before the log was open (a damaged
    // settings file); taken once by the main window.
    std::vector<wxString> TakeStartupNotes();

    const wxString& GetDataFolder() const { return m_strDataFolder; }
    const wxString& GetSettingsPath() const { return m_strSettingsPath; }
    const wchar_t* GetSkinName() const { return m_szSkinName; }

    std::vector<_FAV_FOLDER_> m_rgFavorite;
    std::vector<_SEARCH_PATH_> m_rgSearchPath;
    wxString m_strLastAlbum;
    wxString m_strExecFolder;
    CLocalize m_Localize;
    wchar_t m_szSkinName[kSkinChars + 1] = {};
    double m_dVersionOffset = 0.0;

private:
    wxString ProfilePath(bool user) const;
    void Note(const wxString& line) { m_notes.push_back(line); }
    // Moves a damaged settings file aside and takes the defaults.
    void SetAsideDamaged(const wxString& why);

    wxString m_strDataFolder;
    wxString m_strSharedFolder;
    wxString m_strTempFolder;
    wxString m_strSettingsPath;
    CTempFileStore m_tempFiles;
    std::vector<wxString> m_notes;
};

extern CGlobalData g_Data;
