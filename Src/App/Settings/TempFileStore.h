#pragma once
#include <ctime>
#include <set>
#include <vector>

#include <wx/string.h>

// The program's temporary files: made in the user's private temporary
// folder, each created exclusively (never through a link) under a name of
// the form "<prefix><seconds since 1970>.ovtmp" that no other file has, and
// registered so that Free removes them at exit. A running instance keeps the
// names it handed out in its own list file ("run-*.ovlist"), locked for as
// long as it runs, so that the start-up sweep of another instance leaves them
// alone.
class CTempFileStore {
public:
    // Seconds since 1970; -1 when the clock cannot be read.
    using Clock = long (*)();
    static constexpr size_t kMaxNameChars = 63;
    // Files older than this many minutes are stale.
    static constexpr long kStaleMinutes = 2880;

    CTempFileStore() = default;
    ~CTempFileStore();
    CTempFileStore(const CTempFileStore&) = delete;
    CTempFileStore& operator=(const CTempFileStore&) = delete;

    // Uses the folder (ending with "/") and starts this instance's locked
    // list file there. False when the list cannot be made.
    bool Open(const wxString& folder);
    const wxString& GetFolder() const { return m_strFolder; }
    void SetClock(Clock clock) { m_clock = clock; }

    // A new, empty file with the prefix: its full path, or empty when the
    // folder is not open or no file could be created.
    wxString NewFile(const wxString& prefix);
    // The names handed out, in order.
    const std::vector<wxString>& GetNames() const { return m_names; }

    // Removes every "*.ovtmp" regular file of the folder whose modification
    // time lies kStaleMinutes or more before the clock's present, unless a
    // running instance lists it or it is in `keep`. Links and other entries
    // are left alone; list files of instances that no longer run go.
    void Sweep(const std::set<wxString>& keep = {});
    // Removes every registered file (failures are ignored) and this
    // instance's list file.
    void RemoveAll();

    // The name for a prefix, a time and a repeat number (0: the first try).
    static wxString MakeName(const wxString& prefix, long seconds, int repeat);

private:
    // Names listed by the instances still running; stale lists are removed.
    std::set<wxString> LiveNames() const;

    wxString m_strFolder;
    wxString m_strListPath;
    int m_nListFd = -1;
    std::vector<wxString> m_names;
    Clock m_clock = [] { return long(std::time(nullptr)); };
};
