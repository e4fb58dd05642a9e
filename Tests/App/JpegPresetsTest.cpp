/*
 * Checks how JPEG save presets are reduced to their stored form, written to a set file and read
 * back. The usual path runs from a filled parameter block through MakeCandidate and Store to the
 * file, and then through Load into a second list, so that what is checked comes from disk and not
 * from memory. The file is a two-byte little-endian record size followed by records of 4544 bytes:
 * 128 for the name and 4416 for the block. Byte offsets are written out as numbers, so a change in
 * the layout of either structure shows up here. Tests that touch files use their own temporary
 * folder and share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <vector>

#include "JpegPresets.h"
#include "QuorinImage8.h"
#include "TempFolder.h"

namespace {

std::vector<uint8_t> ReadAll(const wxString& path)
{
    // Binary mode and the stream buffer iterator deliver the bytes unchanged; formatted extraction
    // would skip those that look like white space. A file that cannot be opened gives an empty
    // vector.
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const wxString& path, const std::vector<uint8_t>& bytes)
{
    // Truncating matters where one path is written repeatedly: a short case must not keep the tail
    // of a longer one before it.
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The dialog's working block while a picture is open: everything set,
// references included.
JPEG_OPTIMIZE_PARAM Working(CQuorinImage8* a, CQuorinImage8* b, int quality)
{
    JPEG_OPTIMIZE_PARAM p;
    // The fixed values below are non-zero, so a field that a preset drops can be told from one it
    // keeps.
    p.nQuality = quality;
    p.byHQColor = 1;
    p.byExif = 1;
    p.bAdpQTable = 1;
    p.bOptMore = 1;
    p.nBlur = 30;
    p.bySizeType = 3;
    p.nSizeValue = 1600;
    p.byPolicy = 2;
    p.nTargetKB = 500;
    p.byAction = 6;
    std::wcscpy(p.szPath, L"/home/ann/out.jpg");
    p.pSource = a;
    p.pWork = b;
    p.pSource2 = a;
    return p;
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    // The lowest byte comes first. The top byte is widened to unsigned before its shift, since a
    // value of 128 or more would otherwise reach the sign bit of an int. The caller must make sure
    // that four bytes exist at the offset.
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}

} // namespace

TEST(JpegPresetsTest, StoredPresetsKeepOnlyWhatAPresetCarries)
{
    TempFolder dir;
    // The test does not create the cfg folder itself, so Store has to.
    const wxString user = dir.Path() + "cfg/jpgsave_mac.set";
    CQuorinImage8 a, b;
    CJpegPresets presets;
    ASSERT_TRUE(presets.Store(CJpegPresets::MakeCandidate(Working(&a, &b, 80)), "Web", user));
    ASSERT_TRUE(presets.Store(CJpegPresets::MakeCandidate(Working(&a, &b, 60)), "Mail", user));

    const std::vector<uint8_t> bytes = ReadAll(user);
    // Fatal on a mismatch, because the fixed offsets below would read past the end of a shorter
    // file.
    ASSERT_EQ(bytes.size(), 2u + 2 * 4544);
    // 4544 is 0x11C0, so the file starts with C0 11.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 4544);
    EXPECT_EQ(U32At(bytes, 2), uint32_t('W'));
    EXPECT_EQ(U32At(bytes, 2 + 12), 0u); // the terminator after "Web"
    // The first block starts at byte 130, after the record size and 32 name characters of four
    // bytes. Its quality is therefore at byte 134.
    const size_t block = 2 + 128;
    EXPECT_EQ(U32At(bytes, block + 4), 80u);
    EXPECT_EQ(bytes[block + 10], 0) << "no adaptive table in a preset";
    EXPECT_EQ(bytes[block + 11], 1) << "extra optimisation is kept";
    EXPECT_EQ(U32At(bytes, block + 12), 0u) << "no softening in a preset";
    EXPECT_EQ(U32At(bytes, block + 28), 500u);
    EXPECT_EQ(bytes[block + 32], 0) << "no action in a preset";
    EXPECT_TRUE(std::all_of(bytes.begin() + block + 36, bytes.begin() + block + 4416, [](uint8_t v) { return v == 0; }))
        << "no path and no image references in a preset";

    CJpegPresets back;
    // With no factory path, only the user file can make this succeed.
    ASSERT_TRUE(back.Load(user, wxString()));
    ASSERT_EQ(back.Items().size(), 2u);
    EXPECT_STREQ(back.Items()[1].szName, L"Mail");
    EXPECT_EQ(back.Items()[1].Param.nQuality, 60);
    EXPECT_EQ(back.Items()[1].Param.bOptMore, 1);
    EXPECT_EQ(back.Items()[1].Param.pSource, nullptr);
}

TEST(JpegPresetsTest, SameSettingsAndNamesInOtherCase)
{
    TempFolder dir;
    const wxString user = dir.Path() + "jpgsave_mac.set";
    CQuorinImage8 a, b, c;
    CJpegPresets presets;
    ASSERT_TRUE(presets.Store(CJpegPresets::MakeCandidate(Working(&a, &b, 80)), "Web", user));
    // The same settings later, with other pictures open, are recognised.
    EXPECT_EQ(presets.FindSame(CJpegPresets::MakeCandidate(Working(&c, &a, 80))), 0);
    EXPECT_EQ(presets.FindSame(CJpegPresets::MakeCandidate(Working(&c, &a, 81))), -1);
    // Only adaptive table and softening differ: still the same preset.
    JPEG_OPTIMIZE_PARAM w = Working(&a, &b, 80);
    w.bAdpQTable = 0;
    w.nBlur = 0;
    // MakeCandidate clears both fields, so the two blocks are equal by the time they are compared.
    EXPECT_EQ(presets.FindSame(CJpegPresets::MakeCandidate(w)), 0);

    // Another name in other letters replaces the settings and keeps the name.
    ASSERT_TRUE(presets.Store(CJpegPresets::MakeCandidate(Working(&a, &b, 70)), "WEB", user));
    ASSERT_EQ(presets.Items().size(), 1u);
    EXPECT_STREQ(presets.Items()[0].szName, L"Web");
    EXPECT_EQ(presets.Items()[0].Param.nQuality, 70);

    // Names are cut to 30 characters.
    ASSERT_TRUE(presets.Store(CJpegPresets::MakeCandidate(Working(&a, &b, 50)), wxString('x', 40), user));
    // The new preset is appended, so it stands at index 1 behind "Web".
    EXPECT_EQ(std::wcslen(presets.Items()[1].szName), 30u);

    // Deleting needs the exact name.
    EXPECT_FALSE(presets.Delete("web", user));
    EXPECT_TRUE(presets.Delete("Web", user));
    CJpegPresets back;
    ASSERT_TRUE(back.Load(user, wxString()));
    ASSERT_EQ(back.Items().size(), 1u);
    // Quality 50 identifies the survivor as the preset with the long name; "Web" held 70.
    EXPECT_EQ(back.Items()[0].Param.nQuality, 50);
}

TEST(JpegPresetsTest, FactoryCopyUntilTheUserHasOne)
{
    TempFolder dir;
    const wxString user = dir.Path() + "user/jpgsave_mac.set", factory = dir.Path() + "jpgsave_mac.set";
    CJpegPresets maker;
    maker.Items().push_back(CJpegPresets::DefaultPreset("Factory"));
    ASSERT_TRUE(maker.Save(factory));

    CJpegPresets presets;
    ASSERT_TRUE(presets.Load(user, factory));
    ASSERT_EQ(presets.Items().size(), 1u);
    EXPECT_STREQ(presets.Items()[0].szName, L"Factory");
    JPEG_OPTIMIZE_PARAM p;
    p.nQuality = 40;
    ASSERT_TRUE(presets.Store(CJpegPresets::MakeCandidate(p), "Small", user));
    CJpegPresets again;
    ASSERT_TRUE(again.Load(user, factory));
    // One factory preset plus "Small". The factory file alone would give 1, so this also shows
    // that the user's copy is preferred once it exists.
    EXPECT_EQ(again.Items().size(), 2u);
    EXPECT_EQ(ReadAll(factory).size(), 2u + 4544) << "the factory copy is never written";

    // Neither copy: the list stays empty.
    CJpegPresets none;
    EXPECT_FALSE(none.Load(dir.Path() + "a", dir.Path() + "b"));
    EXPECT_TRUE(none.Items().empty());
}

TEST(JpegPresetsTest, BuiltInDefaultPreset)
{
    const JPEG_SAVE_PRESET p = CJpegPresets::DefaultPreset("Default quality with a long name that is cut");
    // The name field holds 32 characters, one of them the terminator. This limit is one more than
    // the 30 that Store allows for a typed name.
    EXPECT_EQ(std::wcslen(p.szName), 31u);
    uint8_t bytes[4416];
    // Comparing raw bytes also covers padding and the fields not listed below, all of which must
    // be zero.
    std::memcpy(bytes, &p.Param, sizeof bytes);
    uint8_t expected[4416] = {};
    expected[0] = 2;   // mark
    expected[4] = 95;  // quality
    expected[8] = 1;   // colour at full resolution
    expected[9] = 2;   // all metadata
    expected[32] = 2;  // write the file
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
}

TEST(JpegPresetsTest, DamagedFilesAreRefusedOrMended)
{
    TempFolder dir;
    const wxString path = dir.Path() + "jpgsave_mac.set";
    CJpegPresets good;
    good.Items().push_back(CJpegPresets::DefaultPreset("Kept"));

    // A preset as an old or hostile writer left it: no terminator in the
    // name, a path without end, references in the run-time part.
    std::vector<uint8_t> record(4544, 0);
    // Only the low byte of each four-byte character is set, which gives 32 letters A and no room
    // for a terminator.
    for (size_t i = 0; i < 32; ++i)
        record[4 * i] = 'A';
    // These 4096 bytes are the whole path field, 1024 characters without a zero among them.
    std::fill(record.begin() + 128 + 36, record.begin() + 128 + 4132, 'p');
    std::fill(record.begin() + 128 + 4136, record.end(), 0xEE);
    record[128 + 4] = 77;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
        size_t count;
    };
    std::vector<uint8_t> full = {0xC0, 0x11};
    full.insert(full.end(), record.begin(), record.end());
    std::vector<uint8_t> shortLast = full;
    // 100 bytes of a second record are too few to count as a preset, so one is expected.
    shortLast.insert(shortLast.end(), record.begin(), record.begin() + 100);
    std::vector<uint8_t> older = {132, 0}; // name and the first four bytes of the block
    older.insert(older.end(), record.begin(), record.begin() + 132);
    const Case cases[] = {
        {"an empty file", {}, false, 1},
        {"one byte", {1}, false, 1},
        {"record size 0", {0, 0, 1, 2, 3}, false, 1},
        {"record size above a preset", {0xC1, 0x11, 0, 0}, false, 1},
        {"one damaged preset", full, true, 1},
        {"a short last record", shortLast, true, 1},
        {"an older, shorter record", older, true, 1},
        {"no presets", {0xC0, 0x11}, true, 0},
    };
    for (const Case& c : cases) {
        WriteAll(path, c.bytes);
        // Starting from a filled list shows whether Load left it alone or replaced it: a refused
        // file keeps "Kept", while a valid file without records empties the list.
        CJpegPresets presets = good;
        EXPECT_EQ(presets.Load(path, wxString()), c.loads) << c.what;
        ASSERT_EQ(presets.Items().size(), c.count) << c.what;
        if (!c.loads) {
            EXPECT_STREQ(presets.Items()[0].szName, L"Kept") << c.what << ": the list stays";
            continue;
        }
        if (c.count == 0)
            continue;
        const JPEG_SAVE_PRESET& p = presets.Items()[0];
        EXPECT_EQ(std::wcslen(p.szName), 31u) << c.what;
        EXPECT_LT(std::wcslen(p.Param.szPath), JPEG_OPTIMIZE_PARAM::kPathLength) << c.what;
        EXPECT_EQ(p.Param.pSource, nullptr) << c.what;
        EXPECT_EQ(p.Param.pWork, nullptr) << c.what;
        EXPECT_EQ(p.Param.reserved[255], 0) << c.what;
        // The older record ends before the quality at block offset 4, so that field reads as 0.
        // Its file has 134 bytes and the other two that get here have over 4500, hence the limit
        // of 200.
        EXPECT_EQ(p.Param.nQuality, c.bytes.size() > 200 ? 77 : 0) << c.what;
    }
}

TEST(JpegPresetsTest, UnwritableFileIsReported)
{
    TempFolder dir;
    WriteAll(dir.Path() + "plain", {1});
    CJpegPresets presets;
    JPEG_OPTIMIZE_PARAM p;
    // "plain" is a file, so no folder of that name can be made for the target.
    EXPECT_FALSE(presets.Store(CJpegPresets::MakeCandidate(p), "x", dir.Path() + "plain/jpgsave_mac.set"));
    EXPECT_EQ(presets.Items().size(), 1u) << "the list holds the change";
}

TEST(JpegPresetsTest, FactoryPresetsAreWhatTheDialogCouldStore)
{
    const std::vector<JPEG_SAVE_PRESET> factory = CJpegPresets::FactoryPresets();
    ASSERT_FALSE(factory.empty());
    CJpegPresets list;
    int checked = 0;
    for (const JPEG_SAVE_PRESET& p : factory) {
        const wxString name(p.szName);
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.length(), CJpegPresets::kMaxNameLength);
        // Both searches run before the preset is added, so it is compared with the earlier ones
        // and cannot match itself.
        EXPECT_EQ(list.FindNoCase(name), -1) << name << " twice";
        EXPECT_EQ(list.FindSame(p.Param), -1) << name << " holds the settings of another preset";
        // Already in the stored form, and within every range of the block.
        const JPEG_OPTIMIZE_PARAM stored = CJpegPresets::MakeCandidate(p.Param);
        EXPECT_EQ(std::memcmp(&p.Param, &stored, sizeof stored), 0) << name;
        JPEG_OPTIMIZE_PARAM read;
        ReadFixedParamRecord(read, &p.Param);
        // Reading must change no byte; a value outside its range would be altered and show up
        // here.
        EXPECT_EQ(std::memcmp(&read, &p.Param, sizeof read), 0) << name;
        list.Items().push_back(p);
        ++checked;
    }
    EXPECT_EQ(checked, int(factory.size()));
}
