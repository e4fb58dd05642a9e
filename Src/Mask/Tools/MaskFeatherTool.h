#pragma once
#include "MaskPaintTool.h"

// The feather brush: softens the alpha of the working image where it is
// painted. Every piece of a stroke pulls each painted pixel's alpha toward
// the 3 x 3 mean of the alpha as the stroke found it, by the stroke's
// strength there; the outermost rows and columns stay as they are.
class CMaskFeatherTool : public CMaskPaintTool {
public:
    static constexpr unsigned kID = 3024;

    CMaskFeatherTool() { SetSettingsName(L"MaskFeatherTool"); }

    // Blends again every pixel of the stroke so far (each piece compounds),
    // visiting only the stroke rectangle.
    void OnUpdateImage() override;
};
