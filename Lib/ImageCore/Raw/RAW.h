#pragma once
#include <wx/thread.h>

#include <cstdint>

#include "MetaData.h"

class CQuorinImage16;

// Held around every use of the camera raw library, which is not used
// concurrently; not recursive.
extern wxMutex g_rawmutex;

// Embedded preview kinds of LoadThumbnailData.
enum { RAW_PREVIEW_OTHER = 0, RAW_PREVIEW_JPEG = 1, RAW_PREVIEW_BITMAP = 2 };

// The program's door to camera raw files, through LibRaw: which files it
// opens, developing them into the 16-bit working image, their embedded
// previews and their shooting data. Every operation opens its own processor
// and frees it on every path. Callers hold the raw lock (LockDCRaw) around
// each operation and around every later use of its results.
class CRAW {
public:
    // By the extension: nef, cr2, crw, orf, mrw, raf, pef, dcr, srf, erf,
    // dng, raw, arw, rw2, srw, ignoring case.
    static bool IsFileSupported(const char* path);
    static void LockDCRaw(bool lock);

    // Linear light, Adobe RGB primaries, sensor orientation, alpha 65535, at
    // the size the library reports after processing (camera white balance,
    // highlights clipped, AHD demosaicing).
    static bool DevelopRAW(const wchar_t* path, CQuorinImage16* out);
    // The embedded preview in a new[] buffer the caller frees with delete[],
    // or null. A bitmap preview comes as u16 width, u16 height (little-endian)
    // and then the rows of red, green, blue bytes, top row first.
    static uint8_t* LoadThumbnailData(const wchar_t* path, uint32_t* length, int* kind);
    // Camera, exposure, size, GPS and shooting time into the record; fields
    // the file does not give stay as they were.
    static bool LoadExifData(const wchar_t* path, CMetaData::EXIF_INFO* record);
};
