#pragma once
#include <chrono>
#include <thread>

// Every wait of a test ends: a condition that other threads bring about is
// polled until it holds or the limit passes. The answer says which, so the
// caller fails with its own message instead of hanging.
constexpr std::chrono::seconds kTestWaitLimit{30};

template <class Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = kTestWaitLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
