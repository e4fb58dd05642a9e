#pragma once
#include <cstdint>

#include <wx/gdicmn.h>

#include "Pixel.h"

class CQuorinImage8;

// The working part of the colour picker: the current colour and its HSL
// form, the geometry of the hue and saturation wheel, the lightness bar and
// the current-colour swatch, picking by position and drawing them onto a
// canvas. Colours are 16-bit linear working values; HSL keeps hue in red,
// saturation in green and lightness in blue (0..65535 each). Hue runs
// counter-clockwise from the right-hand side of the wheel; dark is at the top
// of the bar.
class CColorWheel {
public:
    static constexpr int kPresetCount = 16;
    // Clicks this far outside the rim or the bar still count.
    static constexpr int kClickSlack = 5;
    static const CPixel16 kPresets[kPresetCount];

    // Places the wheel, the bar and the swatch for a dialog of that width
    // whose wheel area ends at row wheelBottom.
    void Layout(int dialogWidth, int wheelBottom);

    void SetColor(CPixel16 colour);
    CPixel16 GetColor() const { return m_color; }
    // Lightness, saturation and hue (blue, green, red of the pixel).
    CPixel16 GetHSL() const { return m_hsl; }
    // The preset becomes the current colour; false for an index outside 0..15.
    bool PickPreset(int index);

    // Hue and saturation at a position; false outside the wheel (beyond the
    // rim when drawing, more than kClickSlack beyond it for a click).
    bool GetHueAndSat(int x, int y, int* hue, int* sat, bool click) const;
    // The 8-bit sRGB wheel pixel at a position, its alpha the rim coverage
    // (black and transparent outside).
    CPixel8 GetHuePix(int x, int y) const;
    // Lightness of a bar row, wrapped to 16 bits as the bar draws it.
    int GetBrightness(int y) const;

    // A left click: on the wheel it sets hue and saturation with lightness
    // one half; on the bar (grown by kClickSlack) the lightness. True when
    // the colour changed.
    bool Click(wxPoint p);

    // Blends the wheel into the canvas (opaque where it covers) and finds
    // the hue marker; draws the bar with its frame and the swatch and finds
    // the lightness marker row.
    void DrawHueRound(CQuorinImage8* canvas);
    void DrawBright(CQuorinImage8* canvas);

    wxPoint GetCentre() const { return m_ptCentre; }
    int GetRadius() const { return m_nRadius; }
    const wxRect& GetBarRect() const { return m_rcBright; }
    const wxRect& GetSwatchRect() const { return m_rcCurrent; }
    wxPoint GetHueMarker() const { return m_ptHueMarker; }
    int GetBrightMarkerRow() const { return m_nBrightRow; }

private:
    // Turns an HSL pixel into the current colour (opaque).
    void SetFromHSL(CPixel16 hsl);
    static CPixel8 ToScreen(CPixel16 colour);

    CPixel16 m_color{0, 0, 0, 65535};
    CPixel16 m_hsl{0, 0, 0, 65535};
    wxPoint m_ptCentre;
    int m_nRadius = 0;
    wxRect m_rcBright;
    wxRect m_rcCurrent;
    wxPoint m_ptHueMarker;
    int m_nBrightRow = 0;
};
