#include <gtest/gtest.h>

#include <libexif/exif-format.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "MetaData.h"
#include "RecordTestFile.h"

namespace {

std::vector<uint8_t> LE(std::initializer_list<uint32_t> words, int bytesEach)
{
    std::vector<uint8_t> v;
    for (uint32_t w : words)
        PutLE(v, w, bytesEach);
    return v;
}

void Add(CMetaData& meta, unsigned tag, uint16_t format, const std::vector<uint8_t>& value)
{
    auto item = std::make_shared<CMetaDataItem>();
    item->m_nTag = tag;
    item->m_nFormat = format;
    item->m_nType = CMetaDataItem::KindOfFormat(format);
    // Thrown, so that the test stops here with a failure.
    if (!item->SetValue(value.data(), uint32_t(value.size())))
        throw std::runtime_error("the item refused its value");
    meta.m_Items.push_back(item);
}

void AddText(CMetaData& meta, unsigned tag, const std::string& text)
{
    std::vector<uint8_t> v(text.begin(), text.end());
    v.push_back(0);
    Add(meta, tag, EXIF_FORMAT_ASCII, v);
}

// A camera's worth of entries, in no particular order.
void AddCameraItems(CMetaData& meta)
{
    Add(meta, 37378, EXIF_FORMAT_RATIONAL, LE({6, 1}, 4));    // ApertureValue, FNumber present
    Add(meta, 33437, EXIF_FORMAT_RATIONAL, LE({56, 10}, 4));  // FNumber
    Add(meta, 37377, EXIF_FORMAT_SRATIONAL, LE({8, 1}, 4));   // ShutterSpeedValue, no ExposureTime
    AddText(meta, 271, "Canon");
    AddText(meta, 272, "EOS 5D");
    AddText(meta, 36867, "2013:07:04 18:30:05");
    AddText(meta, 306, "2014:01:02 03:04:05");
    Add(meta, 34855, EXIF_FORMAT_SHORT, LE({400}, 2));
    Add(meta, 274, EXIF_FORMAT_SHORT, LE({6}, 2));
    Add(meta, 40961, EXIF_FORMAT_SHORT, LE({0xFFFF}, 2));
    Add(meta, 37380, EXIF_FORMAT_SRATIONAL, LE({uint32_t(-7), 10}, 4));
    Add(meta, 1, EXIF_FORMAT_ASCII, {'S', 0});
    Add(meta, 2, EXIF_FORMAT_RATIONAL, LE({48, 1, 51, 1, 3050, 100}, 4));
    Add(meta, 3, EXIF_FORMAT_ASCII, {'W', 0});
    Add(meta, 4, EXIF_FORMAT_RATIONAL, LE({2, 1, 17}, 4)); // cut: not three rationals
    Add(meta, 6, EXIF_FORMAT_RATIONAL, LE({355, 10}, 4));
    AddText(meta, 0xCF61, "dog cat");
    Add(meta, 37510, EXIF_FORMAT_UNDEFINED, {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'h', 'i'});
    Add(meta, 41483, EXIF_FORMAT_RATIONAL, LE({3, 1}, 4));
    Add(meta, 42016, EXIF_FORMAT_ASCII, {'x', 0}); // a tag the record does not hold
}

TEST(MetaDataTest, RecordFromItems)
{
    CMetaData meta(30, 40);
    EXPECT_EQ(meta.m_Info.nHeight, 30);
    EXPECT_EQ(meta.m_Info.nWidth, 40);
    AddCameraItems(meta);
    meta.UpdateExifFromMeta();
    const CMetaData::EXIF_INFO& r = meta.m_Info;
    for (size_t i = 1; i < meta.m_Items.size(); ++i)
        EXPECT_LE(meta.m_Items[i - 1]->m_nTag, meta.m_Items[i]->m_nTag);
    EXPECT_STREQ(r.make.Get(), L"Canon");
    EXPECT_STREQ(r.model.Get(), L"EOS 5D");
    EXPECT_EQ(r.description.Get(), nullptr);
    EXPECT_EQ(r.fNumber.numerator, 56); // the APEX aperture only fills a gap
    EXPECT_EQ(r.fNumber.denominator, 10);
    EXPECT_EQ(r.exposureTime.numerator, 39);
    EXPECT_EQ(r.exposureTime.denominator, 10000);
    EXPECT_EQ(r.nISO, 400);
    EXPECT_EQ(meta.m_nOrientation, 6);
    EXPECT_EQ(r.nColorSpace, -2);
    EXPECT_EQ(r.exposureBias.numerator, -7);
    EXPECT_EQ(r.shootTime.wYear, 2013);
    EXPECT_EQ(r.shootTime.wSecond, 5);
    EXPECT_EQ(r.dateTime.wYear, 2014);
    EXPECT_EQ(r.digitizeTime.wYear, 0);
    EXPECT_EQ(r.nLatitudeRef, uint32_t('S'));
    EXPECT_EQ(r.latitude[2].numerator, 3050);
    EXPECT_EQ(r.latitude[2].denominator, 100);
    EXPECT_EQ(r.nLongitudeRef, uint32_t('W'));
    EXPECT_EQ(r.longitude[0].denominator, 0);
    EXPECT_EQ(r.altitude.numerator, 355);
    EXPECT_STREQ(r.keywords.Get(), L"dog cat");
    ASSERT_TRUE(r.userComment);
    EXPECT_EQ(r.userComment->m_nTag, 37510u);
    EXPECT_EQ(r.flashEnergy.numerator, 3);
    EXPECT_EQ(r.nFlash, -1);
    EXPECT_EQ(r.nMeteringMode, -1);

    // The estimate counts size + 12 of the entries marked in the table:
    // not orientation, DateTime, the aperture value that filled no gap,
    // the cut longitude, flash energy or unknown tags.
    uint32_t want = 0;
    for (const auto& item : meta.m_Items) {
        switch (item->m_nTag) {
        case 274: case 306: case 37378: case 4: case 41483: case 42016:
            break;
        default:
            want += item->m_nSize + 12;
        }
    }
    EXPECT_EQ(meta.m_nEstimateSize, want);
    EXPECT_EQ(meta.GetEstimateMetaSizeInFile(1), want + 256);
    EXPECT_EQ(meta.GetEstimateMetaSizeInFile(0), 256u);
}

// Values too short for their tag are not read past their end.
TEST(MetaDataTest, ShortValuesAreIgnored)
{
    CMetaData meta;
    Add(meta, 34855, EXIF_FORMAT_SHORT, {1});
    Add(meta, 33434, EXIF_FORMAT_RATIONAL, {1, 2, 3, 4, 5});
    Add(meta, 2, EXIF_FORMAT_RATIONAL, {});
    Add(meta, 1, EXIF_FORMAT_ASCII, {});
    Add(meta, 274, EXIF_FORMAT_SHORT, {});
    Add(meta, 37500, EXIF_FORMAT_UNDEFINED, {'N', 'i', 'k', 'o', 'n', 0});
    meta.UpdateExifFromMeta();
    EXPECT_EQ(meta.m_Info.nISO, -1);
    EXPECT_EQ(meta.m_Info.exposureTime.denominator, 0);
    EXPECT_EQ(meta.m_Info.nLatitudeRef, 0u);
    EXPECT_EQ(meta.m_nOrientation, 0);
}

TEST(MetaDataTest, EstimateForProjects)
{
    CMetaData meta;
    Add(meta, 271, EXIF_FORMAT_ASCII, std::vector<uint8_t>(10, 'a'));
    Add(meta, 20507, EXIF_FORMAT_UNDEFINED, std::vector<uint8_t>(5000, 1)); // thumbnail data
    Add(meta, 42016, EXIF_FORMAT_ASCII, std::vector<uint8_t>(7, 'b'));
    EXPECT_EQ(meta.GetEstimateMetaSizeInFile(2), 256u + 22 + 19);
}

// A maker note header of 10 bytes, then a directory of entries read as
// tag, type, length n and n value bytes from 8 bytes into the entry.
std::vector<uint8_t> Note(const std::string& header, size_t dirAt, std::vector<std::vector<uint8_t>> entries)
{
    std::vector<uint8_t> v(header.begin(), header.end());
    v.resize(std::max(v.size(), dirAt), 0);
    v.push_back(uint8_t(entries.size() >> 8));
    v.push_back(uint8_t(entries.size()));
    for (const auto& e : entries)
        v.insert(v.end(), e.begin(), e.end());
    v.resize(v.size() + 16, 0);
    return v;
}

std::vector<uint8_t> Entry(uint16_t tag, uint32_t length, std::vector<uint8_t> value)
{
    std::vector<uint8_t> e = {uint8_t(tag >> 8), uint8_t(tag), 0, 3, uint8_t(length >> 24), uint8_t(length >> 16),
                              uint8_t(length >> 8), uint8_t(length)};
    // A length beyond the note is written as it is, with no value behind it.
    value.resize(std::min<uint32_t>(length, 64), 0);
    e.insert(e.end(), value.begin(), value.end());
    return e;
}

TEST(MetaDataTest, MakerNoteIsoSpeed)
{
    auto iso = [](const std::vector<uint8_t>& note, int16_t before = -1) {
        CMetaData meta;
        meta.m_Info.nISO = before;
        meta.ParseMakerNote(note.data(), int(note.size()));
        return meta.m_Info.nISO;
    };
    // Nikon: a big-endian TIFF header at 10, the directory at 10 + 8.
    std::vector<uint8_t> nikon = {'N', 'i', 'k', 'o', 'n', 0, 2, 0, 0, 0, 'M', 'M', 0, '*', 0, 0, 0, 8};
    const std::vector<uint8_t> nikonDir = Note("", 0, {Entry(1, 4, {}), Entry(2, 4, {0, 0, 0x03, 0x20})});
    nikon.insert(nikon.end(), nikonDir.begin(), nikonDir.end());
    EXPECT_EQ(iso(nikon), 800);
    EXPECT_EQ(iso(nikon, 100), 100);
    std::vector<uint8_t> farOffset = nikon;
    farOffset[14] = 0x7F; // the directory offset points far past the note
    EXPECT_EQ(iso(farOffset), -1);
    std::vector<uint8_t> noTiff = nikon;
    noTiff[13] = 'x';
    EXPECT_EQ(iso(noTiff), -1);

    // Tag 4 with a length of 27 to 34: ISO 50 * 2^(g / 32 - 4); g = 160
    // gives 50 * 2 = 100, g = 0x7FFF none.
    EXPECT_EQ(iso(Note("", 0, {Entry(4, 30, {0, 0, 0, 160})})), 100);
    EXPECT_EQ(iso(Note("", 0, {Entry(4, 30, {0, 0, 0x7F, 0xFF})})), -1);
    EXPECT_EQ(iso(Note("", 0, {Entry(4, 26, {0, 0, 0, 160})})), -1);
    EXPECT_EQ(iso(Note("OLYMPUS", 12, {Entry(4, 27, {0, 0, 0, 192})})), 200);
    EXPECT_EQ(iso(Note("LEICA", 8, {Entry(4, 34, {0, 0, 0, 224})})), 400);
    EXPECT_EQ(iso(Note("QVC", 6, {Entry(4, 30, {0, 0, 0, 160})})), 100);
    // Tag 2 counts only in a Nikon note.
    EXPECT_EQ(iso(Note("", 0, {Entry(2, 4, {0, 0, 0x03, 0x20})})), -1);
    for (const char* skipped : {"KDK", "VER", "IIII", "MMMM", "KC", "MLY"})
        EXPECT_EQ(iso(Note(skipped, 10, {Entry(4, 30, {0, 0, 0, 160})})), -1) << skipped;
    // More than 100 entries, a length past the end, too few bytes.
    std::vector<uint8_t> many = Note("", 0, {Entry(4, 30, {0, 0, 0, 160})});
    many[0] = 0;
    many[1] = 101;
    EXPECT_EQ(iso(many), -1);
    EXPECT_EQ(iso(Note("", 0, {Entry(1, 0xFFFFFFF0u, {}), Entry(4, 30, {0, 0, 0, 160})})), -1);
    const std::vector<uint8_t> tiny = {0, 1, 0, 4};
    EXPECT_EQ(iso(tiny), -1);
}

TEST(MetaDataTest, EntryStreamRoundTrips)
{
    CMetaData meta;
    AddCameraItems(meta);
    meta.UpdateExifFromMeta();
    RecordTestFile file;
    ASSERT_TRUE(meta.Serialize(&file.Write(), false));
    const std::vector<uint8_t> bytes = file.Bytes();
    // The first item by tag is GPSLatitudeRef "S": tag, kind, format,
    // count, size, value.
    std::vector<uint8_t> first;
    PutLE(first, 1, 4);
    PutLE(first, MDT_ASCII, 4);
    PutLE(first, EXIF_FORMAT_ASCII, 2);
    PutLE(first, 2, 4);
    PutLE(first, 2, 4);
    first.insert(first.end(), {'S', 0});
    ASSERT_GT(bytes.size(), first.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(first.size())), first);

