#pragma once

class CSMenu;

// Fills the menu with the blend modes in their menu order, each item the
// first id plus its mode number, with its tip; the current mode is checked.
void FillBlendModeMenu(CSMenu& menu, unsigned firstId, int current);
