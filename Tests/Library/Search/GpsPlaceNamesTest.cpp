#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "GpsPlaceNames.h"
#include "TempFolder.h"

namespace {
using Bytes = std::vector<uint8_t>;

// A place node's condition: latitude and longitude items of kind 6.
SEARCH_CONDITION Place(int lat, int lon, int tolerance)
{
    SEARCH_CONDITION c;
    c.item[23] = {6, lat, tolerance, {}};
    c.item[24] = {6, lon, tolerance, {}};
    return c;
}

void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

std::string AsString(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

} // namespace

TEST(GpsPlaceNames, ANameBelongsToPlacesOfItsLevelWithinItsTolerance)
{
    CGpsPlaceNames names;
    EXPECT_EQ(names.Find(Place(515000, 1200, 1000)), -1);
    names.SetName(Place(515000, 1200, 1000), L"London");
    ASSERT_EQ(names.Items().size(), 1u);
    EXPECT_EQ(names.Items()[0].latitude.b, 1000);

    struct Case {
        int lat, lon, tolerance, expected;
    } cases[] = {
        {515000, 1200, 1000, 0},   // the named node itself
        {515628, 1200, 1000, 0},   // 628 away in latitude
        {514372, 1200, 1000, 0},   // 628 away the other way
        {516000, 1200, 1000, -1},  // exactly one tolerance away
        {515000, 2199, 1000, 0},   // 999 away in longitude
        {515000, 200, 1000, -1},   // 1000 away in longitude
        {515000, 1200, 200, -1},   // a fine node at the same place
        {-515000, 1200, 1000, -1}, // the other hemisphere
    };
    for (const Case& c : cases)
        EXPECT_EQ(names.Find(Place(c.lat, c.lon, c.tolerance)), c.expected) << c.lat << " " << c.lon << " " << c.tolerance;

    // A fine name beside the coarse one: each level finds its own.
    names.SetName(Place(515010, 1210, 200), L"Westminster");
    EXPECT_EQ(names.Find(Place(515100, 1200, 200)), 1);
    EXPECT_EQ(names.Find(Place(515100, 1200, 1000)), 0);

    // Centres from a file may be anything: far-apart values do not wrap.
    names.SetName(Place(INT_MIN, INT_MIN, 1000), L"Edge");
    EXPECT_EQ(names.Find(Place(INT_MAX, INT_MAX, 1000)), -1);
    EXPECT_EQ(names.Find(Place(INT_MIN + 999, INT_MIN, 1000)), 2);
}

TEST(GpsPlaceNames, RenamingReplacesTheStoredNameAndTheFileHoldsOneRecord)
{
    TempFolder temp;
    const wxString path = temp.Path() + "Quorin Softwares/gpsname_mac.set";
    CGpsPlaceNames names;
    names.SetName(Place(515000, 1200, 1000), L"London");
    names.SetName(Place(515300, 1500, 1000), L"Greater London");
    ASSERT_TRUE(names.Save(path)); // the settings folder is made

    // The layout: u16 664, then latitude item, longitude item, name.
    Bytes expected(2 + 664, 0);
    expected[0] = 0x98;
    expected[1] = 0x02;
    Put32(expected, 2, 6);
    Put32(expected, 6, 515000);
    Put32(expected, 10, 1000);
    Put32(expected, 2 + 268, 6);
    Put32(expected, 2 + 272, 1200);
    Put32(expected, 2 + 276, 1000);
    const std::wstring name = L"Greater London";
    for (size_t i = 0; i < name.size(); ++i)
        Put32(expected, 2 + 536 + 4 * i, uint32_t(name[i]));
    EXPECT_EQ(FileBytes(path), expected);

    CGpsPlaceNames again;
    ASSERT_TRUE(again.Load(path, wxString()));
    ASSERT_EQ(again.Items().size(), 1u);
    EXPECT_STREQ(again.Items()[0].name, L"Greater London");

    // A long name is cut like every stored name.
    again.SetName(Place(515000, 1200, 1000), L"0123456789012345678901234567890123");
    EXPECT_STREQ(again.Items()[0].name, L"01234567890123456789012345678..");
}

TEST(GpsPlaceNames, RecordSizesOfOtherVersionsAndDamagedFiles)
{
    // Records of 600 bytes: the name keeps its first 16 characters.
    Bytes short600(2 + 2 * 600, 0);
    short600[0] = 600 & 0xFF;
    short600[1] = 600 >> 8;
    for (size_t r = 0; r < 2; ++r) {
        const size_t at = 2 + r * 600;
        Put32(short600, at, 6);
        Put32(short600, at + 4, int(100 + r));
        for (size_t i = 0; i < 16; ++i)
            Put32(short600, at + 536 + 4 * i, L'a' + i);
    }
    CGpsPlaceNames names;
    ASSERT_TRUE(names.LoadBytes(AsString(short600)));
    ASSERT_EQ(names.Items().size(), 2u);
    EXPECT_STREQ(names.Items()[1].name, L"abcdefghijklmnop");
    EXPECT_EQ(names.Items()[1].latitude.a, 101);

    // Full records with unterminated texts are cut within their fields.
    Bytes full(2 + 664, 0x41);
    full[0] = 0x98;
    full[1] = 0x02;
    ASSERT_TRUE(names.LoadBytes(AsString(full)));
    ASSERT_EQ(names.Items().size(), 1u);
    EXPECT_EQ(std::wcslen(names.Items()[0].name), 31u);
    EXPECT_EQ(std::wcslen(names.Items()[0].latitude.text), 63u);
    EXPECT_EQ(std::wcslen(names.Items()[0].longitude.text), 63u);

    // Sizes above 664, 0 and a lone byte are refused and load no names.
    for (const Bytes& bad : {Bytes{0xBC, 0x02, 1, 2, 3}, Bytes{0, 0, 1}, Bytes{0x98}}) {
        CGpsPlaceNames none;
        EXPECT_FALSE(none.LoadBytes(AsString(bad)));
        EXPECT_TRUE(none.Items().empty());
    }
}

TEST(GpsPlaceNames, TheFactoryCopyIsReadUntilTheUserHasOne)
{
    TempFolder temp;
    CGpsPlaceNames factory;
    factory.SetName(Place(10, 20, 200), L"Factory");
    const wxString factoryPath = temp.Path() + "program/gpsname_mac.set";
    ASSERT_TRUE(factory.Save(factoryPath));
    const wxString userPath = temp.Path() + "user/gpsname_mac.set";

    CGpsPlaceNames names;
    ASSERT_TRUE(names.Load(userPath, factoryPath));
    EXPECT_STREQ(names.Items().at(0).name, L"Factory");
    names.SetName(Place(10, 20, 200), L"Mine");
    ASSERT_TRUE(names.Save(userPath));

    CGpsPlaceNames later;
    ASSERT_TRUE(later.Load(userPath, factoryPath));
    EXPECT_STREQ(later.Items().at(0).name, L"Mine");
    EXPECT_FALSE(CGpsPlaceNames().Load(temp.Path() + "none", temp.Path() + "none2"));
}
