// The aspect-ratio presets file "lockratio_mac.set": its stored bytes, the
// user and factory copies, damaged files, the list operations of the lock
// dialog and saving that never leaves a half-written file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "LockRatioPresets.h"
#include "TempFolder.h"

namespace {

// One record written out by hand: `size` bytes of 32 UTF-32 units and the
// two little-endian terms.
void AppendRecord(std::vector<uint8_t>& bytes, const std::u32string& name, int32_t w, int32_t h, size_t size = 136)
{
    // The record is always built at its full 136 bytes and zero-filled, so a short name is padded
    // up to byte 128, where the terms begin.
    std::vector<uint8_t> record(136, 0);
    // The bound of 32 keeps a longer name out of the terms. A name of 40 characters fills bytes 0
    // to 127 and leaves no terminating zero.
    for (size_t i = 0; i < name.size() && i < 32; ++i)
        for (int b = 0; b < 4; ++b)
            record[4 * i + size_t(b)] = uint8_t(uint32_t(name[i]) >> (8 * b));
    // The conversion to unsigned comes before the shift, so a negative term is stored in two's
    // complement: -3 becomes FD FF FF FF.
    for (int b = 0; b < 4; ++b) {
        record[128 + size_t(b)] = uint8_t(uint32_t(w) >> (8 * b));
        record[132 + size_t(b)] = uint8_t(uint32_t(h) >> (8 * b));
    }
    // Only the front of the record is kept: with a size of 8 that is the first two characters and
    // no terms. The size must not exceed 136, or the copy would run past the record.
    bytes.insert(bytes.end(), record.begin(), record.begin() + long(size));
}

// The size field is two bytes, low byte first: 136 gives 88 00. A size above 65535 would lose its
// upper bits.
std::vector<uint8_t> Header(unsigned size) { return {uint8_t(size & 0xFF), uint8_t(size >> 8)}; }

// Returns the names in list order, so a comparison with the result checks the order of the presets
// as well as their presence.
std::vector<wxString> Names(const CLockRatioPresets& presets)
{
    std::vector<wxString> names;
    for (const LOCK_RATIO& p : presets.Items())
        names.push_back(wxString(p.szName));
    return names;
}

TEST(LockRatioPresets, SavedFileHasTheStoredLayout)
{
    TempFolder dir;
    CLockRatioPresets presets;
    presets.Items().push_back(CLockRatioPresets::MakePreset("4:3", 4, 3));
    // Saving does not filter: the negative height is expected in the file as it stands, although
    // loading a list drops presets whose terms are not both positive.
    presets.Items().push_back(CLockRatioPresets::MakePreset(wxString::FromUTF8("Größe"), 1600, -2));
    const wxString path = dir.Path() + "cfg/lockratio_mac.set";
    ASSERT_TRUE(presets.Save(path)) << "the folder is made on the way";
    // 136 = 0x88; 1600 = 0x640; -2 = 0xFFFFFFFE; the name's characters
    // are UTF-32 little-endian, zero to the end of the 128 bytes.
    std::vector<uint8_t> golden = {0x88, 0x00};
    std::vector<uint8_t> r1(136, 0);
    r1[0] = '4';
    // Each character takes four bytes, so the second and third start at bytes 4 and 8.
    r1[4] = ':';
    r1[8] = '3';
    r1[128] = 4;
    r1[132] = 3;
    std::vector<uint8_t> r2(136, 0);
    // All five code points lie below 0x100, so each one has a single non-zero byte, the first of
    // its four.
    const uint8_t name2[] = {'G', 'r', 0xF6, 0xDF, 'e'};
    for (size_t i = 0; i < 5; ++i)
        r2[4 * i] = name2[i];
    r2[128] = 0x40;
    r2[129] = 0x06;
    r2[132] = 0xFE;
    r2[133] = r2[134] = r2[135] = 0xFF;
    golden.insert(golden.end(), r1.begin(), r1.end());
    golden.insert(golden.end(), r2.begin(), r2.end());
    EXPECT_EQ(FileBytes(path), golden);

    CLockRatioPresets empty;
    const wxString emptyPath = dir.Path() + "empty.set";
    ASSERT_TRUE(empty.Save(emptyPath));
    EXPECT_EQ(FileBytes(emptyPath), Header(136)) << "an empty list is the size field alone";
}

TEST(LockRatioPresets, UserCopyWinsOverFactoryCopyAndNeitherGivesAnEmptyList)
{
    TempFolder dir;
    const wxString user = dir.Path() + "user/lockratio_mac.set";
    const wxString factory = dir.Path() + "lockratio_mac.set";

    // With neither copy present the load still succeeds and gives an empty list, which can then be
    // filled and saved as the first user copy.
    CLockRatioPresets none;
    EXPECT_TRUE(none.Load(user, factory)) << "a first run without any copy";
    EXPECT_TRUE(none.Items().empty());
    none.Store("Wide", 16, 9);
    ASSERT_TRUE(none.Save(user));
    std::vector<uint8_t> only = Header(136);
    AppendRecord(only, U"Wide", 16, 9);
    EXPECT_EQ(FileBytes(user), only) << "the size field and the one new record";
    // The user copy has to go before the next part, since it would win over the factory copy
    // written below.
    ASSERT_TRUE(std::filesystem::remove(user.ToStdString()));

    std::vector<uint8_t> shipped = Header(136);
    AppendRecord(shipped, U"Square", 1, 1);
    AppendRecord(shipped, U"Photo", 3, 2);
    ASSERT_TRUE(WriteBytes(factory, shipped));
    CLockRatioPresets first;
    ASSERT_TRUE(first.Load(user, factory));
    EXPECT_EQ(Names(first), (std::vector<wxString>{"Square", "Photo"}));
    first.Store("Cinema", 239, 100);
    ASSERT_TRUE(first.Save(user));
    EXPECT_EQ(FileBytes(factory), shipped) << "the factory copy is never written";

    // The user copy holds the whole list, not just the additions. If the two copies were merged,
    // "Square" and "Photo" would show up twice here.
    CLockRatioPresets later;
    ASSERT_TRUE(later.Load(user, factory));
    EXPECT_EQ(Names(later), (std::vector<wxString>{"Square", "Photo", "Cinema"}));
    // Takes out "Square", which is still in the factory file. The reload below finds it gone
    // because the user copy replaces the factory list entirely.
    later.RemoveTerms(1, 1);
    ASSERT_TRUE(later.Save(user));
    CLockRatioPresets again;
    ASSERT_TRUE(again.Load(user, factory));
    EXPECT_EQ(Names(again), (std::vector<wxString>{"Photo", "Cinema"})) << "a removed factory preset stays removed";
}

TEST(LockRatioPresets, DamagedFilesAreRefusedOrReadSafely)
{
    TempFolder dir;
    const wxString path = dir.Path() + "lockratio_mac.set";
    std::vector<uint8_t> longName = Header(136);
    // 40 characters: no terminator within the record.
    AppendRecord(longName, std::u32string(40, U'x'), 2, 1);
    std::vector<uint8_t> stray = Header(136);
    AppendRecord(stray, U"A", 1, 2);
    // 100 bytes are less than one record of 136, so they cannot be read as a second preset.
    stray.insert(stray.end(), 100, 0x55);
    std::vector<uint8_t> shortRecords = Header(8);
    AppendRecord(shortRecords, U"ab", 0, 0, 8);
    AppendRecord(shortRecords, U"cd", 0, 0, 8);
    std::vector<uint8_t> badTerms = Header(136);
    AppendRecord(badTerms, U"Zero", 0, 3);
    AppendRecord(badTerms, U"Minus", 4, -3);
    AppendRecord(badTerms, U"Good", 4, 3);
    // The record is complete at the declared 137 bytes, 136 plus one zero, so the size field alone
    // is the reason for the refusal.
    std::vector<uint8_t> tooLarge = Header(137);
    AppendRecord(tooLarge, U"A", 1, 1);
    tooLarge.push_back(0);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
        std::vector<wxString> names;
    };
    const Case cases[] = {
        {"a name filling its field is cut before the last unit", longName, true, {wxString(31, 'x')}},
        {"stray bytes after the last record are dropped", stray, true, {"A"}},
        // Records of 8 bytes fill the first two characters; the terms stay
        // zero, so the presets are dropped as unusable.
        {"records shorter than ours", shortRecords, true, {}},
        {"terms that are not both positive", badTerms, true, {"Good"}},
        {"a record size above ours", tooLarge, false, {"keep"}},
        {"a record size of 0", Header(0), false, {"keep"}},
        {"an empty file", {}, false, {"keep"}},
        {"a file of one byte", {0x88}, false, {"keep"}},
    };
    int checked = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(path, c.bytes)) << c.what;
        CLockRatioPresets presets;
        // The list is not empty before the load. A load that succeeds must replace "keep", and a
        // refused one must leave it there, which is what the expected names tell apart.
        presets.Store("keep", 1, 1);
        EXPECT_EQ(presets.Load(path, wxString()), c.loads) << c.what;
        EXPECT_EQ(Names(presets), c.names) << c.what;
        for (const LOCK_RATIO& p : presets.Items())
            EXPECT_EQ(p.szName[LOCK_RATIO::kNameLength - 1], L'\0') << c.what;
        ++checked;
    }
    EXPECT_EQ(checked, 8);

    // Records of 8 bytes: the start of the name, the rest zero.
    std::vector<uint8_t> shortWithTerms = Header(8);
    AppendRecord(shortWithTerms, U"ab", 0, 0, 8);
    ASSERT_TRUE(WriteBytes(path, shortWithTerms));
    // Reads through the underlying struct file, because the presets class would drop this record
    // for its zero terms and leave nothing to look at.
    CStructFile<LOCK_RATIO> raw(&CLockRatioPresets::Mend);
    ASSERT_TRUE(raw.Load(path, wxString()));
    ASSERT_EQ(raw.m_rgItems.size(), 1u);
    EXPECT_EQ(std::wstring(raw.m_rgItems[0].szName), L"ab");
    EXPECT_EQ(raw.m_rgItems[0].nWidth, 0);
    EXPECT_EQ(raw.m_rgItems[0].nHeight, 0);
}

