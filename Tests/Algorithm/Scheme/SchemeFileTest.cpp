/*
 * Checks how a scheme's steps are turned into file bytes and read back. A record is a 4-byte size,
 * a 2-byte type, a 4-byte data length and the data, little-endian; the size counts what follows
 * it, so it is the data length plus 6 when nothing pads the record. Load keeps the records before
 * any damage, while LoadWhole takes a file completely or not at all. Input files are put together
 * byte by byte with SchemeBytes and live in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

#include "BrightnessContrast.h"
#include "SchemeFixture.h"
#include "TempFolder.h"

namespace {

// Gives an empty string if the file can't be opened, so a comparison with expected bytes fails
// instead of crashing.
std::string ReadBack(const wxString& path)
{
    std::string out;
    std::FILE* f = std::fopen(path.fn_str(), "rb");
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

TEST(SchemeFileTest, WritesTheGoldenBytes)
{
    CAutoSchemeSteps scheme;
    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = -20;
    bc.nContrast = 300;
    ASSERT_TRUE(scheme.AddStep(CAutomationScheme::STEP_BRIGHTNESS, &bc, sizeof bc));
    ASSERT_TRUE(scheme.AddStep(CAutomationScheme::STEP_ROTATE_RIGHT, nullptr, 0));
    const uint32_t path[] = {L'a', 0};
    ASSERT_TRUE(scheme.AddStep(CAutomationScheme::STEP_NESTED, path, sizeof path));
    const uint8_t sixteen = 1;
    ASSERT_TRUE(scheme.AddStep(CAutomationScheme::STEP_AUTO_LEVEL, &sixteen, 1));

    // Little-endian by hand: size, type, length, data; the nested step is
    // never written.
    const uint8_t golden[] = {
        18, 0, 0, 0, 18, 0, 12, 0, 0, 0,                        // n = 18, type 18, L = 12
        12, 0, 0, 0, 0xEC, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0, 0,  // size 12, -20, 300
        6, 0, 0, 0, 2, 0, 0, 0, 0, 0,                           // type 2, no data
        7, 0, 0, 0, 13, 0, 1, 0, 0, 0, 1,                       // type 13, one byte
    };
    std::string bytes;
    ASSERT_TRUE(scheme.ToBytes(bytes));
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(golden), sizeof golden));

    TempFolder dir;
    const wxString file = dir.Path() + "Warm tones.ovscm";
    ASSERT_TRUE(scheme.Save(file.wc_str()));
    EXPECT_EQ(ReadBack(file), bytes);

    CAutoSchemeSteps loaded;
    // Set beforehand so that the check after loading proves Load clears it.
    loaded.m_bUnchanged = true;
    ASSERT_TRUE(loaded.Load(file.wc_str()));
    EXPECT_FALSE(loaded.m_bUnchanged);
    // The records hold no name: it comes from the file name, without folder and extension.
    EXPECT_STREQ(loaded.m_szName, L"Warm tones");
    EXPECT_STREQ(loaded.m_szPath, file.wc_str());
    // Four steps were added, but the nested one did not go into the file.
    ASSERT_EQ(loaded.m_rgSteps.size(), 3u);
    EXPECT_EQ(loaded.m_rgSteps[0]->type, 18);
    ASSERT_EQ(loaded.m_rgSteps[0]->len, 12u);
    EXPECT_EQ(std::memcmp(loaded.m_rgSteps[0]->Data(), &bc, 12), 0);
    EXPECT_EQ(loaded.m_rgSteps[1]->len, 0u);
    EXPECT_EQ(loaded.m_rgSteps[2]->Data()[0], 1);
    // Written back, the same bytes.
    std::string again;
    ASSERT_TRUE(loaded.ToBytes(again));
    EXPECT_EQ(again, bytes);
}

TEST(SchemeFileTest, StepsAreWrittenBackAsRead)
{
    // Sharpen (a 40-byte record followed by a packed curve) and a step type
    // this program does not know.
    std::vector<uint8_t> sharpen(304);
    // Multiplying by 7, an odd number, makes the pattern repeat only after 256 bytes, so a lost or
    // shifted byte shows up in the comparison.
    for (size_t i = 0; i < sharpen.size(); ++i)
        sharpen[i] = uint8_t(i * 7 + 1);
    sharpen[0] = 40;
    sharpen[1] = 0;
    const std::string bytes = SchemeBytes().Record(25, sharpen.data(), 304).Record(77, sharpen.data(), 16).Str();
    TempFolder dir;
    const wxString file = dir.Write("s.ovscm", bytes);
    CAutoSchemeSteps scheme;
    ASSERT_TRUE(scheme.Load(file.wc_str()));
    ASSERT_EQ(scheme.m_rgSteps.size(), 2u);
    std::string again;
    ASSERT_TRUE(scheme.ToBytes(again));
    EXPECT_EQ(again, bytes);
}

// One file image and what both loaders must make of it: Load has to return the given number of
// steps, LoadWhole has to succeed only if the last field is true.
struct DamagedCase {
    const char* name;
    std::string bytes;
    size_t steps;  // records read before the damage
    bool whole = false;  // no damage after all: the records fill the file
};

TEST(SchemeFileTest, DamagedFilesKeepTheRecordsBeforeTheDamage)
{
    const uint8_t one = 1;
    const std::string good = SchemeBytes().Record(14, &one, 1).Str();
    const std::vector<uint8_t> big(65530, 0x5A);
    // Sizes may run from 6, a bare type and length, to 65536, which is 6 + 65530 bytes of data.
    // The record of size 65537 is complete, so only the limit can stop it. With length 0xFFFFFFFF,
    // adding 6 in 32 bits would wrap to 5 and seem to fit into size 10, so the length has to be
    // checked without that sum. In the last case the size is 20 but the length 2: the step is
    // accepted, and the next record is found by the size, not the length.
    const DamagedCase cases[] = {
        {"empty file", "", 0, true},
        {"size cut short", good + std::string("\x10\x00", 2), 1},
        {"size 65,537", SchemeBytes().Raw(good.data(), good.size()).U32(65537).U16(2).U32(0).Fill(65531, 0).Str(), 1},
        {"size below a record head", SchemeBytes().Raw(good.data(), good.size()).U32(5).U16(2).U32(0).Str(), 1},
        {"length beyond the record", SchemeBytes().Raw(good.data(), good.size()).U32(8).U16(2).U32(3).U16(0).Str(), 1},
        {"length 4 GiB", SchemeBytes().Raw(good.data(), good.size()).U32(10).U16(2).U32(0xFFFFFFFF).U32(0).Str(), 1},
        {"data cut short", SchemeBytes().Raw(good.data(), good.size()).U32(106).U16(2).U32(100).Fill(40, 1).Str(), 1},
        {"largest record", SchemeBytes().Record(30, big.data(), 65530).Raw(good.data(), good.size()).Str(), 2, true},
        {"record longer than its data", SchemeBytes().U32(20).U16(18).U32(2).Fill(14, 9).Raw(good.data(), good.size()).Str(), 2, true},
    };
    TempFolder dir;
    int checked = 0;
    for (const DamagedCase& c : cases) {
        const wxString file = dir.Write("d.ovscm", c.bytes);
        CAutoSchemeSteps scheme;
        // Damage is not a failure for Load: it returns true with the steps read so far, and an
        // empty file gives an empty scheme.
        ASSERT_TRUE(scheme.Load(file.wc_str())) << c.name;
        EXPECT_EQ(scheme.m_rgSteps.size(), c.steps) << c.name;
        if (!scheme.m_rgSteps.empty()) {
            EXPECT_TRUE(scheme.m_rgSteps[0]->type == 14 || scheme.m_rgSteps[0]->type == 30 ||
                        scheme.m_rgSteps[0]->type == 18)
                << c.name;
        }
        // Loaded whole, a damaged file is refused and the scheme untouched.
        CAutoSchemeSteps whole;
        // The name shows whether a refused load changed anything; an accepted one replaces it with
        // "d", from d.ovscm.
        whole.SetName(L"kept");
        EXPECT_EQ(whole.LoadWhole(file.wc_str()), c.whole) << c.name;
        EXPECT_EQ(whole.m_rgSteps.size(), c.whole ? c.steps : 0u) << c.name;
        EXPECT_STREQ(whole.m_szName, c.whole ? L"d" : L"kept") << c.name;
        ++checked;
    }
    EXPECT_EQ(checked, 9);
}

TEST(SchemeFileTest, LargeDataIsKeptWhole)
{
    std::vector<uint8_t> big(5000);
    // Mixing in the high byte makes each block of 256 bytes different, so a repeated or swapped
    // block is noticed too.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i ^ (i >> 8));
    TempFolder dir;
    const wxString file = dir.Write("big.ovscm", SchemeBytes().Record(30, big.data(), 5000).Str());
    CAutoSchemeSteps scheme;
    ASSERT_TRUE(scheme.Load(file.wc_str()));
    ASSERT_EQ(scheme.m_rgSteps.size(), 1u);
    ASSERT_EQ(scheme.m_rgSteps[0]->len, 5000u);
    EXPECT_EQ(std::memcmp(scheme.m_rgSteps[0]->Data(), big.data(), 5000), 0);
}

TEST(SchemeFileTest, FilesThatCannotBeReadLeaveTheSchemeUntouched)
{
    TempFolder dir;
    CAutoSchemeSteps scheme;
    scheme.SetName(L"kept");
    scheme.m_bUnchanged = true;
    EXPECT_FALSE(scheme.Load((dir.Path() + "missing.ovscm").wc_str()));
    EXPECT_FALSE(scheme.Load(nullptr));
    EXPECT_FALSE(scheme.Load(L""));
    EXPECT_FALSE(scheme.Load(dir.Path().wc_str())) << "a folder is not a scheme";
    // This device never reaches an end, so Load has to turn it down before trying to read it
    // whole.
    EXPECT_FALSE(scheme.Load(L"/dev/zero")) << "nor a device";
    EXPECT_STREQ(scheme.m_szName, L"kept");
    EXPECT_TRUE(scheme.m_bUnchanged);
}

TEST(SchemeFileTest, LongNamesAndPathsAreCutToTheirFields)
{
    const std::wstring longName(300, L'n');
    CAutoSchemeSteps scheme;
    scheme.SetName(longName.c_str());
    // The text is cut to 255 characters and still ends in a zero, which wcslen needs; the path is
    // cut to 1023 in the same way.
    EXPECT_EQ(std::wcslen(scheme.m_szName), 255u);
    EXPECT_EQ(std::wstring(scheme.m_szName), longName.substr(0, 255));
    const std::wstring longPath(2000, L'p');
    scheme.SetPath(longPath.c_str());
    EXPECT_EQ(std::wcslen(scheme.m_szPath), 1023u);
}

TEST(SchemeFileTest, DataTooLongForARecordIsRefused)
{
    CAutoSchemeSteps scheme;
    std::vector<uint8_t> data(CAutoSchemeSteps::kMaxData + 1);
    // One byte over the limit is refused and must leave no step behind, while exactly the limit is
    // accepted; hence a single step at the end.
    EXPECT_FALSE(scheme.AddStep(30, data.data(), uint32_t(data.size())));
    EXPECT_TRUE(scheme.AddStep(30, data.data(), CAutoSchemeSteps::kMaxData));
    EXPECT_EQ(scheme.m_rgSteps.size(), 1u);
}

} // namespace
