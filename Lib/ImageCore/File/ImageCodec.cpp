/*
 * Moves pictures between files, memory buffers and CQuorinImage8, with CKitImage as the step
 * between wherever the code here decodes or encodes: ImgToBmp converts what was decoded, and
 * BmpToImg prepares what is to be encoded. The kind told by the file name chooses the reader for
 * previews and guards the JPEG functions that write to a path. CopyFile and LosslessJPGTransform
 * commit through an atomic write as their last step, so an early return leaves the target as it
 * was.
 */
#include "ImageCodec.h"

#include <wx/string.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ExifOrientation.h"
#include "KitImage.h"
#include "PathExtension.h"
#include "QuorinImage8.h"
#include "RawPreview.h"
#include "WholeFile.h"

namespace {

// One row of the kind table; count must be the length of the array that names points to, since
// that array has no end mark.
struct KindExtensions {
    int kind;
    const char* const* names;
    size_t count;
};

const char* const kJpeg[] = {"jpg", "jpeg"};
const char* const kBmp[] = {"bmp"};
const char* const kGif[] = {"gif"};
const char* const kPng[] = {"png"};
const char* const kTiff[] = {"tif", "tiff"};
const char* const kTga[] = {"tga"};
const char* const kPcx[] = {"pcx"};
// Every camera raw extension the program knows; the raw developer opens
// only some of them.
const char* const kRaw[] = {"raw", "rw1", "nef", "nrw", "cr2", "crw", "orf", "mrw", "pef", "ptx",
                            "dcr", "erf", "dng", "srf", "sr2", "arw", "raf", "rw2", "bay", "srw"};

const KindExtensions kKinds[] = {
    {IMAGE_TYPE_JPEG, kJpeg, std::size(kJpeg)}, {IMAGE_TYPE_BMP, kBmp, std::size(kBmp)},
    {IMAGE_TYPE_GIF, kGif, std::size(kGif)},    {IMAGE_TYPE_PNG, kPng, std::size(kPng)},
    {IMAGE_TYPE_TIFF, kTiff, std::size(kTiff)}, {IMAGE_TYPE_TGA, kTga, std::size(kTga)},
    {IMAGE_TYPE_PCX, kPcx, std::size(kPcx)},    {IMAGE_TYPE_RAW, kRaw, std::size(kRaw)},
};

} // namespace

int CImageCodec::GetImageType(const wchar_t* path)
{
    const wchar_t* extension = PathExtension(path);
    if (!extension)
        return IMAGE_TYPE_UNKNOWN;
    // The first row that matches wins, so an extension must stand under one kind only.
    for (const KindExtensions& k : kKinds)
        if (ExtensionIsOneOf(extension, k.names, k.count))
            return k.kind;
    return IMAGE_TYPE_UNKNOWN;
}

bool CImageCodec::LoadImagePreview(const wchar_t* path, CQuorinImage8* out)
{
    if (!path || !out)
        return false;
    const int kind = GetImageType(path);
    if (kind == IMAGE_TYPE_JPEG)
        return GdiJpgLoad(path, nullptr, 0, out);
    if (kind != IMAGE_TYPE_RAW)
        return out->LoadFile(wxString(path));
    const CRawPreview preview(path);
    if (!preview.Data())
        return false;
    if (preview.Kind() == RAW_PREVIEW_JPEG)
        return GdiJpgLoad(nullptr, preview.Data(), preview.Size(), out);
    // A bitmap preview is only the camera's small picture: the caller shows
    // the library thumbnail instead.
    LoadPPMData(preview.Data(), preview.Size(), out);
    return false;
}

// A non-null path wins and the buffer is then ignored. The type found from the path goes along to
// LoadAny, while a buffer has no name and is decoded as KIT_FORMAT_UNKNOWN.
bool CImageCodec::GdiJpgLoad(const wchar_t* path, const uint8_t* data, uint32_t size, CQuorinImage8* out)
{
    if (!out)
        return false;
    CKitImage kit;
    if (path) {
        if (!kit.LoadAny(wxString(path).fn_str(), CQuorinImage8::GetFileType(path)))
            return false;
    } else if (!data || !kit.DecodeAny(data, size, KIT_FORMAT_UNKNOWN)) {
        return false;
    }
    return out->ImgToBmp(&kit);
}

bool CImageCodec::Resample(const CQuorinImage8* source, CQuorinImage8* destination, int width, int height,
                           bool smooth)
{
    // Sizes below 1 must be refused before the casts to unsigned, which would turn -1 into
    // 4294967295.
    if (!source || !destination || !source->GetBuffer() || width <= 0 || height <= 0)
        return false;
    if (unsigned(width) == source->m_nWidth && unsigned(height) == source->m_nHeight)
        return destination->DuplicateFrom(source);
    CKitImage kit, scaled;
    return BmpToImg(source, &kit) && kit.Resample(unsigned(width), unsigned(height), smooth, &scaled) &&
        destination->ImgToBmp(&scaled);
}

