#pragma once
#include <cstdint>
#include <vector>

#include "Algorithm.h"

class CChannel8;

// Detail enhancement after an enlargement: the luma of each pixel is pushed
// away from the middle of its small window's range, more strongly on edges,
// and never beyond the window's minimum and maximum, so edges steepen without
// halos. Chroma and alpha are kept.
//
// m_pParam points to one double, the radius: 2 r^2 (3 to 8) is the number of
// neighbours the window must hold: 3 the pixel with its left, upper and
// upper-left neighbours, 4 or 5 adds the row below, 6 to 8 the full 3 x 3.
// Bands run on the helper threads; each pixel reads only the unchanged source
// around it, so the result does not depend on how the image is cut.
class CResEnhance : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    // Window table: each entry a window a little larger than the one before,
    // with the count of neighbours the smaller windows held.
    struct WINDOW_ENTRY {
        int8_t nOrder;
        int8_t nLeft, nRight;  // columns, the right one exclusive
        int8_t nTop, nBottom;  // rows, the bottom one exclusive
    };
    void PrepareOrderSearch();
    const std::vector<WINDOW_ENTRY>& GetWindowTable() const { return m_rgWindows; }
    // The window that a run with this threshold uses.
    const WINDOW_ENTRY& ChooseWindow() const;

    // 255 (e - 16) / 240 of the larger Prewitt sum e of the gray plane of the
    // task's source block; 0 on the border of the block's image rows.
    bool BuildEdgeMap(ALGORITHM_TASK* task, CChannel8* map);
    // The destination block: the source block with its luma pushed.
    bool Enhance(ALGORITHM_TASK* task, CChannel8* map);

    double m_dRadius = 1;
    int32_t m_nOrder = 3;

private:
    // Block rows [from, to) that hold image rows: rows that a split run adds
    // beyond the image edge are not read, so a band sees what a run in one
    // piece sees.
    void ImageRows(const ALGORITHM_TASK* task, int& from, int& to) const;

    std::vector<WINDOW_ENTRY> m_rgWindows;
};
