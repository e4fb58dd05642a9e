// The lens blur dialog opened by its command on an edit page: the first
// (even) preview; a click on the depth picture in the even mode changes
// nothing; the tunnel mode from the depth menu, a focus point clicked on
// the picture and another aperture each reach the layer exactly as the lens
// blur run directly gives them; OK records one step that is never replayed.
#include <gtest/gtest.h>

#include <string>

#include "FilterCommandWindow.h"
#include "LensBlurDlg.h"
#include "SButton.h"
#include "SliderSprite.h"

namespace {

class LensBlurDlgWindow : public FilterCommandWindow {
protected:
    void SetUp() override
    {
        // Dark with bright dots, so that the aperture's shape blooms.
        OpenPhoto(300, 200, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            const bool dot = x % 50 == 25 && y % 40 == 20;
            *r = dot ? 255 : static_cast<unsigned char>(30 + x / 10);
            *g = dot ? 255 : 40;
            *b = dot ? 255 : static_cast<unsigned char>(60 + y / 10);
        });
    }
    bool ShowsBlur(CLensBlurDlg& dlg)
    {
        return ShowsDirectRun<CLensBlur>(dlg, dlg.Record(), *page->GetCurLayerImage());
    }
};

} // namespace

TEST_F(LensBlurDlgWindow, TunnelFocusAndAperturePreviewAndOkRecordsAnUnrepeatableStep)
{
    const int stepsBefore = page->m_history.GetStepCount();
    ASSERT_TRUE(RunCommand<CLensBlurDlg>(13009, [&](CLensBlurDlg& shown) {
        if (!PumpUntil([&] { return ShowsBlur(shown); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        EXPECT_EQ(shown.Record().pDepth, nullptr);
        EXPECT_EQ(shown.Record().dRadius, 8.0);
        EXPECT_FALSE(shown.m_pFocus->m_bEnabled);
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
        const wxRect depth = shown.DepthRect();

        // The even blur takes no focus point.
        Click(Screen(shown, wxPoint(depth.x + depth.width / 4, depth.y + depth.height / 4)));
        Pause(200);
        EXPECT_EQ(shown.m_focusPoint, wxPoint(500, 500));

        // The tunnel from the depth menu.
        Click(Centre(*shown.m_pDepth));
        if (!PumpUntil([&] { return shown.m_menuDepth.m_bVisible && shown.m_menuDepth.GetItemCount() == 3; }, kLimitMs))
            return GiveUp(shown, "the depth menu never opened");
        shown.m_menuDepth.ClickMenuItem(
            shown.m_menuDepth.FindItem(nullptr, CLensBlurDlg::kFirstDepthCommand + CLensBlurDlg::kTunnel));
        if (!PumpUntil([&] { return shown.m_nDepthMode == CLensBlurDlg::kTunnel && shown.Record().pDepth
                                    && ShowsBlur(shown); },
                       kLimitMs))
            return GiveUp(shown, "the tunnel never reached the layer");
        EXPECT_TRUE(shown.m_pFocus->m_bEnabled);

        // The focus point at a quarter of the picture.
        const wxPoint quarter(depth.x + depth.width / 4, depth.y + depth.height / 4);
        Click(Screen(shown, quarter));
        const wxPoint expected((quarter.x - depth.x) * 1000 / depth.width, (quarter.y - depth.y) * 1000 / depth.height);
        if (!PumpUntil([&] { return shown.m_focusPoint == expected && ShowsBlur(shown); }, kLimitMs))
            return GiveUp(shown, "the focus point never reached the layer");

        // The hexagon.
        Click(ItemCentre(shown.m_chooser.m_panel, 1));
        if (!PumpUntil([&] { return shown.m_chooser.m_nShape == 1 && ShowsBlur(shown); }, kLimitMs))
            return GiveUp(shown, "the hexagon never reached the layer");
        Shot("LensBlurDlgWindowTest", "1-tunnel-hexagon");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the lens blur dialog did not come and go";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->bAutomation, 0);
    EXPECT_EQ(step->nStepID, 0);
    EXPECT_EQ(step->nParamLen, 0);
    EXPECT_EQ(std::wstring(step->szCaption), L"Lens blur");
}
