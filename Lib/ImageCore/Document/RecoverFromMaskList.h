#pragma once
#include "SelMask.h"

// Expands a saved selection to a width x height channel: its samples at its
// place, zero everywhere else. False when the selection was saved on a
// canvas of another size or the channel cannot be made.
bool RecoverFromMaskList(CChannel8* out, int width, int height, const SEL_MASK* mask);
