// The brush icon of a brush larger than the icon: the shrunk brush with its
// size in digits, which needs the text renderer of a display.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "AppWindowSupport.h"
#include "PaintBrush.h"

TEST(PaintBrushWindow, LargeBrushIconShowsTheShrunkBrushAndItsSize)
{
    ASSERT_TRUE(EnsureResources());
    CPaintBrush large;
    large.m_nSize = 100;
    large.m_nSoftness = 0;
    large.BuildIcon(32);
    ASSERT_EQ(large.m_Icon.m_nWidth, 32u);
    ASSERT_EQ(large.m_Icon.m_nHeight, 32u);
    EXPECT_EQ(large.m_Icon.GetRow(16)[16].a, 255);
    EXPECT_LT(large.m_Icon.GetRow(31)[31].a, 20);
    // The digits "100" in the top-left corner are drawn in the skin's
    // second colour, darker than the brush's light grey.
    int dark = 0;
    for (unsigned y = 0; y < 12; ++y)
        for (unsigned x = 0; x < 20; ++x) {
            const CPixel8 p = large.m_Icon.GetRow(y)[x];
            dark += p.a > 0 && p.g < 230;
        }
    EXPECT_GT(dark, 5);
    wxImage shot(32, 32);
    shot.InitAlpha();
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 32; ++x) {
            const CPixel8 p = large.m_Icon.GetRow(y)[x];
            shot.SetRGB(int(x), int(y), p.r, p.g, p.b);
            shot.SetAlpha(int(x), int(y), p.a);
        }
    EXPECT_TRUE(shot.Scale(128, 128).SaveFile("PaintBrushWindowTest-icon.png", wxBITMAP_TYPE_PNG));
}
