#pragma once
#include <cstdint>

#include "Algorithm.h"
#include "Pixel.h"

// White balance: every channel of the destination is scaled so that a
// reference colour becomes neutral grey at its own luma. The reference is
// given, or chosen in the automatically levelled image among its most nearly
// grey pixels.
//
// m_pParam points to 8 bytes laid out as a CPixel16: blue, green and red of
// the reference and, in the alpha place, the mode (WB_MODE_*; any other value
// uses the given colour). Null means all zero: the automatic choice.
class CWhiteBalance : public CAlgorithm {
public:
    enum : uint16_t {
        WB_MODE_AUTO = 0,
        // The automatic choice with its red and blue pulled halfway to its
        // luma, applied with a stronger exponent.
        WB_MODE_AUTO_SOFT = 1,
        WB_MODE_NONE = 2,
        // What callers pass to use the given colour.
        WB_MODE_GIVEN = 65535,
    };

    bool DoAlgorithm() override;
    // Picks the reference from the source, levelled into the destination.
    // False when memory runs out.
    bool AutoChooseColor();
    // Scales the destination in place by the reference in m_param; false
    // when memory runs out.
    bool WhiteBalance();

    // The reference and mode of the last run (the automatic choice writes
    // its colour here).
    CPixel16 m_param = {};
};
