// The batch dialog of chroma keying as the extraction page opens it through
// the program's batch services: PNG with transparency, "mat" after the
// name, beside the source; the page's own result saved as it is, an added
// photo played through the scheme.
#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/filefn.h>

#include "AlgorithmThread.h"
#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "BareShellWindow.h"
#include "BatchChromakeyDlg.h"
#include "BatchServices.h"
#include "BrightnessContrast.h"
#include "ModalTestSupport.h"
#include "QuorinImage16.h"
#include "TempFolder.h"

namespace {

constexpr int kLimitMs = 30000;

bool Enabled(CDialogSprite& dlg, unsigned id)
{
    CMessageSprite* control = dlg.GetDlgItem(id);
    return control && control->m_bEnabled;
}

} // namespace

TEST(BatchChromakeyWindow, SavesTheKeyedResultsAsTransparentPngsBesideTheirSources)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("BatchChromakeyWindowTest"));
    // The batch runs on the algorithm thread, which the window's second
    // start-up stage makes.
    ASSERT_TRUE(PumpUntil([] { return g_AThread != nullptr; }, BareShellWindow::kLimitMs))
        << "the window made no algorithm thread";
    TempFolder dir;
    // The page's photo and its result: the left half kept, the right half
    // keyed out.
    CQuorinImage8 photo;
    ASSERT_TRUE(photo.Create(60, 40));
    for (uint32_t i = 0; i < photo.m_nTotalPixel; ++i)
        photo.GetBuffer()[i] = CPixel8{40, 200, 60, 255};
    ASSERT_TRUE(photo.SaveToFile(dir.Path() + "green.png", false));
    ASSERT_TRUE(photo.SaveToFile(dir.Path() + "more.png", false));
    CQuorinImage16 result;
    ASSERT_TRUE(result.Create(60, 40));
    for (uint32_t i = 0; i < result.m_nTotalPixel; ++i)
        result.GetBuffer()[i] = CPixel16{0x8000, 0x8000, 0x8000, uint16_t(i % 60 < 30 ? 0xFFFF : 0)};

    auto scheme = std::make_shared<CAutoSchemeSteps>();
    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = 10;
    ASSERT_TRUE(scheme->AddStep(CAutomationScheme::STEP_BRIGHTNESS, &bc, sizeof bc));
    scheme->SetName(L"chroma");
    BATCH_FILE entry;
    std::wcsncpy(entry.szName, L"Current photo", BATCH_FILE::kNameChars - 1);
    std::wcsncpy(entry.szPath, (dir.Path() + "green.png").wc_str(), BATCH_FILE::kPathChars - 1);
    entry.pImage = &result;
    entry.bProcessed = true;

    ModalScript<CBatchChromakeyDlg> user([&](CBatchChromakeyDlg& shown) {
        EXPECT_EQ(shown.m_nFormat, BATCH_NAMING::FORMAT_PNG);
        EXPECT_EQ(shown.m_strText, L"mat");
        EXPECT_EQ(shown.m_nBeside, 1);
        for (unsigned id : {CBatchDlg::kReplaceId, CBatchDlg::kFormatId, CBatchDlg::kSchemeId, CBatchDlg::kPresetId})
            EXPECT_FALSE(Enabled(shown, id)) << id;
        EXPECT_TRUE(Enabled(shown, CBatchDlg::kTextId)) << "the name text stays the user's";
        shown.AddFiles({dir.Path() + "more.png"});
        wxKeyEvent enter(wxEVT_KEY_DOWN);
        enter.m_keyCode = WXK_RETURN;
        shown.GetDlgItem(CDialogSprite::kIDOK)->OnKeyDown(enter);
        EXPECT_TRUE(PumpUntil([&] { return shown.GetEndCode() != 0; }, kLimitMs)) << "the run did not end";
    });
    CBatchServices services;
    IBatchChromakey& batch = services;
    ASSERT_TRUE(batch.RunBatch(scheme, std::move(entry)));
    ASSERT_TRUE(user.Ran());

    // The result as it was, its transparency kept.
    CQuorinImage8 kept, played;
    ASSERT_TRUE(kept.LoadFile(dir.Path() + "green.mat.png"));
    ASSERT_EQ(kept.m_nWidth, 60u);
    EXPECT_EQ(kept.GetBuffer()[5].a, 255);
    EXPECT_EQ(kept.GetBuffer()[45].a, 0);
    CQuorinImage8 expected;
    ASSERT_TRUE(result.To8BitWithDither(&expected, 1));
    EXPECT_EQ(kept.GetBuffer()[5].g, expected.GetBuffer()[5].g);
    // The added photo through the scheme: changed from its source.
    ASSERT_TRUE(played.LoadFile(dir.Path() + "more.mat.png"));
    EXPECT_NE(played.GetBuffer()[0].g, 200);
    EXPECT_TRUE(shell.Close());
}
