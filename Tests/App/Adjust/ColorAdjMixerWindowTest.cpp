// Colour adjust and the channel mixer on an edit page, each opened by the
// page's command: the colour balance (a slider, then a hue range) and the
// mixer's luminance row chosen from its menu reach the layer exactly as the
// algorithms run directly give them; OK records each dialog's step.
// Screenshots ColorAdjMixerWindowTest-*.png.
#include <gtest/gtest.h>

#include "AdjustDialogWindow.h"
#include "ColorAdjDlg.h"
#include "ColorMixerDlg.h"

namespace {

// Works two colour dialogs by clicks on their options, sliders and menu, and checks that the
// parameters, the layer and the recorded step agree. In both tests the waits ask for the expected
// parameter and for a layer equal to a direct run with the dialog's whole parameter set, so
// earlier settings must survive later ones. The final parameters are copied out before OK and
// compared with the bytes in the new history step.
class ColorAdjMixerWindow : public AdjustDialogWindow {
protected:
    void SetUp() override
    {
        OpenPhotoWithCommands(360, 240, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            // A hue wheel's worth of colours across, darker downwards.
            const int h = x * 6 * 255 / 360, k = 255 - y / 2;
            // One channel rises or falls within a sector of 255 while the other two hold. At x =
            // 90, h is 382, so up is 127, down is 128 and the sector is 1, which picks {128, 255,
            // 0} before darkening.
            const int up = h % 255, down = 255 - h % 255;
            const int sector = h / 255;
            const int rgb[6][3] = {{255, up, 0}, {down, 255, 0}, {0, 255, up},
                                   {0, down, 255}, {up, 0, 255}, {255, 0, down}};
            // The last column gives h = 1525 and sector 5, already inside the table; the limit
            // keeps the index valid should the picture be made wider than 360.
            const int* c = rgb[std::min(sector, 5)];
            *r = static_cast<unsigned char>(c[0] * k / 255);
            *g = static_cast<unsigned char>(c[1] * k / 255);
            *b = static_cast<unsigned char>(c[2] * k / 255);
        });
    }
};

} // namespace

TEST_F(ColorAdjMixerWindow, ColourBalanceInAHueRangeReachesTheLayerAndTheStep)
{
    const int stepsBefore = page->m_history.GetStepCount();
    COLOR_ADJUST_PARAM last;
    ASSERT_TRUE(RunCommand<CColorAdjDlg>(12008, [&](CColorAdjDlg& shown) {
        const CQuorinImage16& layer = *page->GetCurLayerImage();
        EXPECT_FALSE(shown.m_pSliders[0]->m_bEnabled) << "hue, saturation and lightness first";
        EXPECT_FALSE(shown.m_range.m_bEnabled);
        Click(Centre(*shown.GetDlgItem(CColorAdjDlg::kBalanceOption)));
        // The slider is disabled until the mode has changed, so clicking it before this wait ends
        // would prove nothing.
        if (!PumpUntil([&] { return shown.m_bMode && shown.m_pSliders[0]->m_bEnabled; }, kLimitMs))
            return GiveUp(shown, "the colour balance never became the mode");
        EXPECT_FALSE(shown.m_pSliders[3]->m_bEnabled);
        ClickSlider(*shown.m_pSliders[0], 0.9);
        // The mode is checked with the red value because the parameters carry both, and the direct
        // run is given exactly those parameters.
        if (!PumpUntil([&] { return shown.m_param.nRed > 50 && shown.m_param.nMode == 1
                                    && ShowsDirectRun<CColorAdjust>(shown, shown.m_param, layer); },
                       kLimitMs))
            return GiveUp(shown, "the red balance never reached the layer");
        EXPECT_FALSE(SamePixels(layer, before));

        Click(Centre(*shown.GetDlgItem(CColorAdjDlg::kHueRangeCheck)));
        // The red balance is still set, so this compares the balance and the hue range working
        // together.
        if (!PumpUntil([&] { return shown.m_param.nHueRange == 1 && shown.m_range.m_bEnabled
                                    && ShowsDirectRun<CColorAdjust>(shown, shown.m_param, layer); },
                       kLimitMs))
            return GiveUp(shown, "the hue range never reached the layer");
        // The selector has not been touched: ticking the box is enough to put its range into the
        // parameters.
        EXPECT_EQ(shown.m_param.rgRange[0], 35000) << "the selector's own starting range";
        EXPECT_EQ(shown.m_param.rgRange[3], 46000);
        Shot("ColorAdjMixerWindowTest", "1-balance-in-range");
        last = shown.m_param;
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the command opened no dialog, or it stayed open";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->nStepID, CColorAdjDlg::kStepId);
    EXPECT_EQ(step->bAutomation, 1);
    EXPECT_EQ(StepRecord(*step), Stored(last));
}

TEST_F(ColorAdjMixerWindow, TheMixersLuminanceRowFromTheMenuReachesTheLayerAndTheStep)
{
    const int stepsBefore = page->m_history.GetStepCount();
    COLOR_MIXER_PARAM last;
    ASSERT_TRUE(RunCommand<CColorMixerDlg>(12006, [&](CColorMixerDlg& shown) {
        const CQuorinImage16& layer = *page->GetCurLayerImage();
        Click(Centre(*shown.m_pOutput));
        // The row is chosen only once the menu is visible and filled, as FindItem searches the
        // rows it holds.
        if (!PumpUntil([&] { return shown.m_menu.m_bVisible && shown.m_menu.GetItemCount() == 7; }, kLimitMs))
            return GiveUp(shown, "the output menu never opened");
        Shot("ColorAdjMixerWindowTest", "2-output-menu");
        // Looked up by id, so the test does not depend on where the row stands in the menu.
        shown.m_menu.ClickMenuItem(shown.m_menu.FindItem(nullptr, CColorMixerDlg::kLumaRow));
        // m_nRow tells which row the sliders edit and nLumaMode what the algorithm is given; the
        // menu choice has to change both.
        if (!PumpUntil([&] { return shown.m_nRow == CColorMixerDlg::kRowLuma && shown.m_param.nLumaMode == 1
                                    && ShowsDirectRun<CColorMixer>(shown, shown.m_param, layer); },
                       kLimitMs))
            return GiveUp(shown, "the luminance mode never reached the layer");
        EXPECT_EQ(shown.m_pSliders[0]->GetValue(), 30) << "the sliders show the luminance row";
        // Slider 3 writes element 3 of the row on show, here rgLuma[3].
        ClickSlider(*shown.m_pSliders[3], 0.75);
        if (!PumpUntil([&] { return shown.m_param.rgLuma[3] > 50
                                    && ShowsDirectRun<CColorMixer>(shown, shown.m_param, layer); },
                       kLimitMs))
            return GiveUp(shown, "the constant never reached the layer");
        // The same sliders serve several rows, so a value written to the wrong one, or a luminance
        // value copied across, would show here.
        EXPECT_EQ(shown.m_param.rgRed[0], 100) << "the red row stays as it was";
        Shot("ColorAdjMixerWindowTest", "3-luminance-constant");
        last = shown.m_param;
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the command opened no dialog, or it stayed open";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->nStepID, CColorMixerDlg::kStepId);
    EXPECT_EQ(StepRecord(*step), Stored(last));
}