    CMetaData back;
    ASSERT_TRUE(back.Serialize(&file.Read(), true));
    ASSERT_EQ(back.m_Items.size(), meta.m_Items.size());
    for (size_t i = 0; i < meta.m_Items.size(); ++i) {
        const CMetaDataItem &a = *meta.m_Items[i], &b = *back.m_Items[i];
        EXPECT_EQ(a.m_nTag, b.m_nTag);
        EXPECT_EQ(a.m_nType, b.m_nType);
        EXPECT_EQ(a.m_nFormat, b.m_nFormat);
        EXPECT_EQ(a.m_nCount, b.m_nCount);
        ASSERT_EQ(a.m_nSize, b.m_nSize);
        EXPECT_EQ(0, std::memcmp(a.GetValue(), b.GetValue(), a.m_nSize));
    }
    EXPECT_STREQ(back.m_Info.keywords.Get(), L"dog cat");
    EXPECT_EQ(back.m_Info.exposureTime.numerator, 39);

    // Cut in the middle of an item: the items before it load.
    CMetaData cut;
    ASSERT_TRUE(cut.Serialize(&file.Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(first.size()) + 11)), true));
    ASSERT_EQ(cut.m_Items.size(), 1u);
    EXPECT_EQ(cut.m_Info.nLatitudeRef, uint32_t('S'));

    // A size of 0xFFFFFFFF is not allocated: the load stops there.
    std::vector<uint8_t> huge = first;
    PutLE(huge, 271, 4);
    PutLE(huge, MDT_ASCII, 4);
    PutLE(huge, EXIF_FORMAT_ASCII, 2);
    PutLE(huge, 0xFFFFFFFF, 4);
    PutLE(huge, 0xFFFFFFFF, 4);
    huge.insert(huge.end(), {'a', 'b', 'c'});
    CMetaData hostile;
    ASSERT_TRUE(hostile.Serialize(&file.Read(huge), true));
    EXPECT_EQ(hostile.m_Items.size(), 1u);
    EXPECT_EQ(hostile.m_Info.make.Get(), nullptr);

    const wxLogNull quiet;
    file.Write();
    EXPECT_FALSE(meta.Serialize(&file.Read(), false));
}

TEST(MetaDataTest, CopyDuplicatesTextsAndDropsTheComment)
{
    CMetaData meta;
    AddCameraItems(meta);
    meta.UpdateExifFromMeta();
    CMetaData::EXIF_INFO copy;
    copy.userComment = std::make_shared<CMetaDataItem>();
    copy.Copy(&meta.m_Info);
    EXPECT_STREQ(copy.make.Get(), L"Canon");
    EXPECT_NE(copy.make.Get(), meta.m_Info.make.Get());
    EXPECT_EQ(copy.description.Get(), nullptr);
    EXPECT_FALSE(copy.userComment);
    EXPECT_EQ(copy.latitude[2].numerator, 3050);
    EXPECT_EQ(copy.nISO, 400);
}

} // namespace
