// The deblurring and camera-shake dialogs opened by their commands on an
// edit page: their views stay at 100 %; the first preview and the shake
// kernel chosen with the pointer reach the layer exactly as the
// deconvolution run directly on the visible region gives them; the shake
// removal previews what its algorithm gives; OK records a step in both, so
// that the change can be undone and is never replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AntiShakeBlurDlg.h"
#include "DeblurDlg.h"
#include "FilterCommandWindow.h"
#include "SliderSprite.h"

namespace {

class DeblurDlgWindow : public FilterCommandWindow {
protected:
    // Soft stripes and squares.
    void OpenSoftPhoto()
    {
        OpenPhoto(300, 200, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            const int v = ((x / 6) % 2 == 0) != ((y / 9) % 2 == 0) ? 190 : 60;
            *r = static_cast<unsigned char>(v);
            *g = static_cast<unsigned char>((v + x / 3) / 2 + 20);
            *b = static_cast<unsigned char>(255 - v);
        });
    }
    // Small bright squares on a grainy dark ground, smeared sideways.
    void OpenShakenPhoto()
    {
        OpenPhoto(600, 480, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            int sum = 0;
            for (int i = -1; i <= 1; ++i) {
                const int at = std::clamp(x + i, 0, 599);
                const bool square = at % 60 >= 31 && at % 60 < 35 && y % 60 >= 31 && y % 60 < 35 && y < 450;
                sum += square ? 255 : 50 + int((unsigned(at) * 2654435761u ^ unsigned(y) * 97u) % 9);
            }
            *r = *g = *b = static_cast<unsigned char>(sum / 3);
        });
    }
    // The deconvolution of the region the dialog asked for.
    bool ShowsDeblur(CDeblurDlg& dlg)
    {
        const wxRect region = dlg.Region();
        return ShowsDirectRun<CDeblurForDlg>(dlg, dlg.Record(), *page->GetCurLayerImage(),
                                             [region](CDeblurForDlg& deblur) {
                                                 deblur.m_nLeft = region.x;
                                                 deblur.m_nTop = region.y;
                                                 deblur.m_nWidth = region.width;
                                                 deblur.m_nHeight = region.height;
                                             });
    }
    void ExpectUnrepeatableStep(int stepsBefore, const wchar_t* caption)
    {
        const HIS_HEAD* step = NewStep(stepsBefore);
        ASSERT_NE(step, nullptr) << "the change has its step";
        EXPECT_EQ(step->bAutomation, 0);
        EXPECT_EQ(step->nStepID, 0);
        EXPECT_EQ(step->nParamLen, 0);
        EXPECT_EQ(std::wstring(step->szCaption), caption);
    }
};

} // namespace

TEST_F(DeblurDlgWindow, TheShakeKernelPreviewsAtRealSizeAndOkRecordsAStep)
{
    OpenSoftPhoto();
    const int stepsBefore = page->m_history.GetStepCount();
    ASSERT_TRUE(RunCommand<CDeblurDlg>(13021, [&](CDeblurDlg& shown) {
        if (!PumpUntil([&] { return ShowsDeblur(shown); }, kLimitMs))
            return GiveUp(shown, "the first preview never reached the layer");
        EXPECT_EQ(shown.m_viewAfter.m_dRatio, 1.0);
        EXPECT_FALSE(shown.m_viewAfter.SetRatio(0.5)) << "the views stay at 100 %";
        EXPECT_FALSE(shown.m_pAngle->m_bEnabled);
        EXPECT_EQ(shown.Record().nDivisor, 116);
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));

        ClickControl(shown, CDeblurDlg::kShakeOption);
        if (!PumpUntil([&] { return shown.m_nKind == CDeblurDlg::kShake && shown.Record().nDivisor == 32
                                    && ShowsDeblur(shown); },
                       kLimitMs))
            return GiveUp(shown, "the shake kernel never reached the layer");
        EXPECT_TRUE(shown.m_pAngle->m_bEnabled);
        Shot("DeblurDlgWindowTest", "1-shake");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the deblurring dialog did not come and go";
    ExpectUnrepeatableStep(stepsBefore, L"Deblurring");
}

TEST_F(DeblurDlgWindow, TheShakeRemovalPreviewsAndOkRecordsAStep)
{
    OpenShakenPhoto();
    const int stepsBefore = page->m_history.GetStepCount();
    ASSERT_TRUE(RunCommand<CAntiShakeBlurDlg>(13020, [&](CAntiShakeBlurDlg& shown) {
        if (!PumpUntil([&] { return ShowsDirectRun<CAntiShakeBlur>(shown, 0, *page->GetCurLayerImage()); },
                       2 * kLimitMs))
            return GiveUp(shown, "the shake removal never reached the layer");
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
        Shot("DeblurDlgWindowTest", "2-shake-removed");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the shake removal dialog did not come and go";
    ExpectUnrepeatableStep(stepsBefore, L"Camera shake removed");
}
