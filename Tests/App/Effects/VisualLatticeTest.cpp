// The variations' geometry without a window: which variants stand around
// the centre, the glide to a clicked one frame by frame, the lattice's ends,
// and the crop that zooming and panning choose.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "VisualLattice.h"

namespace {

using L = CVisualLattice;

constexpr int kPitch = 300;
const wxPoint kCentre(1000, 500);
constexpr double kX = 1000, kY = 500;

L::POSITION At(double contrast, double exposure, double red = 0, double green = 0, double blue = 0)
{
    L::POSITION p;
    p.v[L::kContrast] = contrast;
    p.v[L::kExposure] = exposure;
    p.v[L::kRed] = red;
    p.v[L::kGreen] = green;
    p.v[L::kBlue] = blue;
    return p;
}

// (contrast, exposure) of the cells.
std::set<std::pair<int, int>> ExposureSteps(const std::vector<L::CELL>& cells)
{
    std::set<std::pair<int, int>> steps;
    for (const L::CELL& c : cells)
        steps.insert({c.steps[L::kContrast], c.steps[L::kExposure]});
    return steps;
}

} // namespace

TEST(VisualLattice, AtRestTheCentreAndItsDirectNeighboursAreShown)
{
    const std::vector<L::CELL> exposure = L::ExposureCells(At(0, 0), 1.0, kPitch, kCentre);
    // The diagonals lie at 1.41421, beyond 1.41.
    EXPECT_EQ(ExposureSteps(exposure), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}));
    for (const L::CELL& c : exposure) {
        EXPECT_EQ(c.alpha, 255);
        EXPECT_EQ(c.clickable, !(c.steps[0] == 0 && c.steps[1] == 0));
        // More contrast to the right, more exposure upwards.
        EXPECT_DOUBLE_EQ(c.x, kCentre.x + kPitch * c.steps[L::kContrast]);
        EXPECT_DOUBLE_EQ(c.y, kCentre.y - kPitch * c.steps[L::kExposure]);
    }

    const std::vector<L::CELL> colour = L::ColourCells(At(0, 0), 1.0, kPitch, kCentre);
    ASSERT_EQ(colour.size(), 7u) << "the centre and six neighbours";
    // r = int(300 x 1.15) = 345: red up and right, green down and right,
    // blue to the left.
    const int r = 345;
    const struct {
        int red, green, blue;
        double x, y;
    } expected[] = {
        {1, 0, 0, kCentre.x + 0.5 * r, kCentre.y - r * 0.8660254},
        {0, 1, 0, kCentre.x + 0.5 * r, kCentre.y + r * 0.8660254},
        {0, 0, 1, kX - r, kY},
        {0, 0, -1, kX + r, kY},
    };
    for (const auto& e : expected) {
        bool found = false;
        for (const L::CELL& c : colour)
            if (c.steps[L::kRed] == e.red && c.steps[L::kGreen] == e.green && c.steps[L::kBlue] == e.blue) {
                found = true;
                EXPECT_NEAR(c.x, e.x, 1e-6);
                EXPECT_NEAR(c.y, e.y, 1e-6);
                EXPECT_TRUE(c.clickable);
            }
        EXPECT_TRUE(found) << e.red << e.green << e.blue;
    }
}

TEST(VisualLattice, AClickedNeighbourGlidesInSixFramesAndSnapsOnTheSeventh)
{
    L::POSITION at = At(0, 0);
    const L::POSITION target = At(1, 0);
    for (int frame = 1; frame <= 6; ++frame) {
        EXPECT_FALSE(L::Glide(at, target)) << "frame " << frame;
        EXPECT_NEAR(at.v[L::kContrast], 0.15 * frame, 1e-9) << "frame " << frame;
    }
    // 0.1 is left, below 0.11.
    EXPECT_TRUE(L::Glide(at, target));
    EXPECT_EQ(at.v[L::kContrast], 1.0);

    // Half way, the old centre and the new one are both partly shown and
    // nothing is clickable but fully shown cells.
    L::POSITION half = At(0.45, 0);
    for (const L::CELL& c : L::ExposureCells(half, 1.0, kPitch, kCentre))
        EXPECT_EQ(c.clickable, c.alpha == 255 && !c.current);
}

TEST(VisualLattice, TheExposureLatticeEndsAtStepFour)
{
    const std::vector<L::CELL> cells = L::ExposureCells(At(0, 4), 1.0, kPitch, kCentre);
    EXPECT_EQ(ExposureSteps(cells), (std::set<std::pair<int, int>>{{0, 4}, {1, 4}, {-1, 4}, {0, 3}}))
        << "no upper neighbour at step 4";
    const std::vector<L::CELL> colour = L::ColourCells(At(0, 0, 7, 0, 0), 1.0, kPitch, kCentre);
    for (const L::CELL& c : colour)
        EXPECT_LE(c.steps[L::kRed], 7);
    EXPECT_EQ(colour.size(), 6u) << "red 8 is left out";
}

TEST(VisualLattice, ZoomingAndPanningChooseTheCrop)
{
    const wxSize image(3000, 2000);
    bool more = false;
    struct Step {
        bool in;
        bool changes;
        wxRect crop;
        bool more;
    };
    // Pitch 300: 2000 -> 1333 -> 888 -> 592 -> 394 (below 450 = 1.5 pitch:
    // no further step) and 262 would be below the pitch.
    wxRect crop(0, 0, 3000, 2000);
    const Step steps[] = {
        {true, true, wxRect(500, 0, 2000, 2000), true},
        {true, true, wxRect(833, 333, 1333, 1333), true},
        {true, true, wxRect(1055, 555, 888, 888), true},
        {true, true, wxRect(1203, 703, 592, 592), true},
        {true, true, wxRect(1302, 802, 394, 394), false},
        {true, false, wxRect(1302, 802, 394, 394), false},
        // Out: half as large again, centred in the image, while below 0.9
        // of it both ways: 591, 886, 1329, 1993; 1993 is not below 1800,
        // so the whole image is next.
        {false, true, wxRect(1204, 704, 591, 591), true},
        {false, true, wxRect(1057, 557, 886, 886), true},
        {false, true, wxRect(835, 335, 1329, 1329), true},
        {false, true, wxRect(503, 3, 1993, 1993), true},
        {false, true, wxRect(0, 0, 3000, 2000), false},
        {false, false, wxRect(0, 0, 3000, 2000), false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        more = !s.more;
        const bool changed = s.in ? L::ZoomIn(crop, image, kPitch, &more) : L::ZoomOut(crop, image, &more);
        EXPECT_EQ(changed, s.changes) << "step " << i;
        EXPECT_EQ(crop, s.crop) << "step " << i;
        if (s.changes) {
            EXPECT_EQ(more, s.more) << "step " << i;
        }
    }

    // From the opening square straight to the whole image.
    crop = L::CentredSquare(image);
    EXPECT_TRUE(L::ZoomOut(crop, image, &more));
    EXPECT_EQ(crop, wxRect(0, 0, 3000, 2000));

    // Panning: a 600-pixel crop at pitch 300 moves two source pixels per
    // view pixel, against the pointer, and stays inside the image.
    const wxRect saved(1000, 700, 600, 600);
    EXPECT_EQ(L::Pan(saved, wxPoint(10, -5), kPitch, image), wxRect(980, 710, 600, 600));
    EXPECT_EQ(L::Pan(saved, wxPoint(1000, 1000), kPitch, image), wxRect(0, 0, 600, 600));
    EXPECT_EQ(L::Pan(saved, wxPoint(-5000, -5000), kPitch, image), wxRect(2400, 1400, 600, 600));
}
