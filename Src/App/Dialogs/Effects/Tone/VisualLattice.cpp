/*
 * Computes what the variations dialog shows, without drawing or keeping any state: positions and
 * crops come in as arguments, and results go back as return values or through references.
 * ExposureCells and ColourCells turn a position, fractional while gliding, into cells with a
 * place, an opacity and a click flag. Glide moves such a position one frame closer to a target.
 * ZoomIn, ZoomOut and Pan choose the part of the photo, in source pixels.
 */
#include "VisualLattice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAtCentre = 0.2;
// Slightly above 1, so that rounding cannot cost a direct neighbour its full opacity and with it
// the click.
constexpr double kNear = 1.00001;
// Just under the square root of 2: at rest the diagonal neighbours are left out, and they appear
// only while a glide brings them nearer.
constexpr double kDiagonal = 1.41;
constexpr double kHexRadius = 1.15;
constexpr double kSin60 = 0.8660254;
constexpr double kColourNear = 1.01;
constexpr double kColourFar = 2.0;
constexpr double kZoomOutLimit = 0.9;

} // namespace

std::vector<CVisualLattice::CELL> CVisualLattice::ExposureCells(const POSITION& at, double zoom, int pitch,
                                                                wxPoint centre)
{
    const double c = at.v[kContrast];
    const double e = at.v[kExposure];
    std::vector<CELL> cells;
    for (int b = int(e - 2); b <= int(e + 3) - 1; ++b) {
        for (int i = int(c - 2); i <= int(c + 3) - 1; ++i) {
            if (std::abs(b) > kExposureLimit || std::abs(i) > kExposureLimit)
                continue;
            const double d = std::hypot(i - c, b - e);
            int alpha = 0;
            // A cell at distance 1.25 gets 220 - 100 = 120; from 1.41 on it is dropped.
            if (d < kNear)
                alpha = 255;
            else if (d < kDiagonal)
                alpha = 220 - int((d - 1) * 400);
            else
                continue;
            CELL cell;
            cell.steps[kContrast] = i;
            cell.steps[kExposure] = b;
            for (int k = kRed; k <= kBlue; ++k)
                cell.steps[k] = int(at.v[k]);
            cell.x = centre.x + zoom * (i - c) * pitch;
            cell.y = centre.y - pitch * (b - e) * zoom;
            cell.current = d <= kAtCentre;
            // Neighbours thin out as the view zooms in: at zoom 1.5 the divisor is int(2.25) = 2,
            // so 255 becomes 127 and the cell stops being clickable.
            if (zoom > 1 && !cell.current)
                alpha /= std::max(1, int(zoom * zoom));
            cell.alpha = alpha;
            cell.clickable = alpha == 255 && !cell.current;
            cells.push_back(cell);
        }
    }
    return cells;
}

std::vector<CVisualLattice::CELL> CVisualLattice::ColourCells(const POSITION& at, double fade, int pitch,
                                                              wxPoint centre)
{
    const double ri = at.v[kRed];
    const double gj = at.v[kGreen];
    const double bk = at.v[kBlue];
    const int r = int(pitch * kHexRadius);
    std::vector<CELL> cells;
    for (int i = int(ri - 2); i <= int(ri + 3) - 1; ++i)
        for (int j = int(gj - 2); j <= int(gj + 3) - 1; ++j)
            for (int k = int(bk - 2); k <= int(bk + 2) - 1; ++k) {
                if (std::abs(i) > kColourLimit || std::abs(j) > kColourLimit || std::abs(k) > kColourLimit)
                    continue;
                // Distance counts steps along the axes, so at rest the six single-step neighbours
                // have 1 and stay, while two steps give 2 and drop out. Halfway, at 1.5, the
                // opacity is 127.
                const double g = std::abs(i - ri) + std::abs(j - gj) + std::abs(k - bk);
                int alpha = 0;
                if (g < kColourNear)
                    alpha = 255;
                else if (g < kColourFar)
                    alpha = int((kColourFar - g) * 255);
                else
                    continue;
                CELL cell;
                cell.steps[kContrast] = int(at.v[kContrast]);
                cell.steps[kExposure] = int(at.v[kExposure]);
                cell.steps[kRed] = i;
                cell.steps[kGreen] = j;
                cell.steps[kBlue] = k;
                // One step of red moves by (0.5, -0.866) radii, green by (0.5, 0.866) and blue by
                // (-1, 0), so all six neighbours lie one radius from the centre, 60 degrees apart.
                cell.x = centre.x + fade * r * ((bk - k) + 0.5 * (i - ri) + 0.5 * (j - gj));
                cell.y = centre.y - fade * r * kSin60 * ((i - ri) - (j - gj));
                cell.current = g <= kAtCentre;
                // Until fade reaches 1 the neighbours stay below 255 and so cannot be clicked.
                if (fade < 1 && !cell.current)
                    alpha = int(alpha * fade);
                cell.alpha = alpha;
                cell.clickable = alpha == 255 && !cell.current;
                cells.push_back(cell);
            }
    return cells;
}

