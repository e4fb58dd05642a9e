#pragma once
#include "SCheckBox.h"

// A radio button: a round mark with a label. A click, Space or Return turns
// it on when it is off and posts 100 (id, 1); when it is on nothing happens.
// Turning the other buttons of its group off is the owner's job.
class CSRatioButton : public CSCheckBox {
public:
    // Icon-strip cells: 6 off, 7 on; disabled 8 and 9.
    static constexpr int kFirstCell = 6;

    bool RenderBaseLayer(unsigned now) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
};
