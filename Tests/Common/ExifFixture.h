#pragma once
#include <gtest/gtest.h>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "KitImage.h"

// Builds EXIF blocks through libexif, entry by entry, for the test files.
class ExifBuilder {
public:
    explicit ExifBuilder(ExifByteOrder order = EXIF_BYTE_ORDER_INTEL) : m_order(order)
    {
        m_data = exif_data_new();
        exif_data_set_byte_order(m_data, order);
        exif_data_set_data_type(m_data, EXIF_DATA_TYPE_COMPRESSED);
    }
    ~ExifBuilder() { exif_data_unref(m_data); }
    ExifBuilder(const ExifBuilder&) = delete;
    ExifBuilder& operator=(const ExifBuilder&) = delete;

    ExifBuilder& Ascii(ExifIfd ifd, unsigned tag, const std::string& text)
    {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        return Raw(ifd, tag, EXIF_FORMAT_ASCII, bytes.size(), bytes);
    }
    ExifBuilder& Short(ExifIfd ifd, unsigned tag, std::vector<uint16_t> values)
    {
        std::vector<uint8_t> bytes(values.size() * 2);
        for (size_t i = 0; i < values.size(); ++i)
            exif_set_short(&bytes[2 * i], m_order, values[i]);
        return Raw(ifd, tag, EXIF_FORMAT_SHORT, values.size(), bytes);
    }
    ExifBuilder& Long(ExifIfd ifd, unsigned tag, uint32_t value)
    {
        std::vector<uint8_t> bytes(4);
        exif_set_long(bytes.data(), m_order, value);
        return Raw(ifd, tag, EXIF_FORMAT_LONG, 1, bytes);
    }
    ExifBuilder& Rational(ExifIfd ifd, unsigned tag, std::vector<std::pair<uint32_t, uint32_t>> values,
                          bool isSigned = false)
    {
        std::vector<uint8_t> bytes(values.size() * 8);
        for (size_t i = 0; i < values.size(); ++i) {
            exif_set_long(&bytes[8 * i], m_order, values[i].first);
            exif_set_long(&bytes[8 * i + 4], m_order, values[i].second);
        }
        return Raw(ifd, tag, isSigned ? EXIF_FORMAT_SRATIONAL : EXIF_FORMAT_RATIONAL, values.size(), bytes);
    }
    ExifBuilder& Raw(ExifIfd ifd, unsigned tag, ExifFormat format, size_t components, const std::vector<uint8_t>& bytes)
    {
        ExifEntry* e = exif_entry_new();
        e->tag = ExifTag(tag);
        exif_content_add_entry(m_data->ifd[ifd], e);
        e->format = format;
        e->components = components;
        e->size = unsigned(bytes.size());
        e->data = static_cast<unsigned char*>(std::malloc(bytes.size()));
        std::memcpy(e->data, bytes.data(), bytes.size());
        exif_entry_unref(e);
        return *this;
    }
    // The thumbnail that IFD 1 carries (any picture the kit reads).
    ExifBuilder& Thumbnail(const std::vector<uint8_t>& bytes)
    {
        std::free(m_data->data);
        m_data->data = static_cast<unsigned char*>(std::malloc(bytes.size()));
        std::memcpy(m_data->data, bytes.data(), bytes.size());
        m_data->size = unsigned(bytes.size());
        return *this;
    }
    // Replaces the value of an entry added before (same size); throws, so
    // that the test stops with a failure, when there is none.
    void SetLong(ExifIfd ifd, unsigned tag, uint32_t value)
    {
        ExifEntry* e = exif_content_get_entry(m_data->ifd[ifd], ExifTag(tag));
        if (!e)
            throw std::runtime_error("no entry to set");
        exif_set_long(e->data, m_order, value);
    }

    // "Exif", two zero bytes and the TIFF structure.
    std::vector<uint8_t> Block() const
    {
        unsigned char* bytes = nullptr;
        unsigned int size = 0;
        exif_data_save_data(m_data, &bytes, &size);
        std::vector<uint8_t> out(bytes, bytes + size);
        std::free(bytes);
        return out;
    }

    // A TIFF file of a w x h RGB picture whose IFD 0 and EXIF come from this
    // builder (the image tags are added here); pixels follow the structure.
    std::vector<uint8_t> Tiff(unsigned w, unsigned h)
    {
        Short(EXIF_IFD_0, 256, {uint16_t(w)});
        Short(EXIF_IFD_0, 257, {uint16_t(h)});
        Short(EXIF_IFD_0, 258, {8, 8, 8});
        Short(EXIF_IFD_0, 259, {1});
        Short(EXIF_IFD_0, 262, {2});
        Long(EXIF_IFD_0, 273, 0);
        Short(EXIF_IFD_0, 277, {3});
        Short(EXIF_IFD_0, 278, {uint16_t(h)});
        Long(EXIF_IFD_0, 279, w * h * 3);
        Short(EXIF_IFD_0, 284, {1});
        // The structure's size does not change with the strip offset.
        SetLong(EXIF_IFD_0, 273, uint32_t(Block().size() - 6));
        std::vector<uint8_t> file = Block();
        file.erase(file.begin(), file.begin() + 6);
        for (unsigned i = 0; i < w * h; ++i)
            file.insert(file.end(), {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29)});
        return file;
    }

private:
    ExifData* m_data;
    ExifByteOrder m_order;
};

// A small JPEG from the kit with an EXIF segment put right after its SOI.
inline std::vector<uint8_t> JpegWithExif(const std::vector<uint8_t>& exifBlock, unsigned w = 24, unsigned h = 16)
{
    CKitImage kit;
    EXPECT_TRUE(kit.Create(w, h, 24));
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            uint8_t* p = kit.GetBits(y) + 3 * x;
            p[0] = uint8_t(x * 10);
            p[1] = uint8_t(y * 15);
            p[2] = 128;
        }
    std::vector<uint8_t> jpeg;
    EXPECT_TRUE(kit.Encode(jpeg, KIT_FORMAT_JPG));
    if (exifBlock.empty())
        return jpeg;
    std::vector<uint8_t> segment = {0xFF, 0xE1, uint8_t((exifBlock.size() + 2) >> 8), uint8_t(exifBlock.size() + 2)};
    segment.insert(segment.end(), exifBlock.begin(), exifBlock.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}
