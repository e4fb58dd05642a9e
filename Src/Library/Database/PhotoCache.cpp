/*
 * Keeps photo records in one growing byte buffer and finds them by path. Loading validates the
 * whole record chain before copying it in, PushBack appends, ResetValid and Maintance together
 * mark and sweep out records, and SaveToFile writes the used bytes after a version byte. The
 * buffer, its counters and the index change together under the recursive mutex, which a caller may
 * already hold. The index stores offsets, so it survives a move to a larger buffer but must be
 * rebuilt once records shift.
 */
#include "PhotoCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <new>

#include "AtomicFile.h"
#include "PhotoRecord.h"
#include "UserFolders.h"
#include "WholeFile.h"

static_assert(sizeof(wchar_t) == PhotoRecord::kCharBytes, "records hold UTF-32 text as wchar_t");

CPhotoCache g_PhotoDB;

namespace {
// Far beyond any real library (a million photos take well under 2 GB) and
// within the 32-bit counters of the buffer.
constexpr size_t kMaxFileBytes = size_t(1) << 30;

// One factor per character position, starting over after 13. Lookups compare the computed hash
// with the one stored in the record, so changing a value here would make them miss records already
// on disk.
constexpr uint32_t kHashKeys[13] = {2, 3, 5, 7, 11, 13, 17, 23, 29, 31, 37, 41, 43};

uint8_t* NewBytes(size_t n) { return new (std::nothrow) uint8_t[n]; }

// Whether bytes hold nothing but well-formed records, back to back.
bool ChainIsWhole(const uint8_t* bytes, size_t size)
{
    size_t off = 0;
    while (off < size) {
        const size_t len = PhotoRecord::CheckedLength(bytes + off, size - off);
        if (len == 0)
            return false;
        off += len;
    }
    return true;
}
} // namespace

bool CPhotoCache::AllocateEmpty()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_buffer.reset(NewBytes(kEmptyCapacity));
    m_used = 0;
    m_index.clear();
    m_capacity = m_buffer ? kEmptyCapacity : 0;
    return m_buffer != nullptr;
}

// 0 means the end of the used bytes as well as a malformed record, so loops that step by this
// length stop in both cases.
size_t CPhotoCache::RecordAt(size_t off) const
{
    if (!m_buffer || off >= m_used)
        return 0;
    return PhotoRecord::CheckedLength(m_buffer.get() + off, m_used - off);
}

bool CPhotoCache::LoadFromFile()
{
    return LoadFromPath(std::string(GetUserDataFolder().utf8_str()) + "PhotoScan.db");
}

bool CPhotoCache::LoadFromPath(const std::string& path)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_filePath = path;
    }
    Free();
    std::string bytes;
    if (ReadWholeFile(path.c_str(), kMaxFileBytes, bytes) != WholeFileResult::Ok)
        return AllocateEmpty();
    bool damaged = false;
    const bool ok = LoadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &damaged);
    if (damaged) {
        // Keep the damaged file for inspection instead of overwriting it with
        // the next save; the rescan rebuilds the database.
        const std::string aside = path + ".damaged";
        if (std::rename(path.c_str(), aside.c_str()) != 0)
            std::fprintf(stderr, "PhotoScan.db is damaged and could not be set aside\n");
    }
    return ok;
}

bool CPhotoCache::LoadFromBytes(const uint8_t* data, size_t size, bool* damaged)
{
    if (damaged)
        *damaged = false;
    Free();
    // The size test comes first because an empty input has no version byte to read. A foreign
    // version gives an empty database without counting as damage.
    if (size == 0 || data[0] != kFileVersion || size - 1 > kMaxFileBytes)
        return AllocateEmpty();
    const uint8_t* records = data + 1;
    const size_t used = size - 1;
    if (!ChainIsWhole(records, used)) {
        if (damaged)
            *damaged = true;
        return AllocateEmpty();
    }
    const size_t capacity = used + kSpareBytes;
    uint8_t* buffer = NewBytes(capacity);
    if (!buffer)
        return false;
    if (used > 0)
        std::memcpy(buffer, records, used);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_buffer.reset(buffer);
    m_capacity = uint32_t(capacity);
    m_used = uint32_t(used);
    RebuildIndex();
    return true;
}

