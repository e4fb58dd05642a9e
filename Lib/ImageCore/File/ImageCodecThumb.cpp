// Thumbnails of every supported file: the photo library, folder thumbnails
// and dialogs ask for them, on the loader threads and the GUI thread.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ExifFile.h"
#include "FastResample.h"
#include "ImageCodec.h"
#include "KitImage.h"
#include "QuorinImage8.h"
#include "RawPreview.h"

namespace {

// The size of a width x height picture fitted to the box: the longer side
// becomes the box edge, the other box x short / long (truncated, at least 1).
wxSize FitToBox(uint64_t width, uint64_t height, uint64_t box)
{
    // Computed in 64 bits, as box times a side can exceed 32. For box 100, 4000 x 3000 gives 100 x
    // 75, and a strip of 5000 x 10 gives 100 x 0, raised to 1. Equal sides take the second return.
    // The longer side is the divisor and must not be 0.
    if (height < width)
        return wxSize(int(box), int(std::max<uint64_t>(1, box * height / width)));
    return wxSize(int(std::max<uint64_t>(1, box * width / height)), int(box));
}

void ReportSize(unsigned width, unsigned height, uint16_t* outWidth, uint16_t* outHeight)
{
    // Sizes beyond 16 bits stop at 65535: 70000 would otherwise wrap to 4464.
    if (outWidth)
        *outWidth = uint16_t(std::min(width, 65535u));
    if (outHeight)
        *outHeight = uint16_t(std::min(height, 65535u));
}

// The 1/8 decode of a JPEG (one pixel per 8 x 8 block, the block's mean),
// keeping the (width / 8) x (height / 8) whole blocks, then fitted to the box.
bool DcThumb(const uint8_t* data, size_t size, uint32_t box, CQuorinImage8* out)
{
    CKitImage kit;
    kit.SetJpegScale(8);
    CQuorinImage8 blocks;
    if (!kit.Decode(data, size, KIT_FORMAT_JPG) || !blocks.ImgToBmp(&kit))
        return false;
    unsigned fullWidth = 0, fullHeight = 0;
    if (!CKitImage::ReadJpegSize(data, size, &fullWidth, &fullHeight))
        return false;
    // Drops a last column or row that comes from a partial block: 1001 pixels hold 125 whole
    // blocks, so a 126th column is cut off. A side under 8 pixels divides to 0 and is raised to 1.
    const unsigned width = std::clamp(fullWidth / 8, 1u, blocks.m_nWidth);
    const unsigned height = std::clamp(fullHeight / 8, 1u, blocks.m_nHeight);
    if (width == blocks.m_nWidth && height == blocks.m_nHeight)
        return CImageCodec::BmpToThumb(&blocks, out, box);
    CQuorinImage8 whole;
    if (!whole.Create(width, height))
        return false;
    for (unsigned y = 0; y < height; ++y)
        std::copy(blocks.GetRow(y), blocks.GetRow(y) + width, whole.GetRow(y));
    return CImageCodec::BmpToThumb(&whole, out, box);
}

// A picture of any format for a thumbnail of the box, with its full size. A
// JPEG that reaches the box is decoded at the smallest scale (1/2, 1/4 or
// 1/8) that still covers the thumbnail: every further pixel would be thrown
// away by the scaling down.
bool LoadForBox(const wchar_t* path, uint32_t box, CKitImage& kit, unsigned& width, unsigned& height)
{
    std::string bytes;
    if (!kit.ReadFile(wxString(path).fn_str(), bytes))
        return false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // For a JPEG that reaches the box, width and height keep the full size from the header
    // although fewer pixels may be decoded. Anything else, smaller JPEGs included, is decoded
    // whole below and its size taken from the kit.
    if (CKitImage::ReadJpegSize(data, bytes.size(), &width, &height) && (width >= box || height >= box)) {
        const wxSize fit = FitToBox(width, height, box);
        unsigned scale = 1;
        // Scales run from coarse to fine and the first that covers both sides wins. A 1000 x 750
        // picture with box 200 needs 200 x 150: at 8 the width is 125, too small; at 4 the size is
        // 250 x 187, so 4 is taken. If none fits, scale 1 decodes every pixel.
        for (unsigned s : {8u, 4u, 2u})
            if (width / s >= unsigned(fit.x) && height / s >= unsigned(fit.y)) {
                scale = s;
                break;
            }
        kit.SetJpegScale(scale);
        return kit.Decode(data, bytes.size(), KIT_FORMAT_JPG);
    }
    if (!kit.DecodeAny(data, bytes.size(), CQuorinImage8::GetFileType(path)))
        return false;
    width = kit.GetWidth();
    height = kit.GetHeight();
    return true;
}

// The kit picture into out, fitted to the box by bilinear scaling.
bool FitKitBilinear(const CKitImage& kit, uint32_t box, CQuorinImage8* out)
{
    const wxSize fit = FitToBox(kit.GetWidth(), kit.GetHeight(), box);
    CKitImage scaled;
    return kit.Resample(unsigned(fit.x), unsigned(fit.y), true, &scaled) && out->ImgToBmp(&scaled);
}

} // namespace

