/*
 * Turns paths into named items, orders them, paints their names, icons, dates and EXIF badges, and
 * moves items between the shown list and a re-list cache. DrawItem asks a loader for a missing
 * picture and hands it pointers into the item; the answer is SMES_THUMBNAIL with the item's id,
 * which ProcessMessage matches to a listed item. m_mutex guards changes to the item vector,
 * CHelpLoaderLocks the pictures and records the loaders write; where both are held, m_mutex is
 * taken first. An item is owned by either m_items or m_cache, and FreeItems deletes from both.
 */
#include "SPhotoList.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>

#include <wx/msgdlg.h>

#include "BasicImageResource.h"
#include "HelpLoaderLocks.h"
#include "HelpLoaderThread.h"
#include "MemIDList.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "RenderWindow.h"

namespace {

// Room the type icon takes beside a name, and the icon cells' width.
constexpr int kNameInset = 20;
constexpr int kTypeCell = 20;
constexpr int kIconRoom = 22;
// The tile mode's text column and the date line below the name.
constexpr int kTileTextX = 58;
constexpr int kTileTextY = 2;
constexpr int kDateLineGap = 16;
constexpr int kNameSide = 8;
constexpr int kNameBottom = 4;
constexpr int kBadgeStrength = 100;
constexpr int kIconIdle = 200;
constexpr int kFull = 256;

bool IsFolder(const CPhotoItem* item) { return item->m_nType == CPhotoItem::kFolderType; }

// Folders before files; 0 when both are of one kind.
int FolderOrder(const CPhotoItem* a, const CPhotoItem* b)
{
    // Negative when only a is a folder, positive when only b is, so the callers can test the sign
    // as "a comes first".
    return int(IsFolder(b)) - int(IsFolder(a));
}

bool NameLess(const CPhotoItem* a, const CPhotoItem* b) { return WideCompareNoCase(a->m_szName, b->m_szName) < 0; }

// Halving keeps file times below real EXIF dates: a file time of 10 May 2024 08:30 counts
// 1,064,052,510, and its half, 532,026,255, is about the count of the year 1012. Reads the record,
// so Sort holds the loader locks around it.
uint32_t PhotoTime(const CPhotoItem* item)
{
    const CMetaData::EXIF_INFO& r = item->m_exif;
    if (r.digitizeTime.wYear)
        return CSPhotoList::GetTimeCount(r.digitizeTime);
    if (r.shootTime.wYear)
        return CSPhotoList::GetTimeCount(r.shootTime);
    // Photos without EXIF dates come before every dated photo.
    return CSPhotoList::GetTimeCount(r.fileTime) / 2;
}

// The shown date: the first set of digitized, shot and file time.
const _SYSTEMTIME* ShownDate(const CMetaData::EXIF_INFO& r)
{
    // The result points into the record, so it is valid only while the loaders are kept from
    // writing there; DrawTextPart copies the date before it lets the locks go.
    for (const _SYSTEMTIME* t : {&r.digitizeTime, &r.shootTime, &r.fileTime}) {
        if (t->wYear)
            return t;
    }
    return nullptr;
}

_SYSTEMTIME LocalTime(time_t seconds)
{
    // localtime_r fills the caller's own struct, so another thread converting a time cannot
    // overwrite it.
    struct tm local;
    return localtime_r(&seconds, &local) ? SystemTimeFromTm(local) : _SYSTEMTIME();
}

// The display name of a path: a folder's last folder name, a file's name
// without its extension (a name that is all extension keeps it).
std::wstring DisplayName(int type, const wchar_t* path)
{
    std::wstring p = path ? path : L"";
    // Without this the last separator would end the path and leave an empty name: "/photos/trip/"
    // gives "trip". A path of separators alone still gives an empty name.
    if (type == CPhotoItem::kFolderType) {
        while (!p.empty() && (p.back() == L'/' || p.back() == L'\\'))
            p.pop_back();
    }
    const size_t slash = p.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? p : p.substr(slash + 1);
    if (type != CPhotoItem::kFolderType) {
        // Only the last extension goes, so "a.b.jpg" becomes "a.b", and ".jpg" stays whole because
        // its dot is at 0. Folders skip this, so "v1.2" keeps its dot.
        const size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos && dot > 0)
            name.erase(dot);
    }
    return name;
}

} // namespace

