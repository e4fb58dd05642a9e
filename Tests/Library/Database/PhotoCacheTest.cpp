/*
 * Pins the behaviour and the file layout of CPhotoCache, the photo database: one version byte
 * followed by records packed end to end. Records are assembled here byte by byte, so a change to
 * the layout fails the tests even if saving and loading still agree with each other. Files and
 * byte arrays built from them are loaded, searched, appended to, compacted and saved, with damage
 * put in at chosen offsets. Removal takes two steps throughout: the valid flag is cleared first,
 * and a later Maintance drops the record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PhotoCache.h"
#include "PhotoRecord.h"
#include "TempFolder.h"

namespace {
using Bytes = std::vector<uint8_t>;

// A record put together byte by byte from the file layout, independent of
// the database code.
Bytes MakeRecord(const std::wstring& path, const std::wstring& tags = L"", bool valid = true)
{
    // 152 bytes of header, then four per character without terminators. "/p/a.jpg" with "sea
    // beach" takes 152 + 32 + 36 = 220 bytes.
    const size_t len = 152 + 4 * (path.size() + tags.size());
    Bytes r(len, 0);
    // Each record starts with four 0xFF bytes; loading and walking refuse a record without them.
    r[0] = r[1] = r[2] = r[3] = 0xFF;
    // Length and valid flag share 16 bits, the flag being the top one: 220 with the flag set is
    // 0x80DC, stored as DC 80.
    const unsigned w = unsigned(len) | (valid ? 0x8000u : 0u);
    r[4] = uint8_t(w);
    r[5] = uint8_t(w >> 8);
    // The hash is the one field taken from the database code; its values are checked separately
    // against fixed numbers.
    const uint32_t hash = CPhotoCache::GetPathVerifyCode(path.c_str());
    std::memcpy(&r[8], &hash, 4);
    // Both text lengths are in bytes, low byte first, so they have to be multiples of four.
    r[124] = uint8_t(path.size() * 4);
    r[125] = uint8_t((path.size() * 4) >> 8);
    r[126] = uint8_t(tags.size() * 4);
    r[127] = uint8_t((tags.size() * 4) >> 8);
    size_t at = 152;
    for (const std::wstring* text : {&path, &tags})
        for (wchar_t c : *text) {
            // Characters are written low byte first, which puts three zero bytes behind each plain
            // letter.
            const uint32_t v = uint32_t(c);
            for (int b = 0; b < 4; ++b)
                r[at++] = uint8_t(v >> (8 * b));
        }
    return r;
}

Bytes FileOf(std::initializer_list<Bytes> records)
{
    // The version byte stands once at the front of the file and is not part of a record.
    Bytes f{3};
    for (const Bytes& r : records)
        f.insert(f.end(), r.begin(), r.end());
    return f;
}

Bytes ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& p, const Bytes& b)
{
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when a test loads it.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

::testing::AssertionResult Loads(CPhotoCache& db, const Bytes& file)
{
    // Starts as true so that the load has to clear it; a flag left alone would count as a refusal.
    bool damaged = true;
    if (!db.LoadFromBytes(file.data(), file.size(), &damaged))
        return ::testing::AssertionFailure() << "no buffer";
    if (damaged)
        return ::testing::AssertionFailure() << "refused as damaged";
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(PhotoCache, PathHashValuesWorkedOutBeforehand)
{
    EXPECT_EQ(CPhotoCache::GetPathVerifyCode(L""), 0u);
    EXPECT_EQ(CPhotoCache::GetPathVerifyCode(nullptr), 0u);
    // The same number for both cases: the hash ignores case, and a lookup has to compare the path
    // itself afterwards.
    EXPECT_EQ(CPhotoCache::GetPathVerifyCode(L"A"), 272663170u);
    EXPECT_EQ(CPhotoCache::GetPathVerifyCode(L"a"), 272663170u);
    EXPECT_EQ(CPhotoCache::GetPathVerifyCode(L"/home/ann/Photos/IMG_0001.JPG"), 3947225272u);
    // The fourteenth character takes the first multiplier again.
    EXPECT_EQ(CPhotoCache::GetPathVerifyCode(L"ABCDEFGHIJKLMN"), 4203475034u);
}

TEST(PhotoCache, SavedFileHoldsVersionThenRecordBytes)
{
    TempFolder dir;
    const auto file = dir.Dir() / "PhotoScan.db";
    CPhotoCache db;
    // The file does not exist yet. Loading still succeeds with an empty database and sets the path
    // that SaveToFile later writes to.
    ASSERT_TRUE(db.LoadFromPath(file.string()));
    const Bytes a = MakeRecord(L"/p/a.jpg", L"sea beach");
    const Bytes b = MakeRecord(L"/p/b.png");
    ASSERT_TRUE(db.PushBack(a.data()));
    ASSERT_TRUE(db.PushBack(b.data()));
    ASSERT_TRUE(db.SaveToFile());
    const Bytes saved = ReadFile(file);
    ASSERT_EQ(saved.size(), 1u + 152 + 32 + 36 + 152 + 32);
    EXPECT_EQ(saved, FileOf({a, b}));
    // Golden bytes of the first record's header and text.
    const Bytes head{3, 0xFF, 0xFF, 0xFF, 0xFF, 0xDC, 0x80};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), saved.begin()));
    // The leading 1 in these offsets skips the version byte; the rest is the position within the
    // record.
    EXPECT_EQ(saved[1 + 124], 32);
    EXPECT_EQ(saved[1 + 126], 36);
    EXPECT_EQ(saved[1 + 152], '/');
    EXPECT_EQ(saved[1 + 153], 0);
    EXPECT_EQ(saved[1 + 152 + 32], 's');

    CPhotoCache back;
    ASSERT_TRUE(back.LoadFromPath(file.string()));
    // The version byte is not kept in the buffer. A loaded file gets 1024000 bytes of room on top
    // of its records, so that appending need not grow the buffer at once.
    EXPECT_EQ(back.GetUsed(), saved.size() - 1);
    EXPECT_EQ(back.GetCapacity(), saved.size() - 1 + 1024000);
    wchar_t path[CPhotoCache::kItemChars];
    wchar_t tags[CPhotoCache::kItemChars];
    const uint8_t* rec = back.GetPhotoData(L"/p/a.jpg");
    ASSERT_NE(rec, nullptr);
    // Given the start of a record, GetNextItem returns that same record and copies out its texts.
    // Moving on is left to the caller.
    ASSERT_EQ(back.GetNextItem(rec, path, tags), rec);
    EXPECT_STREQ(path, L"/p/a.jpg");
    EXPECT_STREQ(tags, L"sea beach");
}

TEST(PhotoCache, LoadsShortForeignAndMissingFilesAsEmpty)
{
    TempFolder dir;
    struct Case {
        const char* name;
        Bytes bytes;
        bool write;
        // Tells the two ways apart: a file of the right version gets the large reserve even
        // without records, while anything not taken over starts with a small buffer of 1024.
        uint32_t capacity;
    } cases[] = {
        {"version only", {3}, true, 1024000},
        {"older version", FileOf({MakeRecord(L"/x")}), true, 1024},
        {"empty file", {}, true, 1024},
        {"no file", {}, false, 1024},
    };
    // FileOf writes version 3, so the first byte is changed here. The record behind it is well
    // formed and must still not be found.
    cases[1].bytes[0] = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.Dir() / c.name;
        if (c.write)
            WriteFile(file, c.bytes);
        CPhotoCache db;
        ASSERT_TRUE(db.LoadFromPath(file.string()));
        EXPECT_NE(db.GetBuffer(), nullptr);
        EXPECT_EQ(db.GetUsed(), 0u);
        EXPECT_EQ(db.GetCapacity(), c.capacity);
        EXPECT_EQ(db.GetPhotoData(L"/x"), nullptr);
    }
}

TEST(PhotoCache, SavingAnEmptyDatabaseLeavesAnEmptyFile)
{
    TempFolder dir;
    const auto file = dir.Dir() / "PhotoScan.db";
    WriteFile(file, FileOf({MakeRecord(L"/old")}));
    CPhotoCache db;
    EXPECT_FALSE(db.SaveToFile()) << "no buffer yet";
    ASSERT_TRUE(db.LoadFromPath(file.string()));
    // Clears the flag of each record, so that the compaction below has nothing to keep.
    db.ResetValid(false);
    ASSERT_TRUE(db.Maintance());
    EXPECT_EQ(db.GetUsed(), 0u);
    // The result is false, yet the old content is gone: the file is cut to zero bytes. False here
    // does not mean that the file was left alone.
    EXPECT_FALSE(db.SaveToFile());
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    ASSERT_TRUE(db.LoadFromPath(file.string()));
    EXPECT_EQ(db.GetUsed(), 0u);
}

TEST(PhotoCache, DamagedFilesAreSetAsideAndStartEmpty)
{
    // 152 + 44 + 12 = 208 bytes. Setting a text length to 0x40, which is 64, then claims 228 bytes
    // for the path case and 260 for the tag case, both more than the record has.
    const Bytes good = MakeRecord(L"/p/good.jpg", L"tag");
    // Offsets count from the start of the record, before FileOf puts the version byte in front.
    auto patched = [&](size_t off, std::initializer_list<uint8_t> v) {
        Bytes r = good;
        std::copy(v.begin(), v.end(), r.begin() + long(off));
        return r;
    };
    // 152 + 475 x 4 = 2052 bytes, one character more than the 2048 byte record that another test
    // appends successfully.
    Bytes huge = MakeRecord(std::wstring(475, L'x'));
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"no marker", FileOf({patched(0, {0xFE})})},
        {"length 0", FileOf({patched(4, {0, 0x80})})},
        {"length 151", FileOf({patched(4, {151, 0x80})})},
        {"length 2049", FileOf({huge})},
        {"path length beyond record", FileOf({patched(124, {0x40})})},
        {"tag length beyond record", FileOf({patched(126, {0x40})})},
        {"half a character", FileOf({patched(124, {11}), })},
        {"header cut short", Bytes(good.begin(), good.begin() + 100)},
        {"record cut short", Bytes(good.begin(), good.end() - 3)},
        {"second record damaged", FileOf({good, patched(2, {0})})},
        {"trailing bytes", FileOf({good, Bytes(20, 0xFF)})},
    };
    // The two cut cases are taken from the bare record and need their version byte, or they would
    // be turned away for the version and not as damaged. The indexes follow the order of the
    // table.
    cases[7].file.insert(cases[7].file.begin(), 3);
    cases[8].file.insert(cases[8].file.begin(), 3);
    TempFolder dir;
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool damaged = false;
        CPhotoCache db;
        // The load returns true even here, because an empty database is ready for use; the damage
        // is told through the flag alone. Sound records in front of the damage are not kept
        // either.
        ASSERT_TRUE(db.LoadFromBytes(c.file.data(), c.file.size(), &damaged));
        EXPECT_TRUE(damaged);
        EXPECT_EQ(db.GetUsed(), 0u);
        EXPECT_EQ(db.GetPhotoData(L"/p/good.jpg"), nullptr);

        const auto file = dir.Dir() / "PhotoScan.db";
        WriteFile(file, c.file);
        // The same file name is used in each round, so setting a file aside has to replace the one
        // left there by the round before.
        ASSERT_TRUE(db.LoadFromPath(file.string()));
        EXPECT_EQ(db.GetUsed(), 0u);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(ReadFile(dir.Dir() / "PhotoScan.db.damaged"), c.file) << "the damaged file is kept";
        ++checked;
    }
    EXPECT_EQ(checked, 11);
}

TEST(PhotoCache, LookupHashIgnoresCaseButPathsDoNot)
{
    CPhotoCache db;
    const Bytes upper = MakeRecord(L"/P/Photo.JPG", L"", true);
    const Bytes lower = MakeRecord(L"/p/photo.jpg", L"", true);
    ASSERT_TRUE(Loads(db, FileOf({upper, lower})));
    // With equal hashes both records are candidates for either path, so just the exact comparison
    // can tell them apart. "/P/PHOTO.JPG" shares the hash too and must find nothing.
    EXPECT_EQ(std::memcmp(upper.data() + 8, lower.data() + 8, 4), 0) << "same hash";
    EXPECT_EQ(db.GetPhotoData(L"/P/Photo.JPG"), db.GetBuffer());
    EXPECT_EQ(db.GetPhotoData(L"/p/photo.jpg"), db.GetBuffer() + upper.size());
    EXPECT_EQ(db.GetPhotoData(L"/p/photo.jpgx"), nullptr);
    EXPECT_EQ(db.GetPhotoData(L"/P/PHOTO.JPG"), nullptr);
}

TEST(PhotoCache, ParseTagsTable)
{
    // Repeats are dropped without regard to case and the first spelling stays. A long tag is cut
    // to 33 characters and its remainder skipped, not taken as another tag. A tab does not
    // separate tags, and parsing stops once the maximum is reached.
    struct Case {
        const wchar_t* text;
        int max;
        std::vector<std::wstring> want;
    } cases[] = {
        {L"  Sea sea SEA beach ", 10, {L"Sea", L"beach"}},
        {L"  Sea sea SEA beach ", 1, {L"Sea"}},
        {L"", 10, {}},
        {L"    ", 10, {}},
        {L"abcdefghijklmnopqrstuvwxyz0123456789ABCD x", 10, {L"abcdefghijklmnopqrstuvwxyz0123456", L"x"}},
        {L"a\tb c", 10, {L"a\tb", L"c"}},
    };
    for (const Case& c : cases) {
        CPhotoCache::_TAG_ tags[10];
        const int n = CPhotoCache::ParseTags(c.text, tags, c.max);
        ASSERT_EQ(n, int(c.want.size())) << c.text;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(std::wstring(tags[i].szTag), c.want[size_t(i)]) << c.text;
    }
}

TEST(PhotoCache, CompactionKeepsValidRecordsInOrder)
{
    CPhotoCache db;
    const Bytes a = MakeRecord(L"/a", L"", true);
    // The middle record is the one to drop, so the last one has to move up to close the gap.
    const Bytes b = MakeRecord(L"/b", L"k", false);
    const Bytes c = MakeRecord(L"/c", L"", true);
    ASSERT_TRUE(Loads(db, FileOf({a, b, c})));
    const uint32_t capacity = db.GetCapacity();
    ASSERT_TRUE(db.Maintance());
    EXPECT_EQ(db.GetUsed(), a.size() + c.size());
    EXPECT_EQ(db.GetCapacity(), capacity);
    // FileOf adds a version byte that the buffer does not have, hence the comparison from the
    // second byte on.
    const Bytes kept = FileOf({a, c});
    EXPECT_EQ(Bytes(db.GetBuffer(), db.GetBuffer() + db.GetUsed()), Bytes(kept.begin() + 1, kept.end()));

    db.ResetValid(true);
    ASSERT_TRUE(db.Maintance());
    EXPECT_EQ(db.GetUsed(), a.size() + c.size());
    db.ResetValid(false);
    // This byte holds the flag above the high bits of the length. The record has 160 bytes, which
    // fit into the low byte, so zero here means just that the flag is gone.
    EXPECT_EQ(db.GetBuffer()[5], 0) << "valid flag cleared, length kept";
    EXPECT_EQ(db.GetBuffer()[4], a.size());
    ASSERT_TRUE(db.Maintance());
    EXPECT_EQ(db.GetUsed(), 0u);
}

TEST(PhotoCache, PushBackGrowsByDoubling)
{
    TempFolder dir;
    CPhotoCache db;
    // A missing file gives the small starting buffer, so growth can be watched with two records.
    ASSERT_TRUE(db.LoadFromPath((dir.Dir() / "none.db").string()));
    ASSERT_EQ(db.GetCapacity(), 1024u);
    const Bytes big = MakeRecord(std::wstring(474, L'p'));
    ASSERT_EQ(big.size(), 2048u);
    ASSERT_TRUE(db.PushBack(big.data()));
    // One doubling is enough and the record fills the buffer to the last byte.
    EXPECT_EQ(db.GetCapacity(), 2048u);
    const Bytes mid = MakeRecord(std::wstring(337, L'q'));
    ASSERT_EQ(mid.size(), 1500u);
    ASSERT_TRUE(db.PushBack(mid.data()));
    // 2048 + 1500 = 3548 bytes need one more doubling.
    EXPECT_EQ(db.GetCapacity(), 4096u);
    EXPECT_EQ(db.GetUsed(), 3548u);
    // The lookup has to work after the buffer has grown, when earlier record pointers may no
    // longer be valid.
    EXPECT_NE(db.GetPhotoData(std::wstring(337, L'q').c_str()), nullptr);

    CPhotoCache fresh;
    // Without any load before it, the first append makes the buffer itself, at the large size.
    ASSERT_TRUE(fresh.PushBack(mid.data()));
    EXPECT_EQ(fresh.GetCapacity(), 1024000u);

    Bytes bad = mid;
    // Lowers the path length from 1348 to 1344 bytes. The parts then add up to 1496 in a record of
    // 1500, so lengths must match exactly and not merely fit.
    bad[124] ^= 4;
    EXPECT_FALSE(db.PushBack(bad.data())) << "malformed records are refused";
    EXPECT_EQ(db.GetUsed(), 3548u);
}

TEST(PhotoCache, DamageInMemoryEndsWalksAndStopsCompaction)
{
    CPhotoCache db;
    const Bytes a = MakeRecord(L"/a", L"", false);
    const Bytes b = MakeRecord(L"/b");
    ASSERT_TRUE(Loads(db, FileOf({a, b})));
    // Breaks the first marker byte of the second record; the first one stays intact.
    db.GetBuffer()[a.size()] = 0;
    const Bytes before(db.GetBuffer(), db.GetBuffer() + db.GetUsed());
    // Found although its valid flag is clear: lookups do not ask for the flag.
    EXPECT_EQ(db.GetPhotoData(L"/a"), db.GetBuffer());
    EXPECT_EQ(db.GetPhotoData(L"/b"), nullptr);
    // The first record could be dropped, but the compaction refuses as a whole and moves nothing,
    // so the bytes compare equal below.
    EXPECT_FALSE(db.Maintance());
    EXPECT_EQ(Bytes(db.GetBuffer(), db.GetBuffer() + db.GetUsed()), before);
    wchar_t path[CPhotoCache::kItemChars];
    // On failure the path is set to an empty text, and null is accepted for tags the caller does
    // not want.
    EXPECT_EQ(db.GetNextItem(db.GetBuffer() + a.size(), path, nullptr), nullptr);
    EXPECT_STREQ(path, L"");
    // A zero length must end a walk rather than loop on the same record.
    db.GetBuffer()[4] = 0;
    db.GetBuffer()[5] = 0;
    EXPECT_EQ(db.GetPhotoData(L"/b"), nullptr);
    // This walk has to stop at the zero length as well, or the call would not return.
    db.ResetValid(true);
    EXPECT_FALSE(db.Maintance());
}

// Lookups go through an index of the path hashes: whatever the loads,
// appends and compactions before, they find what a walk from the first
// record finds (the first record of the path, case-sensitive).
TEST(PhotoCache, LookupsFindWhatAWalkFinds)
{
    // The reference answer: it steps through the records by their length and compares the path
    // bytes, with neither hash nor index.
    auto walk = [](CPhotoCache& db, const std::wstring& path) -> const uint8_t* {
        size_t off = 0;
        while (off < db.GetUsed()) {
            const uint8_t* rec = db.GetBuffer() + off;
            const size_t pathChars = size_t(rec[124] | rec[125] << 8) / 4;
            if (pathChars == path.size() && std::memcmp(rec + 152, path.data(), pathChars * 4) == 0)
                return rec;
            // The top bit is the valid flag and must be masked out, or a valid record would seem
            // 32768 bytes longer.
            off += size_t(rec[4] | (rec[5] & 0x7F) << 8);
        }
        return nullptr;
    };
    std::vector<std::wstring> paths;
    for (int i = 0; i < 300; ++i)
        paths.push_back(L"/photos/" + std::to_wstring(i % 7) + L"/IMG_" + std::to_wstring(i) + L".jpg");
    paths.push_back(L"/PHOTOS/0/img_0.JPG"); // same hash as the first path
    CPhotoCache db;
    Bytes file{3};
    // Even positions are loaded from the file and odd ones appended later, so the index is filled
    // both ways. Of the loaded records, 0 and 6 are invalid and will go with the first compaction.
    for (size_t i = 0; i < paths.size(); i += 2) {
        const Bytes r = MakeRecord(paths[i], L"", i >= 10 || i % 3 != 0);
        file.insert(file.end(), r.begin(), r.end());
    }
    ASSERT_TRUE(Loads(db, file));
    // The odd ones appended, and the first ten again (a second record of the
    // same path, found only after the first is compacted away).
    for (size_t i = 1; i < paths.size(); i += 2)
        ASSERT_TRUE(db.PushBack(MakeRecord(paths[i]).data()));
    // For paths 0 and 6 this second record becomes the first one after the compaction, while the
    // other eight keep their earlier record in front.
    for (size_t i = 0; i < 10; ++i)
        ASSERT_TRUE(db.PushBack(MakeRecord(paths[i], L"again").data()));
    int checked = 0;
    // The first round looks at the data before any compaction and the second after it, when
    // records have moved and the index has to give the new places.
    for (int round = 0; round < 2; ++round) {
        for (const std::wstring& p : paths) {
            const uint8_t* expect = walk(db, p);
            // No path disappears in between, because the two dropped records have their later
            // copies.
            ASSERT_NE(expect, nullptr) << round;
            EXPECT_EQ(db.GetPhotoData(p.c_str()), expect) << round;
            ++checked;
        }
        EXPECT_EQ(db.GetPhotoData(L"/photos/0/IMG_0.jpgx"), nullptr);
        ASSERT_TRUE(db.Maintance());
    }
    EXPECT_EQ(checked, 2 * int(paths.size()));
}
