#pragma once
#include <string>
#include <vector>

#include <wx/arrstr.h>

// Pictures dropped on a folder of the library (a folder tree row or the
// photo grid) are moved into it under their own names. A file of the same
// name already in the folder is never replaced: that picture stays where it
// was.
class CDroppedFiles {
public:
    // Moves each file whose image type is known into folder (with or without
    // a final '/'); other files and folders are left alone. Returns how many
    // moved.
    static int MoveIntoFolder(const std::wstring& folder, const std::vector<std::wstring>& files);
    static int MoveIntoFolder(const std::wstring& folder, const wxArrayString& files);
};
