#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "ParamRecord.h"
#include "Pixel.h"

// A corner of the target quadrilateral in output pixels.
struct SHAPE_POINT {
    int32_t x;
    int32_t y;
};

// Parameter record of the shape transform: 168 bytes, a call interface only
// (never stored).
struct SHAPETRANSFORM_PARAM {
    uint16_t nSize = 168;
    uint8_t rgPad1[2] = {};
    // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    SHAPE_POINT rgCorners[4] = {};
    SHAPE_POINT rgReservedPoints[2] = {};  // written by the transform tool, not read
    uint8_t rgPad2[4] = {};
    double rgReserved[12] = {};  // written by the transform tool, not read
    int32_t nWidth = 1;          // output size
    int32_t nHeight = 1;
    // 1: full quality; s >= 2: a coarse preview sampling one pixel per s x s.
    uint8_t nStep = 1;
    uint8_t rgPad3[7] = {};

    static constexpr auto Fields()
    {
        using P = SHAPETRANSFORM_PARAM;
        return std::make_tuple(ParamField(&P::rgPad1), ParamField(&P::rgCorners), ParamField(&P::rgReservedPoints),
                               ParamField(&P::rgPad2), ParamField(&P::rgReserved), ParamField(&P::nWidth, 1, 65535),
                               ParamField(&P::nHeight, 1, 65535), ParamField(&P::nStep, uint8_t(1), uint8_t(255)),
                               ParamField(&P::rgPad3));
    }
};
static_assert(sizeof(SHAPETRANSFORM_PARAM) == 168, "the call record is 168 bytes");
static_assert(offsetof(SHAPETRANSFORM_PARAM, rgCorners) == 4 && offsetof(SHAPETRANSFORM_PARAM, rgReserved) == 56 &&
                  offsetof(SHAPETRANSFORM_PARAM, nWidth) == 152 && offsetof(SHAPETRANSFORM_PARAM, nStep) == 160,
              "record offsets");

// Maps a whole image into a convex quadrilateral. For every output pixel it
// measures where the pixel lies between the left and right edges and between
// the top and bottom edges: as a ratio of angles seen from the vanishing
// point of the two opposite edges, or, when they are nearly parallel, as a
// ratio of distances. Each ratio is bent by a power chosen so that the
// crossing of the diagonals maps to the middle of the image. Pixels outside
// the quadrilateral are transparent black; all four words are sampled.
//
// m_pSrcImage: the image; m_pDstImage: the result (not the source);
// m_pParam: a SHAPETRANSFORM_PARAM.
class CShapeTransform : public CAlgorithm {
public:
    // A line A x + B y + C = 0, with the length N of its normal (A, B).
    struct LINE {
        double A, B, C, N;
    };
    struct POINT_I {
        int x, y;
    };
    // The intersection marker of lines that do not meet.
    static constexpr int kNoPoint = 999999;

    bool DoAlgorithm() override;
    // The synchronous form, also used on the caller's thread for previews.
    // False when dst cannot be made or the quadrilateral cannot be mapped
    // (its diagonals do not cross inside the output, or a side is
    // degenerate); dst is then left as it was.
    bool Transform(const CQuorinImage16* src, CQuorinImage16* dst, const void* record, bool);
    // The colour at output position (x, y), nearest or bilinear.
    CPixel16 GetSinglePixel(double x, double y, const CQuorinImage16* src, bool nearest) const;

    // Rounded intersection of two lines, or (kNoPoint, kNoPoint).
    static POINT_I GetInterPoint(const LINE& l1, const LINE& l2);
    // The line through a and b.
    static LINE LineThrough(double xa, double ya, double xb, double yb);
    // The angle measure at v between the directions to p and q: the arc
    // cosine of the square root of the cosine, limited to 0 .. pi / 2.
    static double Angle(double vx, double vy, double px, double py, double qx, double qy);

    SHAPETRANSFORM_PARAM m_param;

private:
    // Edge lines, centre, vanishing points and powers; false when the
    // quadrilateral cannot be mapped.
    bool CaculateCenterPoint();
    void GetFinalResult(const CQuorinImage16* src, CQuorinImage16* dst);
    // One direction's fraction of position (x, y) before its power; near
    // and far are the signed distances from that direction's two edges.
    double Fraction(double x, double y, int direction, double nearDist, double farDist) const;

    enum { kTop, kRight, kBottom, kLeft };
    LINE m_rgLines[4] = {};
    POINT_I m_ptCenter = {};
    // Index 0: the vertical direction (top and bottom lines), 1: horizontal.
    POINT_I m_ptVanish[2] = {};
    bool m_bVanish[2] = {};
    double m_dVanishAngle[2] = {};
    // Twice the distance from each vanishing point to corner 0.
    double m_dTwiceToCorner[2] = {};
    double m_dPower[2] = {};
};
