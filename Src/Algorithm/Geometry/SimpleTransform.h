#pragma once
#include <wx/gdicmn.h>

class CChannel8;
class CQuorinImage16;

// The lossless geometric edits: quarter turns, mirrors and rectangular crops
// of images and planes, and the resampling step of the four-corner crop.
// Everything runs on the caller's thread (rows on the helper pool). Each
// operation builds its result apart and only then replaces the target, so a
// failure (false) leaves the target as it was.
//
// Four-corner crops number their corners 0 top-left, 1 top-right,
// 2 bottom-left and 3 bottom-right.
class CSimpleTransform {
public:
    CSimpleTransform();

    // A quarter turn clockwise: the new width is the old height.
    bool RotateRight(CQuorinImage16* image);
    bool RotateRight(CChannel8* channel);
    // A quarter turn counter-clockwise.
    bool RotateLeft(CQuorinImage16* image);
    bool RotateLeft(CChannel8* channel);
    // Left-right mirror.
    bool FlipHorizon(CQuorinImage16* image);
    bool FlipHorizon(CChannel8* channel);
    // Top-bottom mirror.
    bool FlipVertical(CQuorinImage16* image);
    bool FlipVertical(CChannel8* channel);

    // Keeps the inclusive rectangle: columns x to x + width, rows y to
    // y + height, (width + 1) x (height + 1) pixels. Negative extents count
    // from the other corner. A rectangle that does not lie inside the target
    // is refused.
    bool Crop(CQuorinImage16* image, wxRect rect);
    bool Crop(CChannel8* channel, wxRect rect);
    // dst becomes the rect.width x rect.height pixels of src from
    // (rect.x, rect.y); false for an empty source or rectangle, one reaching
    // outside src, or when memory runs out. src and dst must differ.
    static bool CopyRect(const CQuorinImage16* src, CQuorinImage16* dst, const wxRect& rect);

    // Fits the four affine maps from the unit square onto the corners.
    void FCCaculateParam(const wxPoint corners[4]);
    // The straightened size: the mean lengths of the opposite edges.
    void FCCaculateSize(const wxPoint corners[4]);
    // Resamples the image into the straightened rectangle with the fitted
    // maps and size; the result is opaque. Refused for an output of 4 pixels
    // or less in either direction and for a source narrower or lower than
    // 2 pixels.
    bool FreeCrop(CQuorinImage16* image);

    // The fitted maps: index 0 through corners 0, 1, 2; 1 through 0, 1, 3;
    // 2 through 0, 2, 3; 3 through 1, 2, 3. X = A u + B v + C and
    // Y = D u + E v + F for (u, v) in the unit square.
    double m_A[4];
    double m_B[4];
    double m_C[4];
    double m_D[4];
    double m_E[4];
    double m_F[4];
    // The straightened size.
    int m_nWidth;
    int m_nHeight;
};

// Each fits X = a u + b v + c, Y = d u + e v + f through three of the corners
// (corner 0 at (0, 0), 1 at (1, 0), 2 at (0, 1), 3 at (1, 1)) and returns the
// sum of the x and y misses at the corner it leaves out.
double CaculatePerspective012(const wxPoint corners[4], double& a, double& b, double& c, double& d, double& e,
                              double& f);
double CaculatePerspective013(const wxPoint corners[4], double& a, double& b, double& c, double& d, double& e,
                              double& f);
double CaculatePerspective023(const wxPoint corners[4], double& a, double& b, double& c, double& d, double& e,
                              double& f);
double CaculatePerspective123(const wxPoint corners[4], double& a, double& b, double& c, double& d, double& e,
                              double& f);
