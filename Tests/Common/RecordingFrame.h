#pragma once
// A program window that keeps what the screen shows each time a delivered
// picture is put up while recording: the frames of an animation that holds
// the GUI thread.
#include <vector>

#include <wx/image.h>

#include "RenderFrame.h"
#include "ScreenTestSupport.h"

class RecordingFrame : public CRenderFrame {
public:
    using CRenderFrame::CRenderFrame;
    void PaintDeliveredPicture() override
    {
        CRenderFrame::PaintDeliveredPicture();
        if (recording)
            shots.push_back(Screenshot(this));
    }
    bool recording = false;
    std::vector<wxImage> shots;
};
