#include "ImageCodec.h"

#include <iterator>

#include "PathExtension.h"

namespace {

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
    for (const KindExtensions& k : kKinds)
        if (ExtensionIsOneOf(extension, k.names, k.count))
            return k.kind;
    return IMAGE_TYPE_UNKNOWN;
}
