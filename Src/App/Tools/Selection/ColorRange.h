#pragma once
#include <cstdint>

#include <wx/gdicmn.h>

#include "Channel8.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

// What the colour-range selection looks for: a soft hue range (positions on
// the hue scale 0..65535 and the scale's offset), three brightness bands and
// the edges.
struct COLOR_RANGE_CRITERIA {
    bool bColour = false;
    bool bHighlights = false;
    bool bMidtones = false;
    bool bShadows = false;
    bool bEdges = false;
    int32_t rgRange[4] = {35000, 39000, 43000, 46000};
    int32_t nOffset = 0;

    bool Any() const { return bColour || bHighlights || bMidtones || bShadows || bEdges; }
};

// A named hue range of the preset menu.
struct COLOR_RANGE_PRESET {
    unsigned id;
    const wchar_t* item;
    const char* textKey;
    int32_t rgRange[4];
    int32_t nOffset;
    bool bMidtones;
};

// Selects the pixels of a layer by colour and brightness. The brightness
// bands are joined by the screen rule, the hue range cuts them down (or
// stands alone), and the edges weigh the result by the gradient of the
// layer's grey. Everything works on a channel of the document's size into
// which the layer is laid at its place.
class COVDoc;

class CColorRange {
public:
    // How a new channel meets the document's selection.
    enum : int { kReplace = 0, kAdd = 1, kSubtract = 2 };

    static constexpr int kPresetCount = 7;
    static const COLOR_RANGE_PRESET kPresets[kPresetCount];
    // The preset of a menu id; null for any other id.
    static const COLOR_RANGE_PRESET* FindPreset(unsigned id);

    // out becomes a channel of the document's size: 0 where the layer (at
    // `offset`) does not lie, else the criteria's weight of the pixel; the
    // layer's alpha is not looked at. False without a layer or memory.
    static bool BuildChannel(const COLOR_RANGE_CRITERIA& criteria, const CQuorinImage16& layer, wxPoint offset,
                             wxSize document, CChannel8* out);
    // Weighs the channel by the 3 x 3 gradient of the layer's grey inside
    // the layer's part of the document, whose outer rows and columns become
    // 0 (when that part is wider and taller than 2 pixels).
    static void BlendWithEdge(CChannel8* channel, const CQuorinImage16& layer, wxPoint offset);
    // Each sample becomes current x mask / 255; nothing for channels of
    // different sizes.
    static void BlendWithSelection(CChannel8* mask, const CChannel8& current);
    // The preview of the channel: the layer in 8-bit sRGB at its place, its
    // alpha weighed by the channel (mode 2) or its colour replaced by the
    // channel's grey (mode 1), laid over a checkerboard of 8-pixel squares.
    // False for a channel of another size than the document or without
    // memory.
    static bool BuildPreview(const CChannel8& channel, const CQuorinImage16& layer, wxPoint offset, int mode,
                             CQuorinImage8* out);

    // Puts the channel into the document's selection by the mode. With a
    // selection present, `within` first limits the channel to it, and the
    // selection is kept as the saved selection `lastName`. The channel is
    // spent. Marks the document changed.
    static void ApplyToSelection(COVDoc* doc, CChannel8* channel, int mode, bool within, const wchar_t* lastName);

    // The weight of one pixel before the edges; the luminance bands'
    // thresholds are the linear values of sRGB 64, 100, 160 and 192.
    static int Weight(const COLOR_RANGE_CRITERIA& criteria, const uint8_t* hueTable, const CPixel16& pixel);
    // The hue of a linear pixel on the scale 0..65535.
    static int Hue(int r, int g, int b);
};
