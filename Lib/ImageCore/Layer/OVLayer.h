#pragma once
#include <wx/gdicmn.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>

#include "Channel8.h"
#include "QuorinImage16.h"

class wxFFile;

// Next layer id; every new layer takes it and moves it on, and a loaded layer
// moves it past its own id, so that ids never repeat within a run.
extern std::atomic<int32_t> g_LayerID;

// Class ids written in front of each layer record of the document stream.
enum { LAYER_CLASS_IMAGE = 0, LAYER_CLASS_TEXT = 1 };

// One picture of the layered document: a 16-bit bitmap (linear light, alpha
// in the fourth word) placed at x, y on the canvas, with an optional mask,
// name, opacity, blend mode and visibility, and an id by which the undo
// history finds it again. Held through wxSharedPtr by the document, the
// history and the tools.
//
// Layer record (little-endian): tag 0x8E01 (u16), x and y (i16 each),
// has-mask (u8), extension flags (u8, 0 in plain records), name (32 UTF-32
// characters), opacity, blend mode, visible, floating (u8 each), layer id
// (u32), then the bitmap as an image record. The extension flags keep what
// the plain record cannot hold; they are set only when needed, so that every
// other layer writes the plain record byte for byte:
//   0x02: the position does not fit 16 bits; x and y follow the bitmap as
//         i32 each (the header keeps their low 16 bits);
//   0x01: the mask follows (after the position, if any) as a plane record.
class COVLayer {
public:
    enum : uint8_t { EXT_MASK = 0x01, EXT_POSITION = 0x02 };
    static constexpr size_t kHeaderSize = 144;
    static constexpr int kNameLength = 32;

    COVLayer();
    virtual ~COVLayer();
    COVLayer(const COVLayer&) = delete;
    COVLayer& operator=(const COVLayer&) = delete;

    // Writes (load false) or reads (load true) the layer record at the
    // file's position. A failed read leaves the layer empty.
    virtual bool Serialize(wxFFile* file, bool load);
    // This layer becomes a copy of the other's bitmap, mask (when it has
    // one), flags, opacity, blend mode, position and name; the ids stay.
    virtual bool DuplicateFrom(const COVLayer* other);

    // Releases the bitmap and the mask (under the lock).
    void Free();
    // The bitmap's rectangle on the canvas; all zero without a bitmap.
    wxRect GetRangeRect() const;
    // Bitmap coordinates of the smallest rectangle holding every pixel whose
    // alpha is not 0; negative width and height when there is none.
    wxRect GetBoundingBox() const;
    // Crops a floating layer to its non-transparent pixels, moving it so that
    // they stay where they were on the canvas.
    bool OptimizeFloat();

    int m_x = 0;
    int m_y = 0;
    CChannel8 m_Mask;
    wchar_t m_szName[kNameLength] = {};
    uint8_t m_nOpacity = 255;
    uint8_t m_nBlendMode = 0;
    uint8_t m_bVisible = 1;
    uint8_t m_bFloating = 1;
    uint32_t m_nClassID = LAYER_CLASS_IMAGE;
    int32_t m_nLayerID;
    // Guards the bitmap and the mask while they are written, read or freed.
    wxMutex m_Lock{wxMUTEX_RECURSIVE};
    CQuorinImage16 m_Bmp;

private:
    bool Write(wxFFile* file);
    bool Read(wxFFile* file);
};
