#pragma once
#include "Tool.h"

// The colour-range tool: entering it opens the colour-range dialog on the
// view's document, and whatever the dialog ends with, the tool does not stay
// current.
class CColorRangeTool : public CTool {
public:
    bool OnEnterTool() override;
};
