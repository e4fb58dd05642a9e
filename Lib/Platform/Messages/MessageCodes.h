#pragma once
#include <cstdint>

// Every sprite message code of the program, with wparam and lparam as posted.
// Unless said otherwise the sender is the posting sprite. Call sites name the
// code; no message number is written anywhere else.
enum : uint32_t {
    SMES_BUTTON = 1,              // button clicked: control id (a tool bar: its id << 16 + item id + 1), 0
    SMES_TREE_EXPAND = 2,         // tree node expanded or collapsed: row, node
    SMES_TREE_SELECT = 3,         // tree selection changed: row (-1 none), node or null
    SMES_TREE_BACKSPACE = 4,      // Backspace in a tree, no sender: 0, 0
    SMES_PROPERTY_EDITED = 5,     // property edited, no sender: 0, the edited row
    SMES_SCROLL_UP = 6,           // scroll arrow held, up or left: 0, 0
    SMES_SCROLL_DOWN = 7,         // scroll arrow held, down or right: 0, 0
    SMES_SCROLL_POS = 8,          // scroll position changed: 0, 0
    SMES_MENU_COMMAND = 11,       // menu command: command id, the menu item (or 0, or the poster's marker)
    SMES_PAGE_CHANGED = 12,       // page changed: new page index, the frame's entry for it
    SMES_EDIT_CHANGED = 13,       // edit text changed: character count, 0
    SMES_SLIDER = 14,             // slider value changed: value (raw, signed), scale
    SMES_TAG_CHOSEN = 91,         // tag chosen: 0, node
    SMES_TAG_FADED = 92,          // tag hover fade completed, to itself: tag index, node
    SMES_LIST_SELECT = 93,        // list selection changed: index (-1 none), item or null
    SMES_LIST_ACTIVATE = 94,      // list item activated: index or -1, item or null
    SMES_LIST_HOVER = 95,         // list item hover, to itself, no sender: 1 shown / 0 fading, item
    SMES_PANEL_CLICK = 96,        // panel item clicked: item id, (y << 16) + x inside the item, or 0
    SMES_PANEL_PRESS = 97,        // panel item pressed, press ended: item id, item (0: capture lost)
    SMES_PICTURE_VIEW = 98,       // picture view state: 0 view changed, 1 click, 10 pan ended; point
    SMES_TREE_DBLCLICK = 99,      // tree node double-clicked: row, node
    SMES_CHECK = 100,             // check box or radio button toggled: control id, 1 on / 0 off
    SMES_TICK = 101,              // periodic tick, to itself, no sender: frames between ticks, 0
    SMES_RANGE = 102,             // range changed: control id, 0
    SMES_PANEL_DBLCLICK = 103,    // panel item double-clicked: last pressed item id, 0
    SMES_FOCUS = 300,             // keyboard focus: 0 lost, 1 got, 0; sender = the new focus
    SMES_THUMBNAIL = 2369,        // thumbnail loaded: requester's registry id, the loader thread
    SMES_VIEW_CHANGED = 10003,    // view changed, to itself, no sender: 0, 0
    SMES_CURVE_EDITED = 10005,    // curve edited: 0, 0
    SMES_ANIMATION_ENDED = 10007, // dialog animation finished: 0, 0
    SMES_SCAN_ENDED = 10011,      // photo scan ended, no sender: 2 finished, 1 failed; 0
    SMES_ALGORITHM = 10077,       // algorithm progress or end, no sender: see below
    SMES_COLOR_PICKED = 10133,    // colour picked, no sender: 0, (y << 16) + x
    SMES_MENU_CLOSED = 11001,     // menu close animation ended, to itself: 1 chosen / 0 cancelled, 0
    SMES_FOLDER_CHANGED = 11026,  // the watched folder changed, no sender: 0, 0
    SMES_VOLUMES_CHANGED = 11027, // something under the mount roots changed, no sender: 0, 0
    SMES_TASK_SENT = 11100,       // task upload ended, no sender: the upload's outcome (TASK_RESULT), 0
    SMES_REFRESH = 20000,         // refresh broadcast, no sender: 0, 0
};

// wparam of SMES_ALGORITHM: progress 0..100 below ALGORITHM_END (lparam 0);
// ALGORITHM_END + step number at the end of a queued run (lparam 1 success,
// 0 failure); ALGORITHM_BATCH_END + file index from a batch's second job.
enum : uint32_t {
    ALGORITHM_END = 1000,
    ALGORITHM_BATCH_END = 2000,
};
