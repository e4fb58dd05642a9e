// The restoration and style dialogs opened by their commands on an edit
// page: each first preview, and one change made with the pointer (a screen
// size, a slider step, a fringe colour picked from the photo and the other
// mode, the colour box, a method from the menu), reach the layer exactly as
// the algorithm run directly gives them; OK records the dialog's record as
// one step.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "DefogDlg.h"
#include "DescreenDlg.h"
#include "FilmFilter.h"
#include "FilterCommandWindow.h"
#include "PurpleFringeDlg.h"
#include "SButton.h"
#include "SketchDlg.h"
#include "SliderSprite.h"
#include "ThresholdDlg.h"

namespace {

class RestorationDlgsWindow : public FilterCommandWindow {
protected:
    void SetUp() override
    {
        // Hazy stripes with a purple edge and a fine screen of dots.
        OpenPhoto(300, 200, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            const bool dark = (x / 30) % 2 == 0;
            const bool edge = x % 30 == 29;
            const int dot = (x % 4 < 2 && y % 4 < 2) ? 12 : 0;
            *r = static_cast<unsigned char>(edge ? 170 : (dark ? 110 : 210) + dot / 2);
            *g = static_cast<unsigned char>(edge ? 60 : (dark ? 120 : 200) - dot);
            *b = static_cast<unsigned char>(edge ? 200 : (dark ? 140 : 190) + y / 20);
        });
    }

    // Opens the command's dialog, waits for its first preview, makes the
    // change, waits for it to reach the layer, takes the screenshot and
    // presses OK; then the step holds the last record.
    template <class Dialog, class Algorithm>
    void Play(unsigned command, unsigned short stepId, const char* name, const std::function<void(Dialog&)>& change,
              const std::function<bool(Dialog&)>& changed)
    {
        const int stepsBefore = page->m_history.GetStepCount();
        std::vector<uint8_t> last;
        const auto shows = [&](Dialog& dlg) {
            return ShowsDirectRun<Algorithm>(dlg, dlg.Record(), *page->GetCurLayerImage());
        };
        ASSERT_TRUE(RunCommand<Dialog>(command, [&](Dialog& shown) {
            if (!PumpUntil([&] { return shows(shown); }, kLimitMs))
                return GiveUp(shown, "the first preview never reached the layer");
            change(shown);
            if (!PumpUntil([&] { return changed(shown) && shows(shown); }, kLimitMs))
                return GiveUp(shown, "the change never reached the layer");
            EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
            Shot("RestorationDlgsWindowTest", name);
            last.resize(sizeof shown.Record());
            StoreParamRecord(shown.Record(), last.data());
            Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
        })) << name << " did not come and go";
        const HIS_HEAD* step = NewStep(stepsBefore);
        ASSERT_NE(step, nullptr) << name;
        EXPECT_EQ(step->nStepID, stepId) << name;
        EXPECT_EQ(step->bAutomation, 1) << name;
        ASSERT_EQ(size_t(step->nParamLen), last.size()) << name;
        EXPECT_EQ(std::memcmp(step->Param, last.data(), last.size()), 0) << name;
    }
    void Raise(CSliderSprite* slider) { slider ? Click(Centre(slider->m_plus)) : void(ADD_FAILURE() << "no slider"); }
};

} // namespace

TEST_F(RestorationDlgsWindow, DescreenWithTheSmallScreen)
{
    Play<CDescreenDlg, CDescreen>(
        13018, CDescreenDlg::kStepId, "1-descreen",
        [&](CDescreenDlg& dlg) { Click(ItemCentre(dlg.m_sizePanel, CDescreenDlg::kSmallItem)); },
        [](CDescreenDlg& dlg) { return dlg.Record().nPattern == 0; });
}

TEST_F(RestorationDlgsWindow, DefogOneStepStronger)
{
    Play<CDefogDlg, CDefog>(
        13016, CDefogDlg::kStepId, "2-defog", [&](CDefogDlg& dlg) { Raise(dlg.m_pAmount); },
        [](CDefogDlg& dlg) { return dlg.Record().nAmount > 50; });
}

TEST_F(RestorationDlgsWindow, PurpleFringePickedThenTheChannelMode)
{
    Play<CPurpleFringeDlg, CPurpleFringe>(
        13017, CPurpleFringeDlg::kStepId, "3-purple",
        [&](CPurpleFringeDlg& dlg) {
            const CPixel16 start = dlg.m_picker.Colour();
            Click(ItemCentre(dlg.m_picker.m_panel, CPurpleFringeDlg::kPickerItem));
            if (!PumpUntil([&] { return dlg.m_picker.IsPicking(); }, kLimitMs))
                return void(ADD_FAILURE() << "picking did not start");
            Click(Centre(dlg.m_viewBefore));
            EXPECT_TRUE(PumpUntil([&] { return !dlg.m_picker.IsPicking() && dlg.m_picker.Colour().b != start.b; }, kLimitMs))
                << "no fringe colour was picked";
            ClickControl(dlg, CPurpleFringeDlg::kChannelOption);
        },
        [](CPurpleFringeDlg& dlg) {
            return dlg.Record().nMode == 1 && dlg.m_pRed->m_bEnabled && dlg.Record().color.b == dlg.m_picker.Colour().b;
        });
}

TEST_F(RestorationDlgsWindow, SketchKeepingThePhotosColours)
{
    Play<CSketchDlg, CSketchSim>(
        13032, CSketchDlg::kStepId, "4-sketch", [&](CSketchDlg& dlg) { ClickControl(dlg, CSketchDlg::kColourCheck); },
        [](CSketchDlg& dlg) { return dlg.Record().nColor == 1 && dlg.Record().nToneStep == 8; });
}

TEST_F(RestorationDlgsWindow, ThresholdByHalftoneFromTheMenu)
{
    Play<CThresholdDlg, CThreshold>(
        11006, CThresholdDlg::kStepId, "5-threshold",
        [&](CThresholdDlg& dlg) {
            Click(Centre(*dlg.m_pMethod));
            if (!PumpUntil([&] { return dlg.m_menuMethod.m_bVisible && dlg.m_menuMethod.GetItemCount() == 4; },
                           kLimitMs))
                return void(ADD_FAILURE() << "the method menu never opened");
            dlg.m_menuMethod.ClickMenuItem(dlg.m_menuMethod.FindItem(
                nullptr, CThresholdDlg::kFirstMethodCommand + THRESHOLD_PARAM::METHOD_HALFTONE));
        },
        [](CThresholdDlg& dlg) {
            return dlg.Record().nMethod == THRESHOLD_PARAM::METHOD_HALFTONE && !dlg.m_pThreshold->m_bEnabled
                   && !dlg.m_pSize->m_bEnabled;
        });
}

TEST_F(RestorationDlgsWindow, FilmOneTenthBrighter)
{
    Play<CFilmFilter, CAFilmAdjust>(
        11007, CFilmFilter::kStepId, "6-film", [&](CFilmFilter& dlg) { Raise(dlg.m_pExposure); },
        [](CFilmFilter& dlg) { return dlg.Record().nExposure == 1; });
}
