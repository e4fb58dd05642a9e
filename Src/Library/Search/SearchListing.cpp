/*
 * Walks the photo database for one search node and hands each matching photo to a callback. The
 * node's combined condition is fetched once, before the lock; each record must then pass
 * MeetCondition and MeetTag, and the count in the node also serves as the loop's limit.
 */
#include "SearchListing.h"

#include <mutex>
#include <string>

#include "ImageCodec.h"
#include "PhotoCache.h"
#include "PhotoRecord.h"
#include "SearchMatch.h"
#include "SearchNode.h"

namespace {
// The file name without its folder and extension.
std::wstring PlainName(const wchar_t* path)
{
    std::wstring name(path);
    // Without a slash rfind gives npos, and npos + 1 is 0, so nothing is erased.
    name.erase(0, name.rfind(L'/') + 1);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}
} // namespace

void CSearchListing::ListPhotos(CPhotoCache& db, CSearchNode* node, const AddFn& add, const ProgressFn& progress)
{
    if (!node || !node->m_bHasCondition)
        return;
    SEARCH_CONDITION condition;
    node->GetCombineCondition(&condition);
    std::lock_guard<std::recursive_mutex> lock(db.GetMutex());
    node->m_nPhotoCount = 0;
    wchar_t path[CPhotoCache::kItemChars];
    wchar_t tags[CPhotoCache::kItemChars];
    const uint8_t* start = db.GetBuffer();
    const uint64_t used = db.GetUsed();
    for (const uint8_t* rec = start; node->m_nPhotoCount < kMaxPhotos && (rec = db.GetNextItem(rec, path, tags));) {
        const int type = CImageCodec::GetImageType(path);
        if (MeetCondition(rec, PlainName(path).c_str(), type, condition) && MeetTag(tags, node)) {
            ++node->m_nPhotoCount;
            add(type, path);
        }
        // Stepping on first lets the percentage include this record and gives GetNextItem the
        // place to continue from.
        rec += PhotoRecord::Length(rec);
        if (progress)
            progress(int(uint64_t(rec - start) * 100 / used));
    }
}
