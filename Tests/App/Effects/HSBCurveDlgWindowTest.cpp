// The hue, saturation and lightness curve dialog on an edit page, opened
// through its command and driven by the X server's pointer: dragged handles
// preview into the layer exactly as the curves run directly on the photo
// give them, the ends of a curve move together, a right click deletes no
// handle, a picked colour is marked at its hue, and OK records the three
// packed tables as one automatable step.
#include <gtest/gtest.h>

#include <vector>

#include "EffectDialogWindow.h"
#include "EffectDialogs.h"
#include "HisHead.h"
#include "HSBCurveDlg.h"
#include "ModalTestSupport.h"
#include "OVHistory.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

class HSBCurveDlgWindow : public EffectDialogWindow {
protected:
    // Saturated colours around the circle from left to right, paler
    // towards the bottom.
    void SetUp() override
    {
        OpenPhoto(kWidth, kHeight, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            const double h = 6.0 * x / kWidth;
            const int sector = int(h);
            const double f = h - sector;
            const int pale = 40 + 140 * y / kHeight;
            const int up = int(pale + (220 - pale) * f), down = int(220 - (220 - pale) * f);
            const int rgb[6][3] = {{220, up, pale}, {down, 220, pale}, {pale, 220, up},
                                   {pale, down, 220}, {up, pale, 220}, {220, pale, down}};
            *r = static_cast<unsigned char>(rgb[sector][0]);
            *g = static_cast<unsigned char>(rgb[sector][1]);
            *b = static_cast<unsigned char>(rgb[sector][2]);
        });
    }
    void Shot(const char* name) { EffectDialogWindow::Shot("HSBCurveDlgWindowTest", name); }
    // The dialog is idle and the layer holds the curves of the tables the
    // last run read, run directly on the photo.
    bool ShowsDirectRun(const CHSBCurveDlg& dlg)
    {
        if (g_AThread->m_bRunning || dlg.IsPendingPreview() || !dlg.RunTables())
            return false;
        CQuorinImage16 source, expected;
        if (!source.DuplicateFrom(&before) || !expected.DuplicateFrom(&before))
            return false;
        CHSBCurve hsb;
        hsb.m_pSrcImage = &source;
        hsb.m_pDstImage = &expected;
        hsb.m_pParam = const_cast<uint16_t*>(dlg.RunTables());
        return hsb.DoAlgorithm() && SamePixels(*page->GetCurLayerImage(), expected);
    }
    bool TablesAre(const CHSBCurveDlg& dlg)
    {
        return std::equal(dlg.Table(CHSBCurveDlg::kHue), dlg.Table(CHSBCurveDlg::kHue) + 3 * 65536, dlg.RunTables());
    }
    // The screen point of a handle of the box.
    wxPoint Handle(const CHSBCurveDlg& dlg, int i)
    {
        const CCurveBox::_CTRL_POINT_& p = dlg.m_box.m_points[size_t(i)];
        return Screen(dlg.m_box, wxPoint(p.hitX + p.hitWidth / 2, p.hitY + p.hitHeight / 2));
    }
};

} // namespace

