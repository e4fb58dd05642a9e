/*
 * Checks the pixel results of the blend tables and of the CBasicImageResource drawing calls
 * against worked-out values, in plain memory images. The tests follow one pattern: fill or number
 * a small image, draw on it once or more, then compare pixels both where the shape should land and
 * just beside it. The fixture builds the global blend tables before the first test. Calls made
 * through R:: keep no position, while the line, frame and ellipse tests go through the fixture's
 * own object, whose current point carries over from one call to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BasicImageResource.h"
#include "BlendTable.h"

namespace {

using R = CBasicImageResource;

// CPixel8 stores blue first, so this takes the channels in r, g, b, a order and swaps them. Values
// are cut to 8 bits, so arguments must lie in 0..255.
CPixel8 Px(int r, int g, int b, int a) { return CPixel8{uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(a)}; }
bool Same(CPixel8 p, CPixel8 q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }

// Creates the image anew on each call. Tests call it again on an image already in use, also with
// another size, to get a known background without traces of earlier drawing.
bool Fill(CQuorinImage8& img, unsigned w, unsigned h, CPixel8 c)
{
    if (!img.Create(w, h))
        return false;
    std::fill_n(img.GetBuffer(), img.m_nTotalPixel, c);
    return true;
}

// Every pixel gets its own position as colour: red = x, green = y.
bool Coordinates(CQuorinImage8& img, unsigned w, unsigned h)
{
    if (!img.Create(w, h))
        return false;
    // Positions must fit in 8 bits, so neither side may exceed 256. After a copy, a pixel's red
    // and green tell which source column and row it was read from.
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            img.GetRow(y)[x] = Px(int(x), int(y), 7, 255);
    return true;
}

class DrawingTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first test, because the tables are global and the first test reads
    // them directly.
    static void SetUpTestSuite() { ASSERT_TRUE(PrepareBlendingTable()); }
    // Holds the current point between MoveTo and LineTo. Each test gets a new fixture object, so
    // no point leaks from one test into another.
    R res;
};

} // namespace

TEST_F(DrawingTest, BlendTablesMixWithRounding)
{
    for (int k : {0, 1, 127, 128, 254, 255}) {
        for (int v : {0, 1, 100, 254, 255}) {
            // Adding 127 before dividing by 255 rounds to the nearest value: k = 127, v = 100
            // gives 12827 / 255 = 50. The other table uses the weight 255 - k: 12927 / 255 = 50.
            // As 255 is odd there are no ties, so the two roundings cancel and the parts add up to
            // v again.
            EXPECT_EQ(g_pFwdBlendTab[k][v], (k * v + 127) / 255);
            EXPECT_EQ(g_pBkBlendTab[k][v], ((255 - k) * v + 127) / 255);
        }
    }
    // A mix of equal values gives that value back.
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(g_pBkBlendTab[k][200] + g_pFwdBlendTab[k][200], 200) << k;
}

TEST_F(DrawingTest, AdjustRectSizeCoversOnlyTheOverlap)
{
    CQuorinImage8 base, layer;
    ASSERT_TRUE(Fill(base, 100, 50, Px(0, 0, 0, 0)));
    ASSERT_TRUE(Fill(layer, 20, 10, Px(0, 0, 0, 0)));
    wxRect out;
    // x = 100 is the first column past the base, and y = 50 below is the first row past it; merely
    // touching the border is no overlap.
    EXPECT_FALSE(R::AdjustRectSize(&base, &layer, 100, 0, nullptr, &out));
    EXPECT_FALSE(R::AdjustRectSize(&base, &layer, 0, 50, nullptr, &out));
    EXPECT_FALSE(R::AdjustRectSize(&base, &layer, -21, 0, nullptr, &out));
    EXPECT_FALSE(R::AdjustRectSize(&base, &layer, 0, -11, nullptr, &out));
    // The 20x10 layer would cover x -5..14 and y 45..54. Cut to the 100x50 base, x 0..14 and y
    // 45..49 remain, hence 15 by 5.
    ASSERT_TRUE(R::AdjustRectSize(&base, &layer, -5, 45, nullptr, &out));
    EXPECT_EQ(out, wxRect(0, 45, 15, 5));
    const wxRect clip(10, 0, 3, 100);
    // Without the clip the overlap would be x 0..14, y 0..9. The clip narrows x to 10..12, while
    // its height of 100 is itself cut to the layer's ten rows.
    ASSERT_TRUE(R::AdjustRectSize(&base, &layer, -5, 0, &clip, &out));
    EXPECT_EQ(out, wxRect(10, 0, 3, 10));
}

TEST_F(DrawingTest, BlendImagePlacesScalesAndClips)
{
    CQuorinImage8 base, white;
    ASSERT_TRUE(Fill(white, 4, 4, Px(255, 255, 255, 255)));
    // Layers wholly outside draw nothing.
    for (wxPoint at : {wxPoint(-4, 0), wxPoint(0, -4), wxPoint(10, 0), wxPoint(0, 10), wxPoint(12, 3)}) {
        ASSERT_TRUE(Fill(base, 10, 10, Px(0, 0, 0, 255)));
        R::BlendImage(&base, &white, at.x, at.y, true, wxRect(), 256);
        for (unsigned i = 0; i < base.m_nTotalPixel; ++i)
            ASSERT_TRUE(Same(base.GetBuffer()[i], Px(0, 0, 0, 255)));
    }
    // Half alpha white over black is 127 grey.
    ASSERT_TRUE(Fill(base, 10, 10, Px(0, 0, 0, 255)));
    // At (8, 8) only the layer's top-left 2x2 pixels fall on the base. An empty rectangle sets no
    // clip, and 256 is full strength, so 128 gives 255 * 128 / 256 = 127.5, expected as 127.
    R::BlendImage(&base, &white, 8, 8, false, wxRect(), 128);
    EXPECT_TRUE(Same(base.GetRow(9)[9], Px(127, 127, 127, 255)));
    EXPECT_TRUE(Same(base.GetRow(7)[9], Px(0, 0, 0, 255)));
    // withAlpha raises the base's alpha; the clip keeps the rest untouched.
    ASSERT_TRUE(Fill(base, 10, 10, Px(0, 0, 0, 0)));
    R::BlendImage(&base, &white, 0, 0, true, wxRect(2, 2, 1, 1), 256);
    EXPECT_TRUE(Same(base.GetRow(2)[2], Px(255, 255, 255, 255)));
    EXPECT_TRUE(Same(base.GetRow(1)[1], Px(0, 0, 0, 0)));
    EXPECT_TRUE(Same(base.GetRow(3)[3], Px(0, 0, 0, 0)));
    // Transparent layer pixels leave the base alone.
    ASSERT_TRUE(Fill(white, 4, 4, Px(255, 255, 255, 0)));
    R::BlendImage(&base, &white, 0, 0, true, wxRect(), 256);
    EXPECT_TRUE(Same(base.GetRow(0)[0], Px(0, 0, 0, 0)));
    // Strengths outside 0..256 are held to that range.
    ASSERT_TRUE(Fill(white, 4, 4, Px(255, 255, 255, 255)));
    ASSERT_TRUE(Fill(base, 10, 10, Px(0, 0, 0, 255)));
    R::BlendImage(&base, &white, 0, 0, false, wxRect(), 1000);
    EXPECT_TRUE(Same(base.GetRow(0)[0], Px(255, 255, 255, 255)));
    R::BlendImage(&base, &white, 4, 4, false, wxRect(), -50);
    EXPECT_TRUE(Same(base.GetRow(4)[4], Px(0, 0, 0, 255)));
    // Images without pixels are ignored.
    CQuorinImage8 empty;
    // An image never created has no pixels. Nothing is compared here: the two calls just have to
    // return.
    R::BlendImage(&base, &empty, 0, 0, true, wxRect(), 256);
    R::BlendImage(&empty, &white, 0, 0, true, wxRect(), 256);
}

TEST_F(DrawingTest, ExpandImageRepeatsTheMiddle)
{
    CQuorinImage8 src, dst;
    ASSERT_TRUE(Coordinates(src, 60, 60));
    ASSERT_TRUE(dst.Create(100, 80));
    ASSERT_TRUE(R::ExpandImage(&dst, &src, 0, 0));
    // Columns 0..21 are copied as they are, 22..77 repeat the 15 source columns 22..36, and 78..99
    // take the last 22 source columns. X = 37 therefore starts the strip again at source column
    // 22.
    auto sourceColumn = [](int X) { return X < 22 ? X : (X <= 77 ? 22 + (X - 22) % 15 : X - 40); };
    // Rows work alike, but the bottom part begins at 57 and is 23 rows high, one more than the 22
    // columns on the right.
    auto sourceRow = [](int Y) { return Y < 22 ? Y : (Y < 57 ? 22 + (Y - 22) % 15 : Y - 20); };
    // These three pin the seams and the far end of the expected mapping itself, before the picture
    // is compared with it.
    EXPECT_EQ(sourceColumn(78), 38);
    EXPECT_EQ(sourceColumn(99), 59);
    EXPECT_EQ(sourceRow(57), 37);
    for (int Y = 0; Y < 80; ++Y)
        for (int X = 0; X < 100; ++X)
            ASSERT_TRUE(Same(dst.GetRow(unsigned(Y))[X], Px(sourceColumn(X), sourceRow(Y), 7, 255)))
                << X << "," << Y;
}

TEST_F(DrawingTest, ExpandImageOfATinySourceStaysInside)
{
    // Corners larger than the picture would read outside it.
    CQuorinImage8 src, dst;
    ASSERT_TRUE(Coordinates(src, 6, 5));
    ASSERT_TRUE(dst.Create(40, 30));
    ASSERT_TRUE(R::ExpandImage(&dst, &src, 19, 9));
    ASSERT_TRUE(R::ExpandImage(&dst, &src, 0, 0));
    for (unsigned i = 0; i < dst.m_nTotalPixel; ++i) {
        // Red is the source column and green the source row, so a value of 6 or 5 upwards would
        // mean a read outside the 6x5 source.
        ASSERT_LT(dst.GetBuffer()[i].r, 6);
        ASSERT_LT(dst.GetBuffer()[i].g, 5);
    }
}

TEST_F(DrawingTest, BlendTextPaintsThroughCoverage)
{
    CQuorinImage8 base, text;
    ASSERT_TRUE(Fill(base, 3, 1, Px(0, 0, 0, 255)));
    ASSERT_TRUE(text.Create(3, 1));
    text.GetBuffer()[0] = Px(0, 0, 0, 0);
    text.GetBuffer()[1] = Px(255, 255, 255, 255);
    // Coverage 128 of 255 over black gives 200 * 128 / 255 = 100 for red and 10 * 128 / 255 = 5
    // for green.
    text.GetBuffer()[2] = Px(128, 128, 128, 128);
    const CPixel8 red = Px(200, 10, 0, 255);
    R::BlendText(&base, &text, 0, 0, red, wxRect());
    EXPECT_TRUE(Same(base.GetBuffer()[0], Px(0, 0, 0, 255)));
    EXPECT_TRUE(Same(base.GetBuffer()[1], red));
    EXPECT_TRUE(Same(base.GetBuffer()[2], Px(100, 5, 0, 255)));
    // On a transparent canvas the colour takes the coverage as its alpha.
    ASSERT_TRUE(Fill(base, 3, 1, Px(0, 0, 0, 0)));
    R::BlendText(&base, &text, 0, 0, red, wxRect());
    // The colour stays at full value and is not multiplied by its alpha.
    EXPECT_TRUE(Same(base.GetBuffer()[2], Px(200, 10, 0, 128)));
    EXPECT_TRUE(Same(base.GetBuffer()[0], Px(0, 0, 0, 0)));
}

TEST_F(DrawingTest, FillSolidRectSparesFirstAndLastColumns)
{
    CQuorinImage8 img;
    ASSERT_TRUE(Fill(img, 6, 3, Px(100, 100, 100, 255)));
    // A transparent pixel inside the area: full alpha overwrites it, whereas the weaker fill
    // further down must leave such a pixel alone.
    img.GetRow(2)[2] = Px(0, 0, 0, 0);
    // The rectangle is cut to the image first. The spared columns are those of the cut area, here
    // 0 and 5, and not those of the oversized rectangle.
    R::FillSolidRect(&img, wxRect(-5, -5, 50, 50), Px(200, 0, 50, 255), 255);
    for (unsigned y = 0; y < 3; ++y) {
        EXPECT_TRUE(Same(img.GetRow(y)[0], Px(100, 100, 100, 255)));
        EXPECT_TRUE(Same(img.GetRow(y)[5], Px(100, 100, 100, 255)));
        for (unsigned x = 1; x < 5; ++x)
            EXPECT_TRUE(Same(img.GetRow(y)[x], Px(200, 0, 50, 255))) << x << "," << y;
    }
    // Below full alpha: truncating mix, transparent pixels untouched.
    ASSERT_TRUE(Fill(img, 4, 1, Px(100, 100, 100, 255)));
    img.GetBuffer()[2] = Px(0, 0, 0, 0);
    R::FillSolidRect(&img, wxRect(0, 0, 4, 1), Px(201, 0, 0, 255), 128);
    // 128 * 101 / 255 is 50.7 and truncates to 50, so red becomes 150; rounding would give 151.
    // Green and blue drop by 50 to 50.
    EXPECT_TRUE(Same(img.GetBuffer()[1], Px(100 + 128 * 101 / 255, 100 - 128 * 100 / 255, 100 - 128 * 100 / 255, 255)));
    EXPECT_TRUE(Same(img.GetBuffer()[2], Px(0, 0, 0, 0)));
}

TEST_F(DrawingTest, RectangleLeavesTheCornersOut)
{
    CQuorinImage8 img;
    ASSERT_TRUE(Fill(img, 8, 6, Px(0, 0, 0, 0)));
    const CPixel8 c = Px(10, 20, 30, 255);
    // The edges lie inside the rectangle, at x = 1 and 5 and y = 1 and 4. Neither the four corner
    // pixels nor the interior are painted.
    R::Rectangle(&img, wxRect(1, 1, 5, 4), c, 255);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool edgeX = (x == 1 || x == 5) && y >= 2 && y <= 3;
            const bool edgeY = (y == 1 || y == 4) && x >= 2 && x <= 4;
            EXPECT_TRUE(Same(img.GetRow(unsigned(y))[x], edgeX || edgeY ? c : Px(0, 0, 0, 0))) << x << "," << y;
        }
    }
}

TEST_F(DrawingTest, LineToDrawsACrispOnePixelLine)
{
    CQuorinImage8 img;
    ASSERT_TRUE(Fill(img, 30, 11, Px(0, 0, 0, 255)));
    res.MoveTo(wxPoint(2, 5));
    // A line to the current point has no length: it paints nothing and leaves the point where it
    // was.
    res.LineTo(&img, wxPoint(2, 5), Px(255, 255, 255, 255), 10, 0, 255);
    EXPECT_EQ(res.GetCurrentPoint(), wxPoint(2, 5));
    for (unsigned i = 0; i < img.m_nTotalPixel; ++i)
        ASSERT_EQ(img.GetBuffer()[i].r, 0);

    // Starts at the point left by the previous call. Both end columns, 2 and 20, belong to the
    // line.
    res.LineTo(&img, wxPoint(20, 5), Px(200, 200, 200, 255), 10, 0, 255);
    EXPECT_EQ(res.GetCurrentPoint(), wxPoint(20, 5));
    for (int x = 0; x < 30; ++x) {
        const int on = img.GetRow(5)[x].r;
        if (x >= 2 && x <= 20)
            EXPECT_GE(on, 198) << x;
        else
            EXPECT_EQ(on, 0) << x;
        // Smoothing may leak a trace of at most 1 into the neighbouring row, and nothing two rows
        // away.
        EXPECT_LE(img.GetRow(4)[x].r, 1);
        EXPECT_EQ(img.GetRow(3)[x].r, 0);
    }
}

TEST_F(DrawingTest, DashedLineAlternatesEveryFourPixels)
{
    CQuorinImage8 img;
    // The grey of 50 lies between both limits tested below, so a pixel the line skipped would fail
    // whether black or bright was due.
    ASSERT_TRUE(Fill(img, 40, 5, Px(50, 50, 50, 255)));
    res.MoveTo(wxPoint(0, 2));
    res.LineTo(&img, wxPoint(39, 2), Px(250, 250, 250, 255), 10, 1, 255);
    // Distance d from the start is black when int(d / 4 + 0.5) is odd.
    for (int x = 0; x < 40; ++x) {
        // The first bright run is just x = 0..1, since x = 2 already gives int(1.0) = 1. Black
        // then covers 2..5, bright 6..9, and so on in fours.
        const bool black = int(x * 0.25 + 0.5) & 1;
        const int v = img.GetRow(2)[x].r;
        if (black)
            EXPECT_LT(v, 5) << x;
        else
            EXPECT_GT(v, 240) << x;
    }
}

TEST_F(DrawingTest, RectangleFrameAndRoundStayOnTheirOutline)
{
    CQuorinImage8 img;
    ASSERT_TRUE(Fill(img, 40, 30, Px(0, 0, 0, 255)));
    // Unlike Rectangle, the frame draws its corners, and its far sides lie at x + width = 25 and y
    // + height = 15. The path closes, so the current point ends at the start corner.
    res.RectangleFrame(&img, wxRect(5, 5, 20, 10), Px(255, 255, 255, 255), 10, 0, 255);
    EXPECT_EQ(res.GetCurrentPoint(), wxPoint(5, 5));
    for (wxPoint p : {wxPoint(5, 5), wxPoint(25, 5), wxPoint(25, 15), wxPoint(5, 15), wxPoint(15, 5), wxPoint(5, 10)})
        EXPECT_GT(img.GetRow(unsigned(p.y))[p.x].r, 250) << p.x << "," << p.y;
    EXPECT_EQ(img.GetRow(10)[15].r, 0);

    // Clears the frame, because the scan below expects black everywhere away from the circle.
    ASSERT_TRUE(Fill(img, 40, 30, Px(0, 0, 0, 255)));
    // Negative sizes are allowed: from (30, 25) the box extends back to (10, 5), which gives the
    // centre (20, 15) and a radius of 10.
    res.Round(&img, wxRect(30, 25, -20, -20), Px(255, 255, 255, 255), 10, 0, 255);
    // The ellipse inscribed in (10, 5, 20, 20): its extreme points are drawn,
    // its centre and everything two pixels off the circle are not.
    for (wxPoint p : {wxPoint(30, 15), wxPoint(10, 15), wxPoint(20, 5), wxPoint(20, 25)})
        EXPECT_GT(img.GetRow(unsigned(p.y))[p.x].r, 200) << p.x << "," << p.y;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const double d = std::hypot(x - 20.0, y - 15.0);
            if (std::fabs(d - 10.0) > 2.0) {
                EXPECT_EQ(img.GetRow(unsigned(y))[x].r, 0) << x << "," << y;
            }
        }
    }
    res.Round(&img, wxRect(0, 0, 0, 10), Px(255, 0, 0, 255), 10, 0, 255); // nothing to draw
}

TEST_F(DrawingTest, GradientLinesRunFromFirstToSecondColour)
{
    CQuorinImage8 img;
    // The odd value 9 in each channel marks pixels the gradient has not touched.
    ASSERT_TRUE(Fill(img, 12, 12, Px(9, 9, 9, 9)));
    const CPixel8 c1 = Px(0, 200, 100, 255), c2 = Px(255, 0, 100, 255);
    // The start pixel is painted and the end pixel is not. At x = 6 the share 64 gives red 255 *
    // 64 / 256 = 63 and green 200 * 192 / 256 = 150.
    R::GradientLine(&img, wxPoint(1, 2), wxPoint(11, 2), c1, c2, 0, 2.0);
    // With power 2 the share of the second colour at t = (x - 1) / 10 is
    // int(t^2 * 256) / 256: 0 at x = 1, 64 at x = 6, 207 at x = 10.
    const struct {
        int x;
        CPixel8 want;
    } cases[] = {{0, Px(9, 9, 9, 9)},      {1, Px(0, 200, 100, 255)}, {6, Px(63, 150, 100, 255)},
                 {10, Px(206, 38, 100, 255)}, {11, Px(9, 9, 9, 9)}};
    for (const auto& c : cases)
        EXPECT_TRUE(Same(img.GetRow(2)[c.x], c.want)) << c.x;
    // Mode 1 runs from the middle out; a vertical line upwards stops short of its end.
    // Power 1 at t = |y - 6| / 5: shares 204 (y = 2), 102 (y = 4), 0 (the
    // middle) and 255 (the end, 256 capped).
    R::GradientLine(&img, wxPoint(5, 11), wxPoint(5, 1), c1, c2, 1, 1.0);
    const struct {
        int y;
        CPixel8 want;
    } column[] = {{2, Px(203, 40, 100, 255)}, {4, Px(101, 120, 100, 255)}, {6, Px(0, 200, 100, 255)},
                  {11, Px(254, 0, 100, 255)}};
    for (const auto& c : column)
        EXPECT_TRUE(Same(img.GetRow(unsigned(c.y))[5], c.want)) << c.y;
    EXPECT_TRUE(Same(img.GetRow(1)[5], Px(9, 9, 9, 9)));
    // Right to left, a negative x and a start outside draw nothing.
    CQuorinImage8 before;
    // Taken after the two gradients above, so that the comparison at the end shows changes made by
    // the following calls alone.
    before.DuplicateFrom(&img);
    R::GradientLine(&img, wxPoint(10, 0), wxPoint(2, 0), c1, c2, 0, 1.0);
    R::GradientLine(&img, wxPoint(-1, 0), wxPoint(5, 0), c1, c2, 0, 1.0);
    R::GradientLine(&img, wxPoint(3, 12), wxPoint(3, 20), c1, c2, 0, 1.0);
    R::GradientLine(&img, wxPoint(3, 3), wxPoint(3, 4), c1, c2, 1, 1.0); // one pixel, no half to divide by
    EXPECT_TRUE(Same(img.GetRow(3)[3], c1));
    // Puts back the one pixel the last call was expected to paint; the whole buffers can then be
    // compared byte by byte.
    img.GetRow(3)[3] = before.GetRow(3)[3];
    EXPECT_EQ(0, std::memcmp(img.GetBuffer(), before.GetBuffer(), img.m_nbyteSize));
}
