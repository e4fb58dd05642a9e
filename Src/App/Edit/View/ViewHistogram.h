#pragma once

class CQuorinImage8;
class CQuorinImage16;

// The histogram picture of the edit view's command panel: red, green, blue
// and luminance of the current layer in 128 bins, drawn as bars from the
// bottom that add up where they overlap (80 per colour bar in its own
// byte, 140 in all three for the luminance bar).
class CViewHistogram {
public:
    static constexpr int kBins = 128;
    // At most about this many pixels are counted.
    static constexpr unsigned kSamples = 300000;
    // Fewer counted pixels draw no bars.
    static constexpr unsigned kMinCounted = 1280;

    // Re-creates the picture at 128 x height, all zero, and draws the
    // layer's histogram into it (nothing for a null or transparent layer).
    // False when the picture cannot be made.
    static bool Draw(const CQuorinImage16* layer, CQuorinImage8* picture, int height);
};
