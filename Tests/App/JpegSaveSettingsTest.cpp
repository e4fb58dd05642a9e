#include <gtest/gtest.h>

#include <random>

#include "ImageCodec.h"
#include "JpegOptimize.h"
#include "JpegSaveSettings.h"
#include "QuorinImage8.h"

TEST(JpegSaveSettingsTest, TargetOfTheJpegData)
{
    const struct {
        int64_t fileKB;
        uint32_t estimate;
        int32_t dataKB;
    } cases[] = {
        {200, 0, 200},
        {200, 3000, 197},   // 204800 - 3000 = 201800 bytes, 197.07 KB
        {200, 3400, 197},   // 201400 bytes, 196.68 KB rounds up
        {2, 5000, 1},       // below the estimate: still 1 KB of JPEG data
        {0, 0, 1},
        {-5, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CJpegSaveSettings::DataTargetKB(c.fileKB, c.estimate), c.dataKB) << c.fileKB << " " << c.estimate;
}

TEST(JpegSaveSettingsTest, ProposedNameTellsSizeAndResult)
{
    const struct {
        int w, h;
        bool policy;
        uint32_t data;
        bool meta;
        uint32_t estimate;
        const char* name;
    } cases[] = {
        {4000, 3000, false, 0, false, 0, "photo"},
        {800, 600, false, 0, false, 0, "photo-800x600"},
        {800, 600, true, 123 * 1024 - 512, false, 0, "photo-800x600-123K"},
        {4000, 3000, true, 123 * 1024 - 3000, true, 3000, "photo-123K"},
        {3000, 4000, false, 0, false, 0, "photo"}, // the same pixel count
    };
    for (const auto& c : cases)
        EXPECT_EQ(CJpegSaveSettings::ProposedName("photo", 4000, 3000, c.w, c.h, c.policy, c.data, c.meta, c.estimate),
                  c.name);
}

TEST(JpegSaveSettingsTest, QualityBySize)
{
    CQuorinImage8 src;
    src.Create(256, 192);
    std::mt19937 rng(11);
    for (uint32_t i = 0; i < src.m_nTotalPixel; ++i)
        src.GetBuffer()[i] = CPixel8{uint8_t(rng()), uint8_t(i / 256), uint8_t(rng() % 64), 255};
    JPEG_OPTIMIZE_PARAM settings;
    // A size the picture meets even at quality 100: the slider goes to 99.
    EXPECT_EQ(CJpegSaveSettings::QualityBySize(&src, settings, 10000, 0), 99);
    // A size between qualities: the highest that fits, by the core's encoder.
    // The typed size is that of the file; 2 KB of it go to the metadata.
    const auto size = [&src](int quality) {
        uint8_t* data = nullptr;
        uint32_t bytes = 0;
        EXPECT_TRUE(CImageCodec::SaveJpegFileMem(&data, &bytes, &src, quality));
        delete[] data;
        return bytes;
    };
    const uint32_t dataKB = size(70) / 1024;
    const int q = CJpegSaveSettings::QualityBySize(&src, settings, dataKB + 2, 2048);
    ASSERT_GT(q, 0);
    ASSERT_LT(q, 99);
    EXPECT_LE(size(q), dataKB * 1024);
    EXPECT_GT(size(q + 1), dataKB * 1024);
    // No quality makes this picture 1 KB.
    EXPECT_EQ(CJpegSaveSettings::QualityBySize(&src, settings, 1, 0), 0);
    EXPECT_EQ(CJpegSaveSettings::QualityBySize(nullptr, settings, 100, 0), 0);
}

TEST(JpegSaveSettingsTest, StoredTargetShownAsFileSizeComesBackUnchanged)
{
    // A stored target is that of the JPEG data: shown as a file size (data
    // plus metadata) and read back, the metadata is taken off exactly once.
    const struct {
        int32_t dataKB;
        uint32_t estimate;
        int32_t fileKB;
    } cases[] = {
        {480, 0, 480},
        {480, 256, 480},      // a quarter KB is not a whole one
        {480, 3256, 483},     // 3.18 KB of metadata
        {197, 1536, 198},     // exactly 1.5 KB counts as one
        {1, 20000, 21},       // 19.5 KB of metadata
        {0, 3256, 0},         // no target stored: none shown
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CJpegSaveSettings::FileTargetKB(c.dataKB, c.estimate), c.fileKB) << c.dataKB << " " << c.estimate;
        if (c.dataKB > 0) {
            EXPECT_EQ(CJpegSaveSettings::DataTargetKB(c.fileKB, c.estimate), c.dataKB) << c.dataKB << " " << c.estimate;
        }
    }
}

TEST(JpegSaveSettingsTest, SizeBarsStayInProportion)
{
    const struct {
        int room;
        uint32_t size, other;
        int least, length;
    } cases[] = {
        {300, 40000000, 4000000, 1, 300},     // a 40 MB source: 300 x 40000000 passes 32 bits
        {300, 4000000, 40000000, 0, 30},
        {300, 3000000000u, 1000000000u, 1, 300}, // sizes past 2^31
        {300, 1000000000u, 3000000000u, 0, 100},
        {300, 1, 4000000000u, 1, 1},          // a tiny file still shows its bar
        {300, 0, 0, 0, 0},
        {-5, 10, 10, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CJpegSaveSettings::BarLength(c.room, c.size, c.other, c.least), c.length)
            << c.room << " " << c.size << " " << c.other;
}
