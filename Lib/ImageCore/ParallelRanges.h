#pragma once
#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// Runs fn(begin, end) over [0, count) in contiguous pieces, one per worker
// thread (at most eight), when each piece gets at least minPerThread items;
// smaller work runs on the calling thread. The pieces must be independent, so
// the result does not depend on how the range is cut. A thread that cannot be
// started leaves its piece to the calling thread.
template <class Fn>
void ParallelRanges(size_t count, size_t minPerThread, Fn fn)
{
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min<size_t>({size_t(hardware), 8, count / std::max<size_t>(minPerThread, 1)});
    if (threads <= 1) {
        fn(size_t(0), count);
        return;
    }
    const size_t piece = (count + threads - 1) / threads;
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    std::vector<std::pair<size_t, size_t>> leftOver;
    for (size_t begin = piece; begin < count; begin += piece) {
        const size_t end = std::min(count, begin + piece);
        try {
            workers.emplace_back(fn, begin, end);
        } catch (const std::system_error&) {
            leftOver.emplace_back(begin, end);
        }
    }
    fn(size_t(0), std::min(count, piece));
    for (const auto& range : leftOver)
        fn(range.first, range.second);
    for (std::thread& worker : workers)
        worker.join();
}
