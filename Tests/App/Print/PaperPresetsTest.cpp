/*
 * Checks how CPaperPresets keeps its list of paper sizes on disk and how it looks sizes up. The
 * first two tests compare files with bytes spelled out by hand, so a mistake shared by Save and
 * Load can't cancel itself out; the third covers which of two files is used. The format they pin
 * is a two-byte record size followed directly by the records, with no count. The last two tests
 * need no file: they fill Items() themselves and expect results that are positions in that list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "FileBytes.h"
#include "PaperPresets.h"
#include "TempFolder.h"

namespace {

// A stored record written out by hand: two little-endian doubles, then 32
// UTF-32 units.
void AppendRecord(std::vector<uint8_t>& bytes, double w, double h, const std::u32string& name, size_t size = 144)
{
    // A whole record takes 16 bytes of sizes plus 32 * 4 of name. It is built in full and then
    // shortened to size bytes, so size must not exceed 144.
    std::vector<uint8_t> record(144, 0);
    // Takes the host's byte order, so the result is little-endian only on a little-endian machine.
    std::memcpy(record.data(), &w, 8);
    std::memcpy(record.data() + 8, &h, 8);
    // A name of 32 units fills the field and leaves no terminator; after a shorter one the zeros
    // of the initial fill remain.
    for (size_t i = 0; i < name.size() && i < 32; ++i)
        for (int b = 0; b < 4; ++b)
            record[16 + 4 * i + b] = uint8_t(uint32_t(name[i]) >> (8 * b));
    bytes.insert(bytes.end(), record.begin(), record.begin() + long(size));
}

std::vector<uint8_t> Header(unsigned size)
{
    // Low byte first: 144 gives 0x90, 0x00.
    return {uint8_t(size & 0xFF), uint8_t(size >> 8)};
}

std::vector<wxString> Names(const CPaperPresets& presets)
{
    std::vector<wxString> names;
    for (const PAPER_SIZE& p : presets.Items())
        names.push_back(wxString(p.szName));
    return names;
}

TEST(PaperPresetsTest, SavedFileHasTheStoredLayout)
{
    TempFolder dir;
    CPaperPresets presets;
    // The larger area goes in first, 24 against 8.75 square inches. The file must keep this order,
    // while loading sorts the smaller one to the front.
    presets.Items().push_back(CPaperPresets::MakePreset(4.0, 6.0, "4 x 6"));
    presets.Items().push_back(CPaperPresets::MakePreset(2.5, 3.5, wxString::FromUTF8("Kärtchen")));
    const wxString path = dir.Path() + "papersize_mac.set";
    ASSERT_TRUE(presets.Save(path));
    // 4.0 is 0x4010000000000000, 6.0 0x4018..., 2.5 0x4004..., 3.5 0x400C...
    std::vector<uint8_t> golden = {0x90, 0x00};
    // Width and height alternate, so preset r finds its sizes in rows 2 * r and 2 * r + 1.
    const uint8_t sizes[4][8] = {{0, 0, 0, 0, 0, 0, 0x10, 0x40},
                                 {0, 0, 0, 0, 0, 0, 0x18, 0x40},
                                 {0, 0, 0, 0, 0, 0, 0x04, 0x40},
                                 {0, 0, 0, 0, 0, 0, 0x0C, 0x40}};
    const char32_t* names[2] = {U"4 x 6", U"K\u00e4rtchen"};
    for (int r = 0; r < 2; ++r) {
        golden.insert(golden.end(), sizes[2 * r], sizes[2 * r] + 8);
        golden.insert(golden.end(), sizes[2 * r + 1], sizes[2 * r + 1] + 8);
        std::vector<uint8_t> name(128, 0);
        for (size_t i = 0; names[r][i]; ++i)
            name[4 * i] = uint8_t(names[r][i]);  // all below 256
        golden.insert(golden.end(), name.begin(), name.end());
    }
    EXPECT_EQ(FileBytes(path), golden);
    // Written through a temporary file that is gone afterwards.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Dir()), std::filesystem::directory_iterator()), 1);

    CPaperPresets again;
    ASSERT_TRUE(again.Load(path, wxString()));
    EXPECT_EQ(Names(again), (std::vector<wxString>{wxString::FromUTF8("Kärtchen"), "4 x 6"}));  // by area
}

TEST(PaperPresetsTest, DamagedFilesAreRefusedOrMended)
{
    TempFolder dir;
    const wxString path = dir.Path() + "papersize_mac.set";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<uint8_t> unterminated = Header(144);
    // All 32 units are used; loading is expected to give up the last one for the terminator and
    // return 31.
    AppendRecord(unterminated, 4, 6, std::u32string(32, U'x'));
    std::vector<uint8_t> junkAfterName = Header(144);
    AppendRecord(junkAfterName, 4, 6, U"ab");
    // Past the record size and both doubles, this is the low byte of unit 5, beyond the terminator
    // of "ab" in unit 2.
    junkAfterName[2 + 16 + 4 * 5] = 'Z';
    std::vector<uint8_t> badSizes = Header(144);
    AppendRecord(badSizes, nan, 6, U"nan");
    // The product of two negative sides is 24, as for a good 4 x 6, so checking the area alone
    // would let this through.
    AppendRecord(badSizes, -4, -6, U"negative");
    AppendRecord(badSizes, 0, 6, U"zero");
    AppendRecord(badSizes, 5, 1e9, U"huge");
    AppendRecord(badSizes, 5, 7, U"good");
    std::vector<uint8_t> truncated = Header(144);
    AppendRecord(truncated, 5, 7, U"whole");
    // 100 bytes hold both sizes but only 84 of the name's 128 bytes; the record must be dropped
    // whole.
    AppendRecord(truncated, 4, 6, U"cut", 100);
    std::vector<uint8_t> shortRecords = Header(16);
    AppendRecord(shortRecords, 5, 7, U"", 16);
    AppendRecord(shortRecords, 4, 6, U"", 16);

    // The names are what the list must hold afterwards, also when loading is refused. The extra
    // byte in the 145 case completes its record, so the refusal there comes from the size and not
    // from a short file.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
        std::vector<wxString> names;
    } cases[] = {
        {"empty file", {}, false, {}},
        {"size only", Header(144), true, {}},
        {"record size 0", [] { auto b = Header(0); AppendRecord(b, 4, 6, U"a"); return b; }(), false, {}},
        {"record size 145", [] { auto b = Header(145); AppendRecord(b, 4, 6, U"a"); b.push_back(0); return b; }(),
         false, {}},
        {"name without terminator", unterminated, true, {wxString(31, 'x')}},
        {"junk after the terminator", junkAfterName, true, {"ab"}},
        {"sizes that are no print sizes", badSizes, true, {"good"}},
        {"last record cut short", truncated, true, {"whole"}},
        {"older, shorter records", shortRecords, true, {"", ""}},
    };
    int checked = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        CPaperPresets presets;
        // This entry must be gone after every case, which shows that even a refused load empties
        // the list.
        presets.Items().push_back(CPaperPresets::MakePreset(1, 1, "before"));
        EXPECT_EQ(presets.Load(path, wxString()), c.loads) << c.what;
        EXPECT_EQ(Names(presets), c.names) << c.what;
        for (const PAPER_SIZE& p : presets.Items()) {
            // The whole array is checked, not just the string, because the stray 'Z' would be
            // invisible to a comparison of names.
            const wchar_t* end = std::find(p.szName, p.szName + 32, L'\0');
            ASSERT_NE(end, p.szName + 32) << c.what;
            EXPECT_TRUE(std::all_of(end, p.szName + 32, [](wchar_t ch) { return ch == 0; })) << c.what;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 9);
    // The shorter records keep their sizes, sorted by area.
    ASSERT_TRUE(WriteBytes(path, shortRecords));
    CPaperPresets presets;
    ASSERT_TRUE(presets.Load(path, wxString()));
    // 4 x 6 was written second but has the smaller area, 24 against 35.
    EXPECT_EQ(presets.Items()[0].dWidth, 4);
    EXPECT_EQ(presets.Items()[1].dHeight, 7);
}

TEST(PaperPresetsTest, UserCopyBeforeFactoryCopyAndNeitherLeavesNoPresets)
{
    TempFolder dir;
    CPaperPresets factory;
    factory.Items() = CPaperPresets::FactoryPresets();
    ASSERT_TRUE(factory.Save(dir.Path() + "factory.set"));
    CPaperPresets user;
    user.Items().push_back(CPaperPresets::MakePreset(4, 6, "mine"));
    ASSERT_TRUE(user.Save(dir.Path() + "user.set"));

    CPaperPresets p;
    ASSERT_TRUE(p.Load(dir.Path() + "user.set", dir.Path() + "factory.set"));
    EXPECT_EQ(Names(p), std::vector<wxString>{"mine"});
    // The list still holds "mine" here, so the equal count also shows that loading replaces
    // entries instead of adding to them.
    ASSERT_TRUE(p.Load(dir.Path() + "none.set", dir.Path() + "factory.set"));
    EXPECT_EQ(p.Items().size(), CPaperPresets::FactoryPresets().size());
    // With neither file present, the factory presets loaded just before must be cleared as well.
    EXPECT_FALSE(p.Load(dir.Path() + "none.set", dir.Path() + "nofactory.set"));
    EXPECT_TRUE(p.Items().empty());
}

TEST(PaperPresetsTest, PresetsThatFitThePaperAreCountedInOrder)
{
    CPaperPresets presets;
    for (const auto& s : {std::make_pair(4.0, 6.0), {6.0, 4.0}, {9.0, 12.0}, {5.0, 7.0}, {8.5, 11.0}, {11.0, 8.6}})
        presets.Items().push_back(CPaperPresets::MakePreset(s.first, s.second, "p"));
    // Letter paper: 8.5 x 11 fits exactly; 9 x 12 and 8.6 x 11 do not.
    const int expected[] = {0, 1, 3, 4, -1, -1};
    // k counts only presets that fit, and the result is the position in the full list: k = 2
    // passes over 9 x 12 at position 2 and gives 3. Once the four fitting presets are used up the
    // answer is -1.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(presets.GetRealIndex(k, 8.5, 11.0), expected[k]) << k;
    EXPECT_EQ(presets.GetRealIndex(0, 11.0, 8.5), 0);
    EXPECT_EQ(presets.GetRealIndex(3, 11.0, 8.5), 4);
    EXPECT_TRUE(CPaperPresets::Fits(11.0, 8.5, 8.5, 11.0));
    // Here the shorter side is too long, 8.6 against 8.5; in the next check it is the longer one,
    // 11.01 against 11.
    EXPECT_FALSE(CPaperPresets::Fits(8.6, 8.6, 8.5, 11.0));
    EXPECT_FALSE(CPaperPresets::Fits(4.0, 11.01, 8.5, 11.0));
}

TEST(PaperPresetsTest, StoringByNameIgnoresCaseAndFindingBySizeEitherWay)
{
    CPaperPresets presets;
    presets.Items().push_back(CPaperPresets::MakePreset(4, 6, "Postcard"));
    EXPECT_EQ(presets.FindSize(6, 4), 0);
    EXPECT_EQ(presets.FindSize(4, 6.0001), -1);
    // The name matches apart from case, so the entry is overwritten in place: its size changes and
    // its first spelling stays.
    EXPECT_EQ(presets.Store(5, 7, "POSTCARD"), 0);
    EXPECT_EQ(wxString(presets.Items()[0].szName), "Postcard");
    EXPECT_EQ(presets.Items()[0].dWidth, 5);
    // An unknown name is appended, cut to 31 characters so that the terminator fits.
    EXPECT_EQ(presets.Store(2, 3, wxString(40, 'n')), 1);
    EXPECT_EQ(wxString(presets.Items()[1].szName), wxString(31, 'n'));
}

} // namespace
