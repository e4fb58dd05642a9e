#pragma once
#include <cstdint>

// What a command of the editing workspace (message 11 to an edit page) does.
// Ids are the workspace's command vocabulary, shared with the menus.
enum class EDIT_ACTION : uint8_t {
    kNone,          // an id without an entry
    kSelectTool,    // arg: the tool id to make current
    kDirectOp,      // a direct edit operation on the document
    kDialog,        // an effect or geometry dialog
    kToView,        // posted on to the edit view (selection commands)
    kViewPanel,     // arg: the view's panel command (11 save, 12 info, 13 wizard, 22 print)
    kProgram,       // the main window's: close the page, about, help, settings, skins, languages
    kRevealPlugins, // the host-editor plug-ins shown in the file manager
    kHistoryPane,   // arg: the history pane's button (1 undo, 2 redo, 3 batch)
    kClipboard,     // copy or paste
    kExtraction,    // arg: 0 chroma key, 1 inside/outside (plus the stroke flag)
    kLayersPane,    // load a picture as a layer, duplicate the layer
};

// One row of the command table: the ids first..last do action with arg.
struct EDIT_COMMAND {
    unsigned first;
    unsigned last;
    EDIT_ACTION action;
    int arg;
};

// The edit page's command table: every id it acts on.
class CEditCommandTable {
public:
    // The row holding the id; null for ids the page ignores.
    static const EDIT_COMMAND* Find(unsigned id);
    static const EDIT_COMMAND* Begin();
    static const EDIT_COMMAND* End();
};
