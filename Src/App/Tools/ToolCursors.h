#pragma once

// The cursors shared by the painting and mask tools, by id: 0-3 lasso
// (plain, add, subtract, intersect), 4-9 stock sizing and hand cursors, 10
// crop, 11 two arcs, 12 text beam, 13 pencil, 14-15 pen with plus or minus,
// 16-18 brush (plain, open ring, filled ring), 19 cross, 20 disc with a bar,
// 21-23 blue, red and green discs with a cross, a hook and a tick, 24
// eraser, 25 the toolkit's own cursor.
inline constexpr int kToolCursorCount = 26;
inline constexpr int kToolCursorOwn = 25;

// Sets the main window's cursor; an id outside 0..25 gives the arrow. False
// without a main window.
bool ToolSetCursor(int id);
// The XPM picture (hot spot in its header) of an image cursor; null for
// stock cursors and ids outside the table.
const char* const* ToolCursorPicture(int id);
