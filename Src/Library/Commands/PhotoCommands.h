#pragma once
#include <wx/string.h>

#include <cstddef>
#include <vector>

// One item of the photo grid as the photo commands see it, in grid order.
struct PHOTO_ITEM {
    static constexpr int kFolder = -2;
    wxString path;        // full path; a folder's ends with "/"
    wxString name;        // display name
    int type = 0;         // image type (1 JPEG, 8 camera raw ...) or kFolder
    bool selected = false;
};

// What the commands ask of the grid they work for.
class IPhotoCommandHost {
public:
    virtual ~IPhotoCommandHost() = default;
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // An information message: the string-table key and, for keys that are
    // formats, the text that goes into their one "%s".
    virtual void Inform(const char* key, const wxString& argument) = 0;
    // The file of the item changed: its thumbnail is loaded again.
    virtual void ThumbnailChanged(size_t index) = 0;
    // The list is read again from the folder.
    virtual void Refresh() = 0;
};

// The file work of the album's photo commands on the grid's items:
// lossless rotation, rotation by the EXIF orientation, moving to the trash
// and renaming a folder.
class CPhotoCommands {
public:
    struct COUNT {
        int photos = 0;  // selected items that are not folders
        int folders = 0; // selected folders
    };
    static COUNT Count(const std::vector<PHOTO_ITEM>& items);

    explicit CPhotoCommands(IPhotoCommandHost& host) : m_host(host) {}

    // Turns every selected JPEG a quarter (clockwise or counter-clockwise)
    // on disk; "errorllr" names each photo that failed, then
    // "nonjpgcannotllr" tells once that other items were left.
    void LosslessRotate(const std::vector<PHOTO_ITEM>& items, bool clockwise);
    // Every JPEG of the list, selected or not, stored wider than high with
    // the EXIF orientation 6 or 8 is turned upright. Failures are silent.
    void AutoRotateAll(const std::vector<PHOTO_ITEM>& items);
    // Moves the selected files and folders to the desktop's trash (links
    // themselves, never what they point to); nothing is removed for good.
    // Folders whose names begin with '.' (the parent's "..") are left.
    // "errortrash" lists the names that stayed. False when any stayed.
    bool Delete(const std::vector<PHOTO_ITEM>& items);
    // Gives a folder item a new name beside itself: a plain name that no
    // entry of the parent folder has. The list is refreshed on success;
    // "errorrenamefolder" tells a failure.
    bool RenameFolder(const PHOTO_ITEM& folder, const wxString& newName);

private:
    IPhotoCommandHost& m_host;
};
