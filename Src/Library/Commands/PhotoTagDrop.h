#pragma once
#include <wx/string.h>

#include <vector>

class CPhotoCache;

// What tagging dropped pictures asks of the widget it works for.
class IPhotoTagDropHost {
public:
    virtual ~IPhotoTagDropHost() = default;
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // An error message: the string-table text of the key followed directly
    // by the suffix (a file's path, or nothing).
    virtual void ShowError(const char* key, const wxString& suffix) = 0;
};

// Gives pictures dropped or pasted onto a tag node that node's tag: each JPEG
// gets the tag added to its EXIF keywords and its database record rebuilt,
// so that a search for the tag finds it at once.
class CPhotoTagDrop {
public:
    CPhotoTagDrop(CPhotoCache& database, IPhotoTagDropHost& host) : m_db(database), m_host(host) {}

    // Tags the files in order with the one tag of tagText. A text without
    // exactly one tag says "AddTagFailed" and changes nothing. The first JPEG
    // that cannot be tagged says "AddTagFailed" with its path and ends the
    // loop; other files are skipped and "Cannotaddtag" says so once at the
    // end. The database is compacted afterwards.
    void TagFiles(const wchar_t* tagText, const std::vector<wxString>& files);

private:
    CPhotoCache& m_db;
    IPhotoTagDropHost& m_host;
};