TEST(LockRatioPresets, AFailedSaveKeepsTheOldFileAndLeavesNothingBehind)
{
    TempFolder dir;
    const wxString path = dir.Path() + "lockratio_mac.set";
    CLockRatioPresets small;
    small.Store("4:3", 4, 3);
    ASSERT_TRUE(small.Save(path));
    const std::vector<uint8_t> before = FileBytes(path);

    // 300 presets (40,802 bytes) against a file-size limit of 16 KiB: the
    // write comes up short.
    CLockRatioPresets big;
    // Each name is different, so every call adds a preset instead of replacing one, and i + 1
    // keeps the terms positive. The file would take 2 + 300 * 136 = 40,802 bytes.
    for (int i = 0; i < 300; ++i)
        big.Store(wxString::Format("p%d", i), i + 1, 1);
    // Starts as true, so the check below passes only if the save really ran and returned false.
    bool saved = true;
    ASSERT_TRUE(WithFileSizeLimit(16384, [&] { saved = big.Save(path); }));

    EXPECT_FALSE(saved) << "a short write is reported";
    EXPECT_EQ(FileBytes(path), before);
    int files = 0;
    // The folder may hold nothing but the old file: a partly written file under another name would
    // fail both the name check and the count.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path().ToStdString())) {
        EXPECT_EQ(entry.path().filename(), "lockratio_mac.set") << "left behind: " << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 1);

    // A settings folder that cannot be made: a plain file lies in its way.
    ASSERT_TRUE(WriteBytes(dir.Path() + "plain", {1}));
    EXPECT_FALSE(small.Save(dir.Path() + "plain/lockratio_mac.set"));
}

