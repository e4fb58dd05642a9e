// TIFF through libtiff on memory buffers (TIFFClientOpen). Plain 8-bit RGB(A)
// strips are read row by row, exactly; every other layout goes through
// libtiff's RGBA reader.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "KitCodecs.h"
#include "KitImage.h"

namespace {

// One strip or tile larger than this is refused instead of allocated.
constexpr tmsize_t kMaxSingleAlloc = tmsize_t(1) << 30;

// The handle behind the callbacks below: data and size are set for reading, out for writing, and
// pos is shared by both. It must outlive the TIFF handle, so callers declare it before their
// TiffPtr.
struct TiffMemory {
    const uint8_t* data = nullptr; // reading
    size_t size = 0;
    std::vector<uint8_t>* out = nullptr; // writing
    uint64_t pos = 0;
    // Holds the first libtiff error; empty means none was reported, and callers then use a text of
    // their own.
    char message[256] = {0};
};

tmsize_t MemRead(thandle_t handle, void* buffer, tmsize_t n)
{
    auto* mem = static_cast<TiffMemory*>(handle);
    // Reading at or past the end yields 0 bytes; this test also keeps the subtraction below from
    // wrapping, since MemSeek may leave pos beyond size.
    if (!mem->data || n < 0 || mem->pos >= mem->size)
        return 0;
    // A read that crosses the end is cut short: with size 100 and pos 90, a request for 20 bytes
    // returns 10.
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
    // Classic TIFF stores file offsets in 32 bits, so the output may not grow past that range.
    if (end > UINT32_MAX)
        return -1;
    // Exceptions must not pass through libtiff's C code, so running out of memory becomes a write
    // error.
    try {
        // The vector only grows here. Writing over earlier bytes, as libtiff does when it patches
        // offsets, keeps the tail, and a gap left by a seek is filled with zeros.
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
    // The sum is unsigned 64-bit, so a result below base means that it wrapped around. A refused
    // seek leaves pos unchanged.
    const uint64_t target = base + offset;
    if (target < base || target > UINT32_MAX)
        return toff_t(-1);
    mem->pos = target;
    return target;
}

// Nothing to close: the buffers belong to the callers of DecodeTiff and EncodeTiff.
int MemClose(thandle_t)
{
    return 0;
}

// Lends libtiff the input buffer itself, so that it can read without copying through MemRead. The
// answer 0 when writing means that no mapping is available.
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
    // Later errors are often mere consequences of the first, so only that one is kept.
    if (!mem->message[0]) {
        char text[200];
        std::vsnprintf(text, sizeof text, fmt, args);
        std::snprintf(mem->message, sizeof mem->message, "TIFF %s: %s", module ? module : "", text);
    }
    // Nonzero tells libtiff that the message is handled and must not go on to the global handler.
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// Lets TiffPtr close the handle on every return path. Closing may still call the callbacks, so the
// TiffMemory has to be alive then.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr OpenMemory(TiffMemory& mem, const char* mode)
{
    // Messages of libtiff that reach no handle would go to stderr.
    static std::once_flag quiet;
    // The global handlers are process-wide state, so they are set once even when several threads
    // open pictures.
    std::call_once(quiet, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAlloc);
    // Errors are recorded in the caller's mem, which keeps the messages of pictures handled at the
    // same time apart.
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepFirstError, &mem);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
    TIFF* tif = TIFFClientOpenExt("memory", mode, &mem, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap,
                                  MemUnmap, options);
    // libtiff has copied the settings into the handle, so the options can go whether or not the
    // open succeeded.
    TIFFOpenOptionsFree(options);
    return TiffPtr(tif);
}

int ResolutionToDpi(TIFF* tif, ttag_t tag)
{
    float value = 0;
    uint16_t unit = RESUNIT_INCH;
    // The negated comparisons also reject NaN, and the upper bound keeps the rounded result well
    // inside int.
    if (!TIFFGetField(tif, tag, &value) || !(value > 0) || !(value < 1e6f))
        return 72;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Values per centimetre are converted: 118.11 * 2.54 gives 300 dpi. Any other unit is taken as
    // per inch.
    return int(std::lround(unit == RESUNIT_CENTIMETER ? value * 2.54 : value));
}

// 8-bit RGB or RGB + unassociated alpha, interleaved, in strips, top-down.
bool IsPlainRgb(TIFF* tif, bool* alpha)
{
    uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, orientation = 0, extraCount = 0;
    uint16_t* extra = nullptr;
    // Photometric has no default in libtiff, so a file without it is not plain. The tags below are
    // read with their defaults when absent.
    if (TIFFIsTiled(tif) || !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_RGB)
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // ReadPlainRgb copies bytes and flips rows on these assumptions, so a relaxed test here needs
    // a matching change there.
    if (bits != 8 || planar != PLANARCONFIG_CONTIG || orientation != ORIENTATION_TOPLEFT)
        return false;
    if (samples == 3 && extraCount == 0) {
        *alpha = false;
        return true;
    }
    // Associated alpha is left to ReadThroughRgba, which undoes the premultiplication.
    if (samples == 4 && extraCount == 1 && extra && extra[0] == EXTRASAMPLE_UNASSALPHA) {
        *alpha = true;
        return true;
    }
    return false;
}

bool ReadPlainRgb(CKitImage& img, TIFF* tif, bool alpha, TiffMemory& mem)
{
    const unsigned width = img.GetWidth();
    const unsigned height = img.GetHeight();
    const unsigned samples = alpha ? 4 : 3;
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    // The pixel loop reads width * samples bytes from each line; a picture 10 wide with alpha
    // needs at least 40.
    if (lineSize < tmsize_t(width) * samples)
        return img.Fail(KitError::Corrupt, "TIFF scanline size does not match the picture");
    std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[size_t(lineSize)]);
    if (!line || (alpha && !img.AlphaCreate()))
        return img.Fail(KitError::Memory, "out of memory");
    for (unsigned y = 0; y < height; ++y) {
        // Lines are requested in rising order because compressed strips can only be decoded
        // forwards.
        if (TIFFReadScanline(tif, line.get(), y, 0) < 0)
            return img.Fail(KitError::Corrupt, mem.message[0] ? mem.message : "TIFF data ends early");
        const uint8_t* in = line.get();
        uint8_t* px = img.GetBits(height - 1 - y);
        uint8_t* a = alpha ? img.AlphaGetPointer(height - 1 - y) : nullptr;
        for (unsigned x = 0; x < width; ++x, in += samples, px += 3) {
            // File order is R, G, B; the kit stores B, G, R and keeps alpha in a separate plane.
            px[0] = in[2];
            px[1] = in[1];
            px[2] = in[0];
            if (a)
                a[x] = in[3];
        }
    }
    return true;
}

