/*
 * Warps a picture cell by cell from the grid stored by SetMesh, which must be called before a run.
 * DoAlgorithm starts from a full copy of the source and passes each cell with a moved node to
 * TransformBlock, which finds the source position of every output pixel and blends the four
 * samples around it. Cells write to the copy and read the untouched source, so bands can run in
 * parallel and the result may replace the source.
 */
#include "MeshTransform.h"

#include <cmath>
#include <new>

#include "HelpPool.h"
#include "QuorinImage16.h"

void CMeshTransform::SetMesh(const GRID_POINT* grid, int cellSize, int columns, int rows)
{
    // The old grid goes first, so bad arguments or failed memory leave an empty grid, which
    // DoAlgorithm refuses.
    m_rgGrid.clear();
    m_nCellSize = m_nColumns = m_nRows = 0;
    if (!grid || cellSize < 1 || columns < 1 || rows < 1)
        return;
    try {
        m_rgGrid.assign(grid, grid + size_t(columns) * size_t(rows));
    } catch (const std::bad_alloc&) {
        m_rgGrid.clear();
        return;
    }
    m_nCellSize = cellSize;
    m_nColumns = columns;
    m_nRows = rows;
}

bool CMeshTransform::DoAlgorithm()
{
    const CQuorinImage16* src = m_pSrcImage;
    if (m_rgGrid.empty() || !src || !src->GetBuffer() || !m_pDstImage)
        return false;
    CQuorinImage16 work;
    if (!work.DuplicateFrom(src))
        return false;
    m_pWork = &work;
    const int b = m_nCellSize;
    // Cell rows cover disjoint pixel rows and read only the source.
    CHelpPool::RunRowBands(m_nRows - 1, size_t(b) * b * size_t(m_nColumns) * 4, [&](int from, int to) {
        // n node rows bound n - 1 cell rows. The 64-bit products keep a grid far larger than the
        // picture from overflowing before the size test ends the loop.
        for (int r = from; r < to && int64_t(r) * b < src->m_nHeight; ++r) {
            for (int c = 0; c + 1 < m_nColumns && int64_t(c) * b < src->m_nWidth; ++c) {
                const GRID_POINT* node = &m_rgGrid[size_t(r) * size_t(m_nColumns) + size_t(c)];
                const GRID_POINT* corners[4] = {node, node + 1, node + m_nColumns, node + m_nColumns + 1};
                bool moved = false;
                for (const GRID_POINT* p : corners)
                    moved |= p->x != 0 || p->y != 0;
                if (moved)
                    TransformBlock(node, int(int64_t(c) * b), int(int64_t(r) * b));
            }
        }
        return true;
    });
    m_pWork = nullptr;
    // Swapped in only after all bands are done, because the destination may be the source they
    // read.
    m_pDstImage->Swap(work);
    SetProgress(100);
    return true;
}

void CMeshTransform::TransformBlock(const GRID_POINT* node, int left, int top)
{
    const CQuorinImage16* src = m_pSrcImage;
    CQuorinImage16* work = m_pWork;
    const int W = int(src->m_nWidth);
    const int H = int(src->m_nHeight);
    const int b = m_nCellSize;
    const GRID_POINT TL = node[0], TR = node[1], BL = node[m_nColumns], BR = node[m_nColumns + 1];
    const double bb = double(b) * b;
    auto sample = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= W || y >= H) ? CPixel16{0, 0, 0, 0} : src->GetRow(unsigned(y))[x];
    };
    for (int i = 0; i < b && top + i < H; ++i) {
        if (top + i < 0)
            continue;
        CPixel16* out = work->GetRow(unsigned(top + i));
        for (int j = 0; j < b && left + j < W; ++j) {
            // Corner weights are j across and i down, over b * b. With b = 10, i = j = 5 and only
            // TL.x = 4, dx is 5 * 4 * 5 / 100 = 1.
            const double dx = ((j * BR.x + (b - j) * BL.x) * i + (j * TR.x + (b - j) * TL.x) * (b - i)) / bb;
            const double dy = ((j * BR.y + (b - j) * BL.y) * i + (j * TR.y + (b - j) * TL.y) * (b - i)) / bb;
            const double sx = left + j + dx;
            const double sy = top + i + dy;
            // A position beyond every sample (or not a number) reads four
            // outside samples.
            if (!(sx > -2 && sy > -2 && sx < W + 1 && sy < H + 1)) {
                out[left + j] = CPixel16{0, 0, 0, 0};
                continue;
            }
            const double fx = std::floor(sx);
            const double fy = std::floor(sy);
            const int x0 = int(fx);
            const int y0 = int(fy);
            // Weights run from 0 to 255 and, thanks to floor, stay positive left of the picture:
            // sx = -0.25 gives x0 = -1 and Sx = 192, so column 0 counts 192/256 and the edge fades
            // out.
            const int Sx = int(256 * (sx - fx));
            const int Sy = int(256 * (sy - fy));
            const CPixel16 p00 = sample(x0, y0), p10 = sample(x0 + 1, y0);
            const CPixel16 p01 = sample(x0, y0 + 1), p11 = sample(x0 + 1, y0 + 1);
            auto word = [&](uint16_t a00, uint16_t a10, uint16_t a01, uint16_t a11) {
                // The weights sum to 256, so 65535 * 256 still fits an int and a whole-pixel
                // position returns its sample unchanged.
                const int upper = ((256 - Sx) * a00 + Sx * a10) >> 8;
                const int lower = ((256 - Sx) * a01 + Sx * a11) >> 8;
                return uint16_t((upper * (256 - Sy) + Sy * lower) >> 8);
            };
            out[left + j] = CPixel16{word(p00.b, p10.b, p01.b, p11.b), word(p00.g, p10.g, p01.g, p11.g),
                                     word(p00.r, p10.r, p01.r, p11.r), word(p00.a, p10.a, p01.a, p11.a)};
        }
    }
}
