#pragma once
#include <vector>

#include "Algorithm.h"

// One node of a warp grid: the displacement in pixels at which the pixel on
// the node samples the source.
struct GRID_POINT {
    double x;
    double y;
};

// Warps an image by a grid of displacement vectors: node (c, r) lies at pixel
// (c * cell, r * cell), and inside each cell the displacement is the bilinear
// blend of its four corner nodes. Cells whose four nodes are all zero, and
// pixels right of or below the last cell, keep the source. Samples outside
// the source are transparent black.
//
// m_pSrcImage: the picture; m_pDstImage: the result (may be the source); no
// parameter record: the grid comes from SetMesh.
class CMeshTransform : public CAlgorithm {
public:
    // Replaces the stored grid by a copy of columns x rows nodes, row by row.
    // A grid without nodes or cells of no size clears it.
    void SetMesh(const GRID_POINT* grid, int cellSize, int columns, int rows);

    // Fails without a grid.
    bool DoAlgorithm() override;
    // Warps the cell whose top-left node is `node` and whose top-left pixel
    // is (left, top) into the work image.
    void TransformBlock(const GRID_POINT* node, int left, int top);

private:
    std::vector<GRID_POINT> m_rgGrid;
    int m_nCellSize = 0;
    int m_nColumns = 0;
    int m_nRows = 0;
    CQuorinImage16* m_pWork = nullptr;
};
