#pragma once
#include <cstdint>
#include <vector>

#include "ListSprite.h"
#include "PhotoItem.h"
#include "QuorinImageList.h"
#include "SystemTime.h"

// The list view for folders and photo files: items start with a folder or
// "unknown" placeholder and get their thumbnails from the thumbnail loaders,
// which report back with SMES_THUMBNAIL. Each name has its file-type icon
// beside it, photos with camera data an EXIF badge, the tile mode a date
// line; folders sort first, by name, time or modification time. Re-listing a
// folder reuses the items (and loaded thumbnails) of the previous listing:
// CacheCurrentList, TryAddItemByCache for each entry, FreeCache, Sort.
class CSPhotoList : public CListSprite {
public:
    enum : int { kSortByName = 0, kSortByTime = 1, kSortByModify = 2 };

    CSPhotoList();
    ~CSPhotoList() override;

    // An item for a file (its name without the extension) or a folder (type
    // kFolderType; the path ends with a separator; its last folder name).
    // Null when it cannot be made. The file time is left unset.
    CPhotoItem* AddPhotoItem(int type, const wchar_t* path);
    // Moves every item into the re-list cache, emptying the list.
    void CacheCurrentList();
    // Lists the cached item of the same type whose path equals this one
    // ignoring case (keeping its thumbnail and record), else a new item;
    // either way with the file's modification time. Whether one was added.
    bool TryAddItemByCache(int type, const wchar_t* path);
    // Frees what the re-listing did not reuse.
    void FreeCache();
    size_t GetCacheCount() const;

    void Free(bool all) override;
    CListItem* NewItem() override;
    bool OnCreate() override;
    // Draws the item and, while it shows its placeholder, asks the first
    // loader for its thumbnail.
    bool DrawItem(unsigned index) override;
    void DrawTextPart(int index, wxRect itemRect, wxRect thumbRect) override;
    // The hand over an EXIF badge.
    bool OnSetCursor(wxPoint p) override;
    // Folders first, then by the sort key.
    void Sort() override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    CPhotoItem* GetPhotoItem(int index) const { return static_cast<CPhotoItem*>(GetItem(index)); }

    // The file's modification time in local time; the current time for a
    // file that does not exist (and, after telling the user, for one whose
    // time cannot be read).
    static _SYSTEMTIME GetFileLastModifyTime(const wchar_t* path);
    // A coarse, monotone key of a date: 0 without a year, else
    // (year x 365 + month x 31 + day) x 1440 + hour x 60 + minute.
    static uint32_t GetTimeCount(const _SYSTEMTIME& t);

    CQuorinImage8 m_folderPlaceholder;
    CQuorinImage8 m_genericPlaceholder;
    // File-type icons: cell type - 1.
    CQuorinImageList m_typeStrip;
    CQuorinImage8 m_exifBadge;
    // kSortByName, kSortByTime or kSortByModify; others keep the order.
    int m_nSortKey = kSortByName;
    bool m_bShowExifBadge = true;

private:
    // Invalidates the ids, then frees and deletes the items, while no loader
    // writes into them.
    static void FreeItems(std::vector<CPhotoItem*>& items);

    // Owned; GUI thread.
    std::vector<CPhotoItem*> m_cache;
};

// The orders of the photo list: "less" by name, by time (digitized, else
// shot, else half the file time's count; oldest first) and by modification
// (newest first). Folders come first; ties go by name ignoring case.
bool PhotoListSortByName(const CPhotoItem* a, const CPhotoItem* b);
bool PhotoListSortByTime(const CPhotoItem* a, const CPhotoItem* b);
bool PhotoListSortByModify(const CPhotoItem* a, const CPhotoItem* b);
