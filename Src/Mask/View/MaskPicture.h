#pragma once
#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

#include "Channel8.h"
#include "Pixel.h"
#include "QuorinImage8.h"

class CMaskDoc;

// What the marks of an inside/outside page add to the picture, as the page
// and its panel decide it.
struct MASK_DISPLAY {
    bool trimap = false;       // tint channels 0 and 1 (object, unknown, background)
    bool strokes = false;      // tint the keep and drop strokes of channel 2
    bool showInside = false;   // outline channel 0
    bool showOutside = false;  // outline channel 1
    // The segment map (the picture's size, 0xFFFF on borders) or null.
    const uint16_t* segments = nullptr;
};

// The picture of the mask view: the visible part of the extraction, scaled to
// the destination size through column and row maps, in one of the five show
// modes, with the marks tinted, and the outline map of the marks. Built on
// the GUI thread and handed to the view, which draws it; sized to the
// destination, whatever the client area.
class CMaskPicture {
public:
    enum : int { kSource = 0, kGreyChecker = 1, kBlackWhiteChecker = 2, kAlpha = 3, kBackground = 4 };
    // Values of the outline map.
    static constexpr uint8_t kInsideOutline = 255;
    static constexpr uint8_t kOutsideOutline = 128;

    // Source columns (x0, x1) of every destination column and rows (y0, y1)
    // of every destination row for the visible part starting at origin.
    bool BuildMaps(int width, int height, wxPoint origin, wxSize visible, wxSize source, double ratio);
    // Rebuilds the picture and the outline map; false when the visible part
    // is empty or memory runs out. The destination size is the visible size
    // times the ratio (at least 1 x 1).
    bool Build(const CMaskDoc& doc, int mode, double ratio, wxPoint origin, wxSize visible, CPixel16 background,
               const MASK_DISPLAY& display);
    // The destination size Build makes for a visible size and ratio.
    static wxSize DestinationSize(wxSize visible, double ratio);

    // Draws the outline's moving dashes into canvas with the picture's corner
    // at `at`; `step` advances them (the view counts its calls).
    static void BlendOutline(CQuorinImage8* canvas, wxPoint at, const CChannel8& outline, unsigned step);

    const std::vector<int>& GetColumns() const { return m_columns; }
    const std::vector<int>& GetRows() const { return m_rows; }

    CQuorinImage8 m_Picture;
    // Empty when no outline is shown.
    CChannel8 m_Outline;

private:
    void Tint(const CMaskDoc& doc, const MASK_DISPLAY& display);
    bool BuildOutline(const CMaskDoc& doc, const MASK_DISPLAY& display);

    // x0, x1 per destination column; y0, y1 per destination row.
    std::vector<int> m_columns;
    std::vector<int> m_rows;
};