bool PhotoListSortByName(const CPhotoItem* a, const CPhotoItem* b)
{
    if (const int folders = FolderOrder(a, b))
        return folders < 0;
    return NameLess(a, b);
}

bool PhotoListSortByTime(const CPhotoItem* a, const CPhotoItem* b)
{
    if (const int folders = FolderOrder(a, b))
        return folders < 0;
    const uint32_t ta = PhotoTime(a), tb = PhotoTime(b);
    // Counts are whole minutes, so photos taken within the same minute tie and go by name.
    return ta != tb ? ta < tb : NameLess(a, b);
}

bool PhotoListSortByModify(const CPhotoItem* a, const CPhotoItem* b)
{
    if (const int folders = FolderOrder(a, b))
        return folders < 0;
    const uint32_t ta = CSPhotoList::GetTimeCount(a->m_exif.fileTime);
    const uint32_t tb = CSPhotoList::GetTimeCount(b->m_exif.fileTime);
    return ta != tb ? ta > tb : NameLess(a, b);
}

CSPhotoList::CSPhotoList() { m_nNameInset = kNameInset; }

CSPhotoList::~CSPhotoList()
{
    // The items go first because they point to this list's placeholder pictures. The loader must
    // then forget the generic picture before that member is destroyed.
    CSPhotoList::Free(false);
    FreeCache();
    if (CHelpLoaderThread* loader = g_pHelpLoader)
        loader->ClearFallbackImage(&m_genericPlaceholder);
}

// Every item of this list must be a CPhotoItem, since the casts throughout the class rely on it.
// Null when memory runs out.
CListItem* CSPhotoList::NewItem() { return new (std::nothrow) CPhotoItem; }

void CSPhotoList::FreeItems(std::vector<CPhotoItem*>& items)
{
    // Held over the whole loop: a loader writes through pointers into the item, so none may be
    // writing while it is deleted. The id is invalidated first, so a later SMES_THUMBNAIL for it
    // is ignored.
    CHelpLoaderLocks locks;
    for (CPhotoItem* item : items) {
        g_MemID.InvalidMemory(item->m_nID);
        item->Free();
        delete item;
    }
    items.clear();
}

void CSPhotoList::Free(bool all)
{
    {
        wxMutexLocker lock(m_mutex);
        std::vector<CPhotoItem*> items;
        for (CListItem* item : m_items)
            items.push_back(static_cast<CPhotoItem*>(item));
        // Emptied before the base class frees its part, so that it finds no pointers to deleted
        // items.
        m_items.clear();
        FreeItems(items);
    }
    CListSprite::Free(all);
}

// Belongs after the last TryAddItemByCache of a listing. Reused items have left the cache by then,
// so only the leftovers are deleted.
void CSPhotoList::FreeCache() { FreeItems(m_cache); }

size_t CSPhotoList::GetCacheCount() const { return m_cache.size(); }

bool CSPhotoList::OnCreate()
{
    if (!CListSprite::OnCreate())
        return false;
    using R = CBasicImageResource;
    if (!m_folderPlaceholder.LoadFile(R::GetSkinPath("folderthumb.png"))
        || !m_genericPlaceholder.LoadFile(R::GetSkinPath("unknownthumb.png"))
        || !m_typeStrip.Create(R::GetSkinPath("imgtype.png").wc_str(), kTypeCell)
        || !m_exifBadge.LoadFile(R::GetSkinPath("exif.png")))
        return false;
    // The first loader shows the generic picture for files it cannot read.
    if (CHelpLoaderThread* loader = g_pHelpLoader)
        loader->SetFallbackImage(&m_genericPlaceholder);
    return true;
}

