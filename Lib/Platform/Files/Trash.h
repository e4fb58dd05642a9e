#pragma once
#include <string>

// The desktop's trash can (the freedesktop.org trash layout): an item is
// moved into the "files" folder of a trash can on its own file system, and
// an info file "info/<name>.trashinfo" records where it came from and when,
// so that the desktop's file manager can put it back. Nothing is ever
// removed for good: an item that cannot be moved into a trash can on its
// own file system stays where it is and the call fails.
//
// Files, folders and links are trashed as they are; a link is moved itself,
// never the item it points to.
class CTrash {
public:
    // The home trash can: $XDG_DATA_HOME/Trash (or ~/.local/share/Trash).
    static std::string HomeTrashPath();

    // Moves the item at an absolute path into a trash can. On success
    // `trashedAs` (when given) receives the item's path inside the can.
    static bool MoveToTrash(const std::string& path, std::string* trashedAs = nullptr, std::string* error = nullptr);

    // The percent-encoding of a path in an info file: every byte but the
    // unreserved characters and "/" as %XX.
    static std::string EncodePath(const std::string& path);
};
