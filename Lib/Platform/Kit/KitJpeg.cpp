// JPEG through libjpeg-turbo. libjpeg reports errors by longjmp, so the
// functions that call setjmp hold no C++ object with a destructor: the image
// and output vector live in the caller, scratch memory in libjpeg's pools.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "KitCodecs.h"
#include "KitImage.h"

namespace {

// A progressive file needs a handful of scans; thousands of them only make a
// hostile file decode for minutes.
constexpr int kMaxScans = 500;

struct KitJpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpWith(j_common_ptr cinfo, const char* text)
{
    auto* err = reinterpret_cast<KitJpegError*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "%s", text);
    longjmp(err->jump, 1);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<KitJpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Warnings stay quiet; a file that ends before its last scan is damaged.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    cinfo->err->num_warnings++;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        JumpWith(cinfo, "JPEG file is truncated");
}

void OutputMessage(j_common_ptr) {}

void ProgressMonitor(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        JumpWith(cinfo, "JPEG file has too many scans");
}

void SetupErrors(KitJpegError& err, jpeg_common_struct* cinfo)
{
    cinfo->err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.pub.output_message = OutputMessage;
    err.message[0] = 0;
}

// Starts a decoder on the buffer, with the scan limit, up to the header. It
// runs under the caller's setjmp: errors jump back there.
void ReadHeader(jpeg_decompress_struct& cinfo, jpeg_progress_mgr& progress, const uint8_t* data, size_t size)
{
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = ProgressMonitor;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
}

constexpr unsigned kRowBatch = 16;

// Points rows at the image's rows for file rows y onwards, as many as fit in
// a batch; the image keeps its rows bottom-up. Returns how many.
unsigned PointAtRows(CKitImage& img, unsigned height, unsigned y, JSAMPROW* rows)
{
    const unsigned n = std::min(kRowBatch, height - y);
    for (unsigned i = 0; i < n; ++i)
        rows[i] = img.GetBits(height - 1 - (y + i));
    return n;
}

// Encoder output straight into a std::vector, grown by doubling.
struct VectorDest {
    jpeg_destination_mgr pub;
    std::vector<uint8_t>* out;
};

void InitDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<VectorDest*>(cinfo->dest);
    dest->pub.next_output_byte = dest->out->data();
    dest->pub.free_in_buffer = dest->out->size();
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<VectorDest*>(cinfo->dest);
    const size_t used = dest->out->size();
    bool grown = true;
    try {
        dest->out->resize(used * 2);
    } catch (const std::exception&) {
        grown = false;
    }
    if (!grown)
        JumpWith(reinterpret_cast<j_common_ptr>(cinfo), "out of memory");
    dest->pub.next_output_byte = dest->out->data() + used;
    dest->pub.free_in_buffer = dest->out->size() - used;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<VectorDest*>(cinfo->dest);
    dest->out->resize(dest->out->size() - dest->pub.free_in_buffer);
}

int DensityToDpi(unsigned unit, unsigned density)
{
    if (unit == 1)
        return int(density);
    if (unit == 2)
        return int(std::lround(density * 2.54));
    return 72;
}

// Adobe writes CMYK inverted; both forms end as BGR.
void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, unsigned width, bool inverted)
{
    for (unsigned x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = uint8_t((y * k + 127) / 255);
        bgr[1] = uint8_t((m * k + 127) / 255);
        bgr[2] = uint8_t((c * k + 127) / 255);
    }
}

} // namespace

