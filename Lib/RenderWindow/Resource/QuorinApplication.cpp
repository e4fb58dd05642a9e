/*
 * Brings up the toolkit's shared state through g_App and appends to its log. Init picks the root
 * and runs InitResources, whose steps feed each other: the skin's folders tell InitString where to
 * find the string table, and that table tells InitLog where to log. WriteLog drops messages until
 * InitLog has turned the log on.
 */
#include "QuorinApplication.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/time.h>

#include "UserFolders.h"

CQuorinApplication g_App;

namespace {

constexpr size_t kMaxRootChars = 1024;

} // namespace

void CQuorinApplication::SetResourceRoot(const wxString& root)
{
    m_strRoot = root;
    if (!m_strRoot.EndsWith("/"))
        m_strRoot += "/";
    if (m_strRoot.length() > kMaxRootChars)
        m_strRoot.Truncate(kMaxRootChars);
}

void CQuorinApplication::PrepareFonts(const wxString& root)
{
    wxString file = root;
    if (!file.EndsWith("/"))
        file += "/";
    file += "fonts.conf";
    if (wxFileExists(file))
        setenv("FONTCONFIG_FILE", file.fn_str(), 0);
}

bool CQuorinApplication::Init(const wchar_t* skinName)
{
    wxString root = m_strRoot;
    if (root.empty())
        root = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/Resources/";
    // Evaluation stops at the first failure, so no cursor is requested when the resources did not
    // load.
    if (!InitResources(root, skinName) || !m_Resource.Create())
        return false;
    WriteLog("Resource loaded.");
    return true;
}

bool CQuorinApplication::InitResources(const wxString& root, const wchar_t* skinName)
{
    SetResourceRoot(root);
    m_Skin.Init(m_strRoot, skinName);
    if (!InitString())
        return false;
    InitLog();
    if (!m_ImageResource.LoadResource())
        return false;
    WriteLog("Image resource loaded.");
    return true;
}

bool CQuorinApplication::InitString()
{
    m_StringTab.Free();
    if (!m_StringTab.LoadResFile(m_Skin.BasicFile("resource.txt")))
        return false;
    m_StringTab.AddString(L"errmem", L"Not enough memory.");
    m_StringTab.AddString(L"errinit", L"Can not init application.");
    m_StringTab.Sort();
    return true;
}

wxString CQuorinApplication::GetLogFilePath()
{
    if (!m_StringTab.HaveString(L"logpath"))
        return wxString();
    // The text may come from a language file, so it only names the file; the
    // folder is always the program's own.
    wxString name(m_StringTab.Str("logpath"));
    // Both separators are cut: "a/b\run.log" becomes "b\run.log", then "run.log". Text ending in a
    // separator becomes empty, which leaves the log off.
    name = name.AfterLast('/').AfterLast('\\');
    if (name.empty() || name == "." || name == "..")
        return wxString();
    return GetUserDataFolder() + "Logs/" + name;
}

void CQuorinApplication::InitLog()
{
    const wxString path = GetLogFilePath();
    m_bLogOn = !path.empty();
    if (!m_bLogOn)
        return;
    // Mode 0700 gives new folders to their owner alone; the FULL flag creates missing parents and
    // accepts an existing folder.
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
    if (wxFileExists(path))
        wxRemoveFile(path);
}

void CQuorinApplication::WriteLog(const wxString& text)
{
    if (!m_bLogOn)
        return;
    const wxString path = GetLogFilePath();
    using File = std::unique_ptr<FILE, int (*)(FILE*)>;
    // "rb+" keeps earlier lines but fails when the file does not exist, as on the first message
    // after InitLog removed it; "wb" then creates it. The deleter closes the file on each return
    // path.
    File f(std::fopen(path.fn_str(), "rb+"), std::fclose);
    if (!f)
        f = File(std::fopen(path.fn_str(), "wb"), std::fclose);
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0)
        return;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::fprintf(f.get(), "%08ld %s\r\n", static_cast<long>(wxGetUTCTimeMillis().GetValue()), utf8.data());
}
