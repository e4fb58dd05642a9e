/*
 * Runs MeetCondition over four made-up photo records and checks which of them each search
 * condition admits. Header packs a Photo into a 152-byte record, Admitted passes that record
 * together with the photo's name and type to MeetCondition and collects the numbers of the
 * admitted photos, and the table test compares that string with the expected one. The photos are
 * shared by the rows, so changing one value can alter the result of several rows. The last test
 * checks that matching does not write to the condition it is given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Search/SearchFixture.h"
#include "SearchMatch.h"

namespace {
// What a generated photo record says; written into the header byte by byte
// at the offsets of the file layout.
struct Photo {
    // Not part of the record: Header leaves it out, and Admitted hands it to MeetCondition as an
    // argument of its own.
    const wchar_t* name;
    uint8_t type;
    uint16_t width, height;
    // Unsigned, because P4's 3000000000 is above the largest signed 32-bit value.
    uint32_t length;
    bool exif;
    // All three are 0 for a photo without a date.
    int year, month, day;
    const char* maker;
    const char* model;
    // Colour and flash get 2 bits each in the record and metering 4, so they must stay within 0 to
    // 3 and 0 to 15; P2 holds the highest value of each. ISO is kept in steps of 50 (8 means 400)
    // and the aperture in tenths (28 means f/2.8).
    uint8_t colour, metering, flash, isoBy50, fNumber10;
    uint16_t exposureNum, exposureDen;
    uint8_t analysis;
    // Degrees, with north positive but east negative.
    double latitude, longitude;
};

std::vector<uint8_t> Header(const Photo& p)
{
    std::vector<uint8_t> r(152, 0);
    // Stores the low bytes of v, lowest byte first; bits that do not fit in the given number of
    // bytes are dropped without notice.
    const auto put = [&](size_t off, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            r[off + i] = uint8_t(v >> (8 * i));
    };
    put(0, 0xFFFFFFFFu, 4);
    put(4, 152 | 0x8000, 2);
    // The type reaches MeetCondition twice, here and as an argument; Admitted takes both from the
    // same Photo, so they agree.
    r[12] = p.type;
    put(14, p.width, 2);
    put(16, p.height, 2);
    put(20, p.length, 4);
    // Bit 0 is the EXIF flag, then come 4 bits of month, 5 of day and the low 6 bits of the year;
    // the rest of the year goes into byte 34. For 2024 the low part is 40 and the high part 31, as
    // 31 * 64 + 40 = 2024.
    put(32, (p.exif ? 1u : 0u) | unsigned(p.month) << 1 | unsigned(p.day) << 5 | (unsigned(p.year) & 63) << 10, 2);
    r[34] = uint8_t(p.year >> 6);
    // Copied without a terminator: the zeroed vector supplies it, as long as the maker is shorter
    // than the 16 bytes before the model at 51.
    std::memcpy(&r[35], p.maker, std::strlen(p.maker));
    std::memcpy(&r[51], p.model, std::strlen(p.model));
    r[83] = uint8_t(p.colour | p.metering << 2 | p.flash << 6);
    r[84] = p.isoBy50;
    r[85] = p.fNumber10;
    put(86, p.exposureNum, 2);
    put(88, p.exposureDen, 2);
    r[90] = p.analysis;
    // Copied bit for bit, so that P4's 1e12 and NaN reach the matcher unchanged.
    std::memcpy(&r[128], &p.latitude, 8);
    std::memcpy(&r[136], &p.longitude, 8);
    return r;
}

// P1: a JPEG from Paris (East, so a negative longitude), 1/250 s at f/2.8, ISO 400.
// P2: a PNG screenshot without EXIF.
// P3: a raw file from Sydney, 1/2 s at f/5.6, ISO 100.
// P4: a 3 GB TIFF with EXIF but no date and a damaged position.
const Photo kPhotos[] = {
    {L"Sea Beach", 1, 4000, 3000, 5000000, true, 2024, 7, 15, "Canon", "EOS R6", 1, 5, 1, 8, 28, 1, 250, 0xAD,
     48.85661, -2.35222},
    {L"seabeach", 2, 1080, 1920, 200000, false, 0, 0, 0, "", "", 3, 15, 3, 0, 0, 0, 0, 0, 0.0, 0.0},
    {L"IMG_0001", 8, 6000, 4000, 25000000, true, 2023, 12, 31, "NIKON", "Z 6_2", 0, 2, 0, 2, 56, 1, 2, 0x40,
     -33.86785, -151.20732},
    {L"big", 3, 3000, 2000, 3000000000u, true, 0, 0, 0, "FUJIFILM", "X-T5", 2, 1, 2, 255, 0, 3, 7, 0, 1e12,
     std::numeric_limits<double>::quiet_NaN()},
};

// The photos (by number) that a condition admits, as "1 3".
std::string Admitted(const SEARCH_CONDITION& c)
{
    std::string out;
    for (size_t i = 0; i < std::size(kPhotos); ++i) {
        // Held in a named vector because MeetCondition gets a bare pointer into it.
        const std::vector<uint8_t> rec = Header(kPhotos[i]);
        if (MeetCondition(rec.data(), kPhotos[i].name, kPhotos[i].type, c))
            out += (out.empty() ? "" : " ") + std::to_string(i + 1);
    }
    return out;
}


// Each pair is an item's index and its condition. Items that a row leaves out keep kind 0, which
// every photo meets, and the pairs of one row must hold together.
struct Row {
    const char* what;
    std::vector<std::pair<int, COMP_ITEM>> items;
    const char* admitted;
};

TEST(MeetCondition, ConditionsOverGeneratedRecords)
{
    constexpr int kEq = COMP_ITEM::kEqual, kRange = COMP_ITEM::kRange, kDate = COMP_ITEM::kDateRange,
                  kWords = COMP_ITEM::kWords, kNear = COMP_ITEM::kNear;
    // Positions are compared in ten-thousandths of a degree, cut toward zero: 48.85661 becomes
    // 488566. Near Paris holds because 488566 is 566 from 488000 and -23522 is 522 from -23000,
    // both within 1000. A range leaves out its upper end, so 6001 is needed to admit a width of
    // 6000. Exposure counts ten-thousandths of a second: 1/250 is 40.
    const Row rows[] = {
        {"no condition", {}, "1 2 3 4"},
        {"name words", {{kAttrFileName, Item(kWords, 0, 0, L"Beach Sea")}}, "1"},
        {"name, whole in any case", {{kAttrFileName, Item(kWords, 0, 0, L"img_0001")}}, "3"},
        {"name, part in other case", {{kAttrFileName, Item(kWords, 0, 0, L"img")}}, ""},
        {"JPEG", {{kAttrFileType, Item(kEq, 1)}}, "1"},
        {"other common formats", {{kAttrFileType, Item(kRange, 2, 8)}}, "2 4"},
        {"width 4000 to 6000", {{kAttrWidth, Item(kRange, 4000, 6001)}}, "1 3"},
        {"height 1920", {{kAttrHeight, Item(kEq, 1920)}}, "2"},
        {"longer side 1920", {{kAttrLongerSide, Item(kEq, 1920)}}, "2"},
        {"landscape", {{kAttrLandscape, Item(kEq, 1)}}, "1 3 4"},
        {"portrait", {{kAttrLandscape, Item(kEq, 0)}}, "2"},
        {"1 MB to 10 MB", {{kAttrFileLength, Item(kRange, 1000000, 10000000)}}, "1"},
        {"without EXIF", {{kAttrExif, Item(kEq, 0)}}, "2"},
        {"taken in 2024", {{kAttrDate, Item(kDate, 20240101, 20250101)}}, "1"},
        {"taken on 2023-12-31", {{kAttrDate, Item(kDate, 20231231, 20240101)}}, "3"},
        {"no date", {{kAttrDate, Item(kEq, 0)}}, "2 4"},
        {"maker", {{kAttrMaker, Item(kWords, 0, 0, L"Can")}}, "1"},
        {"maker, whole in any case", {{kAttrMaker, Item(kWords, 0, 0, L"nikon")}}, "3"},
        {"model words", {{kAttrModel, Item(kWords, 0, 0, L"6_2 Z")}}, "3"},
        {"words on a numeric item", {{kAttrWidth, Item(kWords, 0, 0, L"4000")}}, ""},
        {"colour space 1", {{kAttrColorSpace, Item(kEq, 1)}}, "1"},
        {"metering 2", {{kAttrMetering, Item(kEq, 2)}}, "3"},
        {"no flash", {{kAttrFlash, Item(kEq, 0)}}, "3"},
        {"flash code without EXIF", {{kAttrFlash, Item(kEq, 65535)}}, "2"},
        {"ISO 400", {{kAttrIso, Item(kEq, 400)}}, "1"},
        {"ISO 12750", {{kAttrIso, Item(kEq, 12750)}}, "4"},
        {"no ISO without EXIF", {{kAttrIso, Item(kEq, 65535)}}, "2"},
        {"colour space and metering without EXIF",
         {{kAttrColorSpace, Item(kEq, 65535)}, {kAttrMetering, Item(kEq, 65535)}},
         "2"},
        {"f/5 to f/9.9", {{kAttrFNumber, Item(kRange, 50, 100)}}, "3"},
        {"1/250 s", {{kAttrExposure, Item(kEq, 40)}}, "1"},
        {"3/7 s, truncated", {{kAttrExposure, Item(kEq, 4285)}}, "4"},
        {"no exposure time", {{kAttrExposure, Item(kEq, 0)}}, "2"},
        {"analysis A 5", {{kAttrAnalysisA, Item(kEq, 5)}}, "1"},
        {"analysis B 1", {{kAttrAnalysisB, Item(kEq, 1)}}, "1"},
        {"analysis C", {{kAttrAnalysisC, Item(kEq, 1)}}, "1"},
        {"analysis D", {{kAttrAnalysisD, Item(kEq, 1)}}, "3"},
        {"analysis E", {{kAttrAnalysisE, Item(kEq, 1)}}, "1"},
        {"reserved item never tested", {{kAttrReserved, Item(kEq, 12345)}}, "1 2 3 4"},
        {"near Paris", {{kAttrLatitude, Item(kNear, 488000, 1000)}, {kAttrLongitude, Item(kNear, -23000, 1000)}}, "1"},
        {"latitude exactly", {{kAttrLatitude, Item(kEq, 488566)}}, "1"},
        {"south, truncated toward zero", {{kAttrLatitude, Item(kEq, -338678)}}, "3"},
        {"west positive", {{kAttrLongitude, Item(kEq, -1512073)}}, "3"},
        {"near with a 0", {{kAttrLongitude, Item(kNear, 0, 5)}}, "1 2 3 4"},
        {"damaged latitude held at the end", {{kAttrLatitude, Item(kEq, 2147483647)}}, "4"},
        {"damaged longitude counts as none", {{kAttrLongitude, Item(kEq, 0)}}, "2 4"},
        {"2024 and Canon", {{kAttrDate, Item(kDate, 20240101, 20250101)}, {kAttrMaker, Item(kWords, 0, 0, L"Canon")}},
         "1"},
        {"2024 and NIKON", {{kAttrDate, Item(kDate, 20240101, 20250101)}, {kAttrMaker, Item(kWords, 0, 0, L"NIKON")}},
         ""},
    };
    int checked = 0;
    for (const Row& row : rows) {
        // Made anew for each row, so no item carries over from the row before.
        SEARCH_CONDITION c;
        for (const auto& [index, item] : row.items)
            c.item[index] = item;
        EXPECT_EQ(Admitted(c), row.admitted) << row.what;
        ++checked;
    }
    EXPECT_EQ(checked, int(std::size(rows)));
}

// The test of a word item works on a copy: the caller's condition keeps its
// kind even when its words are only blanks.
TEST(MeetCondition, LeavesTheCallersConditionAlone)
{
    SEARCH_CONDITION c;
    c.item[kAttrFileName] = Item(COMP_ITEM::kWords, 0, 0, L"   ");
    const std::vector<uint8_t> rec = Header(kPhotos[0]);
    EXPECT_TRUE(MeetCondition(rec.data(), L"x", 1, c));
    // This also depends on the call above leaving the item alone: an item turned to kind 0 would
    // be met without a name.
    EXPECT_FALSE(MeetCondition(rec.data(), nullptr, 1, c)); // no name given
    EXPECT_EQ(c.item[kAttrFileName].kind, COMP_ITEM::kWords);
}
} // namespace
