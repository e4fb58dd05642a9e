#pragma once
#include <vector>

#include <wx/gdicmn.h>

// The geometry of the variations dialog: which variants stand around the
// current position and where, the glide towards a clicked variant, and the
// crop of the photo that zooming and panning choose. Positions hold five
// steps: contrast, exposure, red, green, blue.
class CVisualLattice {
public:
    static constexpr int kValues = 5;
    enum : int { kContrast = 0, kExposure = 1, kRed = 2, kGreen = 3, kBlue = 4 };
    // The exposure lattice ends at these steps, the colour lattice at 7.
    static constexpr int kExposureLimit = 4;
    static constexpr int kColourLimit = 7;
    // Glide speed per frame and the distance at which it snaps.
    static constexpr double kGlideStep = 0.15;
    static constexpr double kGlideSnap = 0.11;

    struct POSITION {
        double v[kValues] = {};
    };
    struct CELL {
        // The variant's five steps and where its centre is drawn.
        int steps[kValues] = {};
        double x = 0, y = 0;
        int alpha = 0;
        // A click on it glides there (fully shown, not the centre).
        bool clickable = false;
        bool current = false;
    };

    // Exposure mode: contrast to the right, exposure upwards, around the
    // view's centre, at the pitch and zoom.
    static std::vector<CELL> ExposureCells(const POSITION& at, double zoom, int pitch, wxPoint centre);
    // Colour mode: red up-right, green down-right, blue to the left on a
    // hexagon, faded in by fade.
    static std::vector<CELL> ColourCells(const POSITION& at, double fade, int pitch, wxPoint centre);
    // One frame of the glide from `at` towards `target`; true when it
    // arrived (and `at` is the target).
    static bool Glide(POSITION& at, const POSITION& target);

    // The centred square of the image's smaller side.
    static wxRect CentredSquare(wxSize image);
    // Two thirds of the crop's side about its centre (from the whole image:
    // the centred square); false when that would be smaller than the pitch.
    // canZoomIn: whether another step would still be allowed.
    static bool ZoomIn(wxRect& crop, wxSize image, int pitch, bool* canZoomIn);
    // Half as large again, centred in the image, while the crop is below 0.9
    // of the image both ways; else the whole image. False when the crop is
    // the whole image already. canZoomOut: whether the crop is not the whole
    // image.
    static bool ZoomOut(wxRect& crop, wxSize image, bool* canZoomOut);
    // The crop saved at the start of a pan moved against the pointer's
    // travel, at crop side / pitch source pixels a view pixel, kept inside
    // the image.
    static wxRect Pan(const wxRect& saved, wxPoint travel, int pitch, wxSize image);
};
