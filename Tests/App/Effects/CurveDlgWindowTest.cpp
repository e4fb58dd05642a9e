// The curve dialog on an edit page, driven by the X server's pointer: the
// automatic levels and a point dragged on the red curve preview into the
// layer exactly as the tone curve run directly on the photo gives them; OK
// records the red, green and blue tables as one automatable step; an OK
// whose step cannot be written says so, records nothing and leaves OK to try
// again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/filename.h>

#include "AlgorithmThread.h"
#include "ColorSpace.h"
#include "CurveDlg.h"
#include "EffectDialogWindow.h"
#include "HisHead.h"
#include "ModalTestSupport.h"
#include "OVHistory.h"
#include "SMessageDlg.h"

namespace {

// With 480 columns the ramp has 479 steps for 130 levels, so every level from 60 to 190 fills
// three or four neighbouring columns, and all rows are alike.
constexpr int kWidth = 480;
constexpr int kHeight = 320;

// Each test gets its own page and photo. The base class keeps the untouched layer in `before`, and
// both SamePixels and ShowsDirectRun measure the dialog's effect against that copy.
class CurveDlgWindow : public EffectDialogWindow {
protected:
    // A ramp of mid-tones, 60 to 190, left to right, slightly warm.
    void SetUp() override
    {
        OpenPhoto(kWidth, kHeight, [](int x, int, unsigned char* r, unsigned char* g, unsigned char* b) {
            // Integer arithmetic: x = 0 gives 60, x = 240 gives 60 + 31200 / 479 = 125, x = 479
            // gives 190. Red thus runs from 70 to 200 and blue from 50 to 180, which keeps the
            // three samples ten levels apart in every column.
            const int v = 60 + 130 * x / (kWidth - 1);
            *r = static_cast<unsigned char>(std::min(255, v + 10));
            *g = static_cast<unsigned char>(v);
            *b = static_cast<unsigned char>(std::max(0, v - 10));
        });
    }
    void Shot(const char* name) { EffectDialogWindow::Shot("CurveDlgWindowTest", name); }
    // The layer holds the tone curve of the channel's tables run directly.
    bool ShowsDirectRun(CCurveDlg& dlg, int channel)
    {
        // The range test relies on the red, green and blue channel numbers being consecutive. The
        // other channels, RGB and luminance, use a single table.
        const bool three = channel >= CCurveDlg::kRed && channel <= CCurveDlg::kBlue;
        CURVE_PARAM p;
        p.nMode = channel;
        p.nCount = three ? CURVE_PARAM::kThreeTables : CURVE_PARAM::kOneTable;
        // For any of the three colours the pointer is the red table's, because green and blue
        // follow it in the same block of 3 * 65536 entries. The record points into the dialog's
        // own tables, so the dialog must stay alive during the run.
        p.pTables = dlg.Table(three ? CCurveDlg::kRed : channel);
        // The base class answers false while the algorithm thread runs or a preview is pending, so
        // this can be polled with PumpUntil until the dialog comes to rest.
        return EffectDialogWindow::ShowsDirectRun<CCurve>(dlg, p, *page->GetCurLayerImage());
    }
};

} // namespace

