// TIFF through libtiff on memory buffers (TIFFClientOpen). Grey and RGB
// pictures of 8 or 16 bits, with or without alpha, in strips or tiles,
// interleaved or in planes, are read sample by sample at their own precision;
// every other layout goes through libtiff's RGBA reader. Both place the
// pixels as the orientation tag says.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

#include "KitCodecs.h"
#include "KitImage.h"
#include "KitMemory.h"

namespace {

// One strip or tile larger than this is refused instead of allocated.
constexpr tmsize_t kMaxSingleAlloc = tmsize_t(1) << 30;

struct TiffMemory {
    const uint8_t* data = nullptr; // reading
    size_t size = 0;
    std::vector<uint8_t>* out = nullptr; // writing
    uint64_t pos = 0;
    char message[256] = {0};
};

tmsize_t MemRead(thandle_t handle, void* buffer, tmsize_t n)
{
    auto* mem = static_cast<TiffMemory*>(handle);
    if (!mem->data || n < 0 || mem->pos >= mem->size)
        return 0;
    const size_t count = size_t(std::min<uint64_t>(uint64_t(n), mem->size - mem->pos));
    std::memcpy(buffer, mem->data + mem->pos, count);
    mem->pos += count;
    return tmsize_t(count);
}

tmsize_t MemWrite(thandle_t handle, void* buffer, tmsize_t n)
{
    auto* mem = static_cast<TiffMemory*>(handle);
    if (!mem->out || n < 0)
        return -1;
    const uint64_t end = mem->pos + uint64_t(n);
    if (end > UINT32_MAX)
        return -1;
    try {
        if (end > mem->out->size())
            mem->out->resize(size_t(end));
    } catch (const std::exception&) {
        return -1;
    }
    std::memcpy(mem->out->data() + mem->pos, buffer, size_t(n));
    mem->pos = end;
    return n;
}

uint64_t MemSize(thandle_t handle)
{
    auto* mem = static_cast<TiffMemory*>(handle);
    return mem->out ? mem->out->size() : mem->size;
}

toff_t MemSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* mem = static_cast<TiffMemory*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = mem->pos;
    else if (whence == SEEK_END)
        base = MemSize(handle);
    const uint64_t target = base + offset;
    if (target < base || target > UINT32_MAX)
        return toff_t(-1);
    mem->pos = target;
    return target;
}

int MemClose(thandle_t)
{
    return 0;
}

int MemMap(thandle_t handle, void** base, toff_t* size)
{
    auto* mem = static_cast<TiffMemory*>(handle);
    if (!mem->data)
        return 0;
    *base = const_cast<uint8_t*>(mem->data);
    *size = mem->size;
    return 1;
}

void MemUnmap(thandle_t, void*, toff_t) {}

int KeepFirstError(TIFF*, void* user, const char* module, const char* fmt, va_list args)
{
    auto* mem = static_cast<TiffMemory*>(user);
    if (!mem->message[0]) {
        char text[200];
        std::vsnprintf(text, sizeof text, fmt, args);
        std::snprintf(mem->message, sizeof mem->message, "TIFF %s: %s", module ? module : "", text);
    }
    return 1;
}

int IgnoreMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// libtiff on a client's handle, with messages kept away from stderr and one
// allocation capped.
TiffPtr OpenClient(thandle_t handle, const char* mode, TIFFErrorHandlerExtR onError, void* errorUser,
                   TIFFReadWriteProc read, TIFFReadWriteProc write, TIFFSeekProc seek, TIFFSizeProc size,
                   TIFFMapFileProc map)
{
    // Messages of libtiff that reach no handle would go to stderr.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(options, onError, errorUser);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreMessage, nullptr);
    TIFF* tif = TIFFClientOpenExt("client", mode, handle, read, write, seek, MemClose, size, map, MemUnmap, options);
    TIFFOpenOptionsFree(options);
    return TiffPtr(tif);
}

TiffPtr OpenMemory(TiffMemory& mem, const char* mode)
{
    return OpenClient(&mem, mode, KeepFirstError, &mem, MemRead, MemWrite, MemSeek, MemSize, MemMap);
}

// A file read through a caller's random access, for the first directory
// only: nothing is written and nothing mapped.
struct TiffReader {
    const KitReadAt* read;
    uint64_t size;
    uint64_t pos;
};

