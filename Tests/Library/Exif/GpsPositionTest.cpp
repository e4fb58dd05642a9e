/*
 * Checks that a GPS position is turned into display text and into a map address. Set() fills the
 * three rationals of one coordinate, and a single EXIF_INFO is changed step by step, so later
 * checks rely on values that earlier ones left in it.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "GpsPosition.h"

namespace {
void Set(RATIONAL dms[3], std::initializer_list<std::pair<int, int>> parts)
{
    // The target has room for three parts, so a list must hold no more than that.
    int i = 0;
    for (const auto& p : parts)
        dms[i++] = RATIONAL{p.first, p.second};
}
} // namespace

TEST(GpsPosition, FormatsAndMapsThePositionWithTheFileLetters)
{
    CMetaData::EXIF_INFO info;
    EXPECT_FALSE(GpsPosition::Has(info));
    EXPECT_EQ(GpsPosition::MapAddress(info), "");

    info.nLatitudeRef = 'N';
    Set(info.latitude, {{48, 1}, {51, 1}, {3012, 100}});
    info.nLongitudeRef = 'E';
    Set(info.longitude, {{2, 1}, {17, 1}, {4025, 100}});
    ASSERT_TRUE(GpsPosition::Has(info));
    EXPECT_EQ(GpsPosition::Format(info.nLatitudeRef, info.latitude), "N 48*51'30.120\"");
    // 48 + 51/60 + 30.12/3600 = 48.858367; 2 + 17/60 + 40.25/3600 = 2.294514.
    EXPECT_EQ(GpsPosition::MapAddress(info, "https://map.test/"), "https://map.test/?q=48.858367N,2.294514E");

    // Denominators of 0 count as 0; minutes round to the nearest.
    Set(info.latitude, {{33, 1}, {595, 10}, {7, 0}});
    info.nLatitudeRef = 'S';
    info.nLongitudeRef = 'W';
    EXPECT_EQ(GpsPosition::Format(info.nLatitudeRef, info.latitude), "S 33*60'0.000\"");
    // The address uses the unrounded minutes, 33 + 59.5/60 = 33.991667, while the text above shows
    // 60 minutes with no carry into the degrees.
    EXPECT_EQ(GpsPosition::MapAddress(info, "m"), "m?q=33.991667S,2.294514W");

    // Only the four hemisphere letters go into an address.
    for (uint32_t bad : {uint32_t('&'), uint32_t('#'), uint32_t('n'), uint32_t(0x2F), uint32_t(0x10FFFF)}) {
        info.nLongitudeRef = bad;
        EXPECT_EQ(GpsPosition::MapAddress(info, "m"), "") << bad;
    }
    info.nLongitudeRef = 'E';
    info.nLatitudeRef = 'E';
    // 'E' is a hemisphere letter, but not one for a latitude.
    EXPECT_EQ(GpsPosition::MapAddress(info, "m"), "");

    // The largest part a file can give, -2^31 / -1, is shown as it is.
    Set(info.latitude, {{1, 1}, {INT32_MIN, -1}, {0, 1}});
    EXPECT_EQ(GpsPosition::Format('N', info.latitude), "N 1*2147483648'0.000\"");
}