void CImageCodec::RGB2HSB8(CPixel8* pixels, int count)
{
    for (int i = 0; pixels && i < count; ++i) {
        // All three channels are read before the first is overwritten; alpha is untouched, and
        // null pixels end the loop at once.
        const CKitImage::Hsl hsl = CKitImage::RGBtoHSL(pixels[i].r, pixels[i].g, pixels[i].b);
        pixels[i].r = hsl.h;
        pixels[i].g = hsl.s;
        pixels[i].b = hsl.l;
    }
}

void CImageCodec::HSB2RGB8(CPixel8* pixels, int count)
{
    for (int i = 0; pixels && i < count; ++i) {
        // The copy is needed because HSLtoRGB writes its results over the very bytes the values
        // came from.
        const CKitImage::Hsl hsl{pixels[i].r, pixels[i].g, pixels[i].b};
        CKitImage::HSLtoRGB(hsl, &pixels[i].r, &pixels[i].g, &pixels[i].b);
    }
}

int CImageCodec::JpegQuality(int quality, int lowest, bool* subsample)
{
    // Examples with lowest 2: 75 stays 75 with subsampling, 195 gives 95 without, 200 gives 0 and
    // so 100 without, 101 gives 1 and is raised to 2. A negative quality ends as lowest.
    const bool full = quality > 100;
    if (full)
        quality %= 100;
    if (subsample)
        *subsample = !full;
    if (quality == 0)
        quality = 100;
    return std::max(quality, lowest);
}

bool CImageCodec::BmpToImg(const CQuorinImage8* image, CKitImage* kit)
{
    return image && kit && image->BmpToImg(kit, false);
}

bool CImageCodec::SaveJpegFile(const wchar_t* path, const CQuorinImage8* image, int quality, int dpi)
{
    CKitImage kit;
    if (!BmpToImg(image, &kit))
        return false;
    kit.SetXDPI(dpi);
    kit.SetYDPI(dpi);
    if (GetImageType(path) != IMAGE_TYPE_JPEG)
        return false;
    bool subsample = true;
    kit.SetJpegQuality(JpegQuality(quality, 2, &subsample));
    kit.SetJpegSubsampling(subsample);
    return kit.Save(wxString(path).fn_str(), KIT_FORMAT_JPG);
}

bool CImageCodec::SaveJpegFileMem(uint8_t** data, uint32_t* size, const CQuorinImage8* image, int quality)
{
    // Past this test both outputs are cleared before any work and set only after the last step
    // that can fail, so on failure the caller gets null and 0 and has nothing to free.
    if (!data || !size)
        return false;
    *data = nullptr;
    *size = 0;
    CKitImage kit;
    if (!BmpToImg(image, &kit))
        return false;
    bool subsample = true;
    // Quality 0 still means 100 here, because that replacement comes before the lower limit is
    // applied.
    kit.SetJpegQuality(JpegQuality(quality, 0, &subsample));
    kit.SetJpegSubsampling(subsample);
    std::vector<uint8_t> bytes;
    if (!kit.Encode(bytes, KIT_FORMAT_JPG) || bytes.size() > UINT32_MAX)
        return false;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes.size()]);
    if (!buffer)
        return false;
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    *size = uint32_t(bytes.size());
    *data = buffer.release();
    return true;
}

bool CImageCodec::DecodeJpegMem(const uint8_t* data, uint32_t size, CQuorinImage8* out)
{
    CKitImage kit;
    // The limit has to be set before Decode so that it applies to this picture.
    kit.SetMaxSide(CQuorinImage8::kMaxFileSide);
    return out && data && kit.Decode(data, size, KIT_FORMAT_JPG) && out->ImgToBmp(&kit);
}

bool CImageCodec::CopyFile(const wchar_t* source, const wchar_t* target)
{
    if (!source || !target)
        return false;
    const wxString from(source), to(target);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(from.fn_str(), "rb"), std::fclose);
    if (!in)
        return false;
    CAtomicFile out;
    if (!out.Open(to.fn_str()))
        return false;
    char chunk[4096];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, in.get());
        // fread gives 0 both at the end of the file and on an error; ferror tells them apart
        // below, before the commit.
        if (n == 0)
            break;
        if (!out.Write(chunk, n))
            return false;
    }
    return !std::ferror(in.get()) && out.Commit();
}

bool CImageCodec::LosslessJPGTransform(const wchar_t* path, uint32_t rotation)
{
    if (GetImageType(path) != IMAGE_TYPE_JPEG)
        return false;
    const wxString file(path);
    std::string bytes;
    // The whole photo is in memory before anything is written, so the same path can serve as
    // source and target.
    if (ReadWholeFile(file.fn_str(), UINT32_MAX, bytes) != WholeFileResult::Ok)
        return false;
    std::vector<uint8_t> turned;
    if (!CKitImage::LosslessJpegRotate(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), int(rotation),
                                       turned))
        return false;
    // The pixels now stand upright: a viewer must not turn them again.
    SetJpegOrientationNormal(turned.data(), turned.size());
    return AtomicWriteFile(file.fn_str(), turned.data(), turned.size());
}
