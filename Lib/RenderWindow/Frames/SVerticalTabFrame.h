#pragma once
#include "STabFrame.h"

// A tab frame whose title strip runs along the bottom edge; the page area
// starts at the top.
class CSVerticalTabFrame : public CSTabFrame {
public:
    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
};
