#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "MessageReceiver.h"

// A receiver that records what workers post to it, from any thread.
class RecordingReceiver : public IMessageReceiver {
public:
    struct Message {
        unsigned code;
        uint64_t wparam;
        int64_t lparam;
    };
    void PostMessage(unsigned code, unsigned long long wparam, long long lparam) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back({code, wparam, lparam});
    }
    // Takes what has arrived so far.
    std::vector<Message> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Message> out;
        out.swap(m_messages);
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<Message> m_messages;
};
