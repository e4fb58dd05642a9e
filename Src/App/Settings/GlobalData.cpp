/*
 * Keeps the program's folders, binary settings file, text profile and temporary files behind the
 * single object g_Data. SetFolders may come first; Init then fills the folders still empty, loads
 * the settings, opens the temporary folder and sweeps it, in that order, because later steps use
 * the paths set by earlier ones. The settings file is read once and rewritten whole by SaveConfig,
 * while profile values are read from and written to disk on each call. Damaged settings and
 * refused names do not stop the start: they are replaced by defaults and noted for
 * TakeStartupNotes.
 */
#include "GlobalData.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include <wx/arrstr.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "AtomicFile.h"
#include "CrashRecord.h"
#include "NativeMessage.h"
#include "PlainName.h"
#include "TextDecoder.h"
#include "UserFolders.h"
#include "WholeFile.h"

// Constructed with empty paths during static initialisation. Init has to succeed before the
// settings, the user profile or the temporary files are used.
CGlobalData g_Data;

namespace {

constexpr size_t kMaxLanguageFileBytes = 64 * 1024;

// One profile file opened for one key; a changed file is written back when
// the object goes (through a temporary file and a rename).
std::unique_ptr<wxFileConfig> OpenProfile(const wxString& path)
{
    // Only the local file is named; the empty global name keeps system-wide settings from mixing
    // into the values.
    auto config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                                 wxCONFIG_USE_LOCAL_FILE);
    // Values are the program's own texts: "$HOME" stays as written.
    config->SetExpandEnvVars(false);
    return config;
}

// Paths are built by plain concatenation, so folders need their closing slash. An empty folder
// stays empty, because Init takes that to mean "not set"; a slash would turn it into the root
// folder.
wxString WithSlash(wxString folder)
{
    if (!folder.empty() && !folder.EndsWith("/"))
        folder += "/";
    return folder;
}

} // namespace

CGlobalData::CGlobalData() : m_Localize(this) {}

void CGlobalData::SetFolders(const wxString& dataFolder, const wxString& sharedFolder, const wxString& tempFolder)
{
    m_strDataFolder = WithSlash(dataFolder);
    m_strSharedFolder = WithSlash(sharedFolder);
    m_strTempFolder = WithSlash(tempFolder);
}

// An existing folder counts as success, and missing parents are created as well.
bool CGlobalData::CreateDir(const wxString& path)
{
    return wxDirExists(path) || wxFileName::Mkdir(path, 0777, wxPATH_MKDIR_FULL);
}

bool CGlobalData::IsPlainName(const wxString& name)
{
    return IsPlainFileName(name);
}

std::vector<wxString> CGlobalData::GetMountRoots() const
{
    wxString setting;
    GetProfileString("Program", "MountRoots", "", setting);
    std::vector<wxString> roots;
    // The '\0' switches off wxSplit's escape character, so a backslash in a path stays literal.
    // "/media::/mnt/" yields "/media/" and "/mnt/": the empty part is skipped and the missing
    // slash added. A setting without any usable part falls back to the defaults.
    for (wxString root : wxSplit(setting, ':', '\0')) {
        if (root.empty())
            continue;
        if (!root.EndsWith("/"))
            root += "/";
        roots.push_back(root);
    }
    if (roots.empty())
        roots = GetDefaultMountRoots();
    return roots;
}

bool CGlobalData::Init()
{
    if (m_strDataFolder.empty())
        m_strDataFolder = GetUserDataFolder();
    if (m_strSharedFolder.empty())
        m_strSharedFolder = WithSlash(wxStandardPaths::Get().GetDataDir());
    if (m_strTempFolder.empty())
        m_strTempFolder = GetPrivateTempFolder();
    // The settings and the profile are the user's own.
    if (!wxDirExists(m_strDataFolder) && !wxFileName::Mkdir(m_strDataFolder, 0700, wxPATH_MKDIR_FULL))
        return false;
    // Has to precede LoadConfig, which fails on an empty path.
    m_strSettingsPath = m_strDataFolder + kSettingsName;
    if (!LoadConfig())
        return false;
    // The sweep below reads the crash record from this folder, so the folder must be open first.
    if (!m_tempFiles.Open(m_strTempFolder))
        return false;
    ScanAndClearUnuseTempFiles();

    const wxString exe = wxStandardPaths::Get().GetExecutablePath();
    m_strExecFolder = wxFileName(exe).GetPath().Left(kFolderChars - 1);
    // The results of these two writes are ignored: a profile or configuration file that cannot be
    // written does not prevent the start.
    WriteProfileString("Program", "Path", exe);
    WriteStringGlobalCfg();

    wxString skin;
    GetProfileString("Program", "Skin", "", skin);
    if (!skin.empty() && !IsPlainName(skin)) {
        Note("Skin name refused: " + skin);
        skin.clear();
    }
    // Zeroing the whole array first supplies the terminator, since copy_n copies characters only.
    // This relies on the array being longer than kSkinChars.
    std::fill(std::begin(m_szSkinName), std::end(m_szSkinName), L'\0');
    const wxString kept = skin.Left(kSkinChars);
    std::copy_n(kept.wc_str(), kept.length(), m_szSkinName);
    m_dVersionOffset = 2.0;
    return true;
}

