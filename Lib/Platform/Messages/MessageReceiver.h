#pragma once

// What a worker (the algorithm thread, a loader, a scanner) knows of whoever
// takes its messages on the GUI thread: the toolkit's message sprite, or a
// recorder in a test or a batch. Codes are in MessageCodes.h.
class IMessageReceiver {
public:
    // Queues a message without sender for the receiver's thread. Any thread;
    // never waits for the receiver.
    virtual void PostMessage(unsigned code, unsigned long long wparam, long long lparam) = 0;

protected:
    ~IMessageReceiver() = default;
};