tmsize_t ReaderRead(thandle_t handle, void* buffer, tmsize_t n)
{
    auto* r = static_cast<TiffReader*>(handle);
    if (n <= 0 || r->pos >= r->size)
        return 0;
    const size_t count = size_t(std::min<uint64_t>(uint64_t(n), r->size - r->pos));
    if (!(*r->read)(r->pos, static_cast<uint8_t*>(buffer), count))
        return -1;
    r->pos += count;
    return tmsize_t(count);
}

tmsize_t ReaderWrite(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t ReaderSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* r = static_cast<TiffReader*>(handle);
    const uint64_t base = whence == SEEK_CUR ? r->pos : whence == SEEK_END ? r->size : 0;
    const uint64_t target = base + offset;
    if (target < base)
        return toff_t(-1);
    r->pos = target;
    return target;
}

uint64_t ReaderSize(thandle_t handle)
{
    return static_cast<TiffReader*>(handle)->size;
}

int ReaderNoMap(thandle_t, void**, toff_t*)
{
    return 0;
}

int ResolutionToDpi(TIFF* tif, ttag_t tag)
{
    float value = 0;
    uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tif, tag, &value) || !(value > 0) || !(value < 1e6f))
        return 72;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    return int(std::lround(unit == RESUNIT_CENTIMETER ? value * 2.54 : value));
}

// Where the stored pixels go for each value of the orientation tag: whether
// stored rows become columns of the picture, and which of the picture's axes
// they then fill backwards (x from the right, y from the bottom).
struct Orientation {
    bool swap, mirrorX, mirrorY;
};

const Orientation kOrientations[8] = {
    {false, false, false}, // 1: rows from the top, columns from the left
    {false, true, false},  // 2: rows from the top, columns from the right
    {false, true, true},   // 3: rows from the bottom, columns from the right
    {false, false, true},  // 4: rows from the bottom, columns from the left
    {true, false, false},  // 5: rows from the left, columns from the top
    {true, true, false},   // 6: rows from the right, columns from the top
    {true, true, true},    // 7: rows from the right, columns from the bottom
    {true, false, true},   // 8: rows from the left, columns from the bottom
};

// Puts the stored pixels of a TIFF where its orientation tag says; a value
// outside 1 to 8 counts as 1.
class StoredPlacement {
public:
    StoredPlacement(unsigned width, unsigned height, unsigned tag)
        : m_width(width), m_height(height), m_o(kOrientations[tag >= 1 && tag <= 8 ? tag - 1 : 0])
    {
    }
    bool Swaps() const { return m_o.swap; }
    unsigned PictureWidth() const { return m_o.swap ? m_height : m_width; }
    unsigned PictureHeight() const { return m_o.swap ? m_width : m_height; }

    // Offsets of a stored pixel in the kit picture's colour rows and alpha
    // plane, and the steps to the next stored pixel of the same row.
    struct Spot {
        ptrdiff_t px, alpha, pxStep, alphaStep;
    };
    Spot Locate(const CKitImage& img, unsigned column, unsigned row) const
    {
        int64_t x, y, dx = 0, dy = 0;
        if (m_o.swap) {
            x = m_o.mirrorX ? int64_t(m_height) - 1 - row : row;
            y = m_o.mirrorY ? int64_t(m_width) - 1 - column : column;
            dy = m_o.mirrorY ? -1 : 1;
        } else {
            x = m_o.mirrorX ? int64_t(m_width) - 1 - column : column;
            y = m_o.mirrorY ? int64_t(m_height) - 1 - row : row;
            dx = m_o.mirrorX ? -1 : 1;
        }
        // Kit rows count from the bottom.
        const int64_t kitRow = int64_t(img.GetHeight()) - 1 - y;
        const int64_t stride = img.GetEffWidth(), width = img.GetWidth();
        return {ptrdiff_t(kitRow * stride + 3 * x), ptrdiff_t(kitRow * width + x), ptrdiff_t(3 * dx - dy * stride),
                ptrdiff_t(dx - dy * width)};
    }

private:
    unsigned m_width, m_height; // as stored
    Orientation m_o;
};

