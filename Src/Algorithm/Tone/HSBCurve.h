#pragma once
#include <cstdint>

#include "Algorithm.h"
#include "Pixel.h"

// Curves over the hue circle: each pixel's hue, saturation and lightness are
// changed by the three table entries at its own hue. m_pParam points to the
// caller's three consecutive 65,536-entry tables, alive for the run:
//   hue shift + 32,768;
//   saturation factor in 1/32,768 (32,768 = 100 %);
//   lightness factor in the same units, acting in proportion to the pixel's
//   saturation, so greys keep their lightness.
// 32,768 everywhere changes nothing but the rounding of the HSL round trip.
class CHSBCurve : public CAlgorithm {
public:
    static constexpr int kNoChange = 32768;

    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    // One pixel in HSL form (hue in red, saturation in green, lightness in
    // blue) changed by the tables.
    static void ChangePixel(CPixel16& hsl, const uint16_t* tables);

private:
    const uint16_t* m_pTables = nullptr;
};
