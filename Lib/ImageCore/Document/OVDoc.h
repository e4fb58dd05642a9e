#pragma once
#include <wx/gdicmn.h>
#include <wx/sharedptr.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "Channel8.h"
#include "OVLayer.h"
#include "Pixel.h"
#include "SelMask.h"

class CQuorinImage8;
class CQuorinImage16;
class wxFFile;

// The document of an edit page: a canvas size, the layers (bottom first; the
// first is the background), the current layer, the selection channel, the
// saved selections and the path of the file it came from. Other subsystems
// change layer fields and bitmaps directly and set the modified flag.
//
// Document stream (little-endian), as Serialize writes and reads it:
//   tag 0x0801 (u16), layer count L (u8), saved-selection count S (u8),
//   has-channel (u8), current layer (u8), canvas width and height (u16
//   each), the name (1024 UTF-32 characters); with has-channel 1 the
//   selection channel as a plane record; S saved-selection records (name of
//   32 UTF-32 characters, x, y, canvas width, canvas height as i32, the name
//   again, the mask as a plane record); L layer entries (class id u32, then
//   the layer record, which carries masks and wide positions in its
//   extension). A document the stream cannot hold (over 255 layers or saved
//   selections, a side over 65535 pixels) is refused before anything is
//   written, with the reason in GetLastError().
class COVDoc {
public:
    static constexpr int kNameLength = 1024;
    static constexpr size_t kHeaderSize = 10;
    static constexpr size_t kStreamNameSize = 4 * kNameLength;
    static constexpr int kMaxCount = 255;
    static constexpr int kMaxSide = 65535;

    // Resizes one layer bitmap (source into destination at width x height);
    // false stops the resize.
    using LayerResizer = std::function<bool(const CQuorinImage16* source, CQuorinImage16* destination, int width,
                                            int height)>;
    // Told the progress of a document resize, 0 to 90.
    using ResizeProgress = std::function<void(int percent)>;

    COVDoc();
    virtual ~COVDoc();
    COVDoc(const COVDoc&) = delete;
    COVDoc& operator=(const COVDoc&) = delete;

    // Releases every layer (last first), every saved selection and the
    // selection channel; clears the modified flag.
    void Free();
    // Releases the layers only; clears the modified flag.
    void FreeLayers();

    // The document of one picture or camera raw file: 0 failure (the
    // document is unchanged), 1 success, 2 success for a JPEG whose metadata
    // names no colour space (the caller may ask how to read its colours).
    int LoadFromFlatFile(const wchar_t* path);
    // Rebuilds chroma that a JPEG sampled at even positions only.
    static void UVSmooth(CQuorinImage8* image);

    // The document stream at the file's position. Reading without
    // selections keeps the saved selections (and the selection channel
    // unless the stream carries one); a failed read leaves the document
    // empty. A failed write reports false with the reason.
    virtual bool Serialize(wxFFile* file, bool load, bool withSelections);
    const wxString& GetLastError() const { return m_strError; }

    // Deep copy; the copied layers receive new ids.
    bool DuplicateFrom(const COVDoc* other);

    // The canvas filled with background, then every layer (only the visible
    // ones with visibleOnly) merged on, bottom first.
    bool GetFlatImage(CQuorinImage16* out, bool visibleOnly, CPixel16 background) const;
    // Composites one layer onto a canvas-sized image with its blend mode and
    // opacity; the canvas alpha stays.
    static void MergeLayerToBitmap(CQuorinImage16* canvas, const COVLayer* layer);

    // A new image layer holding a copy of the image: the first one becomes
    // the background and sets the canvas size; later ones float centred on
    // the canvas, at index (0..count) or on top with -1, and become current.
    bool AddImageLayer(const CQuorinImage16* image, const wchar_t* name, int index);
    void DeleteLayer(int index);
    // Merges the layer at index into the one below it.
    bool MergeDownLayer(int index);
    void SetCurLayer(int index);
    // The current layer; empty when there is none.
    wxSharedPtr<COVLayer> GetCurLayer() const;
    // The index of the layer whose bitmap is that very image; -1 if none.
    int GetLayerIndexByImage(const CQuorinImage16* image) const;

    // Keeps the selection channel as the saved selection of that name
    // (matched ignoring case and replaced in place, else appended), cropped
    // to the box of its non-zero samples, with the canvas size; the
    // thumbnail is left for the mask list to make. Without a selection, or
    // with an all-zero one, no saved selection of that name remains and the
    // result is false; false too without memory.
    bool KeepSelectionAs(const wchar_t* name);

    // Resizes the document to width x height, layer by layer: the
    // background to exactly that size, every other layer and every saved
    // selection by the same factors (sizes and positions rounded), each
    // layer mask with its bitmap, the selection channel to the new size.
    // Saved selections keep the canvas size they were saved on. A canvas
    // already of that size changes nothing. Any failure, including a
    // resizer giving another size than asked for, puts the whole document
    // back and gives false.
    bool ResizeByLayer(int width, int height, const LayerResizer& resize, const ResizeProgress& progress = {});

    wchar_t m_szName[kNameLength] = {};
    bool m_bModified = false;
    CChannel8 m_Channel;
    std::vector<wxSharedPtr<COVLayer>> m_rgpLayers;
    std::vector<wxSharedPtr<SEL_MASK>> m_rgpSelMasks;
    wxSize m_sizeCavas;
    int m_nCurLayer = 0;
    // Held while the layer list is rebuilt, walked or written.
    mutable wxMutex m_Lock{wxMUTEX_RECURSIVE};

private:
    // Whether the stream can hold the document; sets m_strError if not.
    bool CheckStreamLimits(bool withSelections);
    bool Write(wxFFile* file, bool withSelections);
    bool Read(wxFFile* file, bool withSelections);

    wxString m_strError;
};
