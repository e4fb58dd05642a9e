#pragma once
#include <cstdint>

#include "CurveBox.h"

// The curve box of the hue, saturation and lightness curves: the input axis
// is the colour circle (a hue strip under the curve), every curve has
// thirteen handles one twelfth of the circle apart that move only up and
// down, and the first and last handles are one (hue 0 and 65535 are both
// red). Right clicks delete nothing.
class CHSBCurveBox : public CCurveBox {
public:
    static constexpr int kHandles = 13;
    // Channels, as the dialog numbers them.
    enum : int { kHue = 5, kSaturation = 6, kLightness = 7 };

    bool RenderBaseLayer(unsigned now) override;
    void OnRButtonDown(wxPoint p, wxMouseEvent& event) override;
    void AdjustPoint(int index, wxPoint p) override;

    // The curve area of a box of the given size: the frame inset by 5,
    // less its line, one more pixel on the left, top and right and the hue
    // strip's 11 at the bottom.
    static wxRect CurveArea(wxSize size);
    // What handle i does, as an 8-bit sRGB colour: for hue the hue x + y -
    // 32768, for saturation the hue x at saturation y, for lightness the
    // hue x at lightness y / 3.
    static CPixel8 HandleColour(int channel, int x, int y);
    // The colour of a 16-bit hue, saturation and lightness in 8-bit sRGB.
    static CPixel8 HslColour(int hue, int saturation, int lightness);

    // The dialog's three tables (hue, saturation, lightness), drawn behind
    // the current channel's curve; may be null.
    const uint16_t* m_pTables = nullptr;
    int m_nHsbChannel = kSaturation;
    uint8_t m_nBackgroundGrey = 0;

private:
    void DrawTable(const uint16_t* table, CPixel8 colour);
    wxPoint ToScreen(int x, int y) const;
};
