#include "ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The nice value of the lowest priority.
constexpr int kLowestPriority = 19;
} // namespace

bool LowerCurrentThreadPriority()
{
    // On Linux a thread id names one thread for setpriority.
    const id_t thread = id_t(::syscall(SYS_gettid));
    return ::setpriority(PRIO_PROCESS, thread, kLowestPriority) == 0;
}
