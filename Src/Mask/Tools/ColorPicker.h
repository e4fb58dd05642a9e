#pragma once
#include "MaskTool.h"

// The backdrop picker of the chroma-key page: a left click hands the clicked
// document point to the page (SMES_COLOR_PICKED, also for points outside the
// picture: the page decides), which samples the backdrop colour there.
class CColorPicker : public CMaskTool {
public:
    static constexpr int kCursor = 16;

    bool OnEnterTool() override { return true; }
    // Gives the view back the show mode the panel saved when it chose the
    // picker.
    void OnLeaveTool() override;
    bool OnMouseMove(wxMouseEvent& event, bool down, wxPoint last, wxPoint current) override;
    bool OnButtonDown(bool left, wxPoint point, wxMouseEvent& event) override;

    // The message's lparam for a document point: y * 65536 + x as a signed
    // 32-bit value (the low 16 bits of y).
    static long long PackPoint(wxPoint doc);
    // The show mode OnLeaveTool restores (owned by the panel).
    void SetRestoreMode(const int* mode) { m_pRestoreMode = mode; }

private:
    const int* m_pRestoreMode = nullptr;
};