// A grey or RGB picture of 8 or 16 unsigned bits per sample: the kit reads
// its samples itself, at their full precision.
struct SampleLayout {
    unsigned colours = 1;    // 1 grey, 3 red green blue
    unsigned samples = 1;    // per pixel, extra samples included
    unsigned bytes = 1;      // per sample
    bool alpha = false;      // the first extra sample is alpha
    bool associated = false; // colours are stored premultiplied by alpha
    bool whiteIsZero = false;
    bool separate = false; // one plane per sample
    // Samples the kit reads: the colours, then alpha.
    unsigned Used() const { return colours + (alpha ? 1 : 0); }
};

bool GetSampleLayout(TIFF* tif, SampleLayout* layout)
{
    uint16_t photometric = 0, bits = 0, samples = 0, planar = 0, format = 0, extraCount = 0;
    uint16_t* extra = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    SampleLayout l;
    if (photometric == PHOTOMETRIC_RGB)
        l.colours = 3;
    else if (photometric != PHOTOMETRIC_MINISBLACK && photometric != PHOTOMETRIC_MINISWHITE)
        return false;
    if ((bits != 8 && bits != 16) || format != SAMPLEFORMAT_UINT || samples < l.colours)
        return false;
    l.samples = samples;
    l.bytes = bits / 8;
    l.whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
    l.separate = planar == PLANARCONFIG_SEPARATE;
    // Alpha as libtiff's RGBA reader has always taken it, so that files read
    // as before: an unspecified first extra sample of a picture with more
    // than three samples, and the fourth sample of an RGB picture without
    // extra-sample tag, are associated alpha.
    uint16_t kind = EXTRASAMPLE_UNSPECIFIED;
    if (extraCount && extra)
        kind = extra[0] == EXTRASAMPLE_UNSPECIFIED && samples > 3 ? uint16_t(EXTRASAMPLE_ASSOCALPHA) : extra[0];
    else if (photometric == PHOTOMETRIC_RGB && samples == 4)
        kind = EXTRASAMPLE_ASSOCALPHA;
    l.alpha = samples > l.colours && (kind == EXTRASAMPLE_ASSOCALPHA || kind == EXTRASAMPLE_UNASSALPHA);
    l.associated = l.alpha && kind == EXTRASAMPLE_ASSOCALPHA;
    *layout = l;
    return true;
}

template <typename T>
uint8_t To8Bits(unsigned v)
{
    constexpr unsigned kMax = std::numeric_limits<T>::max();
    if constexpr (kMax == 255)
        return uint8_t(v);
    else
        return uint8_t((v * 255 + kMax / 2) / kMax);
}

// Samples of a run of stored pixels: sample k of pixel i is at[k][i * step].
template <typename T>
struct SampleRun {
    const T* at[4];
    size_t step;
};

template <typename T>
void PutRun(CKitImage& img, const SampleLayout& l, const SampleRun<T>& run, unsigned count, StoredPlacement::Spot spot)
{
    constexpr unsigned kMax = std::numeric_limits<T>::max();
    uint8_t* const bits = img.GetBits(0);
    uint8_t* const alpha = img.AlphaGetPointer(0);
    for (unsigned i = 0; i < count; ++i, spot.px += spot.pxStep, spot.alpha += spot.alphaStep) {
        const size_t s = i * run.step;
        const unsigned a = l.alpha ? run.at[l.colours][s] : kMax;
        uint8_t c[3];
        for (unsigned k = 0; k < l.colours; ++k) {
            unsigned v = run.at[k][s];
            if (l.whiteIsZero)
                v = kMax - v;
            // Premultiplied colour is divided by alpha at the file's own
            // precision, straight into 8 bits.
            c[k] = l.associated && a ? uint8_t((std::min(v, a) * 255 + a / 2) / a) : To8Bits<T>(v);
        }
        // Blue, green, red; a grey sample fills all three.
        uint8_t* px = bits + spot.px;
        px[0] = c[l.colours - 1];
        px[1] = c[l.colours / 2];
        px[2] = c[0];
        if (alpha)
            alpha[spot.alpha] = To8Bits<T>(a);
    }
}

bool ReadFailed(CKitImage& img, const TiffMemory& mem)
{
    return img.Fail(KitError::Corrupt, mem.message[0] ? mem.message : "TIFF data ends early");
}

