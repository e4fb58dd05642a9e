#pragma once
#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

// Worker threads for `count` items when each worker should get at least
// minPerWorker of them: at most one per processor and at most eight, and at
// least one.
inline size_t WorkerCount(size_t count, size_t minPerWorker)
{
    const size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    return std::max<size_t>(1, std::min<size_t>({hardware, 8, count / std::max<size_t>(minPerWorker, 1)}));
}

// Runs fn(i) for every i in [0, workers): i = 0 on the calling thread, the
// others on threads of their own. A thread that cannot be started leaves its
// index to the calling thread. Returns when every call has returned.
template <class Fn>
void RunOnWorkers(size_t workers, Fn fn)
{
    std::vector<std::thread> threads;
    std::vector<size_t> leftOver;
    threads.reserve(workers > 0 ? workers - 1 : 0);
    for (size_t i = 1; i < workers; ++i) {
        try {
            threads.emplace_back(fn, i);
        } catch (const std::system_error&) {
            leftOver.push_back(i);
        }
    }
    fn(size_t(0));
    for (size_t i : leftOver)
        fn(i);
    for (std::thread& thread : threads)
        thread.join();
}

// Runs fn(begin, end) over [0, count) in contiguous pieces, one per worker
// (see WorkerCount). The pieces must be independent, so the result does not
// depend on how the range is cut.
template <class Fn>
void ParallelRanges(size_t count, size_t minPerThread, Fn fn)
{
    const size_t workers = WorkerCount(count, minPerThread);
    const size_t piece = (count + workers - 1) / workers;
    RunOnWorkers(workers, [&fn, count, piece](size_t i) {
        const size_t begin = std::min(count, i * piece);
        const size_t end = std::min(count, begin + piece);
        if (begin < end || i == 0)
            fn(begin, end);
    });
}