// The swap empties the stored list, so a second call returns nothing until new notes arrive.
std::vector<wxString> CGlobalData::TakeStartupNotes()
{
    std::vector<wxString> notes;
    notes.swap(m_notes);
    return notes;
}

void CGlobalData::SetLastAlbumAsDefault()
{
    wxString home = wxGetHomeDir();
    // Trailing slashes are removed so that "/home/u/" gives "/home/u/Pictures"; the length test
    // keeps a home of "/" from becoming empty.
    while (home.length() > 1 && home.EndsWith("/"))
        home.RemoveLast();
    const wxString pictures = home + "/Pictures";
    m_strLastAlbum = (wxDirExists(pictures) ? pictures : home).Left(SETTINGS_CONTENT::kMaxAlbumChars);
}

// Renames the bad file, replacing one set aside earlier, and resets the lists and album in memory.
// No new settings file is written here; the next SaveConfig does that. A failed rename is noted
// and the start continues.
void CGlobalData::SetAsideDamaged(const wxString& why)
{
    Note("Settings file damaged (" + why + "), set aside: " + m_strSettingsPath);
    const wxString aside = m_strSettingsPath + kDamagedSuffix;
    if (wxRename(m_strSettingsPath, aside) != 0)
        Note("The damaged settings file could not be moved aside.");
    m_rgFavorite.clear();
    m_rgSearchPath.clear();
    SetLastAlbumAsDefault();
}

// Returns false only when no path is set. A missing file or a damaged one leads to defaults and
// true, so Init carries on.
bool CGlobalData::LoadConfig()
{
    if (m_strSettingsPath.empty())
        return false;
    m_rgFavorite.clear();
    m_strLastAlbum.clear();
    struct stat st;
    // lstat looks at the name itself, so a link with a missing target counts as present and is set
    // aside as unreadable instead of being taken for a first start.
    if (lstat(m_strSettingsPath.fn_str(), &st) != 0) {
        SetLastAlbumAsDefault();
        SaveConfig();
        return true;
    }
    std::string bytes;
    const WholeFileResult read = ReadWholeFile(m_strSettingsPath.fn_str(), kMaxSettingsBytes, bytes);
    if (read != WholeFileResult::Ok) {
        SetAsideDamaged(read == WholeFileResult::TooLarge ? "larger than any settings file" : "cannot be read");
        return true;
    }
    SETTINGS_CONTENT content;
    wxString why;
    // Decoding goes into a local object, and the members are assigned after it succeeded, so a
    // file that breaks off halfway leaves no partial lists behind.
    if (!DecodeSettings(bytes, content, &why)) {
        SetAsideDamaged(why);
        return true;
    }
    m_rgFavorite = std::move(content.favourites);
    m_rgSearchPath = std::move(content.search);
    m_strLastAlbum = content.album;
    // The remembered album may have been deleted or lie on a drive that is not mounted. The
    // default replaces it in memory; the file keeps the old value until the next save.
    if (!wxDirExists(m_strLastAlbum))
        SetLastAlbumAsDefault();
    return true;
}

// Shortens the favourites in memory too, not just in the file, so entries beyond the limit are
// gone after a save. An empty path is reported to the user like a failed write.
bool CGlobalData::SaveConfig()
{
    SETTINGS_CONTENT content;
    // The list grows elsewhere without a limit; the file holds 256.
    if (m_rgFavorite.size() > SETTINGS_CONTENT::kMaxFavourites)
        m_rgFavorite.resize(SETTINGS_CONTENT::kMaxFavourites);
    content.favourites = m_rgFavorite;
    content.album = m_strLastAlbum;
    content.search = m_rgSearchPath;
    const std::string bytes = EncodeSettings(content);
    if (m_strSettingsPath.empty() || !AtomicWriteFile(m_strSettingsPath.fn_str(), bytes.data(), bytes.size())) {
        ShowNativeMessage("Can not write application data. The changes to this program settings may loss.");
        return false;
    }
    return true;
}

// Removes the temporary files only. Settings changed since the last SaveConfig are not written
// here.
void CGlobalData::Free() { m_tempFiles.RemoveAll(); }