TEST_F(CurveDlgWindow, AutoLevelsAndADraggedRedPointPreviewAndOkRecordsTheStep)
{
    // The count before the dialog is also the index of the step that OK adds.
    const int stepsBefore = page->m_history.GetStepCount();
    // Filled inside the script and compared after the dialog has closed, so it lives outside both.
    std::vector<uint8_t> expectedRecord;
    CCurveDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_CURVE", wxRect()));
    // Every question is answered No at once, so no message box waits for the pointer.
    dlg.SetMessageBox([](const wxString&, int, int, bool) { return int(MSGBOX_ID_NO); });
    // The script has to exist before DoModal, which returns only when the script's clicks or
    // GiveUp have ended the dialog.
    ModalScript<CCurveDlg> user([&](CCurveDlg& shown) {
        // The comparison with `before` adds that the opening curve changes nothing; a direct run
        // alone would also agree with a curve that alters the photo.
        if (!PumpUntil([&] { return ShowsDirectRun(shown, CCurveDlg::kRGB) && SamePixels(*page->GetCurLayerImage(), before); },
                       kLimitMs))
            return GiveUp(shown, "the first preview did not leave the photo as it was");
        EXPECT_EQ(shown.GetChannel(), CCurveDlg::kRGB);
        EXPECT_EQ(shown.m_box.m_nCurveMode, CCurveBox::kCurve8Bit) << "the dialog opens on the 8-bit scale";

        // Automatic levels on all colours: the ramp's darkest and brightest
        // samples become the black and white points.
        PanelItemPtr autoItem = shown.m_strip.GetItem(CCurveDlg::kAutoItem);
        if (!autoItem)
            return GiveUp(shown, "no auto item");
        Click(Screen(shown.m_strip, autoItem->rect.GetPosition() + wxPoint(15, 15)));
        // The first point starts at x = 0 and moves right to the black point. Without that
        // condition the wait could end at once, since the old curve's preview already matches its
        // direct run.
        if (!PumpUntil([&] { return shown.StoredPoints(CCurveDlg::kRGB)[0].x > 0 && ShowsDirectRun(shown, CCurveDlg::kRGB); },
                       kLimitMs))
            return GiveUp(shown, "the automatic levels never reached the layer");
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
        Shot("1-auto-levels");

        // The 16-bit scale asks first; No keeps the scale and the curves.
        const uint16_t autoEntry = shown.Table(CCurveDlg::kRGB)[20000];
        PanelItemPtr scale16 = shown.m_strip.GetItem(CCurveDlg::k16BitItem);
        if (!scale16)
            return GiveUp(shown, "no 16-bit item");
        Click(Screen(shown.m_strip, scale16->rect.GetPosition() + wxPoint(15, 15)));
        EXPECT_EQ(shown.m_box.m_nCurveMode, CCurveBox::kCurve8Bit);
        EXPECT_EQ(shown.Table(CCurveDlg::kRGB)[20000], autoEntry);

        // The red channel from the channel menu.
        CMessageSprite* channelButton = shown.GetDlgItem(CCurveDlg::kChannelButton);
        if (!channelButton)
            return GiveUp(shown, "no channel button");
        Click(Screen(*channelButton, wxPoint(20, 12)));
        if (!PumpUntil([&] { return shown.m_menuChannel.m_bVisible && shown.m_menuChannel.GetItemCount() == 5; }, kLimitMs))
            return GiveUp(shown, "the channel menu never opened");
        Shot("2-channel-menu");
        // Channel commands are numbered from kFirstChannelCommand, and the one after it selects
        // red, as the next wait confirms.
        shown.m_menuChannel.ClickMenuItem(shown.m_menuChannel.FindItem(nullptr, CCurveDlg::kFirstChannelCommand + 1));
        // The direct run starts from `before` with the red, green and blue tables only, so the
        // levels set on the RGB curve must no longer show in the layer.
        if (!PumpUntil([&] { return shown.GetChannel() == CCurveDlg::kRed && ShowsDirectRun(shown, CCurveDlg::kRed); }, kLimitMs))
            return GiveUp(shown, "the red channel did not become current");

        // A click on the middle of the red curve adds a point; dragging it
        // down darkens the red of the mid-tones.
        const wxRect graph = shown.m_box.m_rcGraph;
        // The untouched red curve is the identity, which passes through the middle of the graph,
        // so the click lands on the curve.
        const wxPoint middle(graph.x + graph.width / 2, graph.y + graph.height / 2);
        Click(Screen(shown.m_box, middle));
        // The new point's handle is placed by the next drawing of the box.
        if (!PumpUntil([&] { return shown.m_box.m_points.size() == 3 && shown.m_box.m_points[1].hitWidth > 0; }, kLimitMs))
            return GiveUp(shown, "no point was added");
        // Screen y grows downwards, so a quarter of the graph's height lowers the output at this
        // point.
        Drag(Screen(shown.m_box, middle), Screen(shown.m_box, middle + wxPoint(0, graph.height / 4)));
        // The 8-bit level 128 as an index into the 65536-entry tables, about where the point was
        // added.
        const int input = g_sRGB[128];
        // The margin of 2000 tells a real drag from a slight shift of the point made by the click.
        if (!PumpUntil([&] { return shown.Table(CCurveDlg::kRed)[input] < input - 2000 && ShowsDirectRun(shown, CCurveDlg::kRed); },
                       kLimitMs))
            return GiveUp(shown, "the dragged red curve never reached the layer");
        EXPECT_EQ(shown.Table(CCurveDlg::kGreen)[input], input) << "green keeps the identity";
        Shot("3-red-curve");
        std::vector<uint16_t> tables(shown.Table(CCurveDlg::kRed), shown.Table(CCurveDlg::kRed) + 3 * 65536);
        // One channel byte and three packed tables of 264 bytes each make the 793 bytes expected
        // below.
        expectedRecord = CCurveDlg::PackRecord(CCurveDlg::kRed, tables.data());
        EXPECT_EQ(shown.LastRecord(), expectedRecord);

        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        if (!ok)
            return GiveUp(shown, "no OK button");
        Click(Screen(*ok, wxPoint(ok->m_rect.width / 2, ok->m_rect.height / 2)));
    });
    const int code = dlg.DoModal();
    EXPECT_TRUE(user.Ran()) << "the curve dialog never opened";
    EXPECT_EQ(code, CDialogSprite::kIDOK);
    // An ASSERT, because GetStep below needs the step to exist.
    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    const HIS_HEAD& step = page->m_history.GetStep(stepsBefore);
    EXPECT_EQ(step.nStepID, CCurveDlg::kStepId);
    EXPECT_EQ(step.bAutomation, 1);
    // Both lengths are asserted first, as the comparison below reads that many bytes from
    // step.Param.
    ASSERT_EQ(step.nParamLen, 793);
    ASSERT_EQ(expectedRecord.size(), 793u);
    EXPECT_TRUE(std::equal(expectedRecord.begin(), expectedRecord.end(), step.Param)) << "the stored record";
    // The dialog is a local object, so the algorithm thread must not keep a pointer to it for its
    // notifications.
    EXPECT_EQ(g_AThread->m_pNotifySprite, nullptr);
}

