#pragma once
#include <string>

#include <wx/arrstr.h>

#include "MetaData.h"
#include "SMenu.h"
#include "SPhotoList.h"

class CSAlbumPreview;
class IAlbumGridOwner;

// The album's thumbnail grid: the photo list with each photo's camera data
// taken from the photo database, an EXIF tip on hover, a camera watermark,
// the grid's keys, dragging the selection out as files and dropping
// pictures in (never over a file of the same name), and the photos handed
// to the full-size preview. Commands go to the owning page.
class CSAlbumPhotoList : public CSPhotoList {
public:
    // The photo commands the grid sends itself.
    enum : unsigned {
        kCmdEdit = 102,
        kCmdRename = 107,
        kCmdDelete = 108,
        kCmdCopy = 109,
        kCmdCut = 110,
        kCmdPaste = 111,
    };
    static constexpr unsigned kMenuId = 100;
    static constexpr int kTipChars = 1024;
    static constexpr int kTipNameChars = 50;
    // Bits of GetSelectedPhotoNumber.
    enum : int { kCountFiles = 1, kCountFolders = 2 };

    CSAlbumPhotoList();
    ~CSAlbumPhotoList() override;

    // The base's item, then for a picture the camera data of its database
    // record and, in any case, the file's modification time.
    CPhotoItem* AddPhotoItem(int type, const wchar_t* path);
    // The base's re-listing; an item it had to make new takes its camera
    // data as AddPhotoItem gives it.
    bool TryAddItemByCache(int type, const wchar_t* path);
    // Empties the preview's list and adds every photo of the grid in order,
    // making the one at grid index `index` current.
    void PrepareViewItems(int index, CSAlbumPreview* preview);
    int GetSelectedPhotoNumber(int what) const;
    void SelectAll();
    // The selected items' paths in grid order; folders only with
    // withFolders, and never one whose name begins with '.' ("..").
    wxArrayString BuildSelectedFileList(bool withFolders) const;
    void ShowTip(bool show, CPhotoItem* item);
    void ShowExifDetail(int index);
    bool BeginDragFiles();

    // A photo's camera data from its database record: sizes, and with the
    // record's EXIF flag colour space, exposure, flash, ISO, aperture, file
    // length and the shot date. Everything else is cleared.
    static void ApplyPhotoRecord(const uint8_t* record, CMetaData::EXIF_INFO& exif);
    // The hover tip's text: name, size, exposure, shot and modification
    // lines. The two formats take three and five integers; lines counts
    // those after the name.
    static std::wstring TipText(CPhotoItem& item, const wchar_t* shotFormat, const wchar_t* modifyFormat,
                                const wchar_t* flashText, int* lines);

    wxRect GetFocusRectangle() override { return wxRect(); }
    bool ShowFocus() override { return false; }
    bool OnCreate() override;
    void Free(bool all) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnRButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDbClk(wxPoint p, wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnDropFile(wxPoint p, const wxArrayString& files) override;
    void OnEraseBackGround() override;

    CQuorinImage8 m_watermark;
    CSMenu m_menu;
    // The owning page; set right after creation, not owned.
    IAlbumGridOwner* m_pPage = nullptr;

private:
    // The picture's database record and file time into its item.
    static void TakePhotoData(CPhotoItem* item);
};
