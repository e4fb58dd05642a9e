// GIF through giflib: the first frame is read onto the logical screen as an
// 8-bit palette picture with its transparent index; palette pictures are
// written as they are, 24-bit ones after quantising to 256 colours.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "KitCodecs.h"
#include "KitImage.h"

namespace {

struct GifMemory {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

int ReadMemory(GifFileType* gif, GifByteType* out, int length)
{
    auto* mem = static_cast<GifMemory*>(gif->UserData);
    if (length <= 0)
        return 0;
    const size_t n = std::min(size_t(length), mem->size - mem->pos);
    std::memcpy(out, mem->data + mem->pos, n);
    mem->pos += n;
    return int(n);
}

int WriteVector(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    if (length <= 0)
        return 0;
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::exception&) {
        return 0;
    }
    return length;
}

struct GifReaderCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
struct GifWriterCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

std::string GifText(int code)
{
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "damaged data");
}

// Reads the remaining sub-blocks of an extension, keeping the graphics
// control block's transparent colour.
bool ReadExtension(GifFileType* gif, int* transparent)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
            *transparent = gcb.TransparentColor;
    }
    while (block)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    return true;
}

} // namespace

namespace kitcodec {

bool DecodeGif(CKitImage& img, const uint8_t* data, size_t size)
{
    if (size < 6 || std::memcmp(data, "GIF", 3) != 0)
        return img.Fail(KitError::Corrupt, "not a GIF file");
    GifMemory mem{data, size, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifReaderCloser> gif(DGifOpen(&mem, ReadMemory, &error));
    if (!gif)
        return img.Fail(KitError::Corrupt, GifText(error));
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK)
            return img.Fail(KitError::Corrupt, GifText(gif->Error));
        if (record == TERMINATE_RECORD_TYPE)
            return img.Fail(KitError::Corrupt, "GIF file holds no picture");
        if (record == EXTENSION_RECORD_TYPE) {
            if (!ReadExtension(gif.get(), &transparent))
                return img.Fail(KitError::Corrupt, GifText(gif->Error));
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) != GIF_OK)
            return img.Fail(KitError::Corrupt, GifText(gif->Error));
        break;
    }
    const GifImageDesc& frame = gif->Image;
    if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0)
        return img.Fail(KitError::Corrupt, "GIF frame without pixels");
    // The frame is placed on the logical screen when it fits there.
    const uint64_t right = uint64_t(frame.Left) + unsigned(frame.Width);
    const uint64_t bottom = uint64_t(frame.Top) + unsigned(frame.Height);
    const bool onScreen = gif->SWidth > 0 && gif->SHeight > 0 && right <= unsigned(gif->SWidth) &&
        bottom <= unsigned(gif->SHeight);
    const unsigned width = onScreen ? unsigned(gif->SWidth) : unsigned(frame.Width);
    const unsigned height = onScreen ? unsigned(gif->SHeight) : unsigned(frame.Height);
    const unsigned left = onScreen ? unsigned(frame.Left) : 0;
    const unsigned top = onScreen ? unsigned(frame.Top) : 0;
    if (!img.CheckSize(width, height) || !img.CheckSize(unsigned(frame.Width), unsigned(frame.Height)))
        return false;
    if (!img.Create(width, height, 8))
        return false;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    KitColor palette[256] = {};
    unsigned count = 0;
    if (map && map->Colors) {
        count = unsigned(std::clamp(map->ColorCount, 0, 256));
        for (unsigned i = 0; i < count; ++i)
            palette[i] = {map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
    }
    img.SetPalette(palette, count);
    if (transparent >= 0 && transparent < 256)
        img.SetTransIndex(transparent);
    const uint8_t fill = uint8_t(transparent >= 0 ? transparent : gif->SBackGroundColor);
    if (onScreen && (width != unsigned(frame.Width) || height != unsigned(frame.Height)))
        for (unsigned y = 0; y < height; ++y)
            std::memset(img.GetBits(y), fill, width);
    const unsigned frameHeight = unsigned(frame.Height);
    auto readRow = [&](unsigned y) {
        return DGifGetLine(gif.get(), img.GetBits(height - 1 - (top + y)) + left, frame.Width) == GIF_OK;
    };
    if (frame.Interlace) {
        static const unsigned kStart[4] = {0, 4, 2, 1};
        static const unsigned kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (unsigned y = kStart[pass]; y < frameHeight; y += kStep[pass])
                if (!readRow(y))
                    return img.Fail(KitError::Corrupt, GifText(gif->Error));
    } else {
        for (unsigned y = 0; y < frameHeight; ++y)
            if (!readRow(y))
                return img.Fail(KitError::Corrupt, GifText(gif->Error));
    }
    return true;
}

