#pragma once

class CGlobalData;
class COVDoc;
class COVHistory;
class CQuorinImage8;
class CSMenu;

// Menu types: the menus of the edit page's bar and of the adjustment
// panel's groups, the selection menu, the program menu and the blend modes.
enum EDIT_MENU_TYPE : int {
    MENU_TRANSFORM = 1,
    MENU_EXPOSURE = 2,
    MENU_COLOR = 3,
    MENU_ENHANCEMENT = 4,
    MENU_SELECTION = 6,
    MENU_PROGRAM = 7,
    MENU_FILE = 20,
    MENU_EDIT = 21,
    MENU_BLEND = 25,
    MENU_MASKING = 26,
};

// What the menus show besides their document: for the edit menu (type 21)
// the current edit page's history (null: nothing to undo, redo or repeat)
// and whether the clipboard offers something to paste; for the program
// menu (type 7) the settings whose languages and skin it offers (null: the
// program's).
struct EDIT_MENU_STATE {
    const COVHistory* history = nullptr;
    bool canPaste = false;
    const CGlobalData* settings = nullptr;
};

// Empties the menu and fills it with the rows of the menu type, enabled and
// checked as the document, the state, the language and the skin stand now;
// a type without rows leaves it empty. Type 4 fills and hangs the three
// sub-menus subMenus[0..2] (sharpening, blur, style) under its rows, type 6
// subMenus[0] (modify selection); other types ignore the array. Type 6
// needs the document: without a selection it offers only "select all".
// Chosen rows reach the menu's owner as message 11 with their id.
void PrepareMenu(CSMenu* menu, int type, CSMenu** subMenus, const COVDoc* doc, const EDIT_MENU_STATE& state = {});

// The cell of the menu icon strip counted from 0; null outside the strip.
const CQuorinImage8* MenuIcon(int cell);
