#pragma once
#include <cstdint>

#include <wx/gdicmn.h>

#include "ListItem.h"
#include "MetaData.h"

// An item of a photo list: a photo file or a folder, with the photo's EXIF
// record and the registry id under which the thumbnail loaders know it.
class CPhotoItem : public CListItem {
public:
    static constexpr int kPathSize = 1024;
    // The type of a folder; positive types are the caller's file types.
    static constexpr int kFolderType = -2;

    // Registered in g_MemID while the item is listed or cached, so that a
    // loader's late notification for a freed item finds no live id.
    uint32_t m_nID = 0;
    wchar_t m_szPath[kPathSize] = {};
    int32_t m_nType = 0;
    // Written by the loaders under their image locks; its file time holds
    // the file's modification time once the list knows it.
    CMetaData::EXIF_INFO m_exif;
    // Shows the EXIF badge as camera data would.
    bool m_bExifMarked = false;
    // Where the badge was drawn (canvas coordinates); empty when none.
    wxRect m_rcExif;
};
