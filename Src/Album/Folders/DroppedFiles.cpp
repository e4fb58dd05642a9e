#include "DroppedFiles.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/strconv.h>

#include "ImageCodec.h"

namespace {
// Copies into a file made exclusively (never over an existing one); the
// partial copy is removed on failure.
bool CopyExclusive(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    const mode_t mode = ::fstat(in, &st) == 0 ? (st.st_mode & 0777) : 0644;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, chunk + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok)
        ::unlink(to.c_str());
    return ok;
}
} // namespace

bool CDroppedFiles::MoveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno == EINVAL) {
        // A file system without the no-replace rename: a new link fails
        // when the name is taken.
        if (::link(from.c_str(), to.c_str()) != 0)
            return false;
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EXDEV || !CopyExclusive(from, to))
        return false;
    if (::unlink(from.c_str()) != 0) {
        // Keep one copy only: the source could not go, so the copy does.
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

int CDroppedFiles::MoveIntoFolder(const std::wstring& folder, const std::vector<std::wstring>& files)
{
    std::wstring target = folder;
    if (target.empty())
        return 0;
    if (target.back() != L'/')
        target += L'/';
    int moved = 0;
    for (const std::wstring& file : files) {
        if (CImageCodec::GetImageType(file.c_str()) == IMAGE_TYPE_UNKNOWN)
            continue;
        const size_t slash = file.find_last_of(L'/');
        const std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
        const wxCharBuffer from = wxConvFileName->cWC2MB(file.c_str());
        const wxCharBuffer to = wxConvFileName->cWC2MB((target + name).c_str());
        if (!name.empty() && from.data() && to.data() && target + name != file
            && MoveWithoutReplacing(from.data(), to.data()))
            ++moved;
    }
    return moved;
}
