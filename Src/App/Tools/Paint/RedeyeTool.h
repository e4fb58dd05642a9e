#pragma once
#include "PaintTool.h"

// The red-eye brush: the stroke marks the eyes with a half-strength green
// tint, and when it ends the red inside the marked area is taken out, as
// one undo step. A failed removal leaves the layer as before the stroke.
class CRedeyeTool : public CPaintTool {
public:
    CRedeyeTool();
    // The tint covers the whole stroke so far on every update: the removal
    // weighs each pixel by the mask.
    void OnUpdateImage() override;
    void OnPaintEnd() override;
};
