#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Algorithm.h"
#include "Channel16.h"
#include "ParamRecord.h"

class CChannel8;

// Parameter record of the threefold enlargement (24 bytes).
struct X3ENLARGE_PARAM {
    uint16_t nSize = 24;
    int32_t nTexture = 32;  // grain added at the end (0: none)
    int32_t nDeblur = 100;  // deblurring at the end (0: none); iterations = value / 30
    int32_t bPeak = 1;      // predict and treat local peaks
    int32_t bLine = 1;      // thin lines at the end
    int32_t bSmooth = 0;    // light smoothing at the end

    static constexpr auto Fields()
    {
        return std::make_tuple(ParamField(&X3ENLARGE_PARAM::nTexture, 0, 1000),
                               ParamField(&X3ENLARGE_PARAM::nDeblur, 0, 3000), ParamField(&X3ENLARGE_PARAM::bPeak),
                               ParamField(&X3ENLARGE_PARAM::bLine), ParamField(&X3ENLARGE_PARAM::bSmooth));
    }
};
static_assert(sizeof(X3ENLARGE_PARAM) == 24, "the threefold enlargement record is 24 bytes");
static_assert(offsetof(X3ENLARGE_PARAM, bSmooth) == 20, "smoothing flag at 20");

// Enlarges a 16-bit image to exactly three times its width and height while
// keeping edges sharp and free of stair steps. Every source pixel is first
// classified by the direction of the structure through it (the direction
// map); each colour plane is then enlarged by a fractal interpolation that
// predicts the nine pixels of each 3 x 3 block from the pixel's neighbourhood
// and local contrast, and smoothed along the directions. Alpha is enlarged by
// plain interpolation. Up to five finishing stages follow (peaks, smoothing,
// line thinning, deblurring, grain), switched by the record. Runs in one
// piece on the calling thread.
class CX3Enlarge : public CAlgorithm {
public:
    // Direction map bits.
    static constexpr uint16_t kDirMask = 0x000F;
    static constexpr uint16_t kJunctionSet = 0x0100;
    static constexpr uint16_t kFallingSmoother = 0x0200;
    static constexpr int kClassShift = 10;
    static constexpr int kPeakShift = 12;
    enum JunctionClass { kRising = 0, kFalling = 1, kHorizontal = 2, kVertical = 3 };

    bool DoAlgorithm() override;

    // dst becomes 3W x 3H. Callers that drive the stages themselves set
    // m_param directly before calling it. False when memory runs out.
    bool FracalX3Enlarge(const CQuorinImage16* src, CQuorinImage16* dst);
    // One colour plane, with the direction map built for its image.
    bool FracalX3Enlarge(const CChannel16* src, CChannel16* dst);

    bool CreateDirMap(const CQuorinImage16* src);
    const CChannel16& GetDirMap() const { return m_chDirMap; }
    // Each source pixel becomes a 3 x 3 block leaning towards its neighbours;
    // border pixels give nine copies.
    static bool SimpleEnlarge3X(const CChannel16* src, CChannel16* dst);
    void PredictLocalPeak(const CChannel16* src, CChannel16* big) const;
    bool CoarseInterpolate(CChannel16* src, CChannel16* big) const;
    void GetFracalInitVar(const CChannel16* src, const CChannel16* big, std::vector<float>& ratio) const;
    void AdjustVarAndSetValues(const CChannel16* src, CChannel16* big, const std::vector<float>& ratio) const;
    // False when the block corner (0 top-left, 1 top-right, 2 bottom-left,
    // 3 bottom-right) of source pixel (x, y) is left to the junction repair.
    bool ValidPattern(int x, int y, int corner) const;
    void RepairJunctions(CChannel16* big) const;
    void AntiAliasByDir(const CChannel16* unsmoothed, CChannel16* big) const;

    // --- Finishing stages (X3EnlargeFinish.cpp) ---
    bool ProcessPeakPixel(CQuorinImage16* enlarged) const;
    bool ShrinkLine(const CQuorinImage16* source, CQuorinImage16* enlarged) const;
    bool IterActDeblur(CQuorinImage16* enlarged);
    bool AddFakeTexture(const CQuorinImage16* source, CQuorinImage16* enlarged) const;
    // 128 where the 9 x 9 window is flat, towards 0 where the pixel lies in
    // a bright line, towards 255 in a dark one; blurred by radius 1. The gray
    // plane serves as the intermediate and is overwritten.
    static bool BuildCenterMap(CChannel8* gray, CChannel8* map);
    // Grain around 32768 for the texture strength, from a generator per row
    // seeded with the row's place in the picture (m_nGrainRow + row), so a
    // row gets the same grain whichever band or thread enlarges it.
    bool CreateNoisePlane(CChannel16* noise) const;
    // --- end of finishing stages ---

    X3ENLARGE_PARAM m_param;
    // Where the enlarged image's first row lies in the enlarged picture:
    // callers that enlarge in bands pass three times the band's first row.
    int64_t m_nGrainRow = 0;

private:
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nWidth3 = 0;
    int32_t m_nHeight3 = 0;
    CChannel16 m_chDirMap;
};
