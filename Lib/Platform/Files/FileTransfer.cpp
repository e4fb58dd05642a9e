#include "FileTransfer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

TransferResult Fail(std::string* error, const std::string& what, const std::string& path, int err)
{
    if (error)
        *error = what + " " + path + ": " + std::strerror(err);
    return err == EEXIST ? TransferResult::TargetExists : TransferResult::Failed;
}

class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Reads up to size bytes; fewer only at the end of the file. -1 on error.
ssize_t ReadFull(int fd, char* data, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

// Compares two open files from their starts.
bool SameBytes(int a, int b)
{
    std::vector<char> x(1 << 16), y(1 << 16);
    if (::lseek(a, 0, SEEK_SET) != 0 || ::lseek(b, 0, SEEK_SET) != 0)
        return false;
    for (;;) {
        const ssize_t n = ReadFull(a, x.data(), x.size());
        const ssize_t m = ReadFull(b, y.data(), y.size());
        if (n < 0 || n != m || std::memcmp(x.data(), y.data(), size_t(n)) != 0)
            return false;
        if (n == 0)
            return true;
    }
}

// Gives an entry a new name that must be free: the no-replace rename where
// the file system has it (also FAT and exFAT cards, which have no hard
// links), else a hard link and the removal of the old name, which checks
// the same for files and links.
bool RenameNoReplace(const std::string& from, const std::string& to, bool isFolder)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL || isFolder)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlink(to.c_str());
        errno = err;
        return false;
    }
    return true;
}

} // namespace

TransferResult CopyFileNoReplace(const std::string& source, const std::string& target, std::string* error)
{
    CFd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (in.Get() < 0)
        return Fail(error, "cannot open", source, errno);
    if (::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Fail(error, "not a plain file:", source, EINVAL);
    struct stat existing;
    if (::lstat(target.c_str(), &existing) == 0)
        return Fail(error, "will not replace", target, EEXIST);

    // A temporary name beside the target; renamed to the target at the end
    // without replacing a file that appeared meanwhile.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".copy" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return Fail(error, "cannot create a file beside", target, errno);
    CFd out(fd);
    auto discard = [&](const std::string& what, int err) {
        ::unlink(temp.c_str());
        return Fail(error, what, target, err);
    };
    std::vector<char> chunk(1 << 16);
    for (;;) {
        const ssize_t n = ReadFull(in.Get(), chunk.data(), chunk.size());
        if (n < 0)
            return discard("cannot read the source of", errno);
        if (n == 0)
            break;
        if (!WriteAll(out.Get(), chunk.data(), size_t(n)))
            return discard("cannot write", errno ? errno : EIO);
    }
    if (::fsync(out.Get()) != 0)
        return discard("cannot sync", errno);
    if (!SameBytes(in.Get(), out.Get()))
        return discard("the copy differs from its source:", EIO);
    if (!out.Close())
        return discard("cannot close", errno);
    if (!RenameNoReplace(temp, target, false))
        return discard("cannot name", errno);
    return TransferResult::Ok;
}

TransferResult MoveNoReplace(const std::string& source, const std::string& target, std::string* error)
{
    struct stat st;
    if (::lstat(source.c_str(), &st) != 0)
        return Fail(error, "cannot find", source, errno);
    if (RenameNoReplace(source, target, S_ISDIR(st.st_mode)))
        return TransferResult::Ok;
    const int err = errno;
    if (err != EXDEV)
        return Fail(error, "cannot move to", target, err);
    if (!S_ISREG(st.st_mode))
        return Fail(error, "cannot move a folder or link across file systems to", target, EXDEV);
    const TransferResult copied = CopyFileNoReplace(source, target, error);
    if (copied != TransferResult::Ok)
        return copied;
    if (::unlink(source.c_str()) != 0)
        // The checked copy stays; the source stays too, nothing is lost.
        return Fail(error, "copied, but cannot remove", source, errno);
    return TransferResult::Ok;
}