CPhotoItem* CSPhotoList::AddPhotoItem(int type, const wchar_t* path)
{
    const int index = AddItem(DisplayName(type, path).c_str(), nullptr, 0);
    if (index < 0)
        return nullptr;
    wxMutexLocker lock(m_mutex);
    auto* item = static_cast<CPhotoItem*>(m_items[size_t(index)]);
    // The item borrows a picture owned by the list, and keeps doing so while it sits in the cache,
    // so it must not outlive the list.
    item->m_pPlaceholder = type == CPhotoItem::kFolderType ? &m_folderPlaceholder : &m_genericPlaceholder;
    item->m_nID = g_MemID.RegisterMemory(item);
    item->m_nType = type;
    sscpy(item->m_szPath, CPhotoItem::kPathSize, path ? path : L"");
    return item;
}

void CSPhotoList::CacheCurrentList()
{
    // Ownership moves to the cache, and the ids stay registered, so a load under way can still
    // finish into a cached item. Items left from an earlier call stay and are added to.
    wxMutexLocker lock(m_mutex);
    for (CListItem* item : m_items)
        m_cache.push_back(static_cast<CPhotoItem*>(item));
    m_items.clear();
    // Both are indexes into the list just emptied; -1 stands for none.
    m_nHover = -1;
    m_nLastClicked = -1;
}

bool CSPhotoList::TryAddItemByCache(int type, const wchar_t* path)
{
    // Read before any lock is taken, as it touches the disk and may hold up the caller with a
    // message box.
    const _SYSTEMTIME time = GetFileLastModifyTime(path);
    // The type must match as well as the path, so a folder's item is not reused for a file. Of
    // several matches the first is taken, and the next call can take another.
    const auto it = std::find_if(m_cache.begin(), m_cache.end(), [type, path](const CPhotoItem* item) {
        return item->m_nType == type && WideCompareNoCase(item->m_szPath, path) == 0;
    });
    if (it == m_cache.end()) {
        // AddPhotoItem locks m_mutex itself, so it has to return before the lock below is taken.
        CPhotoItem* item = AddPhotoItem(type, path);
        if (!item)
            return false;
        // New items know their time too, or sorting by modification would
        // put every fresh listing in name order.
        wxMutexLocker lock(m_mutex);
        CHelpLoaderLocks locks;
        item->m_exif.fileTime = time;
        return true;
    }
    CPhotoItem* item = *it;
    // Taken out before it is listed; left in the cache, it would be deleted by FreeCache while
    // still shown.
    m_cache.erase(it);
    wxMutexLocker lock(m_mutex);
    CHelpLoaderLocks locks;
    item->m_exif.fileTime = time;
    // A thumbnail that arrived while the item was cached was not noticed by ProcessMessage, which
    // searches only the listed items. Dropping the scaled copy makes the next draw scale the
    // current picture.
    item->m_thumbCache.Free();
    m_items.push_back(item);
    return true;
}

_SYSTEMTIME CSPhotoList::GetFileLastModifyTime(const wchar_t* path)
{
    struct stat st;
    const wxString file(path ? path : L"");
    if (::stat(file.fn_str(), &st) == 0) {
        _SYSTEMTIME t = LocalTime(st.st_mtim.tv_sec);
        t.wMilliseconds = uint16_t(st.st_mtim.tv_nsec / 1000000);
        return t;
    }
    // A missing file, or a path through something that is not a folder, is passed over silently.
    // Other failures show the folder part of the path, "/a/" for "/a/b.jpg", or the whole text
    // when it has no separator.
    if (errno != ENOENT && errno != ENOTDIR) {
        const size_t slash = file.find_last_of(L"/\\");
        wxMessageBox(slash == wxString::npos ? file : file.Left(slash + 1), "Message", wxOK | wxCENTRE);
    }
    return LocalTime(std::time(nullptr));
}

uint32_t CSPhotoList::GetTimeCount(const _SYSTEMTIME& t)
{
    if (t.wYear == 0)
        return 0;
    // 10 May 2024 08:30 gives (738,760 + 155 + 10) x 1440 + 480 + 30 = 1,064,052,510, which fits
    // 32 bits. Seconds are left out. The number is for comparing, not for turning back into a
    // date.
    return (uint32_t(t.wYear) * 365 + uint32_t(t.wMonth) * 31 + t.wDay) * 1440 + uint32_t(t.wHour) * 60 + t.wMinute;
}