TEST_F(CurveDlgWindow, APickedColourIsTakenFromThePhotoAndApplyStartsTheCurvesAgain)
{
    CCurveDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_CURVE", wxRect()));
    CQuorinImage16 applied;
    ModalScript<CCurveDlg> user([&](CCurveDlg& shown) {
        PanelItemPtr pick = shown.m_strip.GetItem(CCurveDlg::kPickItem);
        PanelItemPtr automatic = shown.m_strip.GetItem(CCurveDlg::kAutoItem);
        CMessageSprite* apply = shown.GetDlgItem(CFilterDialog::kApplyId);
        if (!pick || !automatic || !apply || !PumpUntil([&] { return ShowsDirectRun(shown, CCurveDlg::kRGB); }, kLimitMs))
            return GiveUp(shown, "no pick item, auto item, Apply button or first preview");
        // Picking shows the photo alone and takes a click in it.
        Click(Screen(shown.m_strip, pick->rect.GetPosition() + wxPoint(15, 15)));
        if (!PumpUntil([&] { return shown.IsPicking() && shown.GetViewMode() == CFilterDialog::kModeBefore; }, kLimitMs))
            return GiveUp(shown, "picking did not start");
        EXPECT_TRUE(shown.m_viewBefore.m_bReportClicks);
        Click(Centre(shown.m_viewBefore));
        // An alpha of 0 means that no colour has been taken yet.
        if (!PumpUntil([&] { return !shown.IsPicking() && shown.GetPicked().a != 0; }, kLimitMs))
            return GiveUp(shown, "no colour was picked");
        EXPECT_EQ(shown.GetViewMode(), CFilterDialog::kModeAfter) << "the view comes back";
        EXPECT_FALSE(shown.m_viewBefore.m_bReportClicks);
        // The warm ramp: red above green above blue.
        const CPixel16 picked = shown.GetPicked();
        // The strict order holds wherever the click lands, since the ramp keeps its samples ten
        // levels apart.
        EXPECT_GT(picked.r, picked.g);
        EXPECT_GT(picked.g, picked.b);
        Shot("4-picked");

        // Apply keeps the levels as the new start and the curves begin again.
        Click(Screen(shown.m_strip, automatic->rect.GetPosition() + wxPoint(15, 15)));
        // Apply must be enabled as well, or the click that follows would have no effect.
        if (!PumpUntil([&] { return shown.StoredPoints(CCurveDlg::kRGB)[0].x > 0 && ShowsDirectRun(shown, CCurveDlg::kRGB)
                                    && apply->m_bEnabled; },
                       kLimitMs))
            return GiveUp(shown, "the levels never reached the layer");
        // Copied before Apply is clicked, since this is the layer that the new source is compared
        // with.
        EXPECT_TRUE(applied.DuplicateFrom(page->GetCurLayerImage()));
        Click(Centre(*apply));
        if (!PumpUntil([&] { return shown.Session().IsApplied(); }, kLimitMs))
            return GiveUp(shown, "Apply never ran");
        EXPECT_EQ(shown.StoredPoints(CCurveDlg::kRGB)[0].x, 0);
        EXPECT_EQ(shown.Table(CCurveDlg::kRGB)[20000], 20000) << "the curves start again";
        // From here on the dialog works from the levelled photo, so ShowsDirectRun, which starts
        // from `before`, no longer describes what it shows.
        EXPECT_TRUE(SamePixels(*shown.GetSource(), applied)) << "the result is the new start";
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
    EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), applied)) << "Cancel after an Apply takes the levels back";
}

