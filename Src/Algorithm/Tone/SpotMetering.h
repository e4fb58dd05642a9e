#pragma once
#include "Algorithm.h"
#include "Pixel.h"

// Exposure correction from a metered spot: the image is brightened or
// darkened so that the spot's luma becomes a mid-tone. Without a spot the
// image gets automatic levels instead.
//
// m_pParam points to 8 bytes laid out as a CPixel16: blue, green and red of
// the spot and, in the alpha place, its weight (0: no spot). Null means no
// spot.
class CSpotMetering : public CAlgorithm {
public:
    // The luma a metered spot is brought to, and the range its own luma is
    // first limited to.
    static constexpr int kTargetLuma = 25000;
    static constexpr int kDarkestSpot = 10000;
    static constexpr int kBrightestSpot = 50000;

    bool DoAlgorithm() override;

    CPixel16 m_param = {};
};
