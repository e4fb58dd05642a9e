// The print row of the edit page's menus: the page hands its print command
// to the program's command targets, which open the single print dialog on
// the page's picture. The paper comes from a fixed page setup instead of the
// system's dialog.
#include <gtest/gtest.h>

#include <cstdlib>

#include "EditCommandRouter.h"
#include "Effects/EffectDialogWindow.h"
#include "MessageCodes.h"
#include "ModalTestSupport.h"
#include "PrintManage.h"
#include "SinglePrintDlg.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr unsigned kPrintCommand = 20002;

class PrintCommandWindow : public EffectDialogWindow {
protected:
    void SetUp() override
    {
        // Left half red, right half blue.
        OpenPhoto(kWidth, kHeight, [](int x, int, unsigned char* r, unsigned char* g, unsigned char* b) {
            *r = x < kWidth / 2 ? 200 : 30;
            *g = 30;
            *b = x < kWidth / 2 ? 30 : 200;
        });
    }
};

bool Near(const CPixel8& p, int r, int g, int b)
{
    return std::abs(p.r - r) <= 8 && std::abs(p.g - g) <= 8 && std::abs(p.b - b) <= 8;
}

} // namespace

TEST_F(PrintCommandWindow, ThePrintRowOpensThePrintDialogOnThePagesPicture)
{
    const int stepsBefore = page->m_history.GetStepCount();
    CEditCommandRouter router(shell->workspace);
    int setups = 0;
    router.SetPageSetup([&](CPrintManage& manage) {
        ++setups;
        manage.SetPaperGeometry(wxSize(210, 297), wxSize(2480, 3508), wxRect(0, 0, 2480, 3508));
        return true;
    });
    page->SetCommandTargets(&router);
    wxSize picture;
    CPixel8 left{}, right{};
    ModalScript<CSinglePrintDlg> user([&](CSinglePrintDlg& shown) {
        picture = wxSize(int(shown.m_Image.m_nWidth), int(shown.m_Image.m_nHeight));
        if (picture == wxSize(kWidth, kHeight)) {
            left = shown.m_Image.GetBuffer()[kHeight / 2 * kWidth + 10];
            right = shown.m_Image.GetBuffer()[kHeight / 2 * kWidth + kWidth - 10];
        }
        Shot("PrintCommandWindowTest", "1-print");
        shown.EndDialog(CDialogSprite::kIDCancel);
    });
    page->PostMessage(SMES_MENU_COMMAND, kPrintCommand, 0);
    const bool done = PumpUntil(
        [&] { return user.Ran() && !dynamic_cast<CSinglePrintDlg*>(g_pMainWindow->GetTopPopup()); }, kLimitMs);
    page->SetCommandTargets(nullptr);
    ASSERT_TRUE(done) << "the print row never opened the print dialog";
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(picture, wxSize(kWidth, kHeight));
    EXPECT_TRUE(Near(left, 200, 30, 30)) << int(left.r) << "," << int(left.g) << "," << int(left.b);
    EXPECT_TRUE(Near(right, 30, 30, 200)) << int(right.r) << "," << int(right.g) << "," << int(right.b);
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore) << "printing records nothing";
}
