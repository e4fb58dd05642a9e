/*
 * Checks CMetaDataItem, which holds one metadata value as raw bytes with a format, and the
 * conversions built on it. The helpers Item and Rational make values in memory, so no image file
 * is needed. The tests go from the bookkeeping of kind, count and size to what is read out of the
 * bytes: times, APEX exposure values and texts, each with malformed input as well.
 */
#include <gtest/gtest.h>

#include <libexif/exif-format.h>

#include <cstring>
#include <vector>

#include "MetaDataItem.h"
#include "VarStr.h"

namespace {

// Format and kind are set before SetValue, which needs them to work out the count from the number
// of bytes.
CMetaDataItem Item(uint16_t format, const std::vector<uint8_t>& value)
{
    CMetaDataItem item;
    item.m_nFormat = format;
    item.m_nType = CMetaDataItem::KindOfFormat(format);
    EXPECT_TRUE(item.SetValue(value.data(), uint32_t(value.size())));
    return item;
}

// Lays out numerator and denominator as 4 bytes each, low byte first. The cast to unsigned keeps
// the bits of negative numbers, so -1 becomes four bytes of 0xFF.
std::vector<uint8_t> Rational(int32_t n, int32_t d)
{
    std::vector<uint8_t> v(8);
    for (int i = 0; i < 4; ++i) {
        v[size_t(i)] = uint8_t(uint32_t(n) >> (8 * i));
        v[size_t(4 + i)] = uint8_t(uint32_t(d) >> (8 * i));
    }
    return v;
}

TEST(MetaDataItemTest, KindAndCountFollowTheFormat)
{
    const struct {
        uint16_t format;
        uint32_t kind;
        uint32_t count; // of 16 bytes
    } cases[] = {
        {EXIF_FORMAT_BYTE, MDT_ASCII, 16},       {EXIF_FORMAT_ASCII, MDT_ASCII, 16},
        {EXIF_FORMAT_SHORT, MDT_SHORT, 8},       {EXIF_FORMAT_LONG, MDT_LONG, 4},
        {EXIF_FORMAT_SLONG, MDT_LONG, 4},        {EXIF_FORMAT_RATIONAL, MDT_RATIONAL, 2},
        {EXIF_FORMAT_SRATIONAL, MDT_RATIONAL, 2}, {EXIF_FORMAT_UNDEFINED, MDT_BYTES, 16},
        {EXIF_FORMAT_SSHORT, MDT_BYTES, 16},     {EXIF_FORMAT_DOUBLE, MDT_BYTES, 16},
    };
    // Formats without a kind of their own, such as SSHORT and DOUBLE, count as plain bytes: 16 and
    // not 8 or 2.
    for (const auto& c : cases) {
        const CMetaDataItem item = Item(c.format, std::vector<uint8_t>(16, 1));
        EXPECT_EQ(item.m_nType, c.kind) << c.format;
        EXPECT_EQ(item.m_nCount, c.count) << c.format;
        EXPECT_EQ(item.m_nSize, 16u);
        // Index 16 is one past the value; text readers can rely on this terminator, which is not
        // part of m_nSize.
        EXPECT_EQ(item.GetValue()[16], 0) << "the value ends in a zero byte";
    }
    // Values of 255 bytes and more behave the same.
    const CMetaDataItem big = Item(EXIF_FORMAT_SHORT, std::vector<uint8_t>(1001, 7));
    // 1001 bytes hold 500 whole shorts. The odd last byte is kept in the value but not counted.
    EXPECT_EQ(big.m_nCount, 500u);
    EXPECT_EQ(big.GetValue()[1000], 7);
    EXPECT_EQ(big.GetValue()[1001], 0);
}

TEST(MetaDataItemTest, TimeFromText)
{
    const struct {
        const char* text;
        uint16_t y, mo, d, h, mi, s;
    } cases[] = {
        {"2013:07:04 18:30:05", 2013, 7, 4, 18, 30, 5},
        {"2013:07:04  18::30:05", 2013, 7, 4, 18, 30, 5},   // runs of separators
        {"1980:01:01 00:00:00", 1980, 1, 1, 0, 0, 0},
        {"2100:12:31 24:60:60", 2100, 12, 31, 24, 60, 60},
        {"2013:07:04", 2013, 7, 0, 0, 0, 4},                 // the last token is the second
        {"1975:07:04 18:30:05", 0, 0, 0, 0, 0, 0},
        {"2013:13:04 18:30:05", 0, 0, 0, 0, 0, 0},
        {"2013:07:32 18:30:05", 0, 0, 0, 0, 0, 0},
        {"2013:07:04 18:61:05", 0, 0, 0, 0, 0, 0},
        {"    :  :     :  :  ", 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0},
    };
    // Hour 24 and minute or second 60 still pass, but a single field out of range clears the whole
    // time and not just itself.
    for (const auto& c : cases) {
        const _SYSTEMTIME t = GetTimeFromString(c.text);
        EXPECT_EQ(t.wYear, c.y) << c.text;
        EXPECT_EQ(t.wMonth, c.mo) << c.text;
        EXPECT_EQ(t.wDay, c.d) << c.text;
        EXPECT_EQ(t.wHour, c.h) << c.text;
        EXPECT_EQ(t.wMinute, c.mi) << c.text;
        EXPECT_EQ(t.wSecond, c.s) << c.text;
        EXPECT_EQ(t.wDayOfWeek, 0);
        EXPECT_EQ(t.wMilliseconds, 0);
    }
    // A token longer than 51 characters ends the text.
    const std::string longToken = "2013:07:04 18:30:" + std::string(60, '5');
    // The overlong token is not an error: the fields before it remain and the seconds stay 0.
    EXPECT_EQ(GetTimeFromString(longToken.c_str()).wYear, 2013);
    EXPECT_EQ(GetTimeFromString(longToken.c_str()).wSecond, 0);
    EXPECT_EQ(GetTimeFromString(nullptr).wYear, 0);

    const std::string text = "2013:07:04 18:30:05";
    // The bytes carry no terminator of their own. The same bytes marked UNDEFINED give no time, as
    // the format decides whether they are text.
    EXPECT_EQ(Item(EXIF_FORMAT_ASCII, std::vector<uint8_t>(text.begin(), text.end())).GetTime().wMinute, 30);
    EXPECT_EQ(Item(EXIF_FORMAT_UNDEFINED, std::vector<uint8_t>(text.begin(), text.end())).GetTime().wYear, 0);
}

TEST(MetaDataItemTest, ApexValues)
{
    // Tv 8 is 1/256 s; Av 4 is f/4 (2^(4/2)); Tv -1 is 2 s; Av 5/2 is
    // 2^1.25 = 2.3784.
    EXPECT_EQ(Item(EXIF_FORMAT_SRATIONAL, Rational(8, 1)).GetExposureTimeAPEX().numerator, 39);
    // Results are in ten-thousandths: 1/256 s is 39.06 and is stored as 39, 2 s as 20000.
    EXPECT_EQ(Item(EXIF_FORMAT_SRATIONAL, Rational(-1, 1)).GetExposureTimeAPEX().numerator, 20000);
    EXPECT_EQ(Item(EXIF_FORMAT_RATIONAL, Rational(4, 1)).GetFNumberAPEX().numerator, 40000);
    EXPECT_EQ(Item(EXIF_FORMAT_RATIONAL, Rational(5, 2)).GetFNumberAPEX().numerator, 23784);
    EXPECT_EQ(Item(EXIF_FORMAT_RATIONAL, Rational(4, 1)).GetFNumberAPEX().denominator, 10000);
    // A zero denominator on input comes out as 0/0, the mark for no value, and is not divided by.
    const RATIONAL none = Item(EXIF_FORMAT_SRATIONAL, Rational(8, 0)).GetExposureTimeAPEX();
    EXPECT_EQ(none.numerator, 0);
    EXPECT_EQ(none.denominator, 0);
    // A value too short for a rational gives none; absurd values stay in
    // range.
    EXPECT_EQ(Item(EXIF_FORMAT_SRATIONAL, {1, 2, 3}).GetExposureTimeAPEX().denominator, 0);
    // 2^2000 seconds overflows even a double, so the result has to be limited before it is turned
    // into an integer.
    EXPECT_EQ(Item(EXIF_FORMAT_SRATIONAL, Rational(-2000, 1)).GetExposureTimeAPEX().numerator, INT32_MAX);
    EXPECT_EQ(Item(EXIF_FORMAT_RATIONAL, Rational(2000, 1)).GetFNumberAPEX().numerator, INT32_MAX);
}

TEST(MetaDataItemTest, TextsAreUtf8OrLatin1)
{
    VAR_STR text;
    const std::string utf8 = "Caf\xC3\xA9 \xE6\x97\xA5";
    Item(EXIF_FORMAT_ASCII, std::vector<uint8_t>(utf8.begin(), utf8.end())).GetString(&text);
    EXPECT_STREQ(text.Get(), L"Caf\u00e9 \u65e5");
    // 0xE9 on its own is not valid UTF-8, so the text is read as Latin-1, where that byte is the
    // accented e.
    const std::string latin1 = "Caf\xE9";
    Item(EXIF_FORMAT_ASCII, std::vector<uint8_t>(latin1.begin(), latin1.end())).GetString(&text);
    EXPECT_STREQ(text.Get(), L"Caf\u00e9");
    // The text ends at its first zero byte.
    Item(EXIF_FORMAT_ASCII, {'N', 'i', 'k', 'o', 'n', 0, 'x'}).GetString(&text);
    EXPECT_STREQ(text.Get(), L"Nikon");
}

} // namespace
