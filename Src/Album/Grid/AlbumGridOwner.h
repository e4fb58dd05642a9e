#pragma once
#include <string>

#include <wx/arrstr.h>

class CSMenu;

// What the album photo grid asks of the page that owns it: the page's
// views, its settings and the photo commands, whose bodies live with the
// page.
class IAlbumGridOwner {
public:
    virtual ~IAlbumGridOwner() = default;
    // Lists the grid again from the current tab.
    virtual void Refresh() = 0;
    // 0 while the folder tab is current, 1 while the search tab is.
    virtual int GetFolderMode() = 0;
    // The folder the folder tab shows; empty without one.
    virtual std::wstring GetCurPath() = 0;
    // The catalog tree's selected node is a tag node: its tag goes onto the
    // dropped pictures (true). False without such a node.
    virtual bool DropFilesOnSelectedTag(const wxArrayString& files) = 0;
    virtual bool IsPreviewVisible() = 0;
    // The user's choice whether a double click edits the photo (not 0) or
    // shows it, read at every double click.
    virtual int GetDbClickForEdit() = 0;
    // Fills the grid's emptied context menu with the photo commands.
    virtual void FillPhotoMenu(CSMenu& menu) = 0;
    // A photo command by its id: chosen from the grid's menu, or sent by
    // the grid's keys and double click.
    virtual void OnPhotoCommand(unsigned id) = 0;
    // Shows the EXIF record of the photo file.
    virtual void ShowExifDetail(const wchar_t* path) = 0;
};
