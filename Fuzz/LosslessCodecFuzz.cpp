// Fuzzes the readers of image and plane records. The first byte picks the
// record; whatever reads must write again and read back the same size, alpha
// and samples (a failure there is a finding, so it aborts).
#include <cstring>

#include "Channel8.h"
#include "LosslessCodec.h"
#include "QuorinImage16.h"
#include "RecordFuzz.h"

namespace {

// Once the input decodes, any later failure aborts; input that does not decode is simply dropped.
// Of the pixels, only alpha is compared.
void ImageRecord(const uint8_t* data, size_t size)
{
    wxFFile in;
    if (!OpenMemoryFile(in, data, size))
        return;
    CQuorinImage16 image;
    if (!CLosslessCodec::Decode(&in, &image))
        return;
    MemoryOutFile out;
    if (!CLosslessCodec::Encode(&image, out.File()))
        std::abort();
    // Take closes the stream first, which flushes it and settles the buffer and its size. The
    // string must outlive the reading below, since the file opened on it reads its memory
    // directly.
    const std::string bytes = out.Take();
    wxFFile again;
    CQuorinImage16 back;
    if (!OpenMemoryFile(again, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ||
        !CLosslessCodec::Decode(&again, &back) || back.m_nWidth != image.m_nWidth || back.m_nHeight != image.m_nHeight)
        std::abort();
    // The sizes matched above, so one index serves both images.
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        if (back.GetBuffer()[i].a != image.GetBuffer()[i].a)
            std::abort();
}

void PlaneRecord(const uint8_t* data, size_t size)
{
    wxFFile in;
    if (!OpenMemoryFile(in, data, size))
        return;
    CChannel8 plane;
    if (!CLosslessCodec::DecodeChannel(&in, &plane))
        return;
    MemoryOutFile out;
    if (!CLosslessCodec::EncodeChannel(&plane, out.File()))
        std::abort();
    const std::string bytes = out.Take();
    wxFFile again;
    CChannel8 back;
    // A plane may decode without a buffer, and must then come back without one.
    if (!OpenMemoryFile(again, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ||
        !CLosslessCodec::DecodeChannel(&again, &back) || !plane.GetBuffer() != !back.GetBuffer())
        std::abort();
    // Byte sizes are compared first so that memcmp stays within both buffers.
    if (plane.GetBuffer() &&
        (back.m_nbyteSize != plane.m_nbyteSize || std::memcmp(back.GetBuffer(), plane.GetBuffer(), plane.m_nbyteSize)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Only the lowest bit counts: 2 picks an image, 3 a plane. A one-byte input leaves size 0,
    // which OpenMemoryFile refuses.
    if (data[0] & 1)
        PlaneRecord(data + 1, size - 1);
    else
        ImageRecord(data + 1, size - 1);
    return 0;
}
