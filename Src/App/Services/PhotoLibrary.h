#pragma once
#include "MetaData.h"

class CSTabPage;
class IThreadHost;

// What the main window uses of the photo library (album page, photo scanner,
// photo database). The photo library puts its own behind it; until then the
// normal mode starts without an album page.
class IPhotoLibrary {
public:
    virtual ~IPhotoLibrary() = default;
    // A new album page with the caption, not yet created; the tab frame
    // creates it and deletes it with itself. Null when it cannot be made.
    virtual CSTabPage* CreateAlbumPage(const wchar_t* caption) = 0;
    // The folder page's start-up.
    virtual bool InitFolderPage() = 0;
    // Creates and runs the photo scanner thread at the lowest priority,
    // reporting to the album's search page and registered with the host;
    // false (the thread deleted) when it cannot start.
    virtual bool StartPhotoScanner(IThreadHost* host) = 0;
    virtual bool IsPreviewVisible() = 0;
    virtual void HidePreview() = 0;
    // The scanner has finished its scan.
    virtual bool IsScanFinished() = 0;
    // Compacts and saves the photo database.
    virtual void SaveDatabase() = 0;
    // Lists what the album shows again: a save may have written a file into
    // its folder.
    virtual void RefreshAlbum() = 0;
    // The metadata dialog, modal, on a record read from the photo's file at
    // the path (both the caller's).
    virtual void ShowPhotoProperties(CMetaData::EXIF_INFO* info, const wchar_t* path) = 0;
};