TEST(LockRatioPresets, StoreReplacesByNameAndRemoveGoesByTerms)
{
    CLockRatioPresets presets;
    // The result is the preset's index in the list: a new name goes to the end, a known one gives
    // its present place.
    EXPECT_EQ(presets.Store("Wide", 16, 9), 0);
    EXPECT_EQ(presets.Store("Screen", 4, 3), 1);
    // Only the name identifies a preset here, so the same 16:9 under another name becomes a second
    // entry.
    EXPECT_EQ(presets.Store("Other wide", 16, 9), 2);
    // Another case of a stored name replaces its terms and keeps its name.
    EXPECT_EQ(presets.Store("WIDE", 2, 1), 0);
    ASSERT_EQ(presets.Items().size(), 3u);
    EXPECT_EQ(wxString(presets.Items()[0].szName), "Wide");
    EXPECT_EQ(presets.Items()[0].nWidth, 2);
    EXPECT_EQ(presets.Items()[0].nHeight, 1);
    // A typed name is cut to 30 characters.
    EXPECT_EQ(presets.Store(wxString(40, 'n'), 1, 1), 3);
    EXPECT_EQ(wxString(presets.Items()[3].szName), wxString(30, 'n'));

    // Terms are compared as they are, without reducing them to a common ratio.
    EXPECT_EQ(presets.RemoveTerms(8, 6), -1) << "8:6 is not 4:3";
    // "Wide" at index 0 became 2:1 above, so the first 16:9 left is "Other wide" at index 2. Once
    // that is removed, the same call finds none.
    EXPECT_EQ(presets.RemoveTerms(16, 9), 2) << "the first 16:9, whatever its name";
    EXPECT_EQ(presets.RemoveTerms(16, 9), -1);
    EXPECT_EQ(Names(presets), (std::vector<wxString>{"Wide", "Screen", wxString(30, 'n')}));
}

