#pragma once
#include "PaintTool.h"

// Paints a chosen colour; with Shift held on a layer that is not the
// background it erases to transparency instead. The colour is kept in the
// profile; the option strip's colour item opens the colour picker.
class CFreePaintTool : public CPaintTool {
public:
    static constexpr unsigned kColorItem = 30010;
    static constexpr int kEraseCursor = 24;
    static constexpr int kSwatchSide = 24;

    CFreePaintTool();
    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    bool OnEnterTool() override;
    void OnLeaveTool() override;
    void ProcessMessage(SpriteMesPtr mes) override;
    bool OnKeyStateChanged(wxKeyEvent& event) override;
    void OnUpdateImage() override;
    void OnPaintEnd() override;

    CPixel16 m_color{65535, 65535, 65535, 65535};
    bool m_bErase = false;

private:
    // The colour item shows the colour.
    void UpdateColor();
    bool OnFloatingLayer() const;
};
