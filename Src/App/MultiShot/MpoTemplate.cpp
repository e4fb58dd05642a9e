#include "MpoTemplate.h"

#include <algorithm>
#include <string>

#include "WholeFile.h"

namespace {
enum Order : uint8_t { BE, LE };

// One field of a segment: its width in bytes, its value and byte order.
struct MPO_FIELD {
    uint8_t nBytes;
    uint32_t nValue;
    Order order;
};

constexpr uint32_t kSegmentLength = 0;  // filled in from the segment's size

// Image 1: the MP header and the MP Index IFD with its two MP entries.
constexpr MPO_FIELD kIndexSegment[] = {
    {2, 0xFFE2, BE},            // APP2 marker
    {2, kSegmentLength, BE},    // segment length
    {4, 0x4D504600, BE},        // "MPF" and a zero byte
    {4, 0x49492A00, BE},        // MP endian: little-endian ("II", 0x2A, 0x00)
    {4, 8, LE},                 // MP Index IFD offset, from the MP endian field
    {2, 3, LE},                 // entries
    {2, 0xB000, LE},            // MP Format Version
    {2, 7, LE},                 //   UNDEFINED
    {4, 4, LE},                 //   4 bytes
    {4, 0x30313030, BE},        //   "0100"
    {2, 0xB001, LE},            // Number of Images
    {2, 4, LE},                 //   LONG
    {4, 1, LE},                 //   one value
    {4, 2, LE},                 //   two images
    {2, 0xB002, LE},            // MP Entry
    {2, 7, LE},                 //   UNDEFINED
    {4, 32, LE},                //   two entries of 16 bytes
    {4, 50, LE},                //   at offset 50 from the MP endian field
    {4, 0, LE},                 // no further IFD
    {4, 0x20020002, LE},        // image 1: representative, JPEG, multi-frame disparity
    {4, 0, LE},                 //   size (written per file)
    {4, 0, LE},                 //   offset 0: image 1 holds the MP header
    {2, 0, LE},                 //   no dependent images
    {2, 0, LE},
    {4, 0x00020002, LE},        // image 2: JPEG, multi-frame disparity
    {4, 0, LE},                 //   size (written per file)
    {4, 0, LE},                 //   offset (written per file)
    {2, 0, LE},
    {2, 0, LE},
};

// Image 2: the MP header and the MP Attribute IFD.
constexpr MPO_FIELD kAttributeSegment[] = {
    {2, 0xFFE2, BE},            // APP2 marker
    {2, kSegmentLength, BE},    // segment length
    {4, 0x4D504600, BE},        // "MPF" and a zero byte
    {4, 0x49492A00, BE},        // MP endian: little-endian
    {4, 8, LE},                 // MP Attribute IFD offset
    {2, 2, LE},                 // entries
    {2, 0xB000, LE},            // MP Format Version
    {2, 7, LE},                 //   UNDEFINED
    {4, 4, LE},                 //   4 bytes
    {4, 0x30313030, BE},        //   "0100"
    {2, 0xB101, LE},            // MP Individual Image Number
    {2, 4, LE},                 //   LONG
    {4, 1, LE},                 //   one value
    {4, 2, LE},                 //   the second image
    {4, 0, LE},                 // no further IFD
};

template <size_t N>
void AppendSegment(std::vector<uint8_t>& out, const MPO_FIELD (&fields)[N])
{
    const size_t start = out.size();
    for (const MPO_FIELD& f : fields)
        for (int i = 0; i < f.nBytes; ++i) {
            const int shift = f.order == BE ? 8 * (f.nBytes - 1 - i) : 8 * i;
            out.push_back(uint8_t(f.nValue >> shift));
        }
    const size_t length = out.size() - start - 2;
    out[start + 2] = uint8_t(length >> 8);
    out[start + 3] = uint8_t(length);
}
}  // namespace

std::vector<uint8_t> CMpoTemplate::Factory()
{
    std::vector<uint8_t> bytes;
    AppendSegment(bytes, kIndexSegment);
    AppendSegment(bytes, kAttributeSegment);
    return bytes;
}

bool CMpoTemplate::Load(const wxString& path)
{
    std::string data;
    if (ReadWholeFile(path.fn_str(), kMaxBytes, data) != WholeFileResult::Ok)
        return false;
    return Split(std::vector<uint8_t>(data.begin(), data.end()));
}

bool CMpoTemplate::Split(const std::vector<uint8_t>& bytes)
{
    m_part1.clear();
    m_part2.clear();
    if (bytes.size() > kMaxBytes || bytes.empty())
        return false;
    const auto second = std::find(bytes.begin() + 1, bytes.end(), uint8_t(0xFF));
    if (second == bytes.end() || size_t(second - bytes.begin()) < kMinPart1)
        return false;
    auto isApp2 = [&](size_t at) { return at + 1 < bytes.size() && bytes[at] == 0xFF && bytes[at + 1] == 0xE2; };
    if (!isApp2(0) || !isApp2(size_t(second - bytes.begin())))
        return false;
    m_part1.assign(bytes.begin(), second);
    m_part2.assign(second, bytes.end());
    return true;
}