TEST_F(HSBCurveDlgWindow, DraggedHandlesPreviewTheCurvesAndOkRecordsTheStep)
{
    const int stepsBefore = page->m_history.GetStepCount();
    std::vector<uint8_t> expectedRecord;
    ModalScript<CHSBCurveDlg> user([&](CHSBCurveDlg& shown) {
        EXPECT_EQ(shown.GetChannel(), CHSBCurveDlg::kSaturation) << "saturation is shown first";
        EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before)) << "neutral curves run nothing";
        if (!PumpUntil([&] { return shown.m_box.m_points.size() == 13 && shown.m_box.m_points[4].hitWidth > 0; },
                       kLimitMs))
            return GiveUp(shown, "the box never drew its handles");
        // Green (a third of the circle) loses its saturation.
        const wxRect graph = shown.m_box.m_rcGraph;
        Drag(Handle(shown, 4), Handle(shown, 4) + wxPoint(0, graph.GetBottom() - shown.m_box.m_points[4].hitY));
        if (!PumpUntil([&] { return shown.Table(CHSBCurveDlg::kSaturation)[21845] < 4000 && TablesAre(shown)
                                    && ShowsDirectRun(shown); },
                       kLimitMs))
            return GiveUp(shown, "the lowered saturation never reached the layer");
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
        EXPECT_EQ(shown.Table(CHSBCurveDlg::kSaturation)[0], 32768) << "red keeps its saturation";
        Shot("1-green-desaturated");

        // The hue curve from the channel menu; its last handle raised takes
        // the first with it.
        CMessageSprite* channelButton = shown.GetDlgItem(CHSBCurveDlg::kChannelButton);
        if (!channelButton)
            return GiveUp(shown, "no channel button");
        Click(Screen(*channelButton, wxPoint(20, 12)));
        if (!PumpUntil([&] { return shown.m_menuChannel.m_bVisible && shown.m_menuChannel.GetItemCount() == 3; },
                       kLimitMs))
            return GiveUp(shown, "the channel menu never opened");
        Shot("2-channel-menu");
        shown.m_menuChannel.ClickMenuItem(
            shown.m_menuChannel.FindItem(nullptr, CHSBCurveDlg::kFirstChannelCommand + CHSBCurveDlg::kHue));
        if (!PumpUntil([&] { return shown.GetChannel() == CHSBCurveDlg::kHue && shown.m_box.m_points[12].hitWidth > 0
                                    && shown.m_box.m_points[12].y == 32768; },
                       kLimitMs))
            return GiveUp(shown, "the hue curve did not become current");
        EXPECT_EQ(shown.StoredPoints(CHSBCurveDlg::kSaturation)[4].y, shown.Table(CHSBCurveDlg::kSaturation)[21845])
            << "the saturation handles are kept";
        Drag(Handle(shown, 12), Handle(shown, 12) - wxPoint(0, graph.height / 8));
        if (!PumpUntil([&] { return shown.Table(CHSBCurveDlg::kHue)[65535] > 36000 && TablesAre(shown)
                                    && ShowsDirectRun(shown); },
                       kLimitMs))
            return GiveUp(shown, "the raised hue never reached the layer");
        EXPECT_EQ(shown.m_box.m_points[0].y, shown.m_box.m_points[12].y);
        EXPECT_EQ(shown.Table(CHSBCurveDlg::kHue)[0], shown.Table(CHSBCurveDlg::kHue)[65535]);

        // A right click on a handle deletes nothing.
        AfterDoubleClickTime();
        pointer.MouseMove(Handle(shown, 6) + wxPoint(6, 6));
        Pause(40);
        pointer.MouseMove(Handle(shown, 6));
        Pause(80);
        pointer.MouseClick(wxMOUSE_BTN_RIGHT);
        Pause(150);
        EXPECT_EQ(shown.m_box.m_points.size(), 13u);

        // A colour picked from the photo is marked at its hue.
        PanelItemPtr pick = shown.m_strip.GetItem(CHSBCurveDlg::kPickItem);
        if (!pick)
            return GiveUp(shown, "no pick item");
        Click(Screen(shown.m_strip, pick->rect.GetPosition() + wxPoint(15, 15)));
        if (!PumpUntil([&] { return shown.Pick().IsOn() && shown.GetViewMode() == CFilterDialog::kModeBefore; },
                       kLimitMs))
            return GiveUp(shown, "picking did not start");
        Click(Centre(shown.m_viewBefore));
        if (!PumpUntil([&] { return !shown.Pick().IsOn() && CSourceColourPick::Luminance(shown.Pick().Colour()) > 0; },
                       kLimitMs))
            return GiveUp(shown, "no colour was picked");
        EXPECT_EQ(shown.GetViewMode(), CFilterDialog::kModeAfter) << "the view comes back";
        // The middle of the photo is on the border of cyan and blue.
        const CPixel16 picked = shown.Pick().Colour();
        EXPECT_GT(picked.b, picked.r);
        Shot("3-hue-raised-and-picked");

        std::vector<uint16_t> tables(shown.RunTables(), shown.RunTables() + 3 * 65536);
        expectedRecord = CHSBCurveDlg::PackRecord(tables.data());
        EXPECT_EQ(shown.LastRecord(), expectedRecord);
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        if (!ok)
            return GiveUp(shown, "no OK button");
        Click(Centre(*ok));
    });
    EXPECT_TRUE(CEffectDialogs::Open(*page, 12004, [](const wchar_t*, int, int) { return int(MSGBOX_ID_NO); }));
    EXPECT_TRUE(user.Ran()) << "the command opened no dialog";
    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    const HIS_HEAD& step = page->m_history.GetStep(stepsBefore);
    EXPECT_EQ(step.nStepID, CHSBCurveDlg::kStepId);
    EXPECT_EQ(step.bAutomation, 1);
    ASSERT_EQ(step.nParamLen, 792);
    ASSERT_EQ(expectedRecord.size(), 792u);
    EXPECT_TRUE(std::equal(expectedRecord.begin(), expectedRecord.end(), step.Param)) << "the stored record";
    EXPECT_EQ(g_AThread->m_pNotifySprite, nullptr);
}

TEST_F(HSBCurveDlgWindow, OkWithoutChangesRecordsNeutralTables)
{
    const int stepsBefore = page->m_history.GetStepCount();
    ModalScript<CHSBCurveDlg> user([&](CHSBCurveDlg& shown) { Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK))); });
    EXPECT_TRUE(CEffectDialogs::Open(*page, 12004, [](const wchar_t*, int, int) { return int(MSGBOX_ID_NO); }));
    EXPECT_TRUE(user.Ran());
    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    const HIS_HEAD& step = page->m_history.GetStep(stepsBefore);
    ASSERT_EQ(step.nParamLen, 792);
    for (int i = 0; i < 792; i += 2)
        ASSERT_EQ(step.Param[i] | (step.Param[i + 1] << 8), 32768) << "offset " << i;
}
