#pragma once
#include <cstdint>

// The two 256 x 256 mixing tables of the compositor, indexed [k][v]:
//   g_pFwdBlendTab[k][v] = (k * v + 127) / 255          v weighted by k / 255
//   g_pBkBlendTab[k][v]  = ((255 - k) * v + 127) / 255  v weighted by (255 - k) / 255
// so Bk[k][a] + Fwd[k][b] mixes a and b with weight k / 255 on b. Null until
// PrepareBlendingTable has run; released at process exit.
extern const uint8_t (*g_pFwdBlendTab)[256];
extern const uint8_t (*g_pBkBlendTab)[256];

// Allocates and fills both tables, replacing earlier ones; false when memory
// runs out (the tables are then null).
bool PrepareBlendingTable();
