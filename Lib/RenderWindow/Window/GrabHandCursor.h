#pragma once

// The grabbing-hand cursor shown while content is moved: a 32 x 32 XPM
// picture with three colours (transparent, black outline, near-white fill)
// whose header also carries the hot spot (15, 15) after the four usual
// numbers, where the main window's cursor builder reads it.
extern const char* const g_GrabHandXpm[];
constexpr int kGrabHandXpmLines = 1 + 3 + 32;
