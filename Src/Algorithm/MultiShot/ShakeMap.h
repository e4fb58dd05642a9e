#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Algorithm.h"
#include "Channel8.h"
#include "Pixel.h"

class CQuorinImage8;

// Where a reference photo lies in another shot of the same scene: the point
// (x, y) of the reference is at (a x + b y + c, d x + e y + f) in the shot.
// Copied by value; the identity at construction.
struct SHAKE_MAP {
    uint8_t bValid = 1;
    double a = 1, b = 0, c = 0;
    double d = 0, e = 1, f = 0;
};
static_assert(sizeof(SHAKE_MAP) == 56, "a map is a flag and six doubles");

// What an alignment run reads (in memory only, no size field).
struct SHAKEMAP_PARAM {
    int32_t rgCaller[3] = {};  // the caller's own numbers, not read
    uint8_t byCaller = 0;      // not read
    // A tripod shot: no global search, blocks searched within 4 pixels
    // instead of 16, and the identity map when no map can be fitted.
    uint8_t bTripod = 0;
    CQuorinImage8* pReference = nullptr;  // the caller's, alive for the run
    CQuorinImage8* pPhoto = nullptr;      // the shot to align, of the reference's size
};

// One matched block of the reference.
struct MAP_NODE {
    int nCol = 0;  // grid column and row, 0 .. 14
    int nRow = 0;
    int x = 0, y = 0, w = 0, h = 0;  // the block in the reference
    int dx = 0, dy = 0;  // the photo's matching block lies at x + dx, y + dy
    // First the block's texture score, then its best difference, finally its
    // distance to the fitted map. Wide enough for the texture score of the
    // large blocks of very large photos.
    uint64_t nValue = 0;
};

// Finds the affine map that carries a reference photo onto another shot of
// the same scene taken a moment later. Both photos are reduced to detail
// (the grey minus its wide blur); a global shift is found at quarter size
// and refined at full size; then up to 15 x 15 textured blocks are matched
// one by one, the best matches are kept, an affine map is fitted to their
// shifts grid row by grid row and grid column by grid column, the blocks far
// from that map are dropped and the map is fitted again.
//
// m_pParam: a SHAKEMAP_PARAM; the images of the base are not used. The
// result is m_map after a successful run.
class CShakeMap : public CAlgorithm {
public:
    static constexpr int kMinSide = 1024;
    static constexpr int kGrid = 15;
    // A block for which no shift could be tried.
    static constexpr uint64_t kNoMatch = 100000000;

    bool DoAlgorithm() override;

    // The photo's pixel at the mapped place of reference point (x, y),
    // bilinear with 8-bit weights; false when the place is not inside the
    // photo by a whole pixel (below 0, or on or past the last column or row).
    static bool GetPixelByMap(const CQuorinImage8* photo, int x, int y, const SHAKE_MAP& map, CPixel8& out);

    SHAKE_MAP m_map;

    // The working state of the last run, readable for tests and callers
    // that show the matched blocks.
    const std::vector<MAP_NODE>& Nodes() const { return m_rgNodes; }
    int UsedNodes() const { return m_nUsedNodes; }
    int CoarseX() const { return m_nCoarseX; }
    int CoarseY() const { return m_nCoarseY; }

private:
    bool Align();
    bool PrepareChannel();
    static bool ImageToChannel(const CQuorinImage8* image, CChannel8* full, CChannel8* quarter);
    void CoarseSearch();
    void RefineCoarse(int centreX, int centreY);
    void DecideMapNode();
    uint64_t IsNodeValid(const MAP_NODE& node) const;
    bool SearchNodes();
    void SearchNode(MAP_NODE& node) const;
    void SelectNodes();
    bool CaculateMatrix();
    void SelectNodesByMap(uint64_t limit);

    SHAKEMAP_PARAM m_param;
    CChannel8 m_refDetail;
    CChannel8 m_refQuarter;
    CChannel8 m_photoDetail;
    CChannel8 m_photoQuarter;
    int m_nCoarseX = 0;
    int m_nCoarseY = 0;
    std::vector<MAP_NODE> m_rgNodes;
    int m_nUsedNodes = 0;
};
