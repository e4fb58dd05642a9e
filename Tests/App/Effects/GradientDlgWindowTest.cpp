// The graduated filter on an edit page: the first preview, the colour mode
// chosen with the pointer (the colour buttons refuse in the exposure mode)
// and the band's end dragged on its bar each reach the layer exactly as the
// filter run directly gives them; OK records the 48-byte record as one step.
#include <gtest/gtest.h>

#include <cstring>

#include "AlgorithmThread.h"
#include "EffectDialogWindow.h"
#include "GradientDlg.h"
#include "HisHead.h"
#include "ModalTestSupport.h"
#include "OVHistory.h"

namespace {

int g_picks = 0;
CPixel16 CountPicks(CPixel16 colour)
{
    ++g_picks;
    return colour;
}

class GradientDlgWindow : public EffectDialogWindow {
protected:
    void SetUp() override
    {
        g_picks = 0;
        OpenPhoto(360, 240, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            *r = static_cast<unsigned char>(60 + x / 3);
            *g = static_cast<unsigned char>(80 + y / 2);
            *b = static_cast<unsigned char>(150);
        });
    }
    bool ShowsFilter(CGradientDlg& dlg)
    {
        return ShowsDirectRun<CGradientFilter>(dlg, dlg.Record(), *page->GetCurLayerImage());
    }
};

} // namespace

TEST_F(GradientDlgWindow, ColourModeAndABandDraggedPreviewAndOkRecordsTheFilter)
{
    const int stepsBefore = page->m_history.GetStepCount();
    GRADIENT_PARAM last;
    CGradientDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_GRADIENT", wxRect()));
    dlg.m_pChooseColour = &CountPicks;
    ModalScript<CGradientDlg> user([&](CGradientDlg& shown) {
        if (!PumpUntil([&] { return ShowsFilter(shown); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        EXPECT_EQ(shown.Record().nKind, 1);
        EXPECT_DOUBLE_EQ(shown.Record().dExposure, -1.0);
        EXPECT_EQ(shown.Record().nStart, 33);
        EXPECT_EQ(shown.Record().nEnd, 66);
        Shot("GradientDlgWindowTest", "1-exposure");

        // The colour buttons do nothing in the exposure mode.
        Click(Centre(shown.m_colourPanel));
        Pause(200);
        EXPECT_EQ(g_picks, 0);

        // The colour mode: red to blue.
        CMessageSprite* colourOption = shown.GetDlgItem(CGradientDlg::kColourOption);
        if (!colourOption)
            return GiveUp(shown, "no colour option");
        Click(Screen(*colourOption, wxPoint(10, colourOption->m_rect.height / 2)));
        if (!PumpUntil([&] { return !shown.m_bExposure && shown.Record().nKind == 0 && ShowsFilter(shown); },
                       kLimitMs))
            return GiveUp(shown, "the colour mode never reached the layer");
        EXPECT_EQ(shown.Record().clrFirst.r, 65535);
        EXPECT_EQ(shown.Record().clrSecond.b, 65535);

        // The band's end dragged to the right end of the bar.
        const wxPoint d = CRGBBlender::Dividers(33, 33, shown.m_blender.m_rect.width);
        const int middle = shown.m_blender.m_rect.height / 2;
        Drag(Screen(shown.m_blender, wxPoint(d.y, middle)),
             Screen(shown.m_blender, wxPoint(shown.m_blender.m_rect.width + 20, middle)));
        if (!PumpUntil([&] { return shown.Record().nEnd == 100 && ShowsFilter(shown); }, kLimitMs))
            return GiveUp(shown, "the wider band never reached the layer");
        Shot("GradientDlgWindowTest", "2-colour-band");
        last = shown.Record();
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());
    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    const HIS_HEAD& step = page->m_history.GetStep(stepsBefore);
    EXPECT_EQ(step.nStepID, CGradientDlg::kStepId);
    EXPECT_EQ(step.bAutomation, 1);
    ASSERT_EQ(step.nParamLen, 48);
    uint8_t expected[48];
    StoreParamRecord(last, expected);
    EXPECT_EQ(std::memcmp(step.Param, expected, 48), 0);
    int32_t kind, end;
    std::memcpy(&kind, step.Param + 4, 4);
    std::memcpy(&end, step.Param + 44, 4);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(end, 100);
}
