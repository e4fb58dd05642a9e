// The curve dialog's stored step and its automatic curves, without a window:
// the record's bytes pinned at their offsets, levels and adaptive curves on
// small images whose histograms are worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CurveDlg.h"
#include "QuorinImage16.h"

namespace {

// Every pixel the given value on all samples, except the listed ones.
std::shared_ptr<CQuorinImage16> Image(int pixels, CPixel16 fill, std::vector<std::pair<int, CPixel16>> others = {})
{
    auto image = std::make_shared<CQuorinImage16>();
    EXPECT_TRUE(image->Create(unsigned(pixels), 1));
    std::fill_n(image->GetBuffer(), image->m_nTotalPixel, fill);
    for (const auto& o : others)
        image->GetBuffer()[o.first] = o.second;
    return image;
}

CPixel16 Grey(uint16_t v) { return CPixel16{v, v, v, 65535}; }
CPixel16 Red(uint16_t v) { return CPixel16{30000, 30000, v, 65535}; }

int U16(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

} // namespace

TEST(CurveDlg, TheStoredStepHoldsTheChannelAndItsPackedTables)
{
    // Tables of constant values: red 1000, green 2000, blue 3000, and the
    // identity for the one-table channels.
    std::vector<uint16_t> tables(3 * 65536);
    std::fill_n(tables.begin(), 65536, uint16_t(1000));
    std::fill_n(tables.begin() + 65536, 65536, uint16_t(2000));
    std::fill_n(tables.begin() + 2 * 65536, 65536, uint16_t(3000));
    std::vector<uint16_t> identity(65536);
    for (int i = 0; i < 65536; ++i)
        identity[size_t(i)] = uint16_t(i);

    struct Case {
        int channel;
        const uint16_t* tables;
        size_t length;
        // (offset, u16 value) pairs.
        std::vector<std::pair<size_t, int>> values;
    };
    // Knots of a packed table at inputs 0, 128, 300, 512, 700, 1024, 1536 ...
    // 65024 step 512, 65535: the identity stores its inputs.
    const Case cases[] = {
        {CCurveDlg::kRGB, identity.data(), 265, {{1, 0}, {3, 128}, {5, 300}, {7, 512}, {9, 700}, {11, 1024}, {13, 1536}, {261, 65024}, {263, 65535}}},
        {CCurveDlg::kLuminance, identity.data(), 265, {{1, 0}, {263, 65535}}},
        {CCurveDlg::kGreen, tables.data(), 793, {{1, 1000}, {263, 1000}, {265, 2000}, {527, 2000}, {529, 3000}, {791, 3000}}},
        {CCurveDlg::kRed, tables.data(), 793, {{1, 1000}, {529, 3000}}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> record = CCurveDlg::PackRecord(c.channel, c.tables);
        ASSERT_EQ(record.size(), c.length) << "channel " << c.channel;
        EXPECT_EQ(record[0], c.channel);
        for (const auto& v : c.values)
            EXPECT_EQ(U16(record, v.first), v.second) << "channel " << c.channel << " offset " << v.first;
    }
}

TEST(CurveDlg, LevelsFindTheBlackAndWhitePointsByHand)
{
    struct Case {
        const char* name;
        std::shared_ptr<CQuorinImage16> image;
        int channel;
        int black, white;
    };
    // 300 red samples: T = 1. One at 500 reaches T exactly (the black point
    // is the next level), one at 60000 likewise (the level below). Two at
    // 500 (and two at 60000) pass T at those levels themselves.
    const Case cases[] = {
        {"99 pixels are 297 counts", Image(99, Grey(30000), {{0, Grey(100)}}), CCurveDlg::kRGB, 0, 65535},
        {"red, T reached exactly", Image(300, Red(30000), {{0, Red(500)}, {1, Red(60000)}}), CCurveDlg::kRed, 501,
         59999},
        {"red, T passed", Image(300, Red(30000), {{0, Red(500)}, {1, Red(500)}, {2, Red(60000)}, {3, Red(60000)}}),
         CCurveDlg::kRed, 500, 60000},
        // Nothing dark or bright: the searches stop at 4000 and 40000.
        {"grey middle", Image(300, Grey(30000)), CCurveDlg::kRGB, 4000, 40000},
        // Luminance (B + 3R + 6G) / 10 of (B 1000, G 2000, R 3000) is 2200.
        {"luminance", Image(300, Grey(30000), {{0, CPixel16{1000, 2000, 3000, 65535}}, {1, CPixel16{1000, 2000, 3000, 65535}}}),
         CCurveDlg::kLuminance, 2200, 40000},
    };
    std::vector<uint16_t> table(65536);
    for (const Case& c : cases) {
        int black = -1, white = -1;
        CCurveDlg::AutoCurve(*c.image, c.channel, false, false, table.data(), &black, &white);
        EXPECT_EQ(black, c.black) << c.name;
        EXPECT_EQ(white, c.white) << c.name;
        // The linear stretch: 0 up to the black point, 65535 from the white.
        EXPECT_EQ(table[size_t(black)], 0) << c.name;
        EXPECT_EQ(table[size_t(white)], 65535) << c.name;
        const int mid = (black + white) / 2;
        EXPECT_NEAR(table[size_t(mid)], double(mid - black) * 65535 / (white - black), 1.0) << c.name;
    }
}

TEST(CurveDlg, TheAdaptiveCurveSharesTheRangeByTheFlattenedHistogram)
{
    // 640 red samples all 0: F = 640 * 15 / 640 = 15, S = 640 + 64 * 15 =
    // 1600; the first group rises by (640 + 15) * 65535 / 1600 = 26828, every
    // other group by 15 * 65535 / 1600 = 614.
    const auto image = Image(640, Red(0));
    std::vector<uint16_t> table(65536);
    int black = -1, white = -1;
    CCurveDlg::AutoCurve(*image, CCurveDlg::kRed, true, false, table.data(), &black, &white);
    EXPECT_EQ(black, 0);
    EXPECT_EQ(white, 65535);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[512], 26828 * 512 / 1024);
    EXPECT_EQ(table[1024], 26828);
    EXPECT_EQ(table[2048], 26828 + 614);
    EXPECT_EQ(table[65535], 26828 + 62 * 614 + 614 * 1023 / 1024);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
}
