/*
 * Defines the shared animation switch, which starts switched on.
 */
#include "AnimationSprite.h"

std::atomic<bool> g_bAnimation{true};
