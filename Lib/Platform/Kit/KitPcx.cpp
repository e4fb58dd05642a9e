// ZSoft PCX, read and written by hand: 1-bit (one or four planes), 8-bit
// palette, and 24-bit (three planes) or 32-bit (four planes, alpha last)
// pictures, run-length encoded; written as 8-bit palette, 24-bit, or 32-bit
// when the picture has alpha or a transparent index.
#include <algorithm>
#include <cstring>
#include <memory>

#include "KitBytes.h"
#include "KitCodecs.h"
#include "KitImage.h"
#include "KitMemory.h"

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kPaletteSize = 769; // marker 12 and 256 RGB triples

// Encodes one plane row.
void PutRun(std::vector<uint8_t>& out, const uint8_t* row, unsigned count)
{
    for (unsigned i = 0; i < count;) {
        unsigned run = 1;
        while (i + run < count && run < 63 && row[i + run] == row[i])
            ++run;
        if (run > 1 || (row[i] & 0xc0) == 0xc0)
            out.push_back(uint8_t(0xc0 | run));
        out.push_back(row[i]);
        i += run;
    }
}

} // namespace

namespace kitcodec {

bool DecodePcx(CKitImage& img, const uint8_t* data, size_t size)
{
    CKitByteReader in(data, size);
    const unsigned maker = in.U8();
    const unsigned version = in.U8();
    const unsigned encoding = in.U8();
    const unsigned bits = in.U8();
    const unsigned xMin = in.U16(), yMin = in.U16(), xMax = in.U16(), yMax = in.U16();
    const unsigned xDpi = in.U16(), yDpi = in.U16();
    const uint8_t* egaPalette = in.Take(48);
    in.U8();
    const unsigned planes = in.U8();
    const unsigned bytesPerLine = in.U16();
    if (!in.Ok() || !in.Seek(kHeaderSize))
        return img.Fail(KitError::Corrupt, "PCX header is truncated");
    if (maker != 10 || version > 5 || encoding > 1)
        return img.Fail(KitError::Corrupt, "not a PCX file");
    const bool mono = bits == 1 && (planes == 1 || planes == 4);
    const bool deep = bits == 8 && (planes == 1 || planes == 3 || planes == 4);
    if (!mono && !deep)
        return img.Fail(KitError::Corrupt, "unsupported PCX pixel format");
    if (xMax < xMin || yMax < yMin)
        return img.Fail(KitError::Corrupt, "PCX picture without pixels");
    const unsigned width = xMax - xMin + 1;
    const unsigned height = yMax - yMin + 1;
    if (!img.CheckSize(width, height))
        return false;
    if (uint64_t(bytesPerLine) * 8 < uint64_t(width) * bits)
        return img.Fail(KitError::Corrupt, "PCX line is shorter than the picture");
    const size_t lineBytes = size_t(bytesPerLine) * planes;
    // A run byte pair yields at most 63 bytes: the data must be able to
    // hold the picture before it is allocated.
    const uint64_t need = uint64_t(lineBytes) * height;
    const uint64_t room = encoding ? uint64_t(in.Remaining()) * 63 / 2 + 63 : in.Remaining();
    if (room < need)
        return img.Fail(KitError::Corrupt, "PCX pixel data is truncated");
    const bool paletted = planes == 1 || mono;
    if (!img.Create(width, height, paletted ? 8 : 24))
        return false;
    img.SetXDPI(xDpi ? int(xDpi) : 72);
    img.SetYDPI(yDpi ? int(yDpi) : 72);
    if (planes == 4 && bits == 8 && !img.AlphaCreate())
        return false;
    KitColor palette[256] = {};
    if (mono && planes == 1) {
        palette[1] = {255, 255, 255, 0};
        img.SetPalette(palette, 2);
    } else if (mono) {
        for (unsigned i = 0; i < 16; ++i)
            palette[i] = {egaPalette[3 * i + 2], egaPalette[3 * i + 1], egaPalette[3 * i], 0};
        img.SetPalette(palette, 16);
    } else if (planes == 1) {
        // The 256-colour palette ends the file; without it the picture is grey.
        if (size >= kHeaderSize + kPaletteSize && data[size - kPaletteSize] == 12) {
            const uint8_t* p = data + size - kPaletteSize + 1;
            for (unsigned i = 0; i < 256; ++i, p += 3)
                palette[i] = {p[2], p[1], p[0], 0};
            img.SetPalette(palette, 256);
        }
    }

    std::unique_ptr<uint8_t[]> line = KitNewArray<uint8_t>(lineBytes);
    if (!line)
        return img.Fail(KitError::Memory, "out of memory");
    unsigned pending = 0; // a run may continue into the next line
    uint8_t runValue = 0;
    for (unsigned y = 0; y < height; ++y) {
        for (size_t i = 0; i < lineBytes;) {
            if (pending) {
                const size_t n = std::min<size_t>(pending, lineBytes - i);
                std::memset(line.get() + i, runValue, n);
                pending -= unsigned(n);
                i += n;
                continue;
            }
            const uint8_t c = in.U8();
            if (!in.Ok())
                return img.Fail(KitError::Corrupt, "PCX pixel data ends early");
            if (encoding && (c & 0xc0) == 0xc0) {
                pending = c & 0x3f;
                runValue = in.U8();
            } else {
                line[i++] = c;
            }
        }
        uint8_t* dst = img.GetBits(height - 1 - y);
        const uint8_t* src = line.get();
        if (mono) {
            for (unsigned x = 0; x < width; ++x) {
                unsigned index = 0;
                for (unsigned p = 0; p < planes; ++p)
                    index |= ((src[p * bytesPerLine + (x >> 3)] >> (7 - (x & 7))) & 1u) << p;
                dst[x] = uint8_t(index);
            }
        } else if (planes == 1) {
            std::memcpy(dst, src, width);
        } else {
            for (unsigned x = 0; x < width; ++x, dst += 3) {
                dst[0] = src[2 * bytesPerLine + x];
                dst[1] = src[bytesPerLine + x];
                dst[2] = src[x];
            }
            if (planes == 4) {
                uint8_t* a = img.AlphaGetPointer(height - 1 - y);
                std::memcpy(a, src + 3 * bytesPerLine, width);
            }
        }
    }
    if (!in.Ok())
        return img.Fail(KitError::Corrupt, "PCX pixel data ends early");
    return true;
}

bool EncodePcx(CKitImage& img, std::vector<uint8_t>& out)
{
    const unsigned width = img.GetWidth();
    const unsigned height = img.GetHeight();
    if (width > 65535 || height > 65535)
        return img.Fail(KitError::Write, "picture too large for PCX");
    // Alpha, or a palette's transparent index, goes into a fourth plane.
    const bool alpha = HasTransparency(img);
    const bool paletted = img.GetBpp() == 8 && !alpha;
    const unsigned planes = paletted ? 1 : (alpha ? 4 : 3);
    const unsigned bytesPerLine = (width + 1) & ~1u;
    out.reserve(kHeaderSize + size_t(bytesPerLine) * planes * height / 2 + kPaletteSize);
    KitPutU8(out, 10);
    KitPutU8(out, 5);
    KitPutU8(out, 1);
    KitPutU8(out, 8);
    KitPutU16(out, 0);
    KitPutU16(out, 0);
    KitPutU16(out, width - 1);
    KitPutU16(out, height - 1);
    KitPutU16(out, unsigned(std::clamp(img.GetXDPI(), 0, 65535)));
    KitPutU16(out, unsigned(std::clamp(img.GetYDPI(), 0, 65535)));
    out.resize(out.size() + 48 + 1, 0);
    KitPutU8(out, planes);
    KitPutU16(out, bytesPerLine);
    KitPutU16(out, 1);
    out.resize(kHeaderSize, 0);
    std::vector<uint8_t> plane(bytesPerLine, 0);
    std::vector<uint8_t> bgra(paletted ? 0 : size_t(width) * 4);
    for (unsigned y = 0; y < height; ++y) {
        const unsigned row = height - 1 - y;
        if (paletted) {
            std::memcpy(plane.data(), img.GetBits(row), width);
            PutRun(out, plane.data(), bytesPerLine);
            continue;
        }
        RowToBgra(img, row, bgra.data());
        // Planes red, green, blue, alpha.
        for (unsigned p = 0; p < planes; ++p) {
            const unsigned at = p < 3 ? 2 - p : 3;
            for (unsigned x = 0; x < width; ++x)
                plane[x] = bgra[4 * x + at];
            PutRun(out, plane.data(), bytesPerLine);
        }
    }
    if (paletted) {
        KitPutU8(out, 12);
        for (unsigned i = 0; i < 256; ++i) {
            const KitColor c = img.GetPaletteColor(i);
            const uint8_t entry[3] = {c.r, c.g, c.b};
            out.insert(out.end(), entry, entry + 3);
        }
    }
    return true;
}

} // namespace kitcodec