// Each value moves on its own by at most kGlideStep, so short gaps close first. A gap of 1 is down
// to 0.1 after six calls, and the seventh snaps and returns true.
bool CVisualLattice::Glide(POSITION& at, const POSITION& target)
{
    bool arrived = true;
    for (int k = 0; k < kValues; ++k)
        if (std::abs(target.v[k] - at.v[k]) >= kGlideSnap)
            arrived = false;
    if (arrived) {
        at = target;
        return true;
    }
    for (int k = 0; k < kValues; ++k) {
        const double gap = target.v[k] - at.v[k];
        if (std::abs(gap) <= kGlideStep)
            at.v[k] = target.v[k];
        else
            at.v[k] += gap > 0 ? kGlideStep : -kGlideStep;
    }
    return false;
}

wxRect CVisualLattice::CentredSquare(wxSize image)
{
    const int side = std::min(image.x, image.y);
    return wxRect((image.x - side) / 2, (image.y - side) / 2, side, side);
}

bool CVisualLattice::ZoomIn(wxRect& crop, wxSize image, int pitch, bool* canZoomIn)
{
    int side = crop.width;
    // The first step from an oblong image only squares the crop and skips the pitch test; a square
    // image goes straight to the two-thirds step.
    if (crop == wxRect(wxPoint(0, 0), image) && image.x != image.y) {
        crop = CentredSquare(image);
        side = crop.width;
    } else {
        const int smaller = side * 2 / 3;
        if (smaller < pitch)
            return false;
        crop = wxRect(crop.x + (crop.width - smaller) / 2, crop.y + (crop.height - smaller) / 2, smaller, smaller);
        side = smaller;
    }
    if (canZoomIn)
        *canZoomIn = pitch * 3 / 2 < side;
    return true;
}

bool CVisualLattice::ZoomOut(wxRect& crop, wxSize image, bool* canZoomOut)
{
    const wxRect whole(wxPoint(0, 0), image);
    if (crop == whole)
        return false;
    // In a 600 by 400 image a side of 200 grows to 300, then to 400 (450 capped), and then to the
    // whole image. Centring in the image drops any earlier pan.
    if (crop.width < kZoomOutLimit * image.x && crop.height < kZoomOutLimit * image.y) {
        const int side = std::min(crop.width * 3 / 2, std::min(image.x, image.y));
        crop = wxRect((image.x - side) / 2, (image.y - side) / 2, side, side);
        if (canZoomOut)
            *canZoomOut = crop != whole;
    } else {
        crop = whole;
        if (canZoomOut)
            *canZoomOut = false;
    }
    return true;
}

wxRect CVisualLattice::Pan(const wxRect& saved, wxPoint travel, int pitch, wxSize image)
{
    if (pitch <= 0)
        return saved;
    // Working from the saved crop and the total travel keeps rounding from adding up during a
    // drag. With width 200 and pitch 100, a travel of 50 to the right moves the crop 100 source
    // pixels left; the 64-bit product cannot overflow.
    wxRect moved = saved;
    moved.x = std::clamp(saved.x - int(int64_t(travel.x) * saved.width / pitch), 0, std::max(0, image.x - saved.width));
    moved.y = std::clamp(saved.y - int(int64_t(travel.y) * saved.height / pitch), 0,
                         std::max(0, image.y - saved.height));
    return moved;
}
