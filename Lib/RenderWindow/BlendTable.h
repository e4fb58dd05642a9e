#pragma once
#include <cstdint>

// The two process-wide 256 x 256 mixing tables, indexed [k][v]:
//   Fwd[k][v] = (k * v + 127) / 255
//   Bk[k][v]  = ((255 - k) * v + 127) / 255
// so Bk[k][a] + Fwd[k][b] mixes a and b with weight k / 255 on b. Compositing
// and the drawing primitives use them; they exist once PrepareBlendingTable
// has succeeded.
extern uint8_t (*g_pFwdBlendTab)[256];
extern uint8_t (*g_pBkBlendTab)[256];

// Allocates and fills both tables, replacing earlier ones; false when memory
// runs out (the earlier tables then stay).
bool PrepareBlendingTable();
