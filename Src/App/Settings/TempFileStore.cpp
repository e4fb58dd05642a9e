/*
 * Creates uniquely named temporary files in one folder, remembers them for removal, and clears out
 * old ones left by earlier runs. Open must come first, since it sets the folder and starts a list
 * file that stays locked through m_nListFd. NewFile appends each name to that list, and a sweep in
 * another process reads the names from lists it finds locked. The lock alone tells a running
 * instance from an ended one, so the descriptor has to stay open for as long as the files are in
 * use.
 */
#include "TempFileStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "TextDecoder.h"

namespace {

constexpr const char* kExtension = ".ovtmp";
constexpr const char* kListExtension = ".ovlist";
// Tries per name before giving up (another program racing for each name).
constexpr int kMaxRepeats = 1000;
constexpr size_t kMaxListBytes = 1u << 20;

bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() > n && s.compare(s.size() - n, n, tail) == 0;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

} // namespace

CTempFileStore::~CTempFileStore()
{
    // Closing releases the lock but deletes nothing; a later sweep then sees the list as
    // abandoned. RemoveAll is the call that deletes files.
    if (m_nListFd >= 0)
        close(m_nListFd);
}

bool CTempFileStore::Open(const wxString& folder)
{
    if (folder.empty())
        return false;
    // Opening again drops the previous list first, so one instance never holds two.
    if (m_nListFd >= 0) {
        unlink(m_strListPath.fn_str());
        close(m_nListFd);
        m_nListFd = -1;
    }
    m_strFolder = folder;
    std::string pattern = std::string(folder.fn_str()) + "run-XXXXXX" + kListExtension;
    // mkstemps replaces the six X characters in place and needs the length of the suffix behind
    // them.
    const int fd = mkstemps(pattern.data(), int(std::char_traits<char>::length(kListExtension)));
    if (fd < 0)
        return false;
    // Another instance's sweep can lock the new list in the moment before this call. The list is
    // then given up, but m_strFolder stays set, so NewFile still works without one.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        unlink(pattern.c_str());
        return false;
    }
    m_nListFd = fd;
    m_strListPath = wxString(pattern.c_str(), wxConvFile);
    return true;
}

// "his", 1700000000 and repeat 2 give "his1700000000_2.ovtmp".
wxString CTempFileStore::MakeName(const wxString& prefix, long seconds, int repeat)
{
    wxString tail = wxString::Format("%ld", seconds);
    if (repeat > 0)
        tail += wxString::Format("_%d", repeat);
    tail += kExtension;
    // The prefix gives way so that the time and the extension always fit.
    const size_t room = kMaxNameChars > tail.length() ? kMaxNameChars - tail.length() : 0;
    return prefix.Left(room) + tail;
}

wxString CTempFileStore::NewFile(const wxString& prefix)
{
    if (m_strFolder.empty())
        return wxString();
    // Path separators would leave the folder.
    wxString safe = prefix;
    safe.Replace("/", "_");
    const long now = m_clock();
    for (int repeat = 0; repeat < kMaxRepeats; ++repeat) {
        const wxString name = MakeName(safe, now, repeat);
        const wxString path = m_strFolder + name;
        // O_EXCL makes the call fail if the name exists, even as a link. The empty file left
        // behind reserves the name for the caller.
        const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Only a taken name is worth another number; other errors end the search at once.
            if (errno == EEXIST)
                continue;
            return wxString();
        }
        close(fd);
        m_names.push_back(name);
        if (m_nListFd >= 0) {
            const std::string line = std::string(name.utf8_str()) + "\n";
            // A list that cannot grow only weakens the other instances' sweep.
            [[maybe_unused]] const ssize_t written = write(m_nListFd, line.data(), line.size());
        }
        return path;
    }
    return wxString();
}

std::set<wxString> CTempFileStore::LiveNames() const
{
    std::set<wxString> names;
    std::unique_ptr<DIR, DirCloser> dir(opendir(m_strFolder.fn_str()));
    if (!dir)
        return names;
    const std::string folder(m_strFolder.fn_str());
    while (const dirent* e = readdir(dir.get())) {
        const std::string name = e->d_name;
        if (!EndsWith(name, kListExtension))
            continue;
        const std::string path = folder + name;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            continue;
        }
        // The lock belongs to the open descriptor, not the process, so this instance's own list
        // also refuses the lock here and its names count as live.
        if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
            // Nobody holds it: its instance has ended.
            unlink(path.c_str());
            close(fd);
            continue;
        }
        std::string bytes;
        char buffer[4096];
        ssize_t n;
        while (bytes.size() < kMaxListBytes && (n = read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, size_t(n));
        close(fd);
        for (const std::wstring& line : SplitTextLines(DecodeText(bytes)))
            if (!line.empty())
                names.insert(wxString(line));
    }
    return names;
}

void CTempFileStore::Sweep(const std::set<wxString>& keep)
{
    if (m_strFolder.empty())
        return;
    const long now = m_clock();
    // Without a clock no age can be worked out, so nothing is removed.
    if (now < 0)
        return;
    const std::set<wxString> live = LiveNames();
    std::unique_ptr<DIR, DirCloser> dir(opendir(m_strFolder.fn_str()));
    if (!dir)
        return;
    const std::string folder(m_strFolder.fn_str());
    while (const dirent* e = readdir(dir.get())) {
        const std::string name = e->d_name;
        if (!EndsWith(name, kExtension))
            continue;
        const wxString wide(name.c_str(), wxConvFile);
        // Both sets hold bare file names without the folder.
        if (live.count(wide) || keep.count(wide))
            continue;
        const std::string path = folder + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Whole minutes count: 172799 seconds give 2879 and the file stays, 172800 give 2880 and
        // it goes. A time in the future gives a negative age and is kept.
        if ((now - long(st.st_mtime)) / 60 >= kStaleMinutes)
            unlink(path.c_str());
    }
}

void CTempFileStore::RemoveAll()
{
    for (const wxString& name : m_names)
        unlink((m_strFolder + name).fn_str());
    if (m_nListFd >= 0) {
        // Deleted while the lock is still held, then closed.
        unlink(m_strListPath.fn_str());
        close(m_nListFd);
        m_nListFd = -1;
    }
}
