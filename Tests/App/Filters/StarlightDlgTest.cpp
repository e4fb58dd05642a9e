// The star light dialog without a window: the call block it hands the
// algorithm (the green of the chosen shape, the half turn added), and no
// run and no OK without a shape.
#include <gtest/gtest.h>

#include <algorithm>

#include "FilterRecordSupport.h"
#include "StarlightDlg.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

} // namespace

TEST(StarlightDlg, TheCallBlockTakesTheChosenShapesGreenAndTheControls)
{
    CStarlightDlg dlg;
    FilterLayer layer(dlg, 40, 30);
    ASSERT_TRUE(layer.ok);
    // Shape k: blue 200, green 10 k, red 90.
    for (int k = 0; k < CStarlightDlg::kShapes; ++k) {
        CQuorinImage8 shape;
        ASSERT_TRUE(shape.Create(4, 3));
        std::fill_n(shape.GetBuffer(), shape.m_nTotalPixel, CPixel8{200, uint8_t(10 * k), 90, 255});
        ASSERT_TRUE(dlg.m_chooser.m_shapes.Add(&shape));
    }
    CSliderSprite radius, highlight, amount, rotate;
    SetSlider(radius, 1, 64, 1, 20);
    SetSlider(highlight, 0, 100, 1, 70);
    SetSlider(amount, 0, 100, 1, 30);
    SetSlider(rotate, 0, 360, 1, 90);
    dlg.m_pRadius = &radius;
    dlg.m_pHighlight = &highlight;
    dlg.m_pAmount = &amount;
    dlg.m_pRotate = &rotate;
    dlg.m_chooser.m_nShape = 2;
    dlg.m_bColour = true;
    ASSERT_EQ(dlg.FillRecord(), &dlg.Record());
    const STARLIGHT_PARAM& p = dlg.Record();
    EXPECT_EQ(p.nRadius, 20);
    EXPECT_EQ(p.nHighlight, 70);
    EXPECT_EQ(p.nIntensity, 30);
    EXPECT_EQ(p.bRainbow, 1);
    // 90 degrees and a half turn.
    EXPECT_DOUBLE_EQ(p.dRotation, 1.5 * 3.1415926536);
    ASSERT_NE(p.pStar, nullptr);
    ASSERT_EQ(p.pStar->m_nWidth, 4u);
    ASSERT_EQ(p.pStar->m_nHeight, 3u);
    EXPECT_TRUE(std::all_of(p.pStar->GetBuffer(), p.pStar->GetBuffer() + 12, [](uint8_t v) { return v == 20; }));
}

TEST(StarlightDlg, WithoutItsShapesThereIsNothingToRunOrKeep)
{
    CStarlightDlg dlg;
    FilterLayer layer(dlg, 40, 30);
    ASSERT_TRUE(layer.ok);
    EXPECT_EQ(dlg.FillRecord(), nullptr);
    // OK keeps the dialog open: no result made from the defaults.
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(dlg.GetEndCode(), 0);
}
