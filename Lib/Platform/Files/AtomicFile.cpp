/*
 * Carries one file replacement from Open through writes to Commit, with Discard as the way out at
 * any point. The first failure is latched in m_bFailed together with its message; from then on
 * Write refuses and Commit only cleans up. A new Open drops unfinished work and clears the latch.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {
// Different for every temporary name made by this process.
std::string TempSuffix()
{
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter separates names made at the same clock reading, and the process id those of
    // different processes. Should a name still exist, the exclusive create in Open detects it.
    const unsigned long long mix = (unsigned long long)now * 2654435761u ^ ((unsigned long long)getpid() << 20) ^
        counter.fetch_add(1, std::memory_order_relaxed);
    char text[32];
    std::snprintf(text, sizeof text, ".tmp%012llx", mix & 0xffffffffffffULL);
    return text;
}
} // namespace

bool CAtomicFile::Fail(const char* what)
{
    // Keeps the first error only. It reads errno, so it must run soon after the failing call.
    if (!m_bFailed) {
        m_bFailed = true;
        m_error = std::string(what) + " " + (m_temp.empty() ? m_target : m_temp) + ": " + std::strerror(errno);
    }
    return false;
}

bool CAtomicFile::Open(const char* path)
{
    Discard();
    m_bFailed = false;
    m_error.clear();
    if (!path || !*path) {
        m_bFailed = true;
        m_error = "empty path";
        return false;
    }
    m_target = path;
    struct stat st;
    const bool exists = ::stat(path, &st) == 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        m_temp = m_target + TempSuffix();
        const int fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            // Cleared so that Discard has nothing to unlink and the message names the target.
            m_temp.clear();
            return Fail("cannot create a temporary file for");
        }
        // The mode given to open is reduced by the umask, so the old permissions are set
        // explicitly.
        if (exists)
            (void)::fchmod(fd, st.st_mode & 07777);
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            ::close(fd);
            Fail("cannot open");
            Discard();
            return false;
        }
        return true;
    }
    m_temp.clear();
    return Fail("no free temporary name for");
}

bool CAtomicFile::Write(const void* data, size_t size)
{
    if (!m_file || m_bFailed)
        return false;
    if (size && std::fwrite(data, 1, size, m_file) != size)
        return Fail("cannot write");
    return true;
}

bool CAtomicFile::Commit()
{
    if (!m_file || m_bFailed) {
        Discard();
        return false;
    }
    bool ok = (std::fflush(m_file) == 0 && !std::ferror(m_file)) || Fail("cannot write");
    // Syncing before the rename keeps the target's name from pointing at data not yet written out.
    ok = ok && (::fsync(::fileno(m_file)) == 0 || Fail("cannot sync"));
    const int closed = std::fclose(m_file);
    // The stream is gone even when fclose fails; Discard must not close it again.
    m_file = nullptr;
    ok = ok && (closed == 0 || Fail("cannot close"));
    ok = ok && (::rename(m_temp.c_str(), m_target.c_str()) == 0 || Fail("cannot replace the file with"));
    if (!ok) {
        Discard();
        return false;
    }
    // After the rename the temporary name no longer exists, so there is nothing left for the
    // destructor to remove.
    m_temp.clear();
    return true;
}

void CAtomicFile::Discard()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

bool AtomicWriteFile(const char* path, const void* data, size_t size, std::string* error)
{
    CAtomicFile file;
    const bool ok = file.Open(path) && file.Write(data, size) && file.Commit();
    if (!ok && error)
        *error = file.GetError();
    return ok;
}
