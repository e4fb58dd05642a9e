#include "WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace {

// Closes the descriptor on every way out.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

} // namespace

WholeFileResult ReadWholeFile(const char* path, size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    if (!path || !*path)
        return WholeFileResult::Open;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return WholeFileResult::Open;
    const FdCloser closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return WholeFileResult::Open;
    if (uint64_t(st.st_size) > maxBytes)
        return WholeFileResult::TooLarge;
    try {
        bytes.resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        return WholeFileResult::Memory;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, &bytes[done], bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    if (done != bytes.size()) {
        bytes.clear();
        return WholeFileResult::Read;
    }
    return WholeFileResult::Ok;
}

bool ReadFileAt(int fd, uint64_t offset, uint8_t* out, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, out + done, n - done, off_t(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += size_t(r);
    }
    return true;
}