void CGlobalData::ScanAndClearUnuseTempFiles()
{
    // The history files that a crash-recovery record left behind names are
    // kept for the recovery offer, however old they are.
    std::set<wxString> keep;
    std::vector<CCrashRecord::PAGE> pages;
    if (CCrashRecord(m_tempFiles.GetFolder()).Read(pages))
        for (const CCrashRecord::PAGE& page : pages)
            keep.insert(page.strHistory.AfterLast('/'));
    m_tempFiles.Sweep(keep);
}

// The result is cut to length - 1 characters and terminated. A cut path no longer names the
// created file, so the buffer must have room for the full one.
void CGlobalData::GetTempFileName(wchar_t* buffer, int length, const wchar_t* prefix)
{
    if (!buffer || length <= 0)
        return;
    const wxString path = m_tempFiles.NewFile(prefix ? wxString(prefix) : wxString()).Left(size_t(length - 1));
    std::copy_n(path.wc_str(), path.length(), buffer);
    buffer[path.length()] = L'\0';
}

wxString CGlobalData::ProfilePath(bool user) const
{
    return (user ? m_strDataFolder : m_strSharedFolder) + kProfileName;
}

int CGlobalData::GetProfileInt(const wxString& section, const wxString& key, int def, bool user) const
{
    const auto config = OpenProfile(ProfilePath(user));
    // SetPath creates a group that does not exist, so the section is tested first and a mere read
    // adds nothing to the profile.
    if (!config->HasGroup("/" + section))
        return def;
    config->SetPath("/" + section);
    long value = def;
    config->Read(key, &value, long(def));
    return int(value);
}

bool CGlobalData::WriteProfileInt(const wxString& section, const wxString& key, int value, bool user)
{
    // Only the shared folder is created on demand; the user's own is made by Init.
    if (!user && !CreateDir(m_strSharedFolder))
        return false;
    const auto config = OpenProfile(ProfilePath(user));
    config->SetPath("/" + section);
    // Flushing explicitly lets the caller learn of a failed write; the write done by the
    // destructor returns no result.
    return config->Write(key, long(value)) && config->Flush();
}

bool CGlobalData::GetProfileString(const wxString& section, const wxString& key, const wxString& def, wxString& out,
                                   bool user) const
{
    // With an empty default, a missing key leaves the caller's text in out untouched. A key stored
    // with an empty value counts as found and does clear it.
    if (!def.empty())
        out = def;
    const auto config = OpenProfile(ProfilePath(user));
    if (!config->HasGroup("/" + section))
        return false;
    config->SetPath("/" + section);
    wxString value;
    if (!config->Read(key, &value))
        return false;
    out = value;
    return true;
}

// Unlike the overload above, a missing key with an empty default gives an empty buffer, because
// the local value starts empty. Longer texts are cut: "abcdef" with length 4 arrives as "abc".
bool CGlobalData::GetProfileString(const wxString& section, const wxString& key, const wxString& def,
                                   wchar_t* buffer, int length, bool user) const
{
    wxString value;
    const bool found = GetProfileString(section, key, def, value, user);
    if (buffer && length > 0) {
        const wxString kept = value.Left(size_t(length - 1));
        std::copy_n(kept.wc_str(), kept.length(), buffer);
        buffer[kept.length()] = L'\0';
    }
    return found;
}

bool CGlobalData::WriteProfileString(const wxString& section, const wxString& key, const wxString& value, bool user)
{
    if (!user && !CreateDir(m_strSharedFolder))
        return false;
    const auto config = OpenProfile(ProfilePath(user));
    config->SetPath("/" + section);
    return config->Write(key, value) && config->Flush();
}

wxString CGlobalData::GetAppPath() const
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

bool CGlobalData::WriteStringGlobalCfg()
{
    if (!CreateDir(m_strDataFolder))
        return false;
    const wxCharBuffer bytes = GetAppPath().mb_str(wxConvLibc);
    // A path that cannot be expressed in the C library's encoding yields no data; the existing
    // file is then left as it was.
    if (!bytes.data())
        return false;
    return AtomicWriteFile((m_strDataFolder + kGlobalCfgName).fn_str(), bytes.data(), bytes.length());
}

void CGlobalData::SetLangugeFromInstallationFlag()
{
    const wxString path = wxGetHomeDir() + "/" + kInstallerLanguageName;
    if (!wxFileExists(path))
        return;
    std::string bytes;
    if (ReadWholeFile(path.fn_str(), kMaxLanguageFileBytes, bytes) != WholeFileResult::Ok)
        return;
    // Deleted before the name is checked, so a refused language is not reported again at the next
    // start. A file that is too large or cannot be read returns earlier and stays in place.
    wxRemoveFile(path);
    const wxString language(DecodeText(bytes));
    if (!IsPlainName(language)) {
        Note("Installer language refused: " + language);
        return;
    }
    WriteProfileString("Program", "Language", language);
}