namespace kitcodec {

bool DecodeJpeg(CKitImage& img, const uint8_t* data, size_t size)
{
    jpeg_decompress_struct cinfo;
    KitJpegError err;
    jpeg_progress_mgr progress;
    SetupErrors(err, reinterpret_cast<j_common_ptr>(&cinfo));
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return img.Fail(KitError::Corrupt, err.message);
    }
    ReadHeader(cinfo, progress, data, size);
    if (!img.CheckSize(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const unsigned scale = img.GetJpegScale();
    cinfo.scale_num = 1;
    cinfo.scale_denom = (scale == 2 || scale == 4 || scale == 8) ? scale : 1;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&cinfo);
    if (!img.Create(cinfo.output_width, cinfo.output_height, 24)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    img.SetXDPI(DensityToDpi(cinfo.density_unit, cinfo.X_density));
    img.SetYDPI(DensityToDpi(cinfo.density_unit, cinfo.Y_density));
    jpeg_start_decompress(&cinfo);
    const unsigned height = cinfo.output_height;
    const unsigned width = cinfo.output_width;
    if (cmyk) {
        JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, width * 4, 1);
        while (cinfo.output_scanline < height) {
            const unsigned y = cinfo.output_scanline;
            if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
                JumpWith(reinterpret_cast<j_common_ptr>(&cinfo), "JPEG data ends early");
            CmykRowToBgr(row[0], img.GetBits(height - 1 - y), width, cinfo.saw_Adobe_marker);
        }
    } else {
        // Rows go straight into the bottom-up buffer, several per call.
        JSAMPROW rows[kRowBatch];
        while (cinfo.output_scanline < height) {
            const unsigned n = PointAtRows(img, height, cinfo.output_scanline, rows);
            if (jpeg_read_scanlines(&cinfo, rows, n) == 0)
                JumpWith(reinterpret_cast<j_common_ptr>(&cinfo), "JPEG data ends early");
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool EncodeJpeg(CKitImage& img, std::vector<uint8_t>& out)
{
    jpeg_compress_struct cinfo;
    KitJpegError err;
    VectorDest dest;
    SetupErrors(err, reinterpret_cast<j_common_ptr>(&cinfo));
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return img.Fail(KitError::Write, err.message);
    }
    jpeg_create_compress(&cinfo);
    const unsigned width = img.GetWidth();
    const unsigned height = img.GetHeight();
    out.resize(std::max<size_t>(size_t(width) * height / 2, 16384));
    dest.out = &out;
    dest.pub.init_destination = InitDestination;
    dest.pub.empty_output_buffer = EmptyOutputBuffer;
    dest.pub.term_destination = TermDestination;
    cinfo.dest = &dest.pub;
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    const int quality = std::clamp(img.GetJpegQuality(), 0, 100);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (const unsigned* luma = img.GetJpegLumaTable())
        jpeg_add_quant_table(&cinfo, 0, luma, jpeg_quality_scaling(quality), TRUE);
    const int luma = img.GetJpegSubsampling() ? 2 : 1;
    cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = luma;
    for (int c = 1; c < cinfo.num_components; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    cinfo.X_density = UINT16(std::clamp(img.GetXDPI(), 1, 65535));
    cinfo.Y_density = UINT16(std::clamp(img.GetYDPI(), 1, 65535));
    jpeg_start_compress(&cinfo, TRUE);
    if (img.GetBpp() == 8) {
        JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, width * 3, 1);
        while (cinfo.next_scanline < height) {
            const uint8_t* in = img.GetBits(height - 1 - cinfo.next_scanline);
            for (unsigned x = 0; x < width; ++x) {
                const KitColor c = img.GetPaletteColor(in[x]);
                row[0][3 * x] = c.b;
                row[0][3 * x + 1] = c.g;
                row[0][3 * x + 2] = c.r;
            }
            jpeg_write_scanlines(&cinfo, row, 1);
        }
    } else {
        JSAMPROW rows[kRowBatch];
        while (cinfo.next_scanline < height)
            jpeg_write_scanlines(&cinfo, rows, PointAtRows(img, height, cinfo.next_scanline, rows));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Reads every coefficient of the file with the quiet error handler, so that
// the transform below never meets damage it would report on stderr.
static bool CheckJpegQuietly(const uint8_t* data, size_t size, unsigned maxSide, std::string* error)
{
    jpeg_decompress_struct cinfo;
    KitJpegError err;
    jpeg_progress_mgr progress;
    SetupErrors(err, reinterpret_cast<j_common_ptr>(&cinfo));
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (error)
            *error = err.message;
        return false;
    }
    ReadHeader(cinfo, progress, data, size);
    if (cinfo.image_width > maxSide || cinfo.image_height > maxSide)
        JumpWith(reinterpret_cast<j_common_ptr>(&cinfo), "JPEG picture exceeds the size limit");
    jpeg_read_coefficients(&cinfo);
    const bool clean = cinfo.err->num_warnings == 0;
    jpeg_destroy_decompress(&cinfo);
    if (!clean && error)
        *error = "JPEG data is damaged";
    return clean;
}

} // namespace kitcodec

bool CKitImage::ReadJpegSize(const uint8_t* data, size_t size, unsigned* width, unsigned* height)
{
    if (!data || size < 3 || uint64_t(size) > UINT32_MAX || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    jpeg_decompress_struct cinfo;
    KitJpegError err;
    jpeg_progress_mgr progress;
    SetupErrors(err, reinterpret_cast<j_common_ptr>(&cinfo));
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    ReadHeader(cinfo, progress, data, size);
    if (width)
        *width = cinfo.image_width;
    if (height)
        *height = cinfo.image_height;
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool CKitImage::LosslessJpegRotate(const uint8_t* data, size_t size, int rotation, std::vector<uint8_t>& out,
                                   std::string* error)
{
    static const int kOps[] = {TJXOP_ROT90, TJXOP_ROT180, TJXOP_ROT270};
    out.clear();
    if (rotation < 1 || rotation > 3) {
        if (error)
            *error = "unknown rotation";
        return false;
    }
    if (!data || size == 0 || uint64_t(size) > UINT32_MAX) {
        if (error)
            *error = "no JPEG data";
        return false;
    }
    if (!kitcodec::CheckJpegQuietly(data, size, kDefaultMaxSide, error))
        return false;
    tjhandle handle = tjInitTransform();
    if (!handle) {
        if (error)
            *error = "cannot start the JPEG transform";
        return false;
    }
    tjtransform xform;
    std::memset(&xform, 0, sizeof xform);
    xform.op = kOps[rotation - 1];
    // Every marker (EXIF included) is copied: TJXOPT_COPYNONE stays off.
    xform.options = TJXOPT_TRIM;
    unsigned char* dst = nullptr;
    unsigned long dstSize = 0;
    const int rc = tjTransform(handle, data, static_cast<unsigned long>(size), 1, &dst, &dstSize, &xform,
                               TJFLAG_STOPONWARNING);
    bool ok = rc == 0 && dst && dstSize > 0;
    if (ok) {
        try {
            out.assign(dst, dst + dstSize);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (!ok && error)
        *error = rc == 0 ? "out of memory" : tjGetErrorStr2(handle);
    tjFree(dst);
    tjDestroy(handle);
    return ok;
}