bool CImageCodec::LoadThumb(const wchar_t* path, uint32_t box, CQuorinImage8* out, bool fast, bool* fromExif,
                            uint16_t* height, uint16_t* width)
{
    if (fromExif)
        *fromExif = false;
    if (!path || !out || box == 0)
        return false;
    const int kind = GetImageType(path);
    // The fast JPEG branch and the raw branch do not write height and width, so a caller that
    // reads them must set them beforehand.
    if (kind == IMAGE_TYPE_JPEG && fast)
        return JpgLoadThumb(path, box, out);
    if (kind == IMAGE_TYPE_RAW) {
        const CRawPreview preview(path);
        if (!preview.Data())
            return false;
        if (preview.Kind() == RAW_PREVIEW_JPEG)
            return JpgLoadThumbMem(preview.Data(), preview.Size(), box, out);
        CKitImage kit;
        return LoadPPMData(preview.Data(), preview.Size(), &kit) && FitKitBilinear(kit, box, out);
    }
    if (kind == IMAGE_TYPE_TGA) {
        CKitImage kit;
        if (!kit.Load(wxString(path).fn_str(), KIT_FORMAT_TGA))
            return false;
        ReportSize(kit.GetWidth(), kit.GetHeight(), width, height);
        return FitKitBilinear(kit, box, out);
    }
    return wxLoadThumb(path, box, out, kind, fromExif, height, width);
}

bool CImageCodec::wxLoadThumb(const wchar_t* path, uint32_t box, CQuorinImage8* out, int kind, bool* fromExif,
                              uint16_t* height, uint16_t* width)
{
    // The second try runs only when the first gives false; it decodes other formats too, so it is
    // not limited to JPEG.
    return _LoadThumb(path, box, out, kind, fromExif, height, width) || JpgLoadThumb(path, box, out, height, width);
}

bool CImageCodec::_LoadThumb(const wchar_t* path, uint32_t box, CQuorinImage8* out, int kind, bool* fromExif,
                             uint16_t* height, uint16_t* width)
{
    if (fromExif)
        *fromExif = false;
    if (!path || !out || box == 0)
        return false;
    const wxString file(path);
    CKitImage kit;
    // The embedded thumbnail is tried for kind JPEG only; when it decodes, the test below skips
    // LoadForBox and the picture itself is not decoded.
    const bool exif = kind == IMAGE_TYPE_JPEG && LoadThumbFromScheme(file.fn_str(), &kit);
    if (fromExif)
        *fromExif = exif;
    unsigned w = kit.GetWidth(), h = kit.GetHeight();
    if (!exif && !LoadForBox(path, box, kit, w, h))
        return false;
    ReportSize(w, h, width, height);
    if (w == 0 || h == 0)
        return false;
    // After LoadForBox, w and h are the full size even when a JPEG was decoded at a reduced scale,
    // so the choice to shrink follows the picture and not the kit's pixel count.
    if (w >= box || h >= box) {
        const wxSize fit = FitToBox(w, h, box);
        CKitImage scaled;
        if (!kit.Resample(unsigned(fit.x), unsigned(fit.y), false, &scaled) || !out->ImgToBmp(&scaled))
            return false;
    } else if (!out->ImgToBmp(&kit)) {
        return false;
    }
    if (!exif)
        return true;
    // Cropping changes the proportions, so the result is fitted again. With box 256, a 160 x 120
    // thumbnail that loses 7 black rows above and below becomes 160 x 106 and ends as 256 x 169.
    // BmpToThumb refuses one picture as both source and target, hence the copy.
    RemoveBlackEdge(out);
    CQuorinImage8 copy;
    return copy.DuplicateFrom(out) && BmpToThumb(&copy, out, box);
}

bool CImageCodec::LoadThumbFromScheme(const char* path, CKitImage* image)
{
    if (!path || !image)
        return false;
    // The thumbnail bytes belong to the ExifData and are freed with it, so they are decoded while
    // exif is still in scope.
    const std::unique_ptr<ExifData, ExifDataUnref> exif(ExifDataFromFile(path));
    if (!exif || !exif->data || exif->size == 0)
        return false;
    return image->DecodeAny(exif->data, exif->size, KIT_FORMAT_UNKNOWN);
}