TEST_F(CurveDlgWindow, AStepThatCannotBeWrittenIsToldAndASecondOkRecordsIt)
{
    const int stepsBefore = page->m_history.GetStepCount();
    // The size before OK is the base for the limit: ClickWithHistoryFull lets the file grow by
    // only 1000 bytes more.
    const wxULongLong written = wxFileName::GetSize(page->m_history.GetFilePath());
    ASSERT_NE(written, wxInvalidSize);
    // Being static, the list can be used by the message box lambda without a capture; it outlives
    // the test, hence the clear.
    static std::vector<std::wstring> said;
    said.clear();
    CCurveDlg dlg;
    ASSERT_TRUE(dlg.Create("IDD_DLG_CURVE", wxRect()));
    dlg.SetMessageBox([](const wxString& text, int, int, bool) {
        said.push_back(text.ToStdWstring());
        return int(MSGBOX_ID_OK);
    });
    bool limited = false;
    ModalScript<CCurveDlg> user([&](CCurveDlg& shown) {
        PanelItemPtr autoItem = shown.m_strip.GetItem(CCurveDlg::kAutoItem);
        if (!autoItem)
            return GiveUp(shown, "no auto item");
        Click(Screen(shown.m_strip, autoItem->rect.GetPosition() + wxPoint(15, 15)));
        if (!PumpUntil([&] { return shown.StoredPoints(CCurveDlg::kRGB)[0].x > 0 && ShowsDirectRun(shown, CCurveDlg::kRGB); },
                       kLimitMs))
            return GiveUp(shown, "the automatic levels never reached the layer");
        // The history file cannot take the changed layer.
        limited = ClickWithHistoryFull(*shown.GetDlgItem(CDialogSprite::kIDOK), written, [&] { return !said.empty(); });
        EXPECT_EQ(said, std::vector<std::wstring>{g_App.m_StringTab.Str("unexpect")});
        // An end code of 0 means that the dialog is still open, which the second click on OK
        // needs.
        EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog closed";
        EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(limited);
    // Still the single message from the first OK: the second one succeeded without a word.
    EXPECT_EQ(said.size(), 1u);
    EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before)) << "the levels left the layer";
    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    EXPECT_EQ(std::wstring(page->m_history.GetStep(stepsBefore).szCaption), g_App.m_StringTab.Str("hisCurve"));
}
