/*
 * Encodes two pictures to JPEG in memory and joins each with its template segment into one file.
 * Each image consists of the 20-byte head, the template part and the encoder's stream from the
 * first quantisation table on; whatever the encoder put between head and table is dropped. The
 * lengths are worked out before writing, because the index near the start of the file names both
 * sizes and the place of the second image.
 */
#include "MpoFile.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "AtomicFile.h"
#include "ImageCodec.h"
#include "MpoTemplate.h"

namespace {
// An encoded picture and where its frame data starts.
struct ENCODED {
    std::unique_ptr<uint8_t[]> data;
    uint32_t nSize = 0;
    size_t nFrame = 0;
};

constexpr size_t kHead = 20;  // start of image and the 18-byte JFIF segment

bool Encode(const CQuorinImage8& picture, ENCODED* out)
{
    uint8_t* data = nullptr;
    if (!CImageCodec::SaveJpegFileMem(&data, &out->nSize, &picture, CMpoFile::kQuality))
        return false;
    // The buffer gets its owner before the checks, so the early returns below free it too.
    out->data.reset(data);
    const uint8_t* d = out->data.get();
    // The head that is copied must be exactly the start marker and the JFIF
    // segment, else the MP segment would land inside another segment.
    static const uint8_t jfif[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    if (out->nSize < kHead || !std::equal(std::begin(jfif), std::end(jfif), d))
        return false;
    // Frame data must begin after the head, otherwise bytes copied with the head would be written
    // twice.
    return CMpoFile::GetFrameData(d, out->nSize, &out->nFrame) && out->nFrame >= kHead;
}

void PutLE32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}
}  // namespace

bool CMpoFile::GetFrameData(const uint8_t* data, size_t length, size_t* offset)
{
    // Written as i + 1 < length so that a length of 0 does not wrap around.
    for (size_t i = 0; i + 1 < length; ++i)
        if (data[i] == 0xFF && data[i + 1] == 0xDB) {
            *offset = i;
            return true;
        }
    return false;
}

bool CMpoFile::Save(const wxString& path, const CMpoTemplate& templ, const CQuorinImage8& left,
                    const CQuorinImage8& right)
{
    if (templ.Part1().size() < CMpoTemplate::kMinPart1 || templ.Part2().empty())
        return false;
    ENCODED first, second;
    if (!Encode(left, &first) || !Encode(right, &second))
        return false;
    // The sums are 64-bit so that the 4 GB test sees the true total; 32-bit sums could wrap and
    // pass it.
    const uint64_t tail1 = first.nSize - first.nFrame, tail2 = second.nSize - second.nFrame;
    const uint64_t image1 = kHead + templ.Part1().size() + tail1;
    const uint64_t image2 = kHead + templ.Part2().size() + tail2;
    if (image1 + image2 > UINT32_MAX)
        return false;
    std::vector<uint8_t> part1 = templ.Part1();
    PutLE32(part1, CMpoTemplate::kImage1Size, uint32_t(image1));
    PutLE32(part1, CMpoTemplate::kImage2Size, uint32_t(image2));
    // With an image 1 of 50000 bytes, image 2 starts at file byte 50000 and the field holds 49972.
    PutLE32(part1, CMpoTemplate::kImage2Offset, uint32_t(image1 - kEndianOffset));

    auto head = [](const ENCODED& e) {
        std::vector<uint8_t> bytes(e.data.get(), e.data.get() + kHead);
        // Only the marker's second byte changes, from APP0 to APP1; the segment's length and
        // content stay.
        bytes[3] = 0xE1;
        return bytes;
    };
    const std::vector<uint8_t> head1 = head(first), head2 = head(second);
    CAtomicFile file;
    // The order must match the sums above, and the chain stops at the first failure, before
    // Commit.
    return file.Open(path.fn_str()) && file.Write(head1.data(), head1.size()) &&
           file.Write(part1.data(), part1.size()) && file.Write(first.data.get() + first.nFrame, size_t(tail1)) &&
           file.Write(head2.data(), head2.size()) && file.Write(templ.Part2().data(), templ.Part2().size()) &&
           file.Write(second.data.get() + second.nFrame, size_t(tail2)) && file.Commit();
}
