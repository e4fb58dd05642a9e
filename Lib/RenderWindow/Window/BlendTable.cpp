/*
 * Fills two 64 KB lookup tables with rounded products of a weight and a channel value, and
 * publishes them through the global row pointers only when both are complete.
 */
#include "BlendTable.h"

#include <memory>
#include <new>

const uint8_t (*g_pFwdBlendTab)[256] = nullptr;
const uint8_t (*g_pBkBlendTab)[256] = nullptr;

namespace {

constexpr unsigned kTableBytes = 256 * 256;

// Owners of the two tables; they free them at process exit.
std::unique_ptr<uint8_t[]> g_fwdStore;
std::unique_ptr<uint8_t[]> g_bkStore;

} // namespace

bool PrepareBlendingTable()
{
    g_pFwdBlendTab = nullptr;
    g_pBkBlendTab = nullptr;
    g_fwdStore.reset(new (std::nothrow) uint8_t[kTableBytes]);
    g_bkStore.reset(new (std::nothrow) uint8_t[kTableBytes]);
    if (!g_fwdStore || !g_bkStore) {
        g_fwdStore.reset();
        g_bkStore.reset();
        return false;
    }
    uint8_t* fwd = g_fwdStore.get();
    uint8_t* bk = g_bkStore.get();
    for (unsigned k = 0; k < 256; ++k) {
        for (unsigned v = 0; v < 256; ++v) {
            // Adding 127 rounds to the nearest: k = 128, v = 200 gives 25727 / 255 = 100, and the
            // other table 25527 / 255 = 100, which together restore 200.
            fwd[k * 256 + v] = uint8_t((k * v + 127) / 255);
            bk[k * 256 + v] = uint8_t(((255 - k) * v + 127) / 255);
        }
    }
    g_pFwdBlendTab = reinterpret_cast<const uint8_t(*)[256]>(fwd);
    g_pBkBlendTab = reinterpret_cast<const uint8_t(*)[256]>(bk);
    return true;
}
