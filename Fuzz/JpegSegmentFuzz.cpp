// Fuzzes the JPEG segment layer: whatever splits must write back, and what
// it writes must split the same way and write back the same bytes; an EXIF
// block set into it must serialise (a failure is a finding, so it aborts).
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "JpegData.h"

namespace {

using JpegPtr = std::unique_ptr<JPEGData, JPEGDataFree>;

std::vector<uint8_t> Save(JPEGData* jpeg)
{
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    jpeg_data_save_data(jpeg, &bytes, &size);
    std::vector<uint8_t> out(bytes, bytes + size);
    std::free(bytes);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
        return 0;
    JpegPtr jpeg(jpeg_data_new());
    jpeg_data_load_data(jpeg.get(), data, uint32_t(size));
    if (jpeg->sections.empty())
        return 0;
    const std::vector<uint8_t> first = Save(jpeg.get());
    if (first.empty())
        std::abort();
    JpegPtr again(jpeg_data_new());
    jpeg_data_load_data(again.get(), first.data(), uint32_t(first.size()));
    if (again->sections.size() != jpeg->sections.size() || Save(again.get()) != first)
        std::abort();
    ExifData* exif = exif_data_new();
    jpeg_data_set_exif_data(again.get(), exif);
    exif_data_unref(exif);
    if (Save(again.get()).empty())
        std::abort();
    return 0;
}