void CPhotoCache::RebuildIndex()
{
    m_index.clear();
    size_t off = 0;
    while (size_t len = RecordAt(off)) {
        m_index.emplace(PhotoRecord::Get<uint32_t>(m_buffer.get() + off, PhotoRecord::kOffHash), uint32_t(off));
        off += len;
    }
}

bool CPhotoCache::SaveToFile()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_buffer || m_filePath.empty())
        return false;
    CAtomicFile file;
    if (!file.Open(m_filePath.c_str()))
        return false;
    // An empty database leaves an empty file, which reads back as empty.
    if (m_used == 0) {
        file.Commit();
        return false;
    }
    const uint8_t version = kFileVersion;
    return file.Write(&version, 1) && file.Write(m_buffer.get(), m_used) && file.Commit();
}

void CPhotoCache::Free()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_buffer.reset();
    m_capacity = 0;
    m_used = 0;
    m_index.clear();
}

uint8_t* CPhotoCache::GetPhotoData(const wchar_t* path)
{
    const uint32_t hash = GetPathVerifyCode(path);
    const size_t pathBytes = (path ? std::wcslen(path) : 0) * PhotoRecord::kCharBytes;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The first record of the path in buffer order, as a walk would find it.
    uint8_t* found = nullptr;
    const auto range = m_index.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        const size_t off = it->second;
        uint8_t* rec = m_buffer.get() + off;
        // Entries of one hash come in no set order, so the lowest address wins. The hash folds
        // letter case, so /p/a.jpg and /p/A.jpg both turn up here and memcmp tells them apart.
        if ((!found || rec < found) && RecordAt(off) != 0
            && PhotoRecord::Get<uint32_t>(rec, PhotoRecord::kOffHash) == hash
            && PhotoRecord::Get<uint16_t>(rec, PhotoRecord::kOffPathLength) == pathBytes
            && std::memcmp(rec + PhotoRecord::kHeaderSize, path, pathBytes) == 0)
            found = rec;
    }
    return found;
}

bool CPhotoCache::PushBack(const uint8_t* record)
{
    // The caller must supply a readable header and as many bytes as its length field states;
    // kMaxSize only bounds that length.
    const size_t len = PhotoRecord::CheckedLength(record, PhotoRecord::kMaxSize);
    if (len == 0)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_buffer || size_t(m_used) + len > m_capacity) {
        // Doubling keeps repeated appends cheap: with 900 of 1024 bytes used, a 300-byte record
        // needs 1200, so the capacity becomes 2048. With no buffer it starts at kSpareBytes.
        size_t capacity = m_capacity == 0 ? size_t(kSpareBytes) : size_t(m_capacity) * 2;
        while (size_t(m_used) + len > capacity)
            capacity *= 2;
        // Offsets and counters are 32 bits wide, so growth past that fails with the old buffer
        // intact.
        if (capacity > UINT32_MAX)
            return false;
        uint8_t* grown = NewBytes(capacity);
        if (!grown)
            return false;
        if (!m_buffer)
            m_used = 0;
        else if (m_used > 0)
            std::memcpy(grown, m_buffer.get(), m_used);
        m_buffer.reset(grown);
        m_capacity = uint32_t(capacity);
    }
    std::memcpy(m_buffer.get() + m_used, record, len);
    m_index.emplace(PhotoRecord::Get<uint32_t>(record, PhotoRecord::kOffHash), m_used);
    m_used += uint32_t(len);
    return true;
}

