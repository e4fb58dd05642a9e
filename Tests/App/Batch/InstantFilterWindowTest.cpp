// The instant filter gallery opened by its command on an edit page and
// played with the pointer: OK before a choice keeps it open, a sub-folder
// opens and ".." leads back, a chosen scheme previews on the layer exactly
// as the scheme played directly, a lower strength previews again, and OK
// keeps the result and records one step naming the scheme's file, which
// plays the scheme again. Screenshots: InstantFilterWindowTest-*.png.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "BrightnessContrast.h"
#include "Filters/FilterCommandWindow.h"
#include "InstantFilterDlg.h"
#include "SliderSprite.h"
#include "TempFolder.h"

namespace {

constexpr unsigned kInstantFilters = 13013;

// A scheme file of one brightness step.
std::string BrightnessScheme(int brightness)
{
    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = brightness;
    std::string bytes(10, '\0');
    const uint32_t n = 6 + sizeof bc, L = sizeof bc;
    const uint16_t type = CAutomationScheme::STEP_BRIGHTNESS;
    std::memcpy(&bytes[0], &n, 4);
    std::memcpy(&bytes[4], &type, 2);
    std::memcpy(&bytes[6], &L, 4);
    bytes.append(reinterpret_cast<const char*>(&bc), sizeof bc);
    return bytes;
}

class InstantFilterWindow : public FilterCommandWindow {
protected:
    void SetUp() override
    {
        OpenPhoto(320, 200, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            *r = static_cast<unsigned char>(40 + x / 2);
            *g = static_cast<unsigned char>(60 + y / 2);
            *b = static_cast<unsigned char>((x / 40 + y / 40) % 2 ? 170 : 90);
        });
        brighter = schemes.Write("Brighter.ovscm", BrightnessScheme(45));
        schemes.Write("Darker.ovscm", BrightnessScheme(-40));
        schemes.Write("More/Deep.ovscm", BrightnessScheme(80));
    }

    // The screen point of the middle of a list item, once it has glided to
    // its place.
    bool ItemPoint(CInstantFilterDlg& dlg, int index, wxPoint& screen)
    {
        const bool placed = PumpUntil(
            [&] {
                const CListItem* item = dlg.m_list.GetItem(index);
                return item && item->m_bOnScreen && item->m_ptCurrent == item->m_ptLayout;
            },
            kLimitMs);
        if (!placed)
            return false;
        const wxSize size = dlg.m_list.GetItemSize();
        screen = Screen(dlg.m_list, dlg.m_list.GetItem(index)->m_ptCurrent + wxPoint(size.x / 2, size.y / 2));
        return true;
    }
    void DoubleClick(wxPoint screen)
    {
        AfterDoubleClickTime();
        pointer.MouseMove(screen + wxPoint(6, 6));
        Pause(40);
        pointer.MouseMove(screen);
        Pause(80);
        pointer.MouseDblClick();
        Pause(120);
    }
    // Opens the folder item by a double click; a double click that a busy
    // X server delivered as two single clicks is made again, at most twice.
    bool OpenFolderItem(CInstantFilterDlg& dlg, int index, const wxString& folder)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            wxPoint at;
            if (!ItemPoint(dlg, index, at))
                return false;
            DoubleClick(at);
            if (PumpUntil([&] { return dlg.GetFolder() == folder && dlg.m_list.GetItemCount() > 0; }, 3000))
                return true;
        }
        return false;
    }
    std::vector<std::wstring> Listed(const CInstantFilterDlg& dlg) const
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < dlg.m_list.GetItemCount(); ++i)
            names.emplace_back(dlg.m_list.GetItem(i)->m_szName);
        return names;
    }
    // The dialog is idle and the layer holds the scheme file played on the
    // photo at the strength.
    bool ShowsScheme(const CInstantFilterDlg& dlg, const wxString& file, int strength)
    {
        if (g_AThread->m_bRunning || dlg.IsPendingPreview())
            return false;
        CAutoSchemeSteps scheme;
        CQuorinImage16 source, expected;
        if (!scheme.Load(file.wc_str()) || !source.DuplicateFrom(&before))
            return false;
        CAutomationScheme player;
        player.m_nStrength = strength;
        player.m_pSrcImage = &source;
        player.m_pDstImage = &expected;
        player.m_pParam = &scheme;
        return player.DoAlgorithm() && SamePixels(*page->GetCurLayerImage(), expected);
    }

    TempFolder schemes;
    wxString brighter;
};

} // namespace

