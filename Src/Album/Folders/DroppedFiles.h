#pragma once
#include <string>
#include <vector>

// Pictures dropped on a folder of the library (a folder tree row or the
// photo grid) are moved into it under their own names. A file of the same
// name already in the folder is never replaced: that picture stays where it
// was.
class CDroppedFiles {
public:
    // Moves each file whose image type is known into folder (with or without
    // a final '/'); other files are left alone. Returns how many moved.
    static int MoveIntoFolder(const std::wstring& folder, const std::vector<std::wstring>& files);
    // Moves one file to a path that must not exist yet, across file systems
    // by an exclusive copy and then the removal of the source. False (the
    // source untouched) when the target exists or the move fails.
    static bool MoveWithoutReplacing(const std::string& from, const std::string& to);
};
