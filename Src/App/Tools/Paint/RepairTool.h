#pragma once
#include "PaintTool.h"

// The repair brush: the stroke marks the area to remove with a green tint,
// and when it ends the area is filled from its surroundings by the
// block-matching fill, as one undo step. A stroke cut off by the loss of
// the mouse is dropped.
class CRepairTool : public CPaintTool {
public:
    CRepairTool();
    void OnUpdateImage() override;
    void OnPaintEnd() override;
    void OnLossCapture() override;

private:
    bool m_bCancel = false;
};
