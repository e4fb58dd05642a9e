/*
 * Packs 16-bit pixels into 32-bit words and stores byte planes as zlib streams, with the file
 * fields going through CRecordFile. Encode writes the pixel words block by block and gathers the
 * alpha bytes on the way, since only the end of that pass shows whether an alpha block must
 * follow. Decode takes the same steps in the same order and fills in the alpha last. Lengths are
 * checked against the rest of the file before memory is taken for them.
 */
#include "LosslessCodec.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "Channel8.h"
#include "QuorinImage16.h"
#include "RecordFile.h"
#include "SampleClamp.h"

namespace {

// Pixel words are written and read in blocks of this many; the block size
// does not show in the record.
constexpr size_t kBlockWords = 10240;
constexpr unsigned kMaxSide = 65535;

// Chroma of colour word x against luma y with factor k, offset 512, 0..1023.
inline uint32_t Chroma10(int x, int y, int k)
{
    // The shift works on the magnitude, so positive and negative differences truncate alike. The
    // clamp matters for pure blue: y is 7487, m is 512 and the sum 1024, which would carry into
    // the luma bits next to it.
    const int m = (std::abs(x - y) * k) >> 16;
    const int c = x >= y ? m : -m;
    return uint32_t(std::clamp(c + 512, 0, 1023));
}

inline uint32_t PackPixel(const CPixel16& p)
{
    // The weights add up to 1024, so s has at most 26 bits and s << 6 puts the top 12 luma bits at
    // the top of the word. White gives luma 0xFFF and both chromas 512, packed as 0xFFF80200.
    const uint32_t s = 306u * p.r + 601u * p.g + 117u * p.b;
    const int y = int(s >> 10);
    return ((s << 6) & 0xFFF00000u) + (Chroma10(p.b, y, 579) << 10) + Chroma10(p.r, y, 730);
}

inline CPixel16 UnpackPixel(uint32_t word)
{
    // Each field is moved back to the top of a 16-bit value, where the chroma offset 512 has
    // become 32768. The white word 0xFFF80200 gives y = 65520 and u = v = 0, so its colours return
    // as 65520: the low four luma bits are not stored.
    const int y = int((word >> 16) & 0xFFF0);
    const int u = int((word >> 4) & 0xFFC0) - 32768;
    const int v = int((word << 6) & 0xFFFF) - 32768;
    CPixel16 p;
    p.r = ClampWord(y + ((v * 1437) >> 10));
    p.g = ClampWord(y - ((v * 731 + u * 352) >> 10));
    p.b = ClampWord(y + ((u * 1812) >> 10));
    p.a = 65535;
    return p;
}

inline void PutWordLE(uint8_t* out, uint32_t w)
{
    out[0] = uint8_t(w);
    out[1] = uint8_t(w >> 8);
    out[2] = uint8_t(w >> 16);
    out[3] = uint8_t(w >> 24);
}

inline uint32_t GetWordLE(const uint8_t* in)
{
    // Bytes are widened to unsigned before the shift, because a promoted int would run into its
    // sign bit at << 24.
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

template <class T>
std::unique_ptr<T[]> TryAllocate(size_t n)
{
    // The elements are left uninitialised, and a lack of memory shows as a null pointer that
    // callers test.
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

// zlib's compress of size bytes; false when it fails or memory runs out.
bool Compress(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    // compressBound gives the worst case, so the output buffer is large enough from the start and
    // is cut to the real length afterwards.
    uLongf length = compressBound(uLong(size));
    try {
        out.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (compress(out.data(), &length, data, uLong(size)) != Z_OK)
        return false;
    out.resize(length);
    return true;
}

// Decompresses exactly size bytes; a stream that is damaged or yields any
// other amount fails.
bool UncompressExactly(const uint8_t* data, size_t length, uint8_t* out, size_t size)
{
    // produced goes in as the room available, which makes a longer stream fail, and comes out as
    // the amount written, which exposes a shorter one.
    uLongf produced = uLongf(size);
    return uncompress(out, &produced, data, uLong(length)) == Z_OK && produced == size;
}

// Reads a compressed block of the given length after checking that the file
// holds it.
std::unique_ptr<uint8_t[]> ReadBlock(CRecordFile& in, uint64_t length)
{
    // A zlib stream is never empty, so a zero length means damage.
    if (length == 0 || length > in.Remaining())
        return nullptr;
    auto block = TryAllocate<uint8_t>(size_t(length));
    if (!block || !in.Bytes(block.get(), size_t(length)))
        return nullptr;
    return block;
}

} // namespace

bool CLosslessCodec::Encode(const CQuorinImage16* image, wxFFile* file)
{
    if (!image || !file)
        return false;
    const bool empty = !image->GetBuffer();
    const unsigned w = empty ? 0 : image->m_nWidth;
    const unsigned h = empty ? 0 : image->m_nHeight;
    if (w > kMaxSide || h > kMaxSide)
        return false;
    const size_t pixels = size_t(w) * h;
    CChannel8 alpha;
    // The buffers of the pixel pass are obtained before the first write, so a shortage here leaves
    // the file as it was.
    auto block = TryAllocate<uint8_t>(kBlockWords * 4);
    if (!block || (pixels && !alpha.Create(w, h)))
        return false;

    CRecordFile out(file);
    out.PutU16(uint16_t(w));
    out.PutU16(uint16_t(h));
    const CPixel16* src = image->GetBuffer();
    uint8_t* plane = alpha.GetBuffer();
    bool hasAlpha = false;
    // The inner loop advances i, and a failed write ends the pass before the next block.
    for (size_t i = 0; i < pixels && out.Ok();) {
        const size_t n = std::min(kBlockWords, pixels - i);
        for (size_t k = 0; k < n; ++k, ++i) {
            const CPixel16& p = src[i];
            // The flag looks at the full word but the plane keeps the high byte: alpha 65534 sets
            // the flag, is stored as 255 and reads back as 65535.
            hasAlpha |= p.a != 65535;
            plane[i] = uint8_t(p.a >> 8);
            PutWordLE(block.get() + 4 * k, PackPixel(p));
        }
        out.PutBytes(block.get(), n * 4);
    }
    // An image without pixels also ends here, so the null plane is not compressed.
    if (!hasAlpha) {
        out.PutU8(0);
        return out.Ok();
    }
    // Dropping the alpha would bring the image back opaque: a failed
    // compression fails the record instead.
    std::vector<uint8_t> packed;
    if (!Compress(plane, pixels, packed))
        return false;
    out.PutU8(1);
    out.PutU64(packed.size());
    out.PutBytes(packed.data(), packed.size());
    return out.Ok();
}

bool CLosslessCodec::Decode(wxFFile* file, CQuorinImage16* image)
{
    if (!file || !image)
        return false;
    CRecordFile in(file);
    const unsigned w = in.U16();
    const unsigned h = in.U16();
    // Both sides zero is the empty image; a single zero side is refused.
    if (!in.Ok() || (w == 0) != (h == 0))
        return false;
    const uint64_t pixels = uint64_t(w) * h;
    // Checked before Create, so damaged sides cannot ask for more pixels than the file holds. The
    // product needs 64 bits: 65535 x 65535 pixels take 17179344900 bytes.
    if (pixels * 4 > in.Remaining())
        return false;
    if (pixels == 0) {
        image->Free();
    } else {
        if (!image->Create(w, h))
            return false;
        auto block = TryAllocate<uint8_t>(kBlockWords * 4);
        if (!block)
            return false;
        CPixel16* dst = image->GetBuffer();
        for (size_t i = 0; i < pixels;) {
            const size_t n = std::min<size_t>(kBlockWords, size_t(pixels) - i);
            if (!in.Bytes(block.get(), n * 4))
                return false;
            for (size_t k = 0; k < n; ++k, ++i)
                dst[i] = UnpackPixel(GetWordLE(block.get() + 4 * k));
        }
    }
    uint8_t flag = 0;
    // ReadSome is used because a missing flag byte is allowed; Ok() then tells the end of the file
    // from a read error.
    if (in.ReadSome(&flag, 1) == 0)
        return in.Ok();
    if (flag == 0)
        return true;
    if (flag != 1 || pixels == 0)
        return false;
    const uint64_t length = in.U64();
    if (!in.Ok())
        return false;
    auto packed = ReadBlock(in, length);
    CChannel8 alpha;
    // The image already holds its opaque pixels here, so after a failure the caller has to go by
    // the result and not by the image.
    if (!packed || !alpha.Create(w, h) || !UncompressExactly(packed.get(), size_t(length), alpha.GetBuffer(), size_t(pixels)))
        return false;
    CPixel16* dst = image->GetBuffer();
    const uint8_t* a = alpha.GetBuffer();
    // 255 is widened to 65535 and not to 65280, which Encode would take for a pixel that is not
    // opaque. Other values are shifted: 128 becomes 32768.
    for (size_t i = 0; i < pixels; ++i)
        dst[i].a = a[i] == 255 ? 65535 : uint16_t(a[i] << 8);
    return true;
}

bool CLosslessCodec::EncodeChannel(const CChannel8* plane, wxFFile* file)
{
    if (!plane || !file)
        return false;
    CRecordFile out(file);
    if (!plane->GetBuffer()) {
        // These four bytes are the two zero sides, after which DecodeChannel stops without reading
        // a length.
        out.PutU32(0);
        return out.Ok();
    }
    if (plane->m_nWidth > kMaxSide || plane->m_nHeight > kMaxSide)
        return false;
    std::vector<uint8_t> packed;
    // Compression comes before the first write, so its failure adds nothing to the file. The
    // length field has 32 bits here, against 64 in an image record.
    if (!Compress(plane->GetBuffer(), plane->m_nbyteSize, packed) || packed.size() > UINT32_MAX)
        return false;
    out.PutU16(uint16_t(plane->m_nWidth));
    out.PutU16(uint16_t(plane->m_nHeight));
    out.PutU32(uint32_t(packed.size()));
    out.PutBytes(packed.data(), packed.size());
    return out.Ok();
}

bool CLosslessCodec::DecodeChannel(wxFFile* file, CChannel8* plane)
{
    if (!file || !plane)
        return false;
    CRecordFile in(file);
    const unsigned w = in.U16();
    const unsigned h = in.U16();
    if (!in.Ok())
        return false;
    if (w == 0 || h == 0) {
        plane->Free();
        return true;
    }
    const uint32_t length = in.U32();
    if (!in.Ok())
        return false;
    auto packed = ReadBlock(in, length);
    if (!packed || !plane->Create(w, h))
        return false;
    return UncompressExactly(packed.get(), length, plane->GetBuffer(), plane->m_nbyteSize);
}
