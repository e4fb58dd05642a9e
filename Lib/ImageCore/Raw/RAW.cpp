/*
 * Runs LibRaw for three separate jobs: developing the picture, copying out the embedded preview
 * and reading the shooting data. Each job gets a fresh processor from OpenProcessor, opens the
 * file on it, goes only as far through the library's stages as it needs, and copies the results
 * out before recycling the processor. None of the jobs takes g_rawmutex itself, so the caller has
 * to bracket them with LockDCRaw.
 */
#include "RAW.h"

#include <libraw.h>

#include <wx/string.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "PathExtension.h"
#include "QuorinImage16.h"

wxMutex g_rawmutex(wxMUTEX_DEFAULT);

namespace {

// Largest file the library buffers: 250 MiB.
constexpr INT64 kMaxBuffer = 262144000;

// The processor lives on the heap: it is large.
std::unique_ptr<LibRaw> OpenProcessor(const wchar_t* path)
{
    if (!path)
        return nullptr;
    const wxString file(path);
    // Only the extension is judged here. The file itself is first touched by open_file in the
    // calling job, so a processor returned from here says nothing about the file.
    if (!CRAW::IsFileSupported(file.fn_str()))
        return nullptr;
    std::unique_ptr<LibRaw> raw(new (std::nothrow) LibRaw(LIBRAW_OPTIONS_NONE));
    if (!raw)
        return nullptr;
    return raw;
}

// v in 1/10000 as the library's numbers come: int(v * 10000 + 0.5) over
// 10000, kept within 32 bits.
RATIONAL TenThousandths(double v)
{
    const double n = v * 10000 + 0.5;
    // Written as negated comparisons so that NaN, which fails every comparison, also ends as 0/0.
    // The range is tested before the cast because converting an out-of-range double to int32_t is
    // undefined. A shutter time of 0.005 becomes 50/10000.
    if (!(n > -2147483648.0) || !(n < 2147483647.0))
        return {0, 0};
    return {int32_t(n), 10000};
}

// Widens byte by byte, without decoding any character set, and keeps at most 1023 characters. Null
// or empty text leaves the field alone.
void Widen(const char* text, VAR_STR& field)
{
    if (!text || !*text)
        return;
    std::wstring wide;
    // Going through unsigned char keeps bytes above 127 from turning into negative values.
    for (size_t i = 0; text[i] && i < 1023; ++i)
        wide.push_back(wchar_t(static_cast<unsigned char>(text[i])));
    field.Set(wide);
}

// The file's ExposureBiasValue, caught while the library parses its EXIF.
struct BiasCatcher {
    bool found = false;
    double ev = 0;