bool ReadThroughRgba(CKitImage& img, TIFF* tif, TiffMemory& mem)
{
    char why[1024] = {0};
    if (!TIFFRGBAImageOK(tif, why))
        return img.Fail(KitError::Corrupt, std::string("unsupported TIFF: ") + why);
    TIFFRGBAImage reader;
    // The 0 asks libtiff to carry on past read errors where it can, instead of stopping at the
    // first.
    if (!TIFFRGBAImageBegin(&reader, tif, 0, why))
        return img.Fail(KitError::Corrupt, std::string("unsupported TIFF: ") + why);
    const bool alpha = reader.alpha != 0;
    const unsigned width = img.GetWidth();
    const unsigned height = img.GetHeight();
    // DecodeTiff has already limited width * height * 4 to INT32_MAX, so this size cannot
    // overflow.
    std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[size_t(width) * height]);
    if (!raster || (alpha && !img.AlphaCreate())) {
        // After a successful Begin, every path has to call End, or the reader's tables leak.
        TIFFRGBAImageEnd(&reader);
        return img.Fail(KitError::Memory, "out of memory");
    }
    // Bottom-left origin: raster row 0 is the bottom row, like the kit's rows.
    reader.req_orientation = ORIENTATION_BOTLEFT;
    const int ok = TIFFRGBAImageGet(&reader, raster.get(), width, height);
    TIFFRGBAImageEnd(&reader);
    if (!ok)
        return img.Fail(KitError::Corrupt, mem.message[0] ? mem.message : "damaged TIFF data");
    for (unsigned y = 0; y < height; ++y) {
        const uint32_t* in = raster.get() + size_t(y) * width;
        uint8_t* px = img.GetBits(y);
        uint8_t* a = alpha ? img.AlphaGetPointer(y) : nullptr;
        for (unsigned x = 0; x < width; ++x, px += 3) {
            const uint32_t v = in[x];
            unsigned r = TIFFGetR(v), g = TIFFGetG(v), b = TIFFGetB(v);
            if (a) {
                // The RGBA reader hands out premultiplied colour.
                const unsigned alphaValue = TIFFGetA(v);
                a[x] = uint8_t(alphaValue);
                // Divides alpha out again, rounding to nearest: r 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. Alpha 0 would divide by zero and 255 changes nothing, so both
                // skip this. The min guards against colour larger than its alpha.
                if (alphaValue && alphaValue < 255) {
                    r = std::min(255u, (r * 255 + alphaValue / 2) / alphaValue);
                    g = std::min(255u, (g * 255 + alphaValue / 2) / alphaValue);
                    b = std::min(255u, (b * 255 + alphaValue / 2) / alphaValue);
                }
            }
            px[0] = uint8_t(b);
            px[1] = uint8_t(g);
            px[2] = uint8_t(r);
        }
    }
    return true;
}

} // namespace

