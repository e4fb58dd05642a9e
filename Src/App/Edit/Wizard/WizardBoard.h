#pragma once
#include <vector>

#include <wx/gdicmn.h>

// The editing wizard's board: a grid of 12 x 8 cells holding nine picture
// tiles; six of them open into two to four choice buttons that lie on the
// tile's own cells. Each choice, and each of the three tiles without
// choices, stands for one command of the edit page. Plain data and
// arithmetic: the dialog draws what this places.
class CWizardBoard {
public:
    static constexpr int kColumns = 12;
    static constexpr int kRows = 8;

    // Where a tile's sample picture lies: centred at the top with the
    // texts below, at the left with the texts beside it, at a fixed place on
    // the right with the texts at the left, or (the small tiles) centred at
    // the top with the title centred below.
    enum class PICTURE_AT { kTop, kLeft, kRight, kSmall };
    // One tile of the board.
    struct TILE {
        unsigned id;
        int column, row, width, height; // in cells
        const char* picture;            // sample picture of the skin folder
        PICTURE_AT at;
        const char* title;              // string-table keys
        const char* lines[4];           // null after the last
        int lineStep;                   // pixels from one line to the next
        unsigned firstChoice;           // 0: the tile itself is a choice
        int choiceCount;
        const char* tip;                // null: none
    };
    // One choice button; its command and icon.
    struct CHOICE {
        unsigned id;
        const char* tip;
        int iconCell; // of "wizard.png"
    };
    // One item on the panel: a tile or a choice, where it lies.
    struct ITEM {
        unsigned id;
        wxRect rect;
        bool choice;
    };
    // What a chosen id asks of the edit page.
    enum class ACTION { kNone, kCommand, kSharpenContrast };
    struct COMMAND {
        ACTION action;
        unsigned id; // the command (message 11) for kCommand
    };

    static const std::vector<TILE>& Tiles();
    // The choice with the id; null for tiles and unknown ids.
    static const CHOICE* FindChoice(unsigned id);
    // Every tile and choice on a panel of that size, in the order they are
    // made: each tile, then its choices.
    static std::vector<ITEM> Layout(wxSize panel);
    // The ids of the tiles that open into choices and of those choices, in
    // the order they are made.
    static std::vector<unsigned> GroupList();
    // Whether an id of the group list shows while `group` is open (0: none):
    // the open group's tile gives way to its choices, every other tile shows
    // and every other choice hides.
    static bool IsShown(unsigned id, int group);
    // Whether clicking the id opens a group rather than choosing.
    static bool OpensGroup(unsigned id);
    // The command behind a chosen id; the object tile asks for the smart
    // erase when the document has a selection and for the repair brush
    // otherwise.
    static COMMAND CommandOf(int choice, bool hasSelection);
};
