// Fuzzes the reading of the photo database file: the record chain check on
// load, then every walk over what was accepted (lookups, item copies, valid
// resets, compaction, appends).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "PhotoCache.h"
#include "PhotoRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPhotoCache db;
    bool damaged = false;
    if (!db.LoadFromBytes(data, size, &damaged))
        return 0;
    wchar_t path[CPhotoCache::kItemChars];
    wchar_t tags[CPhotoCache::kItemChars];
    uint32_t walked = 0;
    const uint8_t* rec = db.GetBuffer();
    while (db.GetNextItem(rec, path, tags)) {
        // Every accepted path without an embedded NUL and with its own hash
        // is found again.
        const size_t pathBytes = PhotoRecord::Get<uint16_t>(rec, PhotoRecord::kOffPathLength);
        const bool findable = std::wcslen(path) * PhotoRecord::kCharBytes == pathBytes
                              && PhotoRecord::Get<uint32_t>(rec, PhotoRecord::kOffHash) == CPhotoCache::GetPathVerifyCode(path);
        if (findable && db.GetPhotoData(path) == nullptr)
            __builtin_trap();
        CPhotoCache::_TAG_ parsed[16];
        CPhotoCache::ParseTags(tags, parsed, 16);
        walked += uint32_t(PhotoRecord::Length(rec));
        rec += PhotoRecord::Length(rec);
    }
    if (!damaged && walked != db.GetUsed())
        __builtin_trap();
    if (db.GetUsed() > 0) {
        uint8_t copy[PhotoRecord::kMaxSize];
        const size_t len = PhotoRecord::Length(db.GetBuffer());
        std::memcpy(copy, db.GetBuffer(), len);
        if (!db.PushBack(copy))
            __builtin_trap();
    }
    db.ResetValid(false);
    if (!db.Maintance() || db.GetUsed() != 0)
        __builtin_trap();
    return 0;
}