bool CImageCodec::JpgLoadThumb(const wchar_t* path, uint32_t box, CQuorinImage8* out, uint16_t* height,
                               uint16_t* width)
{
    if (!path || !out || box == 0)
        return false;
    CKitImage kit;
    std::string bytes;
    if (!kit.ReadFile(wxString(path).fn_str(), bytes))
        return false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    unsigned w = 0, h = 0;
    // The header tells the size; only the path chosen by it decodes pixels.
    if (!CKitImage::ReadJpegSize(data, bytes.size(), &w, &h)) {
        CQuorinImage8 picture;
        if (!kit.DecodeAny(data, bytes.size(), CQuorinImage8::GetFileType(path)) || !picture.ImgToBmp(&kit))
            return false;
        ReportSize(kit.GetWidth(), kit.GetHeight(), width, height);
        return BmpToThumb(&picture, out, box);
    }
    ReportSize(w, h, width, height);
    // From this size on the block means alone fill the longer side: with box 160 a 1280 x 960
    // photo has 160 x 120 blocks. The product is taken in 64 bits because 8 x box can overflow
    // uint32_t.
    if (uint64_t(w) >= 8 * uint64_t(box) || uint64_t(h) >= 8 * uint64_t(box))
        return DcThumb(data, bytes.size(), box, out);
    CQuorinImage8 picture;
    return kit.Decode(data, bytes.size(), KIT_FORMAT_JPG) && picture.ImgToBmp(&kit) && BmpToThumb(&picture, out, box);
}

bool CImageCodec::JpgLoadThumbMem(const uint8_t* data, uint32_t size, uint32_t box, CQuorinImage8* out)
{
    return data && out && box != 0 && DcThumb(data, size, box, out);
}

bool CImageCodec::BmpToThumb(const CQuorinImage8* source, CQuorinImage8* out, uint32_t box)
{
    if (!source || !out || !source->GetBuffer() || box == 0 || source == out)
        return false;
    const wxSize fit = FitToBox(source->m_nWidth, source->m_nHeight, box);
    return FastSubSampleResize(source, out, fit.x, fit.y, 2, wxRect());
}

void CImageCodec::RemoveBlackEdge(CQuorinImage8* image)
{
    if (!image || !image->GetBuffer())
        return;
    const int w = int(image->m_nWidth), h = int(image->m_nHeight);
    const auto at = [image](int x, int y) { return image->GetRow(unsigned(y))[x]; };
    // A row counts as black on two samples, the green at a quarter and the red at three quarters
    // of its length; columns are tested alike.
    const auto blackRow = [&](int y) { return at(w / 4, y).g == 0 && at(3 * w / 4, y).r == 0; };
    const auto blackColumn = [&](int x) { return at(x, h / 4).g == 0 && at(x, 3 * h / 4).r == 0; };
    int top = 0, bottom = h - 1, left = 0, right = w - 1;
    // Each side can lose a quarter at most: with h 120, top stops at 30 and bottom at 89, so even
    // an all-black picture keeps 60 rows.
    if (h >= 4) {
        while (top < h / 4 && blackRow(top))
            ++top;
        while (bottom >= h - h / 4 && blackRow(bottom))
            --bottom;
    }
    if (w >= 4) {
        while (left < w / 4 && blackColumn(left))
            ++left;
        while (right >= w - w / 4 && blackColumn(right))
            --right;
    }
    if (top == 0 && left == 0 && bottom == h - 1 && right == w - 1)
        return;
    CQuorinImage8 cropped;
    const int cw = right - left + 1, ch = bottom - top + 1;
    if (!cropped.Create(unsigned(cw), unsigned(ch)))
        return;
    for (int y = 0; y < ch; ++y)
        std::copy(image->GetRow(unsigned(top + y)) + left, image->GetRow(unsigned(top + y)) + left + cw,
                  cropped.GetRow(unsigned(y)));
    image->Swap(cropped);
}

namespace {

// Width and height of a bitmap preview whose length matches them exactly.
bool PreviewSize(const uint8_t* data, uint32_t size, unsigned& width, unsigned& height)
{
    if (!data || size < 4)
        return false;
    width = unsigned(data[0] | data[1] << 8);
    height = unsigned(data[2] | data[3] << 8);
    // Bytes 64, 1, 240, 0 mean 320 x 240 and need a size of exactly 230404. The product is taken
    // in 64 bits, since two sides of 65535 exceed 32.
    return width && height && uint64_t(size) == 4 + 3 * uint64_t(width) * height;
}

} // namespace

bool CImageCodec::LoadPPMData(const uint8_t* data, uint32_t size, CKitImage* image)
{
    unsigned width = 0, height = 0;
    if (!image || !PreviewSize(data, size, width, height) || !image->Create(width, height, 24))
        return false;
    const uint8_t* in = data + 4;
    for (unsigned y = 0; y < height; ++y) {
        // Kit rows count from the bottom, so the first input row goes to height - 1. The pointer
        // is fetched anew for each row, so padding at the row ends does no harm.
        uint8_t* out = image->GetBits(height - 1 - y);
        for (unsigned x = 0; x < width; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return true;
}

bool CImageCodec::LoadPPMData(const uint8_t* data, uint32_t size, CQuorinImage8* image)
{
    unsigned width = 0, height = 0;
    if (!image || !PreviewSize(data, size, width, height) || !image->Create(width, height))
        return false;
    const uint8_t* in = data + 4;
    CPixel8* out = image->GetBuffer();
    // Blue comes first in the pixel and red first in the input, hence the swap; the preview has no
    // alpha and becomes opaque.
    for (uint32_t i = 0; i < image->m_nTotalPixel; ++i, in += 3)
        out[i] = {in[2], in[1], in[0], 255};
    return true;
}
