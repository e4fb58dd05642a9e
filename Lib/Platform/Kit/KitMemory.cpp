#include "KitMemory.h"

namespace {
thread_local uint64_t t_requested = 0;
}

uint64_t KitRequestedBytes()
{
    return t_requested;
}

void KitCountRequest(uint64_t bytes)
{
    t_requested += bytes;
}
