#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// Every buffer the image-file kit allocates for a picture is counted on the
// thread that asks for it, so that a test can show a hostile file refused
// before it costs memory.

// Bytes the kit has asked for on the calling thread since the thread began.
uint64_t KitRequestedBytes();
void KitCountRequest(uint64_t bytes);

// A counted new[] that gives null instead of throwing.
template <class T>
std::unique_ptr<T[]> KitNewArray(size_t count)
{
    KitCountRequest(uint64_t(count) * sizeof(T));
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}