// A buffer of `bytes` for samples of type T, refused over the single
// allocation limit.
template <typename T>
std::unique_ptr<T[]> SampleBuffer(CKitImage& img, uint64_t bytes)
{
    if (bytes > uint64_t(kMaxSingleAlloc)) {
        img.Fail(KitError::Memory, "TIFF strip or tile exceeds the allocation limit");
        return nullptr;
    }
    std::unique_ptr<T[]> buffer = KitNewArray<T>(size_t((bytes + sizeof(T) - 1) / sizeof(T)));
    if (!buffer)
        img.Fail(KitError::Memory, "out of memory");
    return buffer;
}

// Interleaved strips, one stored row at a time.
template <typename T>
bool ReadContigStrips(CKitImage& img, TIFF* tif, const SampleLayout& l, const StoredPlacement& place, unsigned width,
                      unsigned height, const TiffMemory& mem)
{
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    if (lineSize < tmsize_t(width) * l.samples * l.bytes)
        return img.Fail(KitError::Corrupt, "TIFF scanline size does not match the picture");
    std::unique_ptr<T[]> line = SampleBuffer<T>(img, uint64_t(lineSize));
    if (!line)
        return false;
    SampleRun<T> run{{}, l.samples};
    for (unsigned k = 0; k < l.Used(); ++k)
        run.at[k] = line.get() + k;
    for (unsigned row = 0; row < height; ++row) {
        if (TIFFReadScanline(tif, line.get(), row, 0) < 0)
            return ReadFailed(img, mem);
        PutRun(img, l, run, width, place.Locate(img, 0, row));
    }
    return true;
}

// One plane per sample in strips: each plane's strip of a band of rows is
// read from its start, so no strip is decoded twice.
template <typename T>
bool ReadSeparateStrips(CKitImage& img, TIFF* tif, const SampleLayout& l, const StoredPlacement& place,
                        unsigned width, unsigned height, const TiffMemory& mem)
{
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    if (lineSize < tmsize_t(width) * l.bytes)
        return img.Fail(KitError::Corrupt, "TIFF scanline size does not match the picture");
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const unsigned band = std::max(1u, unsigned(std::min<uint32_t>(rowsPerStrip, height)));
    const size_t lineCount = size_t(lineSize) / sizeof(T);
    std::unique_ptr<T[]> lines = SampleBuffer<T>(img, uint64_t(lineSize) * band * l.Used());
    if (!lines)
        return false;
    for (unsigned first = 0; first < height; first += band) {
        const unsigned rows = std::min(band, height - first);
        for (unsigned k = 0; k < l.Used(); ++k)
            for (unsigned r = 0; r < rows; ++r)
                if (TIFFReadScanline(tif, lines.get() + (size_t(k) * band + r) * lineCount, first + r, uint16_t(k)) < 0)
                    return ReadFailed(img, mem);
        for (unsigned r = 0; r < rows; ++r) {
            SampleRun<T> run{{}, 1};
            for (unsigned k = 0; k < l.Used(); ++k)
                run.at[k] = lines.get() + (size_t(k) * band + r) * lineCount;
            PutRun(img, l, run, width, place.Locate(img, 0, first + r));
        }
    }
    return true;
}

// Tiles, interleaved or one plane per sample.
template <typename T>
bool ReadTiles(CKitImage& img, TIFF* tif, const SampleLayout& l, const StoredPlacement& place, unsigned width,
               unsigned height, const TiffMemory& mem)
{
    uint32_t tileWidth = 0, tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    const tmsize_t tileSize = TIFFTileSize(tif);
    const unsigned planes = l.separate ? l.Used() : 1;
    const uint64_t pixelSamples = l.separate ? 1 : l.samples;
    if (!tileWidth || !tileHeight || tileSize <= 0 ||
        uint64_t(tileSize) < uint64_t(tileWidth) * tileHeight * pixelSamples * l.bytes)
        return img.Fail(KitError::Corrupt, "TIFF tile size does not match the picture");
    const size_t tileCount = size_t(tileSize) / sizeof(T);
    std::unique_ptr<T[]> tiles = SampleBuffer<T>(img, uint64_t(tileSize) * planes);
    if (!tiles)
        return false;
    for (uint64_t ty = 0; ty < height; ty += tileHeight)
        for (uint64_t tx = 0; tx < width; tx += tileWidth) {
            for (unsigned p = 0; p < planes; ++p)
                if (TIFFReadTile(tif, tiles.get() + p * tileCount, uint32_t(tx), uint32_t(ty), 0, uint16_t(p)) < 0)
                    return ReadFailed(img, mem);
            const unsigned rows = unsigned(std::min<uint64_t>(tileHeight, height - ty));
            const unsigned columns = unsigned(std::min<uint64_t>(tileWidth, width - tx));
            for (unsigned r = 0; r < rows; ++r) {
                SampleRun<T> run{{}, size_t(pixelSamples)};
                const size_t rowStart = size_t(r) * tileWidth * pixelSamples;
                for (unsigned k = 0; k < l.Used(); ++k)
                    run.at[k] = l.separate ? tiles.get() + k * tileCount + rowStart : tiles.get() + rowStart + k;
                PutRun(img, l, run, columns, place.Locate(img, unsigned(tx), unsigned(ty) + r));
            }
        }
    return true;
}

