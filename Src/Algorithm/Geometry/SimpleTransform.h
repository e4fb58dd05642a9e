#pragma once
#include <wx/gdicmn.h>

#include "Pixel.h"

class CChannel8;
class COVDoc;
class CQuorinImage16;

// The lossless geometric edits: quarter turns, mirrors and rectangular crops
// of images, planes and whole documents, the four-corner crop and the canvas
// enlargement. Everything runs on the caller's thread (rows on the helper
// pool). Image and plane operations build their result apart and only then
// replace the target, so a failure (false) leaves the target as it was; a
// document may be left partly changed by a failure, and its callers restore
// their copy.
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
    // Crops img to the largest centred rectangle of its proportions whose
    // corners (and, with `sideMiddles`, the middles of its sides) are not
    // transparent: what a rotation or a lens correction leaves covered.
    static bool CropToCoveredCentre(CQuorinImage16* img, bool sideMiddles);

    // Documents: every layer's pixels (layers above the background move so
    // that they keep their place on the turned canvas), the selection
    // channel and the saved selections; the quarter turns exchange the
    // canvas sides. A saved selection takes the new canvas size with it.
    bool RotateRight(COVDoc* doc);
    bool RotateLeft(COVDoc* doc);
    bool FlipHorizon(COVDoc* doc);
    bool FlipVertical(COVDoc* doc);
    // Keeps the inclusive rectangle of the canvas. A layer or saved
    // selection is kept only when it overlaps the rectangle by more than one
    // column and one row; a selection channel left empty is dropped. False
    // for a rectangle outside the canvas or when no layer is kept. The
    // modified flag is left to the caller.
    bool Crop(COVDoc* doc, wxRect rect);
    // The four-corner crop of the document's one (current) layer: it is
    // straightened into the canvas, the selections are dropped.
    bool FreeCrop(COVDoc* doc, const wxPoint corners[4]);
    // Enlarges the canvas: the background is placed at offset on a canvas of
    // newSize filled with fill, the other layers and saved selections move
    // with it. False when newSize is smaller than the canvas in either
    // direction or the background does not have the canvas size; nothing
    // is changed then.
    bool CavasSize(COVDoc* doc, wxSize newSize, wxPoint offset, CPixel16 fill);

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
