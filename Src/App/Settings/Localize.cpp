/*
 * Finds the translation files once, picks the one named in the settings profile and overwrites
 * matching texts in the program's global string table. The start-up path runs from the profile
 * through the file list to the table. A menu choice goes only into the profile, so the texts on
 * screen stay as they are until the next start. Menu ids are positions in the same file list, so
 * the list must be filled before a menu command can be resolved.
 */
#include "Localize.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "GlobalData.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"

namespace {

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

} // namespace

bool CLocalize::TryTranslate()
{
    wxString name;
    // The shared copy is asked only when the per-user one has no such key, so a per-user entry
    // that exists but is empty still wins.
    if (!m_pOwner->GetProfileString("Program", "Language", "", name, true))
        m_pOwner->GetProfileString("Program", "Language", "", name, false);
    // The name becomes part of file paths (the manuals too).
    m_strLanguage = CGlobalData::IsPlainName(name) ? name : wxString();
    // Runs even when no language is set, because OnLanguageCommand looks its ids up in m_files.
    EnumAllFiles();
    if (m_strLanguage.empty())
        return true;
    for (const LOCALIZE_FILE& file : m_files)
        if (wxString(file.name).IsSameAs(m_strLanguage, false))
            return ReplaceWithFile(file.path.c_str());
    // The chosen file is gone: the base texts stay, GetLanguage reports none, and this does not
    // count as a failure.
    m_strLanguage.clear();
    return true;
}

void CLocalize::EnumAllFiles()
{
    if (m_bEnumerated)
        return;
    // Set before the folder is opened, so a folder that cannot be opened is not tried again.
    m_bEnumerated = true;
    const wxString folder = g_App.GetResourceRoot() + "basic/Localize/";
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.fn_str()));
    if (!dir)
        return;
    const std::string base(folder.fn_str());
    while (const dirent* e = readdir(dir.get())) {
        const std::string file = e->d_name;
        // A bare ".txt" would give an empty name; "de.txt" gives "de".
        if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".txt") != 0)
            continue;
        struct stat st;
        if (lstat((base + file).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const wxString path = folder + wxString(file.c_str(), wxConvFile);
        const wxString name = wxString(file.substr(0, file.size() - 4).c_str(), wxConvFile);
        m_files.push_back({path.Left(kPathChars).ToStdWstring(), name.Left(kNameChars).ToStdWstring()});
    }
}

bool CLocalize::ReplaceWithFile(const wchar_t* path)
{
    CStringTab language;
    if (!path || !language.LoadResFile(path))
        return false;
    language.Sort();
    for (const auto& item : g_App.m_StringTab.GetItems()) {
        if (item->key.empty() || !language.HaveString(item->key.c_str()))
            continue;
        item->value = language.Str(item->key);
    }
    return true;
}

void CLocalize::Tell(const wchar_t* key)
{
    const wchar_t* text = g_App.m_StringTab.HaveString(key) ? g_App.m_StringTab.Str(key) : L"";
    (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
}

void CLocalize::ChangeLanguage(const wchar_t* name)
{
    m_strLanguage = name ? name : L"";
    if (!m_pOwner->WriteProfileString("Program", "Language", m_strLanguage, true)) {
        Tell(L"unexpect");
        return;
    }
    // Read back to confirm the write. With an empty default, a missing key leaves this empty,
    // which equals the choice of the base texts.
    wxString stored;
    m_pOwner->GetProfileString("Program", "Language", "", stored, true);
    Tell(stored.IsSameAs(m_strLanguage, false) ? L"restartTosee" : L"unexpect");
}

bool CLocalize::OnLanguageCommand(unsigned id)
{
    if (id < kDefaultLanguageId || id > kLastLanguageId)
        return false;
    if (id == kDefaultLanguageId)
        ChangeLanguage(L"");
    else if (id - kFirstLanguageId < m_files.size())
        ChangeLanguage(m_files[id - kFirstLanguageId].name.c_str());
    return true;
}
