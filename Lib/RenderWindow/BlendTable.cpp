/*
 * Builds both mixing tables in fresh memory and publishes them through the global pointers.
 */
#include "BlendTable.h"

#include <memory>
#include <new>

uint8_t (*g_pFwdBlendTab)[256] = nullptr;
uint8_t (*g_pBkBlendTab)[256] = nullptr;

namespace {

struct Table {
    uint8_t v[256][256];
};
// Own the tables so that they are released at process exit.
std::unique_ptr<Table> g_FwdOwner;
std::unique_ptr<Table> g_BkOwner;

} // namespace

bool PrepareBlendingTable()
{
    std::unique_ptr<Table> fwd(new (std::nothrow) Table);
    std::unique_ptr<Table> bk(new (std::nothrow) Table);
    if (!fwd || !bk)
        return false;
    for (int k = 0; k < 256; ++k) {
        for (int v = 0; v < 256; ++v) {
            // Adding 127 rounds to nearest: Bk[128][100] is 12827 / 255 = 50, where plain division
            // gives 49.
            fwd->v[k][v] = uint8_t((k * v + 127) / 255);
            bk->v[k][v] = uint8_t(((255 - k) * v + 127) / 255);
        }
    }
    // This frees the earlier tables, so nothing may be blending during the swap.
    g_FwdOwner = std::move(fwd);
    g_BkOwner = std::move(bk);
    g_pFwdBlendTab = g_FwdOwner->v;
    g_pBkBlendTab = g_BkOwner->v;
    return true;
}
