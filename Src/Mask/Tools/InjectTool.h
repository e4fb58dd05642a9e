#pragma once
#include <vector>

#include "MaskTool.h"

// The seed tool of the inside/outside page: a left click marks a five-pixel
// cross as surely object (channel 0, value 255) or surely background
// (channel 1, value 0) and shows the source there; a right click takes the
// last seed back. Marked places refuse a seed.
class CInjectTool : public CMaskTool {
public:
    static constexpr int kFreeCursor = 13;
    static constexpr int kMarkedCursor = 20;

    bool OnEnterTool() override;
    void OnLeaveTool() override;
    bool OnMouseMove(wxMouseEvent& event, bool down, wxPoint last, wxPoint current) override;
    // False when refused.
    bool OnButtonDown(bool left, wxPoint point, wxMouseEvent& event) override;

    void SetTargetChannel(int channel) { m_nTargetChannel = channel; }
    int GetTargetChannel() const { return m_nTargetChannel; }
    const std::vector<wxPoint>& GetSeeds() const { return m_seeds; }
    bool IsAllowed() const { return m_bAllowed; }

private:
    // The value of a seed and of an unmarked pixel in the target channel.
    uint8_t SeedValue() const { return m_nTargetChannel == 1 ? 0 : 255; }
    uint8_t EmptyValue() const { return m_nTargetChannel == 1 ? 255 : 0; }

    int m_nSavedMode = 0;
    std::vector<wxPoint> m_seeds;
    bool m_bAllowed = false;
    int m_nTargetChannel = 0;
};