template <typename T>
bool ReadSamples(CKitImage& img, TIFF* tif, const SampleLayout& l, const StoredPlacement& place, unsigned width,
                 unsigned height, const TiffMemory& mem)
{
    if (TIFFIsTiled(tif))
        return ReadTiles<T>(img, tif, l, place, width, height, mem);
    if (l.separate)
        return ReadSeparateStrips<T>(img, tif, l, place, width, height, mem);
    return ReadContigStrips<T>(img, tif, l, place, width, height, mem);
}

// Every other layout: libtiff's RGBA reader, asked for the pixels in their
// stored order so that the orientation is applied here.
bool ReadThroughRgba(CKitImage& img, TIFF* tif, const StoredPlacement& place, unsigned width, unsigned height,
                     const TiffMemory& mem)
{
    char why[1024] = {0};
    if (!TIFFRGBAImageOK(tif, why))
        return img.Fail(KitError::Corrupt, std::string("unsupported TIFF: ") + why);
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, tif, 0, why))
        return img.Fail(KitError::Corrupt, std::string("unsupported TIFF: ") + why);
    const bool alpha = reader.alpha != 0;
    // Its RGB raster holds colour premultiplied by alpha (it premultiplies
    // unassociated alpha itself); its grey raster does not.
    const bool premultiplied = alpha && reader.photometric == PHOTOMETRIC_RGB;
    std::unique_ptr<uint32_t[]> raster = KitNewArray<uint32_t>(size_t(width) * height);
    if (!raster || (alpha && !img.AlphaCreate())) {
        TIFFRGBAImageEnd(&reader);
        return img.Fail(KitError::Memory, "out of memory");
    }
    reader.req_orientation = reader.orientation;
    const int ok = TIFFRGBAImageGet(&reader, raster.get(), width, height);
    TIFFRGBAImageEnd(&reader);
    if (!ok)
        return img.Fail(KitError::Corrupt, mem.message[0] ? mem.message : "damaged TIFF data");
    uint8_t* const bits = img.GetBits(0);
    uint8_t* const alphaPlane = img.AlphaGetPointer(0);
    for (unsigned row = 0; row < height; ++row) {
        const uint32_t* in = raster.get() + size_t(row) * width;
        StoredPlacement::Spot spot = place.Locate(img, 0, row);
        for (unsigned x = 0; x < width; ++x, spot.px += spot.pxStep, spot.alpha += spot.alphaStep) {
            const uint32_t v = in[x];
            unsigned r = TIFFGetR(v), g = TIFFGetG(v), b = TIFFGetB(v);
            const unsigned a = TIFFGetA(v);
            if (premultiplied && a && a < 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            uint8_t* px = bits + spot.px;
            px[0] = uint8_t(b);
            px[1] = uint8_t(g);
            px[2] = uint8_t(r);
            if (alphaPlane)
                alphaPlane[spot.alpha] = uint8_t(a);
        }
    }
    return true;
}

} // namespace

