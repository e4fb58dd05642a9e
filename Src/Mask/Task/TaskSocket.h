#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A blocking TCP client connection with a time-out on every wait: connect,
// write all and read exactly. Waits run in short slices so that a cancel
// test (the worker's stop request) ends them early. One thread only.
class CTaskSocket {
public:
    // The slice between two cancel tests.
    static constexpr int kSliceMs = 100;

    CTaskSocket() = default;
    ~CTaskSocket() { Close(); }
    CTaskSocket(const CTaskSocket&) = delete;
    CTaskSocket& operator=(const CTaskSocket&) = delete;

    // Resolves host and connects within timeoutMs; false when no address
    // answers in time.
    bool Connect(const std::string& host, uint16_t port, int timeoutMs);
    // False when the peer closed, an error occurred, the time ran out or the
    // transfer was cancelled.
    bool WriteAll(const void* data, size_t length, int timeoutMs);
    bool ReadAll(void* data, size_t length, int timeoutMs);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Asked between slices; true abandons the wait.
    std::function<bool()> m_cancel;

private:
    // Waits for the events within the time left; false on time-out or cancel.
    bool Wait(short events, int timeoutMs);

    int m_fd = -1;
};