void CSPhotoList::Sort()
{
    {
        wxMutexLocker lock(m_mutex);
        // Stays null for an unknown sort key, which leaves the order as it is but still runs the
        // layout below.
        bool (*less)(const CPhotoItem*, const CPhotoItem*) = nullptr;
        switch (m_nSortKey) {
        case kSortByName:
            less = PhotoListSortByName;
            break;
        case kSortByTime:
            less = PhotoListSortByTime;
            break;
        case kSortByModify:
            less = PhotoListSortByModify;
            break;
        default:
            break;
        }
        // A list of one item is still laid out and drawn (it used to stay
        // unplaced, so a search finding one photo showed nothing).
        if (less && m_items.size() >= 2) {
            // The records are written by the loaders.
            CHelpLoaderLocks locks;
            // Names that differ only in case compare equal, and the stable sort keeps such items
            // in their present order.
            std::stable_sort(m_items.begin(), m_items.end(), [less](const CListItem* a, const CListItem* b) {
                return less(static_cast<const CPhotoItem*>(a), static_cast<const CPhotoItem*>(b));
            });
        }
    }
    // Item positions follow the order, so they are computed again after the sort, and the whole
    // list is redrawn with them.
    CaculateItemSize(true);
    m_bRedrawAll = true;
}

bool CSPhotoList::ProcessMessage(SpriteMesPtr mes)
{
    // The message carries an id, not a pointer, so one for a freed item fails this test. A cached
    // item's id passes it but matches nothing in the loop. The base class gets the message in
    // every case.
    if (mes->code == SMES_THUMBNAIL && g_MemID.IsMemValid(uint32_t(mes->wparam))) {
        wxMutexLocker lock(m_mutex);
        for (CListItem* item : m_items) {
            auto* photo = static_cast<CPhotoItem*>(item);
            if (photo->m_nID == uint32_t(mes->wparam)) {
                // The next frame scales the newly loaded picture.
                photo->m_bDirty = true;
                photo->m_thumbCache.Free();
                break;
            }
        }
    }
    return CListSprite::ProcessMessage(mes);
}

bool CSPhotoList::DrawItem(unsigned index)
{
    auto* item = static_cast<CPhotoItem*>(m_items[index]);
    // Clears a place left from another show mode, where OnSetCursor would otherwise still show the
    // hand.
    if (m_nShowMode == kModeRows)
        item->m_rcExif = wxRect();
    if (!CListSprite::DrawItem(index))
        return false;
    bool request;
    {
        CHelpLoaderLocks locks;
        // A load is wanted only while the item has no picture of its own, its name does not begin
        // with a dot and a scaled picture is present. The answer is worked out under the locks,
        // but the request is made after they are released.
        request = !item->m_image.GetBuffer() && item->m_szName[0] != L'.' && item->m_thumbCache.GetBuffer();
    }
    if (request) {
        // Asked again at each draw until the picture is there. The loader gets the addresses of
        // the item's picture and record, which is why FreeItems has to lock the loaders out.
        // Without a loader the placeholder stays.
        if (CHelpLoaderThread* loader = g_pHelpLoader)
            loader->HelpLoad(item->m_nID, &item->m_image, HELP_LOAD_THUMB, item->m_szPath, this, item->m_nID,
                             &item->m_exif);
    }
    return true;
}