    static void Callback(void* context, int tag, int type, int len, unsigned int ord, void* ifp, INT64)
    {
        auto* self = static_cast<BiasCatcher*>(context);
        // Only the low 16 bits of the tag are compared, so anything carried above them is ignored.
        // Type 10 is EXIF's signed rational, a pair of 32-bit integers, which is why eight bytes
        // are read next.
        if ((tag & 0xFFFF) != 0x9204 || type != 10 || len < 1 || !ifp)
            return;
        auto* stream = static_cast<LibRaw_abstract_datastream*>(ifp);
        uint8_t b[8];
        if (stream->read(b, 1, 8) != 8)
            return;
        const bool motorola = ord == 0x4D4D;
        auto s32 = [motorola](const uint8_t* p) {
            // The bytes follow the order of the file, not of the host. In Motorola order FF FF FF
            // FE, 00 00 00 03 reads as -2 over 3, a bias of about -0.67.
            return int32_t(motorola ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                                    : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        };
        const int32_t num = s32(b), den = s32(b + 4);
        // A zero denominator leaves the catcher's values unchanged instead of dividing by it.
        if (den != 0) {
            self->found = true;
            self->ev = double(num) / den;
        }
    }
};

_SYSTEMTIME BrokenDown(time_t stamp)
{
    // The library makes the stamp from the camera's local date and time as
    // local time; broken down the same way, it gives the camera's fields
    // back.
    struct tm t;
    return localtime_r(&stamp, &t) ? SystemTimeFromTm(t) : _SYSTEMTIME();
}

// Replaces date and time but keeps the field's own day of week and milliseconds. A time_t counts
// whole seconds, so it has no milliseconds to offer.
void SetTimeKeeping(_SYSTEMTIME& field, const _SYSTEMTIME& value)
{
    const uint16_t dayOfWeek = field.wDayOfWeek, ms = field.wMilliseconds;
    field = value;
    field.wDayOfWeek = dayOfWeek;
    field.wMilliseconds = ms;
}

} // namespace

bool CRAW::IsFileSupported(const char* path)
{
    static const char* const kOpened[] = {"nef", "cr2", "crw", "orf", "mrw", "raf", "pef", "dcr",
                                          "srf", "erf", "dng", "raw", "arw", "rw2", "srw"};
    return ExtensionIsOneOf(PathExtension(path), kOpened);
}

// Each call with true needs a matching call with false on the same thread, as CRawPreview makes in
// its constructor and destructor.
void CRAW::LockDCRaw(bool lock)
{
    if (lock)
        g_rawmutex.Lock();
    else
        g_rawmutex.Unlock();
}

bool CRAW::DevelopRAW(const wchar_t* path, CQuorinImage16* out)
{
    std::unique_ptr<LibRaw> raw = OpenProcessor(path);
    if (!raw || !out)
        return false;
    // The parameters have to be in place before dcraw_process, which reads them.
    libraw_output_params_t& params = raw->imgdata.params;
    params.use_camera_wb = 1;
    params.use_auto_wb = 0;
    params.highlight = 0;
    params.output_color = 2; // Adobe RGB
    params.user_qual = 3;    // AHD
    // The order is fixed: unpack needs an opened file and dcraw_process needs unpacked data. The
    // chain stops at the first stage that fails.
    if (raw->open_file(wxString(path).fn_str(), kMaxBuffer) != LIBRAW_SUCCESS || raw->unpack() != LIBRAW_SUCCESS ||
        raw->dcraw_process() != LIBRAW_SUCCESS || !raw->imgdata.image)
        return false;
    // The processed buffer before any output conversion: linear, no gamma.
    const unsigned w = raw->imgdata.sizes.iwidth, h = raw->imgdata.sizes.iheight;
    // The target is resized only once decoding has succeeded, so a file that cannot be decoded
    // leaves it as it was.
    if (w == 0 || h == 0 || !out->Create(w, h))
        return false;
    const ushort(*image)[4] = raw->imgdata.image;
    CPixel16* dst = out->GetBuffer();
    // The library stores red first and the pixel takes blue first, so indices 2 and 0 trade
    // places; the fourth sample is not used. The count is formed in size_t so that a large picture
    // does not wrap it.
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i)
        dst[i] = {image[i][2], image[i][1], image[i][0], 65535};
    raw->recycle();
    return true;
}

