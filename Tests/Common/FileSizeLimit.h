#pragma once
// Runs code under a limit on the size of the files this process writes, so
// that a write fails part-way (a full disk, as far as the writer can tell).
#include <sys/resource.h>

#include <csignal>
#include <functional>

// Runs `work` with files limited to `bytes`, with SIGXFSZ ignored (the write
// then reports EFBIG), and restores both afterwards. False when the limit
// cannot be set (work did not run).
inline bool WithFileSizeLimit(rlim_t bytes, const std::function<void()>& work)
{
    struct rlimit old;
    if (getrlimit(RLIMIT_FSIZE, &old) != 0)
        return false;
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
        std::signal(SIGXFSZ, oldHandler);
        return false;
    }
    work();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return true;
}
