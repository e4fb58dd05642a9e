/*
 * Gives blocking calls on top of a non-blocking socket: each transfer tries the system call first
 * and goes to Wait only when it would block. A call turns its time-out into one deadline on the
 * steady clock and hands each Wait what is left, so many small pieces share the same time. Wait
 * polls in slices and asks m_cancel before each.
 */
#include "TaskSocket.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    // A passed deadline becomes 0, which Wait treats as time run out; a negative value would make
    // poll wait without limit.
    return left > 0 ? int(left) : 0;
}
} // namespace

bool CTaskSocket::Wait(short events, int timeoutMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (m_cancel && m_cancel())
            return false;
        const int left = MsLeft(end);
        if (left == 0)
            return false;
        pollfd p{m_fd, events, 0};
        // With 250 ms left, the slices are about 100, 100 and 50 ms. A slice without events
        // returns 0 and loops to the next cancel test.
        const int n = poll(&p, 1, left < kSliceMs ? left : kSliceMs);
        // poll also reports errors and hang-ups this way; the caller's next system call on the
        // socket finds out which.
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

bool CTaskSocket::Connect(const std::string& host, uint16_t port, int timeoutMs)
{
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (host.empty() || getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return false;
    // One deadline for the whole address list: a slow first address leaves less time for the next.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool connected = false;
    for (addrinfo* a = found; a && !connected; a = a->ai_next) {
        m_fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (m_fd < 0)
            continue;
        if (connect(m_fd, a->ai_addr, a->ai_addrlen) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS && Wait(POLLOUT, MsLeft(end))) {
            // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
            int error = 0;
            socklen_t size = sizeof(error);
            connected = getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        // Releases the descriptor before the next address overwrites m_fd.
        if (!connected)
            Close();
    }
    freeaddrinfo(found);
    return connected;
}

bool CTaskSocket::WriteAll(const void* data, size_t length, int timeoutMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto* p = static_cast<const uint8_t*>(data);
    while (length > 0 && m_fd >= 0) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t n = send(m_fd, p, length, MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            length -= size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!Wait(POLLOUT, MsLeft(end)))
                return false;
        } else {
            return false;
        }
    }
    return length == 0;
}

bool CTaskSocket::ReadAll(void* data, size_t length, int timeoutMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto* p = static_cast<uint8_t*>(data);
    while (length > 0 && m_fd >= 0) {
        const ssize_t n = recv(m_fd, p, length, 0);
        if (n > 0) {
            p += n;
            length -= size_t(n);
        } else if (n == 0) {
            return false; // the peer closed
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!Wait(POLLIN, MsLeft(end)))
                return false;
        } else {
            return false;
        }
    }
    return length == 0;
}

void CTaskSocket::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    // Makes a repeated Close harmless, such as the destructor's after an explicit one.
    m_fd = -1;
}
