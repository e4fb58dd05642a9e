#pragma once
#include <array>

#include "MaskPaintTool.h"
#include "Pixel.h"

// The desaturate brush: removes colour spill along the object's edge. Pixels
// whose hue lies near a picked spill hue keep their lightness and take hue and
// saturation from a target colour (grey when none was chosen), weighted by the
// hue's distance and the stroke's strength. The first click after entering
// picks the spill colour; a right click while painting picks it again.
class CMaskDesatTool : public CMaskPaintTool {
public:
    static constexpr unsigned kID = 3023;
    enum : int { kPainting = 0, kPickSpill = 1, kPickTarget = 2 };
    enum : unsigned { kSpillItem = 30002, kToLabel = 30003, kTargetItem = 30004 };
    static constexpr int kPickCursor = 16;
    static constexpr int kHueTurn = 65536;

    CMaskDesatTool() { SetSettingsName(L"MaskDesatTool"); }

    bool Create(unsigned id, CQuorinImage8* icon, const wchar_t* name) override;
    bool OnEnterTool() override;
    void OnSetCursor() override;
    bool OnMouseMove(wxMouseEvent& event, bool down, wxPoint last, wxPoint current) override;
    bool OnButtonDown(bool left, wxPoint point, wxMouseEvent& event) override;
    void ProcessMessage(SpriteMesPtr mes) override;
    // Recolours the pixels of the last piece's box from the stroke copy, so
    // the pieces of one stroke do not compound.
    void OnUpdateImage() override;

    // Takes the spill or target colour (by the picking mode) around a
    // document point, then paints.
    void PickColor(wxPoint docPoint);
    // The spill colour from the spill hue, the grey target when none was
    // set, and the hue weights.
    void UpdateSrcColor();
    // Sets the spill hue (-1: none) and recomputes what follows from it.
    void SetSpillHue(int hue);
    void SetTargetColor(const CPixel16& colour);

    int GetMode() const { return m_nMode; }
    int GetSpillHue() const { return m_nSpillHue; }
    const CPixel16& GetSpillColor() const { return m_clrSpill; }
    const CPixel16& GetTargetColor() const { return m_clrTarget; }
    uint8_t GetWeight(int hue) const { return m_weights[size_t(hue)]; }

private:
    void DrawSwatches();

    int m_nMode = kPickSpill;
    std::array<uint8_t, kHueTurn> m_weights{};
    int m_nSpillHue = -1;
    CPixel16 m_clrSpill{0, 0, 0, 65535};
    CPixel16 m_clrTarget{0, 0, 0, 65535};
    CPixel16 m_hslTarget{0, 0, 0, 65535};
};
