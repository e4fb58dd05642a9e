#pragma once
#include <cstddef>

// The photo commands of the album grid as its menus offer them: ids, texts,
// icons, where each is shown and when it is enabled. The grid's context
// menu, the album page's photo submenu and the menu bar all read this one
// table, so a command is enabled by the same rule wherever it appears.
class CPhotoCommandTable {
public:
    enum : unsigned {
        kView = 101,
        kEdit = 102,
        kBatch = 103,
        kRotateLeft = 104,
        kRotateRight = 105,
        kRotateByExif = 106,
        kRename = 107,
        kDelete = 108,
        kCopy = 109,
        kCut = 110,
        kPaste = 111,
        kProperty = 112,
        kAddTag = 113,
        kPasteTag = 121,
        kNewFolder = 122,
        kBatchPrint = 131,
        kExtract = 133,
        kRefresh = 1011,
        kMultiNoise = 2001,
        kMultiHdr = 2002,
        kMultiStereo = 2003,
    };
    // Where a row is shown: every view, or the folder or search view only.
    enum class SHOWN { ALWAYS, FOLDER_VIEW, SEARCH_VIEW };
    enum class RULE {
        ALWAYS,
        ONE_PHOTO,          // exactly one photo
        SOME_PHOTOS,        // at least one photo
        ANY_ITEM,           // at least one photo or folder
        CLIPBOARD_FILES,    // file names on the clipboard (folder view)
        TAG_AND_FILES,      // search view, a tag node chosen, files on the clipboard
        TWO_OR_MORE_PHOTOS,
        TWO_OR_THREE_PHOTOS,
        TWO_PHOTOS,
    };
    // One row; id 0 is a separator.
    struct ROW {
        unsigned id;
        const char* key;       // string-table key of the text
        const char* icon;      // skin file beside the text, or null
        const wchar_t* hotKey; // hot-key text shown in the item, or null
        SHOWN shown;
        RULE rule;
    };
    // What the rules look at.
    struct STATE {
        int photos = 0;              // selected items that are not folders
        int folders = 0;             // selected folders
        bool folderView = true;      // the album's folder tab is current
        bool clipboardFiles = false; // the clipboard holds file names
        bool tagNodeChosen = false;  // the catalog tree's selected node is a tag node
    };

    // The rows in menu order.
    static const ROW* Rows(size_t& count);
    // The row of a command; null for an id the table does not hold.
    static const ROW* Find(unsigned id);
    static bool IsShown(const ROW& row, const STATE& state);
    static bool IsEnabled(RULE rule, const STATE& state);
};