TEST_F(InstantFilterWindow, AChosenSchemePreviewsAtItsStrengthAndOkKeepsIt)
{
    const int stepsBefore = page->m_history.GetStepCount();
    int strength = 100;
    ASSERT_TRUE(RunCommand<CInstantFilterDlg>(kInstantFilters, [&](CInstantFilterDlg& dlg) {
        if (!PumpUntil([&] { return dlg.m_nAlpha == 255; }, kLimitMs))
            return GiveUp(dlg, "the dialog never showed");
        dlg.SetRootFolder(schemes.Path());
        if (Listed(dlg) != std::vector<std::wstring>{L"More", L"Brighter", L"Darker"})
            return GiveUp(dlg, "the schemes were not listed, folders first");
        for (int i = 1; i <= 2; ++i)
            if (!dlg.m_list.GetItem(i)->m_image.GetBuffer())
                return GiveUp(dlg, "a scheme has no thumbnail");
        EXPECT_EQ(dlg.m_list.GetItem(0)->m_image.GetBuffer(), nullptr) << "a folder shows the folder picture";
        Shot("InstantFilterWindowTest", "1-gallery");

        // OK with nothing chosen leaves the dialog open and the layer alone.
        Click(Centre(*dlg.GetDlgItem(CDialogSprite::kIDOK)));
        Pause(200);
        EXPECT_EQ(dlg.GetEndCode(), 0) << "OK before a choice closed the dialog";
        EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before));

        // The sub-folder, and back by "..".
        if (!OpenFolderItem(dlg, 0, schemes.Path() + "More/"))
            return GiveUp(dlg, "the sub-folder did not open");
        EXPECT_EQ(Listed(dlg), (std::vector<std::wstring>{L"..", L"Deep"}));
        Shot("InstantFilterWindowTest", "2-subfolder");
        if (!OpenFolderItem(dlg, 0, schemes.Path()))
            return GiveUp(dlg, "\"..\" did not lead back");
        EXPECT_EQ(Listed(dlg).size(), 3u);

        // Choosing a scheme previews it on the layer.
        wxPoint at;
        if (!ItemPoint(dlg, 1, at))
            return GiveUp(dlg, "the scheme never reached its place");
        Click(at);
        if (!PumpUntil([&] { return ShowsScheme(dlg, brighter, 100); }, kLimitMs))
            return GiveUp(dlg, "the chosen scheme never reached the layer");
        EXPECT_EQ(dlg.m_list.GetFirstSel(), 1);
        EXPECT_TRUE(dlg.GetDlgItem(CFilterDialog::kApplyId)->m_bEnabled) << "a finished preview enables Apply";
        EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
        Shot("InstantFilterWindowTest", "3-chosen");

        // A lower strength previews again, blended with the photo.
        Click(Centre(dlg.m_pAmount->m_minus));
        Click(Centre(dlg.m_pAmount->m_minus));
        strength = dlg.Strength();
        if (strength >= 100 || !PumpUntil([&] { return ShowsScheme(dlg, brighter, strength); }, kLimitMs))
            return GiveUp(dlg, "the lower strength never reached the layer");
        Shot("InstantFilterWindowTest", "4-weaker");
        Click(Centre(*dlg.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the gallery did not come and go";

    // The layer keeps the last preview; the step names the scheme's file.
    CAutoSchemeSteps scheme;
    ASSERT_TRUE(scheme.Load(brighter.wc_str()));
    CQuorinImage16 source, expected;
    ASSERT_TRUE(source.DuplicateFrom(&before));
    CAutomationScheme player;
    player.m_nStrength = strength;
    player.m_pSrcImage = &source;
    player.m_pDstImage = &expected;
    player.m_pParam = &scheme;
    ASSERT_TRUE(player.DoAlgorithm());
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), expected));

    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(std::wstring(step->szCaption), L"Brighter");
    EXPECT_EQ(step->nStepID, CAutomationScheme::STEP_NESTED);
    EXPECT_EQ(step->bAutomation, 1);
    const std::string data = CAutoSchemeSteps::NestedData(brighter.wc_str());
    ASSERT_EQ(size_t(step->nParamLen), data.size());
    EXPECT_EQ(std::memcmp(step->Param, data.data(), data.size()), 0);

    // Replayed as a batch would replay it, the step plays the scheme.
    CAutoSchemeSteps replay;
    ASSERT_TRUE(replay.AddStep(CAutomationScheme::STEP_NESTED, step->Param, uint32_t(step->nParamLen)));
    CQuorinImage16 full, replayed;
    player.m_nStrength = 100;
    player.m_pDstImage = &full;
    ASSERT_TRUE(player.DoAlgorithm());
    player.m_pParam = &replay;
    player.m_pDstImage = &replayed;
    ASSERT_TRUE(player.DoAlgorithm());
    EXPECT_TRUE(SamePixels(replayed, full));
}

TEST_F(InstantFilterWindow, ASchemeBlendedAtLowerOpacityIsKeptAsAStepThatIsNotAutomatable)
{
    const int stepsBefore = page->m_history.GetStepCount();
    ASSERT_TRUE(RunCommand<CInstantFilterDlg>(kInstantFilters, [&](CInstantFilterDlg& dlg) {
        if (!PumpUntil([&] { return dlg.m_nAlpha == 255; }, kLimitMs))
            return GiveUp(dlg, "the dialog never showed");
        dlg.SetRootFolder(schemes.Path());
        // The blend options' opacity, as the blend dialog would set it.
        dlg.Session().SetBlend(0, 60);
        wxPoint at;
        if (!ItemPoint(dlg, 2, at))
            return GiveUp(dlg, "the scheme never reached its place");
        Click(at);
        if (!PumpUntil([&] { return !dlg.Chosen().m_rgSteps.empty() && !g_AThread->m_bRunning && !dlg.IsPendingPreview(); },
                       kLimitMs))
            return GiveUp(dlg, "the scheme was never previewed");
        EXPECT_STREQ(dlg.Chosen().m_szName, L"Darker");
        Click(Centre(*dlg.GetDlgItem(CDialogSprite::kIDOK)));
    })) << "the gallery did not come and go";
    const HIS_HEAD* step = NewStep(stepsBefore);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(std::wstring(step->szCaption), L"Darker");
    EXPECT_EQ(step->bAutomation, 0);
    EXPECT_FALSE(SamePixels(*page->GetCurLayerImage(), before));
}
