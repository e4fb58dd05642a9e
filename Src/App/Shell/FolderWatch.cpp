#include "FolderWatch.h"

#include <algorithm>

#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/log.h>

#include "MessageCodes.h"
#include "MessageReceiver.h"

namespace {

// Absolute and normalised, case kept; a "$" in a name is a character, not a
// variable.
wxFileName Normal(wxFileName name)
{
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE | wxPATH_NORM_LONG |
                   wxPATH_NORM_SHORTCUT);
    return name;
}

// A folder, normalised, ending with "/".
wxString NormalFolder(const wxString& folder) { return Normal(wxFileName::DirName(folder)).GetPathWithSep(); }

// The folder part of a changed path (its parent when the path names a
// folder without file name), normalised, ending with "/".
wxString FolderOf(const wxString& path)
{
    wxFileName name = Normal(wxFileName(path));
    if (name.GetFullName().empty())
        name.RemoveLastDir();
    return name.GetPathWithSep();
}

} // namespace

CFolderWatch::CFolderWatch(std::vector<wxString> roots) : m_roots(std::move(roots))
{
    for (wxString& root : m_roots)
        root = NormalFolder(root);
    Bind(wxEVT_FSWATCHER, &CFolderWatch::OnFileSystemChanged, this);
}

CFolderWatch::~CFolderWatch() = default;

bool CFolderWatch::Create()
{
    if (m_pWatcher)
        return false;
    m_pWatcher = std::make_unique<wxFileSystemWatcher>();
    m_pWatcher->SetOwner(this);
    WatchRoots();
    return true;
}

void CFolderWatch::WatchRoots()
{
    // A root that does not exist on this machine is simply not watched.
    wxLogNull quiet;
    for (const wxString& root : m_roots)
        if (wxFileName::DirExists(root))
            m_pWatcher->Add(wxFileName::DirName(root), wxFSW_EVENT_ALL);
}

wxString CFolderWatch::RemoveWatchDir()
{
    if (!m_pWatcher)
        return wxString();
    const wxString folder = m_strFolder;
    m_strFolder.clear();
    m_pWatcher->RemoveAll();
    WatchRoots();
    return folder;
}

wxString CFolderWatch::ChangeWatchDir(const wxString& folder)
{
    if (!m_pWatcher)
        return wxString();
    const wxString before = RemoveWatchDir();
    if (!folder.empty() && wxFileName::DirExists(folder)) {
        const wxString normal = NormalFolder(folder);
        // A mount root is watched already.
        wxLogNull quiet;
        if (std::find(m_roots.begin(), m_roots.end(), normal) != m_roots.end() ||
            m_pWatcher->Add(wxFileName::DirName(normal), wxFSW_EVENT_ALL))
            m_strFolder = folder;
    }
    return before;
}

unsigned CFolderWatch::Classify(const wxString& path) const
{
    const wxString folder = FolderOf(path);
    return std::find(m_roots.begin(), m_roots.end(), folder) != m_roots.end() ? SMES_VOLUMES_CHANGED
                                                                                : SMES_FOLDER_CHANGED;
}

void CFolderWatch::OnFileSystemChanged(wxFileSystemWatcherEvent& event)
{
    if (!m_pReceiver || event.GetChangeType() == wxFSW_EVENT_ERROR)
        return;
    // Lost events (a warning) name no path: the album reads its folder again.
    const unsigned code =
        event.GetChangeType() == wxFSW_EVENT_WARNING ? SMES_FOLDER_CHANGED : Classify(event.GetPath().GetFullPath());
    m_pReceiver->PostMessage(code, 0, 0);
}
