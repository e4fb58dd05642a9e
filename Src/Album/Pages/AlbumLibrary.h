#pragma once
#include "PhotoLibrary.h"

class CPhotoScanThread;
class CSAlbumPage;

// The photo library as the main window uses it: the album page, the folder
// page's start-up, the photo scanner reporting to the album's search page,
// the preview and the photo database at shut-down.
class CAlbumLibrary : public IPhotoLibrary {
public:
    CSTabPage* CreateAlbumPage(const wchar_t* caption) override;
    bool InitFolderPage() override;
    // The scanner takes its own copy of the search folders now, so that the
    // search scope dialog can replace the settings' list while it scans.
    bool StartPhotoScanner(IThreadHost* host) override;
    bool IsPreviewVisible() override;
    void HidePreview() override;
    bool IsScanFinished() override;
    void SaveDatabase() override;
    void RefreshAlbum() override;
    void ShowPhotoProperties(CMetaData::EXIF_INFO* info, const wchar_t* path) override;

private:
    // Owned by the main window's tab frame.
    CSAlbumPage* m_pPage = nullptr;
    // Registered with the thread host, which stops and deletes it when the
    // window closes.
    CPhotoScanThread* m_pScanner = nullptr;
};
