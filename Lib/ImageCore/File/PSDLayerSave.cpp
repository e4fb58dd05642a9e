#include "PSDLayerSave.h"

#include <wx/string.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "AtomicFile.h"
#include "ColorSpace.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

namespace {

constexpr uint32_t kLayerRecordSize = 118;
constexpr uint32_t kSpareBytes = 374;

// Big-endian numbers into a buffer.
class BigEndianWriter {
public:
    explicit BigEndianWriter(uint8_t* at) : m_p(at) {}
    void U8(unsigned v) { *m_p++ = uint8_t(v); }
    void U16(unsigned v)
    {
        U8(v >> 8);
        U8(v);
    }
    void U32(uint32_t v)
    {
        U16(v >> 16);
        U16(v & 0xFFFF);
    }
    void Bytes(const void* data, size_t size)
    {
        std::memcpy(m_p, data, size);
        m_p += size;
    }
    void Zeros(size_t size)
    {
        std::memset(m_p, 0, size);
        m_p += size;
    }
    uint8_t* At() const { return m_p; }
    // Past bytes the caller wrote at At().
    void Skip(size_t size) { m_p += size; }

private:
    uint8_t* m_p;
};

// Pixel count and padded channel length of a picture the format holds.
bool ChannelLength(const CQuorinImage8* image, uint64_t& n, uint64_t& cl)
{
    if (!image || !image->GetBuffer() || image->m_nWidth > CPSDLayerSave::kMaxSide ||
        image->m_nHeight > CPSDLayerSave::kMaxSide)
        return false;
    n = uint64_t(image->m_nWidth) * image->m_nHeight;
    cl = 2 + n + (n & 1);
    return true;
}

} // namespace

uint8_t* CPSDLayerSave::CreateLayerData(const CQuorinImage8* image, uint32_t& size)
{
    size = 0;
    uint64_t n = 0, cl = 0;
    if (!ChannelLength(image, n, cl))
        return nullptr;
    const uint64_t total = 4 * cl + 124;
    if (total > UINT32_MAX - kSpareBytes)
        return nullptr;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[std::max<uint64_t>(total, 4 * n + kSpareBytes)]);
    if (!buffer)
        return nullptr;
    BigEndianWriter out(buffer.get());
    out.U32(uint32_t(4 * cl + 120)); // layer info length
    out.U16(0xFFFF);                 // -1: one layer, transparency in the first alpha channel
    // The layer record.
    out.U32(0);
    out.U32(0);
    out.U32(image->m_nHeight);
    out.U32(image->m_nWidth);
    out.U16(4);
    static const int kChannelIds[4] = {-1, 0, 1, 2};
    for (int id : kChannelIds) {
        out.U16(uint16_t(id));
        out.U32(uint32_t(cl));
    }
    out.Bytes("8BIMnorm", 8);
    out.U8(255);  // opacity
    out.U8(0);    // clipping
    out.U8(0x20); // flags
    out.U8(0);    // filler
    out.U32(60);  // extra data
    out.U32(0);   // layer mask data
    out.U32(40);  // blending ranges
    for (int i = 0; i < 10; ++i)
        out.U32(0x0000FFFF);
    out.U8(5);
    out.Bytes("Layer", 5);
    out.Zeros(6);
    // Channel data in the record's order: transparency, red, green, blue.
    const CPixel8* pixels = image->GetBuffer();
    static uint8_t CPixel8::*const kPlanes[4] = {&CPixel8::a, &CPixel8::r, &CPixel8::g, &CPixel8::b};
    for (uint8_t CPixel8::*plane : kPlanes) {
        out.U16(0); // raw
        uint8_t* p = out.At();
        for (uint64_t i = 0; i < n; ++i)
            p[i] = pixels[i].*plane;
        out.Skip(size_t(n));
        if (n & 1)
            out.U8(0);
    }
    size = uint32_t(total);
    return buffer.release();
}

bool CPSDLayerSave::Save(const wchar_t* path, const CQuorinImage16* image)
{
    if (!path || !image)
        return false;
    CQuorinImage8 picture;
    if (!image->To8BitWithDither(&picture, COLORSPACE_SRGB))
        return false;
    uint32_t layerSize = 0;
    std::unique_ptr<uint8_t[]> layer(CreateLayerData(&picture, layerSize));
    if (!layer)
        return false;
    const uint64_t n = picture.m_nTotalPixel;
    uint8_t header[26 + 4 + 4 + 4];
    BigEndianWriter out(header);
    out.Bytes("8BPS", 4);
    out.U16(1);
    out.Zeros(6);
    out.U16(4);
    out.U32(picture.m_nHeight);
    out.U32(picture.m_nWidth);
    out.U16(8);
    out.U16(3);
    out.U32(0); // colour mode data
    out.U32(0); // image resources
    out.U32(layerSize + 4); // layer and mask section: layer info and the global mask length
    CAtomicFile file;
    if (!file.Open(wxString(path).fn_str()) || !file.Write(header, sizeof header) ||
        !file.Write(layer.get(), layerSize))
        return false;
    uint8_t tail[4 + 2] = {};
    if (!file.Write(tail, sizeof tail)) // no global layer mask, raw merged data
        return false;
    // The merged planes reuse the layer buffer. Their colours are matted
    // with white, as readers of the merged picture expect, who take the
    // white out again by its alpha.
    const CPixel8* pixels = picture.GetBuffer();
    static uint8_t CPixel8::*const kMerged[3] = {&CPixel8::r, &CPixel8::g, &CPixel8::b};
    uint8_t* planes = layer.get();
    for (int c = 0; c < 3; ++c)
        for (uint64_t i = 0; i < n; ++i) {
            const unsigned a = pixels[i].a;
            planes[c * n + i] = uint8_t((pixels[i].*kMerged[c] * a + 255 * (255 - a) + 127) / 255);
        }
    for (uint64_t i = 0; i < n; ++i)
        planes[3 * n + i] = pixels[i].a;
    return file.Write(planes, size_t(4 * n)) && file.Commit();
}
