#pragma once
#include <wx/string.h>

class CGlobalData;
class CMetaData;
class COVDoc;
class CQuorinImage8;
class CQuorinImage16;
struct JPEG_SAVE_PRESET;

// The writing behind the save dialog's tiles and the layer export, without
// any window: each operation writes one file (always through a temporary
// file beside it, so that a failure leaves an old file whole) and tells how
// it went, so that the dialog shows "unexpect" or "ErrorSave".
class CDocumentSaver {
public:
    enum RESULT {
        kSaved,
        kUnexpected, // nothing to save, or flattening or conversion failed
        kWriteFailed,
    };

    // The document as it is saved: the visible layers over opaque white,
    // then 8-bit sRGB with dithering.
    static bool Flatten(const COVDoc* doc, CQuorinImage8* out);

    // Writes the flattened document back into the file it came from, in
    // that file's format (JPEG at quality 95 with colour at full resolution
    // and 72 dots per inch, then the kept EXIF block; GIF and PNG with alpha;
    // TIFF, BMP, TGA and PCX without). Camera raw and unknown kinds fail.
    static RESULT SaveBack(const COVDoc* doc, CMetaData* meta);
    // The layer's own pixels with their transparency, as PNG.
    static RESULT SaveLayerPng(const CQuorinImage16* layer, const wxString& path);
    // The flattened document without alpha in the format of the path's
    // extension (any case); another extension fails.
    static RESULT SaveOthers(const COVDoc* doc, const wxString& path);
    // A layer or cut-out as PNG when the extension is "png" in any case,
    // else as a single-layer PSD with transparency.
    static RESULT ExportLayer(const CQuorinImage16* image, const wxString& path);
    // The flattened document as JPEG with a preset's settings, colour
    // resolution decided from the picture, then the metadata the preset asks
    // for (1 a fresh EXIF block from the summary, 2 the kept block). The
    // preset's target is that of the JPEG data and is used as it is stored.
    static RESULT QuickSave(const JPEG_SAVE_PRESET& preset, const COVDoc* doc, CMetaData* meta,
                            const wxString& path);

    // The folder and name a file chooser proposes for the operation `key`:
    // the folder last written by it ("Last Path"/key), else that of the
    // source path; the source's name without extension, else empty.
    static void GetDefaultNameAndPath(const CGlobalData& data, const wchar_t* key, const wchar_t* srcPath,
                                      wxString& folder, wxString& name);
    // Remembers the folder of a written file for the operation `key`.
    static bool SaveLastPath(CGlobalData& data, const wchar_t* path, const wchar_t* key);
};
