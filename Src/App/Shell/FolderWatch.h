#pragma once
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/fswatcher.h>
#include <wx/string.h>

class IMessageReceiver;

// Watches the mount roots (where removable disks appear) and at most one
// more folder, the album's current folder, and tells the album which of the
// two changed: 11027 when something appeared or went under a mount root,
// 11026 for anything else. The toolkit's watcher is made on first use and
// delivers its events on the GUI thread.
class CFolderWatch : public wxEvtHandler {
public:
    // roots: the mount roots, each ending with "/".
    explicit CFolderWatch(std::vector<wxString> roots);
    ~CFolderWatch() override;

    // Makes the watcher and watches the mount roots that exist; false when
    // it exists already or cannot be made.
    bool Create();
    bool Exists() const { return bool(m_pWatcher); }
    // The album page that hears of changes; null ignores them.
    void SetReceiver(IMessageReceiver* receiver) { m_pReceiver = receiver; }

    // Stops watching the album folder and answers it (empty when none or
    // without a watcher); the mount roots stay watched.
    wxString RemoveWatchDir();
    // Watches folder, when it exists, in place of the album folder; answers
    // the folder watched before (empty when none or without a watcher).
    wxString ChangeWatchDir(const wxString& folder);

    // The message a change at path means: the folder part of the path (its
    // parent when the path names a folder without file name) with a
    // trailing "/" is a mount root: 11027, else 11026.
    unsigned Classify(const wxString& path) const;

private:
    void OnFileSystemChanged(wxFileSystemWatcherEvent& event);
    // Watches the existing mount roots again after a RemoveAll.
    void WatchRoots();

    std::vector<wxString> m_roots;
    std::unique_ptr<wxFileSystemWatcher> m_pWatcher;
    wxString m_strFolder;
    IMessageReceiver* m_pReceiver = nullptr;
};
