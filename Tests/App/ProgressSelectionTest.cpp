// The progress box keeps an algorithm's result only inside the selection.
#include <gtest/gtest.h>

#include "Channel8.h"
#include "ProgDlg.h"

namespace {

// Runs ApplySelection directly on tiny one-colour images, with no window or thread, and compares
// pixels exactly. The target carries the algorithm's result into the call and the merged picture
// out of it, while the old image supplies what is put back. The tests vary the mask, canvas size
// and layer position to cover blending, clipping and mismatched sizes.
CPixel16 Px(int b, int g, int r, int a) { return CPixel16{uint16_t(b), uint16_t(g), uint16_t(r), uint16_t(a)}; }

bool Fill(CQuorinImage16& image, unsigned w, unsigned h, CPixel16 p)
{
    if (!image.Create(w, h))
        return false;
    // The pixel count is valid only once Create has succeeded.
    std::fill_n(image.GetBuffer(), image.m_nTotalPixel, p);
    return true;
}

bool Same(const CPixel16& a, const CPixel16& b) { return a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a; }

} // namespace

TEST(ProgressSelection, MaskValuesKeepMixOrRestore)
{
    const CPixel16 before = Px(10000, 20000, 30000, 40000);
    // Blue and red lie above the old values and green below, so the mix is checked for differences
    // of both signs.
    const CPixel16 result = Px(60000, 0, 30255, 50000);
    CQuorinImage16 old, target;
    ASSERT_TRUE(Fill(old, 3, 1, before));
    ASSERT_TRUE(Fill(target, 3, 1, result));
    CChannel8 mask;
    ASSERT_TRUE(mask.Create(3, 1));
    mask.GetBuffer()[0] = 0;
    mask.GetBuffer()[1] = 128;
    mask.GetBuffer()[2] = 255;
    ApplySelection(&target, old, mask, wxSize(3, 1), wxPoint(0, 0));
    EXPECT_TRUE(Same(target.GetBuffer()[0], before)) << "alpha comes back too";
    // 128: result + 127 * (before - result) / 255, truncated toward zero:
    // blue 60000 - 24901.96 -> 35099 (60000 + (-6350000 / 255 = -24901)),
    // green 0 + 2540000 / 255 = 9960, red 30255 + (-32385 / 255 = -127).
    const CPixel16 mixed = target.GetBuffer()[1];
    EXPECT_EQ(mixed.b, 35099);
    EXPECT_EQ(mixed.g, 9960);
    EXPECT_EQ(mixed.r, 30128);
    // Alpha is not mixed at a partly selected pixel: blending it like the colours would give
    // 45020.
    EXPECT_EQ(mixed.a, 50000);
    EXPECT_TRUE(Same(target.GetBuffer()[2], result));
}

TEST(ProgressSelection, LayerOffsetsAndCanvasEdges)
{
    // A 4 x 2 layer at (-2, 1) on a 3 x 2 canvas whose mask is all 0: only
    // the layer's columns 2 and 3 of row 0 lie on the canvas (row 1 falls
    // below it) and come back; the rest keeps the result.
    const CPixel16 before = Px(1, 2, 3, 4);
    const CPixel16 result = Px(9, 9, 9, 9);
    CQuorinImage16 old, target;
    ASSERT_TRUE(Fill(old, 4, 2, before));
    ASSERT_TRUE(Fill(target, 4, 2, result));
    CChannel8 mask;
    ASSERT_TRUE(mask.Create(3, 2));
    std::fill_n(mask.GetBuffer(), 6, uint8_t(0));
    ApplySelection(&target, old, mask, wxSize(3, 2), wxPoint(-2, 1));
    int restored = 0;
    for (unsigned y = 0; y < 2; ++y) {
        for (unsigned x = 0; x < 4; ++x) {
            // Layer column 2 lands on canvas column 0, and layer row 1 on canvas row 2, past the
            // height of 2.
            const bool onCanvas = y == 0 && x >= 2;
            EXPECT_TRUE(Same(target.GetRow(y)[x], onCanvas ? before : result)) << x << "," << y;
            restored += onCanvas;
        }
    }
    EXPECT_EQ(restored, 2);
}

TEST(ProgressSelection, AMaskOfAnotherSizeOrImagesApartChangeNothing)
{
    const CPixel16 result = Px(9, 9, 9, 9);
    CQuorinImage16 old, target, small;
    ASSERT_TRUE(Fill(old, 2, 2, Px(1, 1, 1, 1)));
    ASSERT_TRUE(Fill(target, 2, 2, result));
    ASSERT_TRUE(Fill(small, 1, 1, Px(1, 1, 1, 1)));
    CChannel8 mask;
    ASSERT_TRUE(mask.Create(3, 3));
    // An all-zero mask would restore pixels if either call went ahead, so an untouched target
    // proves both did nothing.
    std::fill_n(mask.GetBuffer(), 9, uint8_t(0));
    ApplySelection(&target, old, mask, wxSize(2, 2), wxPoint(0, 0));
    // Here the mask fits the canvas, leaving the 1 x 1 old image against the 2 x 2 target as the
    // mismatch.
    ApplySelection(&target, small, mask, wxSize(3, 3), wxPoint(0, 0));
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_TRUE(Same(target.GetBuffer()[i], result)) << i;
}