namespace kitcodec {

bool DecodeTiff(CKitImage& img, const uint8_t* data, size_t size)
{
    if (size < 8 || !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M')))
        return img.Fail(KitError::Corrupt, "not a TIFF file");
    TiffMemory mem;
    mem.data = data;
    mem.size = size;
    TiffPtr tif = OpenMemory(mem, "r");
    if (!tif)
        return img.Fail(KitError::Corrupt, mem.message[0] ? mem.message : "not a readable TIFF file");
    uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    if (!img.CheckSize(width, height))
        return false;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    const StoredPlacement place(width, height, orientation);
    SampleLayout layout;
    const bool bySamples = GetSampleLayout(tif.get(), &layout);
    // The whole-picture raster of the RGBA reader must fit as well.
    if (!bySamples && uint64_t(width) * height * 4 > uint64_t(INT32_MAX))
        return img.Fail(KitError::Memory, "TIFF picture exceeds the 32-bit buffer size");
    if (!img.Create(place.PictureWidth(), place.PictureHeight(), 24))
        return false;
    // Resolutions belong to the stored axes.
    const int xDpi = ResolutionToDpi(tif.get(), TIFFTAG_XRESOLUTION);
    const int yDpi = ResolutionToDpi(tif.get(), TIFFTAG_YRESOLUTION);
    img.SetXDPI(place.Swaps() ? yDpi : xDpi);
    img.SetYDPI(place.Swaps() ? xDpi : yDpi);
    if (!bySamples)
        return ReadThroughRgba(img, tif.get(), place, width, height, mem);
    if (layout.alpha && !img.AlphaCreate())
        return false;
    if (layout.bytes == 2)
        return ReadSamples<uint16_t>(img, tif.get(), layout, place, width, height, mem);
    return ReadSamples<uint8_t>(img, tif.get(), layout, place, width, height, mem);
}

bool ReadTiffSize(const KitReadAt& read, uint64_t size, unsigned* width, unsigned* height)
{
    uint8_t magic[4];
    if (size < 8 || !read(0, magic, sizeof magic)
        || !((magic[0] == 'I' && magic[1] == 'I') || (magic[0] == 'M' && magic[1] == 'M')))
        return false;
    TiffReader reader{&read, size, 0};
    // The first directory alone, opened as the decoder opens it, so that
    // both take the same files.
    TiffPtr tif = OpenClient(&reader, "r", IgnoreMessage, nullptr, ReaderRead, ReaderWrite, ReaderSeek, ReaderSize,
                             ReaderNoMap);
    if (!tif)
        return false;
    uint32_t storedWidth = 0, storedHeight = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &storedWidth);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &storedHeight);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    if (storedWidth == 0 || storedHeight == 0)
        return false;
    // The picture as the decoder turns it upright.
    const StoredPlacement place(storedWidth, storedHeight, orientation);
    *width = place.PictureWidth();
    *height = place.PictureHeight();
    return true;
}

bool EncodeTiff(CKitImage& img, std::vector<uint8_t>& out)
{
    TiffMemory mem;
    mem.out = &out;
    TiffPtr tif = OpenMemory(mem, "w");
    if (!tif)
        return img.Fail(KitError::Write, mem.message[0] ? mem.message : "cannot start a TIFF file");
    const unsigned width = img.GetWidth();
    const unsigned height = img.GetHeight();
    // Palette pictures go out as RGB; a transparent index as alpha.
    const bool alpha = HasTransparency(img);
    const unsigned samples = alpha ? 4 : 3;
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    TIFFSetField(t, TIFFTAG_XRESOLUTION, float(img.GetXDPI()));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, float(img.GetYDPI()));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (alpha) {
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<uint8_t> bgra(size_t(width) * 4);
    std::vector<uint8_t> line(size_t(width) * samples);
    for (unsigned y = 0; y < height; ++y) {
        RowToBgra(img, height - 1 - y, bgra.data());
        const uint8_t* in = bgra.data();
        uint8_t* o = line.data();
        for (unsigned x = 0; x < width; ++x, in += 4, o += samples) {
            o[0] = in[2];
            o[1] = in[1];
            o[2] = in[0];
            if (alpha)
                o[3] = in[3];
        }
        if (TIFFWriteScanline(t, line.data(), y, 0) < 0)
            return img.Fail(KitError::Write, mem.message[0] ? mem.message : "cannot write TIFF data");
    }
    if (!TIFFFlush(t))
        return img.Fail(KitError::Write, mem.message[0] ? mem.message : "cannot write TIFF data");
    return true;
}

} // namespace kitcodec
