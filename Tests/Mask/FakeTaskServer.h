/*
 * A one-client TCP server runs on its own thread and plays a single scripted exchange while the
 * test drives the real client. The constructor opens the socket and starts Serve, which collects
 * bytes, replies once and sets m_bDone as its last act. Received waits for that flag before it
 * copies the bytes collected under m_mutex. The destructor stops the thread first and closes the
 * listener after it.
 */
#pragma once
// A fake support server for the task upload's tests, on 127.0.0.1.
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TaskExchange.h"
#include "WaitFor.h"

using Bytes = std::vector<uint8_t>;

// A reply packet as a server could send it, right or wrong.
inline Bytes Reply(const char* magic, uint16_t command, uint32_t length, uint32_t length2, Bytes data)
{
    // The header is 17 bytes: magic at 0 to 3, command at 4 and 5, length at 6 to 9 and length2 at
    // 11 to 14. Bytes 10, 15 and 16 stay zero.
    Bytes b(17, 0);
    std::memcpy(b.data(), magic, 4);
    b[4] = uint8_t(command);
    b[5] = uint8_t(command >> 8);
    for (int i = 0; i < 4; ++i) {
        b[6 + i] = uint8_t(length >> (8 * i));
        // Low byte first: a length of 300 gives b[6] = 44 and b[7] = 1. Neither length is compared
        // with data.size(), so a test can send a contradictory packet.
        b[11 + i] = uint8_t(length2 >> (8 * i));
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Accepts one client, reads the task information packet, answers with reply
// (nothing: stays silent) and then records whatever else arrives until the
// client closes; every wait ends after the limit.
class FakeServer {
public:
    FakeServer(Bytes reply, bool closeAfterReply) : m_reply(std::move(reply)), m_bClose(closeAfterReply)
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(addr);
        // The port in addr is still 0, so the system picks a free one and getsockname reads it
        // back. On failure Port() stays 0 and no thread starts.
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            listen(m_listen, 4) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
            return;
        m_nPort = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~FakeServer()
    {
        // Readable sees the flag after at most one 20 ms poll, so the join doesn't wait for the
        // whole limit.
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            close(m_listen);
    }
    uint16_t Port() const { return m_nPort; }
    // Everything the client sent, once it closed (or the limit passed).
    Bytes Received()
    {
        if (!WaitFor([this] { return m_bDone.load(); }))
            ADD_FAILURE() << "the fake server never saw the client close";
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    bool Readable(int fd, std::chrono::steady_clock::time_point end)
    {
        while (!m_bStop && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0)
                return true;
        }
        return false;
    }
    void Serve()
    {
        // One deadline covers the accept and all later reads together.
        const auto end = std::chrono::steady_clock::now() + kTestWaitLimit;
        if (!Readable(m_listen, end)) {
            m_bDone = true;
            return;
        }
        const int fd = accept(m_listen, nullptr, nullptr);
        bool replied = false;
        uint8_t buffer[8192];
        while (fd >= 0 && Readable(fd, end)) {
            const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            // Zero means the client closed and a negative value is an error; both end the
            // recording.
            if (n <= 0)
                break;
            size_t total;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.insert(m_received.end(), buffer, buffer + n);
                total = m_received.size();
            }
            // TCP may split the packet, so the bytes collected so far are counted, not the calls
            // to recv.
            if (!replied && total >= 17 + TaskProtocol::kInfoSize) {
                replied = true;
                // Without MSG_NOSIGNAL, a client that has already closed could end the test
                // process through SIGPIPE.
                if (!m_reply.empty())
                    send(fd, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
                if (m_bClose)
                    break;
            }
        }
        if (fd >= 0)
            close(fd);
        m_bDone = true;
    }

    Bytes m_reply;
    bool m_bClose;
    int m_listen = -1;
    uint16_t m_nPort = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    Bytes m_received;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDone{false};
};
