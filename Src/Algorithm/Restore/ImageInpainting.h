#pragma once
#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

#include "Algorithm.h"
#include "Channel8.h"
#include "ImageSize.h"
#include "ParamRecord.h"
#include "QuorinImage16.h"

// Call block of the inpainting (in memory only; no size field).
struct INPAINT_PARAM {
    CChannel8* pArea = nullptr;  // the image's size: 128 and more fill, less blends the soft edge
    int32_t nBlockSize = 16;     // side of the square tiles
    int32_t nExtendMode = 0;     // not 0: fill only the area's soft edge (smart extend)
    int32_t nReserved = 1;
    int32_t nFeatherArea = 0;    // not 0: soften the area first (and hand it back softened)

    static constexpr int32_t kMaxBlockSize = 1000;

    static constexpr auto Fields()
    {
        using P = INPAINT_PARAM;
        return std::make_tuple(ParamField(&P::pArea), ParamField(&P::nBlockSize, 1, kMaxBlockSize),
                               ParamField(&P::nExtendMode), ParamField(&P::nReserved),
                               ParamField(&P::nFeatherArea));
    }
};

// One square tile of the fill.
struct II_BLOCK {
    int32_t nLeft, nTop, nWidth, nHeight;
    uint8_t bDone;
    uint8_t bSkip;
    int32_t nRingCount;  // known ring pixels around the tile at the last count
};

// Fills a masked area with texture copied from the rest of the image. The
// area's box is tiled with square blocks; the tile with the most known
// surroundings goes first, and each is filled from the position within four
// tiles around it whose surroundings match the tile's known border best,
// pasted with soft edges. Tiles larger than 11 pixels search a reduced copy
// first. The search of each tile runs on the helpers; the choice (lowest
// score, first in row order) does not depend on how it is split.
//
// m_pSrcImage: the image; m_pDstImage: the filled image; m_pParam: an
// INPAINT_PARAM.
class CImageInpainting : public CAlgorithm {
public:
    bool DoAlgorithm() override;

    // A block size for the area: the blur radius, from 8 to 63, that first
    // softens the area's widest part so that no value stays above 229.
    int DecideBestRadius(CChannel8* area);

    INPAINT_PARAM m_param;

private:
    // The box and number of non-zero area samples; false when there is none.
    bool GetBoundingBox();
    // False when the area does not fit the image or (outside extend mode)
    // covers more than a third of it.
    bool NormalRangeValidCheck() const;
    // True when the tiles would reach beyond the image: the fill then runs on
    // a black-bordered canvas.
    bool BorderCheck() const;
    bool ExtendCavas();
    bool InitChannel();
    bool CreateCoarse();
    void Blocking();
    II_BLOCK* ScanBlocks(bool recount);
    bool PeekOutBoundaryBlocks();
    bool ProcessBlock(II_BLOCK* block);
    bool PrepareBlock(const II_BLOCK* block);
    // The score of the square at (x, y): 0 when it holds an unfilled pixel,
    // 2 * limit as soon as the score passes limit.
    int64_t ComparePosition(int x, int y, int step, int64_t limit) const;
    int64_t ComparePositionInCoarse(int x, int y, int64_t limit) const;
    void PasteBlock(int sx, int sy, const II_BLOCK* block);
    void UpdateCoraseBitmap(wxRect rect);

    // Whether the square of side m_nSquare at (x, y) holds an unfilled pixel,
    // from the counts of the current search window.
    bool HasUnfilled(int x, int y) const;
    void CountUnfilled(wxRect window);

    bool m_bOnCanvas = false;  // the nested run on the black-bordered canvas
    int m_nW = 0, m_nH = 0;
    int m_nBlock = 16;  // s
    int m_nMargin = 2;  // m
    int m_nSquare = 0;  // s + 2m
    wxRect m_rcBox;
    int64_t m_nAreaCount = 0;
    CChannel8* m_pArea = nullptr;
    CChannel8 m_Known;
    CChannel8 m_Hole;
    CChannel8 m_Ring;
    std::vector<int> m_rgPasteWeight;  // m_nSquare x m_nSquare
    CQuorinImage16 m_Block;
    std::vector<II_BLOCK> m_rgBlocks;
    int m_nRows = 0, m_nCols = 0;
    int m_nCoarse = 1;  // n
    CQuorinImage16 m_Coarse;
    CQuorinImage16 m_CoarseBlock;
    CImageSize m_Resizer;
    // Unfilled pixels counted over the search window (summed rows and columns).
    wxRect m_rcCount;
    std::vector<int32_t> m_rgUnfilledSum;
};