bool CPhotoCache::Maintance()
{
    uint32_t capacity;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!m_buffer || m_used == 0)
            return true;
        capacity = m_capacity;
    }
    // Allocated before locking so that readers are not held up by it.
    std::unique_ptr<uint8_t[]> fresh(NewBytes(capacity));
    if (!fresh)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The lock was free during the allocation. An unchanged capacity means the used bytes still
    // fit into fresh; otherwise the compaction gives up and leaves the buffer as it is.
    if (!m_buffer || m_capacity != capacity)
        return false;
    size_t off = 0;
    size_t kept = 0;
    while (off < m_used) {
        const size_t len = RecordAt(off);
        // Only fresh has been written so far, so leaving here changes nothing.
        if (len == 0)
            return false;
        const uint8_t* rec = m_buffer.get() + off;
        if (PhotoRecord::IsValid(rec)) {
            std::memcpy(fresh.get() + kept, rec, len);
            kept += len;
        }
        off += len;
    }
    m_buffer = std::move(fresh);
    m_used = uint32_t(kept);
    // Dropping a record shifts those behind it: with lengths 200, 300 and 160 and the middle one
    // invalid, the third moves from offset 500 to 200, so the old index no longer fits.
    RebuildIndex();
    return true;
}

void CPhotoCache::ResetValid(bool valid)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    size_t off = 0;
    while (size_t len = RecordAt(off)) {
        PhotoRecord::SetValid(m_buffer.get() + off, valid);
        off += len;
    }
}

const uint8_t* CPhotoCache::GetNextItem(const uint8_t* rec, wchar_t* path, wchar_t* tags) const
{
    if (path)
        std::fill(path, path + kItemChars, L'\0');
    if (tags)
        std::fill(tags, tags + kItemChars, L'\0');
    const uint8_t* base = m_buffer.get();
    if (!base || !rec || rec < base || rec >= base + m_used)
        return nullptr;
    const size_t len = RecordAt(size_t(rec - base));
    if (len == 0)
        return nullptr;
    const size_t pathChars = PhotoRecord::Get<uint16_t>(rec, PhotoRecord::kOffPathLength) / PhotoRecord::kCharBytes;
    const size_t tagChars = PhotoRecord::Get<uint16_t>(rec, PhotoRecord::kOffTagLength) / PhotoRecord::kCharBytes;
    const uint8_t* text = rec + PhotoRecord::kHeaderSize;
    // The cut never shortens a well-formed record: 2048 - 152 bytes leave at most 474 characters,
    // below the 511 allowed here. The zero fill above terminates the text.
    if (path)
        std::memcpy(path, text, std::min(pathChars, kItemChars - 1) * PhotoRecord::kCharBytes);
    if (tags)
        std::memcpy(tags, text + pathChars * PhotoRecord::kCharBytes,
                    std::min(tagChars, kItemChars - 1) * PhotoRecord::kCharBytes);
    // The same record is returned, not the one after it; a walk adds the record's length to step
    // on.
    return rec;
}

int CPhotoCache::ParseTags(const wchar_t* text, _TAG_* tags, int max)
{
    int count = 0;
    if (!text || !tags)
        return 0;
    const wchar_t* p = text;
    while (*p && count < max) {
        while (*p == L' ')
            ++p;
        if (!*p)
            break;
        const wchar_t* start = p;
        while (*p && *p != L' ')
            ++p;
        // Words are cut before they are compared, so two that agree in their first 33 characters
        // count as one.
        const size_t n = std::min(size_t(p - start), kTagChars);
        _TAG_ word{};
        std::copy(start, start + n, word.szTag);
        // "Sea sea Sun" gives Sea and Sun: the first spelling stays.
        const bool seen = std::any_of(tags, tags + count,
                                      [&](const _TAG_& t) { return wcscasecmp(t.szTag, word.szTag) == 0; });
        if (!seen)
            tags[count++] = word;
    }
    return count;
}

uint32_t CPhotoCache::GetPathVerifyCode(const wchar_t* path)
{
    uint32_t sum = 0;
    uint32_t x = 0;
    if (!path)
        return 0;
    // Unsigned sums wrap at 2^32. For "a", c is 65 and d is 65 * 2 = 130, so sum is 272663040, x
    // is 130 and the result is 272663170.
    for (size_t i = 0; path[i]; ++i) {
        const uint32_t c = uint32_t(std::towupper(wint_t(path[i])));
        const uint32_t d = c * kHashKeys[i % 13];
        sum += (c << 22) + (d << 8);
        x ^= d & 0xFF;
    }
    return sum + x;
}