// The length and kind are written only on success; when null is returned they keep the caller's
// values.
uint8_t* CRAW::LoadThumbnailData(const wchar_t* path, uint32_t* length, int* kind)
{
    std::unique_ptr<LibRaw> raw = OpenProcessor(path);
    if (!raw || !length || !kind || raw->open_file(wxString(path).fn_str(), kMaxBuffer) != LIBRAW_SUCCESS ||
        raw->unpack_thumb() != LIBRAW_SUCCESS)
        return nullptr;
    const libraw_thumbnail_t& thumb = raw->imgdata.thumbnail;
    if (!thumb.thumb || thumb.tlength == 0)
        return nullptr;
    uint8_t* buffer = nullptr;
    if (thumb.tformat == LIBRAW_THUMBNAIL_BITMAP) {
        // RGB rows of the size the library reports; the size goes in front
        // so that the preview can be read without the library.
        const uint64_t pixels = uint64_t(thumb.twidth) * thumb.theight;
        // The reported size must be covered by the data really present, or the copy below would
        // read past the thumbnail.
        if (pixels == 0 || thumb.tcolors != 3 || thumb.tlength < pixels * 3)
            return nullptr;
        const size_t bytes = size_t(pixels * 3);
        buffer = new (std::nothrow) uint8_t[4 + bytes];
        if (!buffer)
            return nullptr;
        // A 320 x 240 preview starts with the bytes 64, 1, 240, 0, followed by 230400 colour
        // bytes, for a length of 230404.
        buffer[0] = uint8_t(thumb.twidth);
        buffer[1] = uint8_t(thumb.twidth >> 8);
        buffer[2] = uint8_t(thumb.theight);
        buffer[3] = uint8_t(thumb.theight >> 8);
        std::memcpy(buffer + 4, thumb.thumb, bytes);
        *length = uint32_t(4 + bytes);
        *kind = RAW_PREVIEW_BITMAP;
    } else {
        buffer = new (std::nothrow) uint8_t[thumb.tlength];
        if (!buffer)
            return nullptr;
        // The data must be copied because recycle frees the library's own thumbnail buffer.
        std::memcpy(buffer, thumb.thumb, thumb.tlength);
        *length = thumb.tlength;
        *kind = thumb.tformat == LIBRAW_THUMBNAIL_JPEG ? RAW_PREVIEW_JPEG : RAW_PREVIEW_OTHER;
    }
    raw->recycle();
    return buffer;
}

bool CRAW::LoadExifData(const wchar_t* path, CMetaData::EXIF_INFO* r)
{
    std::unique_ptr<LibRaw> raw = OpenProcessor(path);
    if (!raw || !r)
        return false;
    BiasCatcher bias;
    // The handler has to be installed before open_file, since the EXIF data is parsed during that
    // call.
    raw->set_exifparser_handler(&BiasCatcher::Callback, &bias);
    if (raw->open_file(wxString(path).fn_str(), kMaxBuffer) != LIBRAW_SUCCESS)
        return false;
    const libraw_data_t& d = raw->imgdata;
    Widen(d.idata.make, r->make);
    Widen(d.idata.model, r->model);
    r->nFlash = d.color.flash_used > 0 ? 1 : 0;
    r->exposureBias = TenThousandths(bias.ev);
    // Values are capped and stored as the bit pattern of an unsigned 16-bit number. ISO 51200 is
    // held as -14336, so a reader must convert the field back to uint16_t.
    if (d.other.iso_speed > 0)
        r->nISO = int16_t(uint16_t(std::min(d.other.iso_speed, 65534.0f)));
    if (d.other.shutter > 0)
        r->exposureTime = TenThousandths(d.other.shutter);
    if (d.other.aperture > 0)
        r->fNumber = TenThousandths(d.other.aperture);
    if (d.other.focal_len > 0)
        r->focalLength = TenThousandths(d.other.focal_len);
    if (d.sizes.width)
        r->nWidth = d.sizes.width;
    if (d.sizes.height)
        r->nHeight = d.sizes.height;
    // The library's GPS words: latitude, longitude (three rationals each),
    // altitude (one), then the references.
    const unsigned* gps = d.other.gpsdata;
    // A nonzero first latitude denominator is taken as the sign that GPS data exists.
    if (gps[1] != 0) {
        // Rational i occupies words 2i and 2i + 1: latitude is in words 0 to 5, longitude in 6 to
        // 11 and altitude in 18 and 19.
        auto rational = [gps](int i) { return RATIONAL{int32_t(gps[2 * i]), int32_t(gps[2 * i + 1])}; };
        r->nLatitudeRef = gps[29];
        r->nLongitudeRef = gps[30];
        r->nAltitudeRef = gps[31];
        for (int i = 0; i < 3; ++i) {
            r->latitude[i] = rational(i);
            r->longitude[i] = rational(3 + i);
        }
        r->altitude = rational(9);
    }
    // A zero stamp means no time was found. Otherwise the one stamp supplies both the shooting and
    // the digitizing time.
    if (d.other.timestamp) {
        const _SYSTEMTIME shot = BrokenDown(d.other.timestamp);
        SetTimeKeeping(r->shootTime, shot);
        SetTimeKeeping(r->digitizeTime, shot);
    }
    raw->recycle();
    return true;
}
