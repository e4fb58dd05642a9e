#pragma once

// Image kinds by file name, as the whole program passes them on.
enum {
    IMAGE_TYPE_UNKNOWN = -1,
    IMAGE_TYPE_JPEG = 1,
    IMAGE_TYPE_BMP = 2,
    IMAGE_TYPE_GIF = 3,
    IMAGE_TYPE_PNG = 4,
    IMAGE_TYPE_TIFF = 5,
    IMAGE_TYPE_TGA = 6,
    IMAGE_TYPE_PCX = 7,
    IMAGE_TYPE_RAW = 8,
};

// The image core's front end for image files.
class CImageCodec {
public:
    // The kind by the extension after the last dot of the path's last
    // component, ignoring case; IMAGE_TYPE_UNKNOWN for anything else, a
    // component without a dot and an empty or null path. Reads no file.
    static int GetImageType(const wchar_t* path);
};
