#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "ParamRecord.h"
#include "Pixel.h"

// Parameter record of the background generator, 40 bytes, filled in memory
// by the graphic background dialog (never stored).
struct GRAPHIC_PARAM {
    uint16_t nSize = 40;
    uint8_t rgReserved[2] = {};
    int32_t nType = 0;  // 0 solid, 1 linear, 2 radial, 3 reflected; other values copy the source
    int32_t nX1 = 50;   // first point, percent of the width and of the height
    int32_t nY1 = 50;
    int32_t nX2 = 50;   // second point, percent
    int32_t nY2 = 50;
    CPixel16 clrFirst = {65535, 65535, 65535, 65535};
    CPixel16 clrSecond = {0, 0, 0, 65535};

    static constexpr auto Fields()
    {
        using P = GRAPHIC_PARAM;
        // Points may lie outside the picture; their pixel positions are
        // worked out in 64 bits.
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nType), ParamField(&P::nX1),
                               ParamField(&P::nY1), ParamField(&P::nX2), ParamField(&P::nY2),
                               ParamField(&P::clrFirst), ParamField(&P::clrSecond));
    }
};
static_assert(sizeof(GRAPHIC_PARAM) == 40 && offsetof(GRAPHIC_PARAM, nType) == 4 &&
                  offsetof(GRAPHIC_PARAM, nX1) == 8 && offsetof(GRAPHIC_PARAM, nX2) == 16 &&
                  offsetof(GRAPHIC_PARAM, clrFirst) == 24 && offsetof(GRAPHIC_PARAM, clrSecond) == 32,
              "the record the dialog fills is 40 bytes");

// Fills a picture with a solid colour or a two-colour gradient between two
// points (linear, radial around the first point, or linear mirrored about
// the first point). The destination keeps the source's size and, for the
// gradients, its alpha; the solid colour replaces whole pixels.
//
// m_pSrcImage: gives size and alpha; m_pDstImage: the graphic; m_pParam: a
// GRAPHIC_PARAM.
class CGraphicMaker : public CAlgorithm {
public:
    enum { kSolid = 0, kLinear = 1, kRadial = 2, kReflected = 3 };

    bool DoAlgorithm() override;

    // The share of the second colour (0..1) at pixel (x, y) for a gradient
    // type, with the points p1 and p2 in pixels; dd is |p2 - p1|^2, not 0.
    static double Weight(int type, double x, double y, double x1, double y1, double x2, double y2, double dd);
    // The pixel position of a point given in percent of a side.
    static int64_t PointPixel(int32_t percent, int64_t side);

    GRAPHIC_PARAM m_param;
};