bool EncodeGif(CKitImage& img, std::vector<uint8_t>& out)
{
    const unsigned width = img.GetWidth();
    const unsigned height = img.GetHeight();
    if (width > 65535 || height > 65535)
        return img.Fail(KitError::Write, "picture too large for GIF");
    // Indices top-down; 24-bit pictures are quantised first.
    std::vector<GifByteType> indices(size_t(width) * height);
    GifColorType colors[256] = {};
    int colorCount = 0;
    if (img.GetBpp() == 8) {
        for (unsigned y = 0; y < height; ++y)
            std::memcpy(&indices[size_t(y) * width], img.GetBits(height - 1 - y), width);
        colorCount = int(std::max(img.GetPaletteReach(), 2u));
        for (int i = 0; i < colorCount; ++i) {
            const KitColor c = img.GetPaletteColor(unsigned(i));
            colors[i] = {c.r, c.g, c.b};
        }
    } else {
        std::vector<GifByteType> r(indices.size()), g(indices.size()), b(indices.size());
        for (unsigned y = 0; y < height; ++y) {
            const uint8_t* px = img.GetBits(height - 1 - y);
            const size_t base = size_t(y) * width;
            for (unsigned x = 0; x < width; ++x, px += 3) {
                b[base + x] = px[0];
                g[base + x] = px[1];
                r[base + x] = px[2];
            }
        }
        colorCount = 256;
        if (GifQuantizeBuffer(width, height, &colorCount, r.data(), g.data(), b.data(), indices.data(), colors) !=
            GIF_OK)
            return img.Fail(KitError::Write, "cannot reduce the picture to 256 colours");
    }
    int bits = 1;
    while ((1 << bits) < colorCount)
        ++bits;
    int error = 0;
    std::unique_ptr<GifFileType, GifWriterCloser> gif(EGifOpen(&out, WriteVector, &error));
    if (!gif)
        return img.Fail(KitError::Write, GifText(error));
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map)
        return img.Fail(KitError::Memory, "out of memory");
    std::memset(map->Colors, 0, sizeof(GifColorType) * (size_t(1) << bits));
    std::memcpy(map->Colors, colors, sizeof(GifColorType) * size_t(colorCount));
    const int transparent = img.GetBpp() == 8 ? img.GetTransIndex() : -1;
    EGifSetGifVersion(gif.get(), transparent >= 0);
    const int put = EGifPutScreenDesc(gif.get(), int(width), int(height), bits, 0, map);
    GifFreeMapObject(map);
    if (put != GIF_OK)
        return img.Fail(KitError::Write, GifText(gif->Error));
    if (transparent >= 0 && transparent < 256) {
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparent};
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK)
            return img.Fail(KitError::Write, GifText(gif->Error));
    }
    if (EGifPutImageDesc(gif.get(), 0, 0, int(width), int(height), false, nullptr) != GIF_OK)
        return img.Fail(KitError::Write, GifText(gif->Error));
    for (unsigned y = 0; y < height; ++y)
        if (EGifPutLine(gif.get(), &indices[size_t(y) * width], int(width)) != GIF_OK)
            return img.Fail(KitError::Write, GifText(gif->Error));
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        return img.Fail(KitError::Write, GifText(error));
    return true;
}

} // namespace kitcodec
