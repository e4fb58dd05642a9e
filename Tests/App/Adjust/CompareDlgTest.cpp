// The end of the colour enhancement's full-size run without a window: a
// result reaches the layer and closes the dialog with OK; a failed run
// leaves the layer as it was, tells the user and lets OK be pressed again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ColorEnhanceDlg.h"
#include "DialogDocument.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

bool Fill(CQuorinImage16& image, uint16_t value)
{
    if (!image.Create(3, 2))
        return false;
    std::fill_n(image.GetBuffer(), image.m_nTotalPixel, CPixel16{value, value, value, 65535});
    return true;
}

struct FinalRun : ::testing::Test {
    void SetUp() override
    {
        g_App.m_Skin.Init("/nonexistent/", L"");
        said.clear();
        CQuorinImage16 photo;
        ASSERT_TRUE(Fill(photo, 1000));
        ASSERT_TRUE(doc.m_doc.AddImageLayer(&photo, L"photo", 0));
        doc.m_doc.m_bModified = false;
        ASSERT_TRUE(Fill(dlg.m_result, 3000));
        dlg.SetMessageBox([](const wxString& text, int, int, bool) {
            said.push_back(text.ToStdWstring());
            return int(MSGBOX_ID_OK);
        });
        dlg.m_pDoc = &doc;
        dlg.m_nSelect = 2;
        dlg.m_bFinal = true;
    }
    uint16_t LayerGreen() { return doc.GetCurLayerImage()->GetBuffer()[5].g; }

    CDialogDocument doc;
    CColorEnhanceDlg dlg;
    static std::vector<std::wstring> said;
};
std::vector<std::wstring> FinalRun::said;

} // namespace

TEST_F(FinalRun, AResultReachesTheLayerAndClosesWithOk)
{
    dlg.OnStepEnd(CCompareDlg::kFinalStep, 1);
    EXPECT_EQ(LayerGreen(), 3000);
    EXPECT_TRUE(doc.m_doc.m_bModified);
    EXPECT_EQ(dlg.GetEndCode(), CDialogSprite::kIDOK);
    EXPECT_TRUE(said.empty());
}

TEST_F(FinalRun, AFailedRunKeepsTheLayerTellsTheUserAndLetsOkBePressedAgain)
{
    dlg.OnStepEnd(CCompareDlg::kFinalStep, 0);
    EXPECT_EQ(LayerGreen(), 1000) << "the layer as it was";
    EXPECT_FALSE(doc.m_doc.m_bModified);
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(dlg.GetEndCode(), 0) << "the dialog stays open";
    EXPECT_FALSE(dlg.m_bFinal) << "OK may start the run again";
}