TEST(LockRatioPresets, SortIgnoresCaseAndKeepsEqualNamesInOrder)
{
    CLockRatioPresets presets;
    presets.Store("beta", 1, 1);
    // Added directly to the list, because storing "ALPHA" after "Alpha" would replace the terms of
    // the first instead of adding a second entry.
    presets.Items().push_back(CLockRatioPresets::MakePreset("Alpha", 2, 1));
    presets.Items().push_back(CLockRatioPresets::MakePreset("ALPHA", 3, 1));
    presets.Store("Gamma", 4, 1);
    presets.Store("alpha2", 5, 1);
    // A sort that minds case would put "ALPHA" before "Alpha" and "Gamma" before "beta". The two
    // equal names must stay in the order they were added.
    presets.Sort();
    EXPECT_EQ(Names(presets), (std::vector<wxString>{"Alpha", "ALPHA", "alpha2", "beta", "Gamma"}));
}

TEST(LockRatioPresets, MenuIdsNeverReachTheCommands)
{
    // Ids 1 to 100 for the first hundred presets, then 1000 + index; the
    // commands 101 and 102 name no preset however long the list.
    struct Case {
        size_t index;
        unsigned id;
    } const cases[] = {{0, 1}, {99, 100}, {100, 1100}, {101, 1101}, {500, 1500}};
    // Both directions are checked: index 99 gives id 100, index 100 jumps to 1000 + 100 = 1100,
    // and each id leads back to its index in a list of 1000.
    for (const Case& c : cases) {
        EXPECT_EQ(CLockRatioPresets::MenuId(c.index), c.id) << c.index;
        EXPECT_EQ(CLockRatioPresets::IndexOfMenuId(c.id, 1000), int(c.index)) << c.id;
    }
    // 1000 to 1099 would stand for indices 0 to 99, which already have the ids 1 to 100, so they
    // must name nothing.
    const unsigned none[] = {0, 101, 102, 999, 1000, 1099};
    for (unsigned id : none)
        EXPECT_EQ(CLockRatioPresets::IndexOfMenuId(id, 1000), -1) << id;
    // Id 3 means index 2, while a list of two ends at index 1.
    EXPECT_EQ(CLockRatioPresets::IndexOfMenuId(3, 2), -1) << "beyond the list";
    EXPECT_EQ(CLockRatioPresets::IndexOfMenuId(2, 2), 1);
}

TEST(LockRatioPresets, FactoryPresetsAreUsableAndRoundTrip)
{
    const std::vector<LOCK_RATIO> factory = CLockRatioPresets::FactoryPresets();
    ASSERT_FALSE(factory.empty());
    TempFolder dir;
    const wxString path = dir.Path() + "lockratio_mac.set";
    CLockRatioPresets out;
    // The list is assigned whole, since adding the presets one by one by name would merge
    // duplicates and hide them from the check below.
    out.Items() = factory;
    ASSERT_TRUE(out.Save(path));
    CLockRatioPresets in;
    ASSERT_TRUE(in.Load(path, wxString()));
    ASSERT_EQ(in.Items().size(), factory.size()) << "every factory preset has positive terms";
    int checked = 0;
    for (size_t i = 0; i < factory.size(); ++i) {
        EXPECT_EQ(std::wstring(in.Items()[i].szName), std::wstring(factory[i].szName));
        EXPECT_LE(std::wstring(factory[i].szName).size(), CLockRatioPresets::kMaxNameLength);
        // Each name must lead back to its own index. If two names differed only in case, one of
        // the two lookups would return the other's index.
        EXPECT_EQ(in.FindNoCase(wxString(factory[i].szName)), int(i)) << "names are unique ignoring case";
        ++checked;
    }
    EXPECT_EQ(checked, int(factory.size()));
}

} // namespace
