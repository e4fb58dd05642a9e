/*
 * Moves pictures between image files, kit images and this class's top-down pixel rows, and keeps a
 * raw dump format beside them. LoadFile picks the format from the extension, lets the kit decode
 * and hands the result to ImgToBmp; SaveToFile goes the other way through BmpToImg. SaveAsData and
 * LoadFromData bypass the kit and share an 8-byte little-endian header followed by three bytes per
 * pixel, so a change to one needs the same change to the other. Kit rows run bottom-up, which is
 * why both kit conversions address row height - 1 - y.
 */
#include <wx/string.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <vector>

#include "AtomicFile.h"
#include "KitImage.h"
#include "QuorinImage8.h"
#include "QuorinMemory.h"

namespace {

struct ExtensionFormat {
    const wchar_t* extension;
    int format;
};

const ExtensionFormat kExtensions[] = {
    {L"bmp", KIT_FORMAT_BMP}, {L"gif", KIT_FORMAT_GIF}, {L"jpg", KIT_FORMAT_JPG},  {L"jpeg", KIT_FORMAT_JPG},
    {L"png", KIT_FORMAT_PNG}, {L"tif", KIT_FORMAT_TIF}, {L"tiff", KIT_FORMAT_TIF}, {L"tga", KIT_FORMAT_TGA},
    {L"pcx", KIT_FORMAT_PCX},
};

// Bytes of the raw dump's pixel rows, in 64 bits.
uint64_t RawPixelBytes(uint64_t width, uint64_t height)
{
    // At the largest sides LoadFromData accepts, 65535 * 65535 * 3 is 12884508675, which would
    // wrap in 32 bits and let a short file pass the length check.
    return width * height * 3;
}

// Lets unique_ptr close the file on every return path of LoadFromData.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

// Scans backwards, so the last dot decides: "a.png.tmp" is compared as "tmp" and gives -1.
int CQuorinImage8::GetFileType(const wchar_t* path)
{
    if (!path || !*path)
        return -1;
    // The whole path is scanned: a copy into a fixed field would cut the
    // extension off long paths.
    for (size_t i = std::wcslen(path); i-- > 0;) {
        // A backslash met before any dot means the file name has no extension, so "pics.png\photo"
        // gives -1. With a forward slash the compared text would be "png/photo", which matches no
        // entry either.
        if (path[i] == L'\\')
            return -1;
        if (path[i] != L'.')
            continue;
        for (const ExtensionFormat& entry : kExtensions)
            if (WideCompareNoCase(path + i + 1, entry.extension) == 0)
                return entry.format;
        return -1;
    }
    return -1;
}

// An ordinary kit load failure returns before this image is touched, so its old picture survives;
// a refusal for size replaces it with the marker.
bool CQuorinImage8::LoadFile(const wxString& path)
{
    CKitImage kit;
    if (!kit.Load(path.fn_str(), GetFileType(path.wc_str()))) {
        if (kit.GetLastErrorCode() == KitError::TooLarge) {
            Free();
            // The sizes are set after Free and no pixels stand behind them, so a caller must check
            // the result before using any row.
            m_nWidth = m_nHeight = kSizeMarker;
        }
        return false;
    }
    // The kit's own limit is the same; a picture must never pass larger.
    if (kit.GetWidth() > kMaxFileSide || kit.GetHeight() > kMaxFileSide) {
        Free();
        m_nWidth = m_nHeight = kSizeMarker;
        return false;
    }
    return ImgToBmp(&kit);
}

bool CQuorinImage8::SaveToFile(const wxString& path, bool withAlpha) const
{
    CKitImage kit;
    if (!BmpToImg(&kit, withAlpha))
        return false;
    return kit.Save(path.fn_str(), GetFileType(path.wc_str()));
}

bool CQuorinImage8::ImgToBmp(const CKitImage* kit)
{
    if (!kit || !kit->IsValid() || !Create(kit->GetWidth(), kit->GetHeight()))
        return false;
    const unsigned width = m_nWidth;
    const unsigned height = m_nHeight;
    if (kit->GetBpp() == 8) {
        // The colour lookup of each index, made once.
        CPixel8 lookup[256];
        for (unsigned i = 0; i < 256; ++i) {
            const KitColor c = kit->GetPaletteColor(i);
            // Only the transparent index gets alpha 0. An index outside 0 to 255, such as -1,
            // matches no entry and leaves the whole palette opaque.
            lookup[i] = {c.b, c.g, c.r, uint8_t(int(i) == kit->GetTransIndex() ? 0 : 255)};
        }
        for (unsigned y = 0; y < height; ++y) {
            const uint8_t* in = kit->GetBits(height - 1 - y);
            CPixel8* out = GetRow(y);
            for (unsigned x = 0; x < width; ++x)
                out[x] = lookup[in[x]];
        }
        return true;
    }
    // Four bytes are moved per pixel (the fourth then overwritten), except at
    // the end of a row, where the next byte may lie beyond the kit's buffer.
    for (unsigned y = 0; y < height; ++y) {
        const uint8_t* in = kit->GetBits(height - 1 - y);
        // A null plane pointer makes every pixel of the row opaque.
        const uint8_t* alpha = kit->AlphaGetPointer(height - 1 - y);
        CPixel8* out = GetRow(y);
        // For width 3 the loop moves pixels 0 and 1 and leaves the input pointer at byte 6, where
        // the last pixel starts.
        for (unsigned x = 0; x + 1 < width; ++x, in += 3) {
            CPixel8 p;
            std::memcpy(&p, in, 4);
            p.a = alpha ? alpha[x] : 255;
            out[x] = p;
        }
        out[width - 1] = {in[0], in[1], in[2], alpha ? alpha[width - 1] : uint8_t(255)};
    }
    return true;
}

bool CQuorinImage8::BmpToImg(CKitImage* kit, bool withAlpha) const
{
    if (!kit || !GetBuffer() || !kit->Create(m_nWidth, m_nHeight, 24))
        return false;
    // A failure here comes after the kit image was already recreated, so the caller must discard
    // its contents on false.
    if (withAlpha && !kit->AlphaCreate())
        return false;
    const unsigned width = m_nWidth;
    const unsigned height = m_nHeight;
    for (unsigned y = 0; y < height; ++y) {
        const CPixel8* in = GetRow(y);
        uint8_t* out = kit->GetBits(height - 1 - y);
        // Pixels must go left to right, because each copy spills one byte into the next pixel's
        // place and the next write corrects it. For width 3 the copies cover bytes 0 to 3 and 3 to
        // 6; the last pixel then sets bytes 6 to 8 singly and stays inside the row.
        for (unsigned x = 0; x + 1 < width; ++x, out += 3)
            std::memcpy(out, &in[x], 4); // the fourth byte is the next pixel's
        out[0] = in[width - 1].b;
        out[1] = in[width - 1].g;
        out[2] = in[width - 1].r;
        if (withAlpha) {
            uint8_t* alpha = kit->AlphaGetPointer(height - 1 - y);
            for (unsigned x = 0; x < width; ++x)
                alpha[x] = in[x].a;
        }
    }
    kit->SetXDPI(72);
    kit->SetYDPI(72);
    return true;
}

bool CQuorinImage8::SaveAsData(const wchar_t* path) const
{
    if (!GetBuffer() || !path)
        return false;
    CAtomicFile file;
    if (!file.Open(wxString(path).fn_str()))
        return false;
    // Splitting the numbers by hand keeps the file independent of the machine's byte order: a
    // width of 300 is stored as 44, 1, 0, 0.
    const uint8_t header[8] = {uint8_t(m_nWidth),       uint8_t(m_nWidth >> 8),  uint8_t(m_nWidth >> 16),
                               uint8_t(m_nWidth >> 24), uint8_t(m_nHeight),      uint8_t(m_nHeight >> 8),
                               uint8_t(m_nHeight >> 16), uint8_t(m_nHeight >> 24)};
    if (!file.Write(header, sizeof header))
        return false;
    // Alpha is not stored. LoadFromData sets it to 255, so a round trip loses transparency.
    std::vector<uint8_t> row(size_t(m_nWidth) * 3);
    for (unsigned y = 0; y < m_nHeight; ++y) {
        const CPixel8* in = GetRow(y);
        for (unsigned x = 0; x < m_nWidth; ++x) {
            row[3 * x] = in[x].b;
            row[3 * x + 1] = in[x].g;
            row[3 * x + 2] = in[x].r;
        }
        if (!file.Write(row.data(), row.size()))
            return false;
    }
    // Reached only when the header and all rows were written; every earlier failure returns
    // without committing.
    return file.Commit();
}

// The header and length checks come before Create, so a file refused by them leaves this image as
// it was.
bool CQuorinImage8::LoadFromData(const wchar_t* path)
{
    if (!path)
        return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(wxString(path).fn_str(), "rb"));
    if (!file)
        return false;
    uint8_t header[8];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header)
        return false;
    const uint32_t width = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
        uint32_t(header[3]) << 24;
    const uint32_t height = uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 |
        uint32_t(header[7]) << 24;
    if (width < 1 || width > 65535 || height < 1 || height > 65535)
        return false;
    // A short file is refused before its declared size is allocated.
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long end = std::ftell(file.get());
    // A 2 x 2 picture needs 8 + 12 = 20 bytes. A longer file passes and its tail is ignored. The
    // second seek returns to the first pixel row.
    if (end < 0 || uint64_t(end) < sizeof header + RawPixelBytes(width, height) ||
        std::fseek(file.get(), long(sizeof header), SEEK_SET) != 0)
        return false;
    if (!Create(width, height))
        return false;
    std::vector<uint8_t> row(size_t(width) * 3);
    for (unsigned y = 0; y < height; ++y) {
        if (std::fread(row.data(), 1, row.size(), file.get()) != row.size()) {
            // Rows already read are dropped as well, so that no half-filled picture remains.
            Free();
            return false;
        }
        CPixel8* out = GetRow(y);
        for (unsigned x = 0; x < width; ++x)
            out[x] = {row[3 * x], row[3 * x + 1], row[3 * x + 2], 255};
    }
    return true;
}
