#pragma once
#include <wx/string.h>

class IFavouriteFolders;

// What the folder page asks of the program around it: the favourite folders
// and the last album folder of the settings, and the album page's folder
// watch and refresh.
class IFolderPageHost {
public:
    virtual ~IFolderPageHost() = default;
    virtual IFavouriteFolders& Favourites() = 0;
    virtual wxString GetLastAlbumFolder() = 0;
    virtual void SetLastAlbumFolder(const wxString& path) = 0;
    // The folder now shown: the watch moves there.
    virtual void WatchFolder(const wxString& path) = 0;
    // The album lists its grid again from the current tab.
    virtual void RefreshAlbum() = 0;
};