namespace kitcodec {

bool DecodeTiff(CKitImage& img, const uint8_t* data, size_t size)
{
    // A TIFF header takes 8 bytes and starts with its byte order, II for little-endian or MM for
    // big-endian.
    if (size < 8 || !((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M')))
        return img.Fail(KitError::Corrupt, "not a TIFF file");
    TiffMemory mem;
    mem.data = data;
    mem.size = size;
    TiffPtr tif = OpenMemory(mem, "r");
    if (!tif)
        return img.Fail(KitError::Corrupt, mem.message[0] ? mem.message : "not a readable TIFF file");
    // A missing size tag leaves its zero in place for CheckSize to judge.
    uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    if (!img.CheckSize(width, height))
        return false;
    // The whole-picture raster of the RGBA reader must fit as well.
    if (uint64_t(width) * height * 4 > uint64_t(INT32_MAX))
        return img.Fail(KitError::Memory, "TIFF picture exceeds the 32-bit buffer size");
    // Every layout is decoded to 24-bit colour; alpha, if present, is created later by the reading
    // function.
    if (!img.Create(width, height, 24))
        return false;
    img.SetXDPI(ResolutionToDpi(tif.get(), TIFFTAG_XRESOLUTION));
    img.SetYDPI(ResolutionToDpi(tif.get(), TIFFTAG_YRESOLUTION));
    bool alpha = false;
    // The plain path keeps the exact sample values, including colour under partial alpha, which
    // premultiplying would round.
    if (IsPlainRgb(tif.get(), &alpha))
        return ReadPlainRgb(img, tif.get(), alpha, mem);
    return ReadThroughRgba(img, tif.get(), mem);
}

// Writes an LZW-compressed RGB or RGBA file into out, expanding palette pictures to RGB. On
// failure out may hold a partial file.
bool EncodeTiff(CKitImage& img, std::vector<uint8_t>& out)
{
    TiffMemory mem;
    mem.out = &out;
    TiffPtr tif = OpenMemory(mem, "w");
    if (!tif)
        return img.Fail(KitError::Write, mem.message[0] ? mem.message : "cannot start a TIFF file");
    const unsigned width = img.GetWidth();
    const unsigned height = img.GetHeight();
    const bool alpha = img.AlphaIsValid();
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
    // The predictor belongs to the LZW codec, so its tag is known only once the compression has
    // been set.
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // The default strip height is derived from the line size, so width, bit depth and sample count
    // must be set first.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    TIFFSetField(t, TIFFTAG_XRESOLUTION, float(img.GetXDPI()));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, float(img.GetYDPI()));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Declares the fourth sample as unassociated alpha, the kind IsPlainRgb accepts, so such a
    // file is read back by the plain path.
    if (alpha) {
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<uint8_t> line(size_t(width) * samples);
    for (unsigned y = 0; y < height; ++y) {
        const unsigned row = height - 1 - y;
        const uint8_t* px = img.GetBits(row);
        const uint8_t* a = img.AlphaGetPointer(row);
        uint8_t* o = line.data();
        for (unsigned x = 0; x < width; ++x, o += samples) {
            KitColor c;
            // 8-bit pixels are palette indices; other depths are read as three bytes per pixel in
            // B, G, R order.
            if (img.GetBpp() == 8)
                c = img.GetPaletteColor(px[x]);
            else
                c = {px[3 * x], px[3 * x + 1], px[3 * x + 2], 0};
            o[0] = c.r;
            o[1] = c.g;
            o[2] = c.b;
            if (alpha)
                o[3] = a[x];
        }
        if (TIFFWriteScanline(t, line.data(), y, 0) < 0)
            return img.Fail(KitError::Write, mem.message[0] ? mem.message : "cannot write TIFF data");
    }
    // Writes the last buffered strip and the directory now, while a failure can still be reported;
    // TIFFClose returns nothing.
    if (!TIFFFlush(t))
        return img.Fail(KitError::Write, mem.message[0] ? mem.message : "cannot write TIFF data");
    return true;
}

} // namespace kitcodec