void CSPhotoList::DrawTextPart(int index, wxRect itemRect, wxRect thumbRect)
{
    auto* item = static_cast<CPhotoItem*>(m_items[size_t(index)]);
    const CQuorinImage8& name = item->m_nameBmp;
    if (!name.GetBuffer())
        return;
    const uint8_t grey = NameGrey(itemRect.x + 1, itemRect.y + 1, item->m_bSelected);
    const int right = itemRect.x + itemRect.width;
    const int iconStrength = item->m_bSelected ? kFull : kIconIdle;
    // Type 1 uses cell 0. The test for a positive type comes first because the folder type, -2,
    // would turn into a huge number as size_t; types beyond the strip get no icon.
    const CQuorinImage8* icon = item->m_nType > 0 && size_t(item->m_nType) <= m_typeStrip.m_images.size()
                                    ? m_typeStrip.m_images[size_t(item->m_nType - 1)]
                                    : nullptr;
    const int mode = m_nShowMode;
    if (mode == kModeTiles) {
        const int x = itemRect.x + kTileTextX, y = itemRect.y + kTileTextY;
        PaintName(name, x, y, right, grey);
        if (icon)
            CBasicImageResource::BlendImage(&m_canvas, icon, x, y + int(name.m_nHeight), true, itemRect,
                                            iconStrength);
        if (!IsFolder(item)) {
            _SYSTEMTIME date;
            bool dated = false;
            {
                // A loader may be writing the record, so the date is copied under the locks and
                // formatted and painted without them.
                CHelpLoaderLocks locks;
                if (const _SYSTEMTIME* shown = ShownDate(item->m_exif)) {
                    date = *shown;
                    dated = true;
                }
            }
            CQuorinImage8 line;
            if (dated) {
                const wxString text = wxString::Format("%d/%d/%d %02d:%02d", date.wYear, date.wMonth, date.wDay,
                                                       date.wHour, date.wMinute);
                if (g_App.m_ImageResource.StringToBitmap(text.wc_str(), &line))
                    PaintName(line, x, y + int(name.m_nHeight) + kDateLineGap, right, grey);
            }
        }
        // Tiles have no badge, so no place is left for the hand cursor.
        item->m_rcExif = wxRect();
        return;
    }
    const int w = int(name.m_nWidth) + (icon ? kIconRoom : 0);
    const int room = itemRect.width - 2 * kNameSide;
    // Icon and name are centred as one block: with an item 120 wide and a name of 50, w is 72 and
    // room 104, so x lies 8 + 16 = 24 from the item's left. A block wider than the room starts at
    // the 8 pixel margin and runs to the right.
    const int x = itemRect.x + kNameSide + (w < room ? (room - w) / 2 : 0);
    const int y = itemRect.y + itemRect.height - kNameBottom - int(name.m_nHeight);
    if (icon)
        CBasicImageResource::BlendImage(&m_canvas, icon, x, y, true, itemRect, iconStrength);
    PaintName(name, icon ? x + kIconRoom : x, y, right, grey);

    // Emptied first, so that returning below for want of a thumbnail area or badge picture leaves
    // no old place behind.
    item->m_rcExif = wxRect();
    if (thumbRect.IsEmpty() || !m_exifBadge.GetBuffer())
        return;
    item->m_rcExif = wxRect(thumbRect.GetPosition(), wxSize(int(m_exifBadge.m_nWidth), int(m_exifBadge.m_nHeight)));
    bool camera;
    {
        CHelpLoaderLocks locks;
        // A zero denominator marks a value as unset; either of the two being set counts as camera
        // data.
        camera = item->m_exif.fNumber.denominator != 0 || item->m_exif.exposureTime.denominator != 0;
    }
    if (m_bShowExifBadge && (camera || item->m_bExifMarked))
        CBasicImageResource::BlendImage(&m_canvas, &m_exifBadge, thumbRect.x, thumbRect.y, true, wxRect(),
                                        kBadgeStrength);
}

bool CSPhotoList::OnSetCursor(wxPoint p)
{
    // A child sprite under the pointer decides alone, with the point converted to its own
    // coordinates.
    if (CSprite* child = GetSpriteUnderCursor(p))
        return static_cast<CMessageSprite*>(child)->OnSetCursor(child->ParentToClient(p));
    bool overBadge = false;
    {
        wxMutexLocker lock(m_mutex);
        for (const CListItem* item : m_items) {
            if (static_cast<const CPhotoItem*>(item)->m_rcExif.Contains(p)) {
                overBadge = true;
                break;
            }
        }
    }
    // Without a window or host the hand cannot be set, and the base class chooses the cursor, as
    // it does away from the badges.
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    if (overBadge && host) {
        host->SetStockCursor(wxCURSOR_HAND);
        return true;
    }
    return CListSprite::OnSetCursor(p);
}
