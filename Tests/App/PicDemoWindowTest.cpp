// The demonstration picture dialog: sized around its picture, with or
// without its line of text; nothing shows for a missing picture.
#include <gtest/gtest.h>

#include "BareShellWindow.h"
#include "MemIDList.h"
#include "ModalTestSupport.h"
#include "PicDemoDlg.h"
#include "TempFolder.h"

namespace {

constexpr int kLimitMs = BareShellWindow::kLimitMs;

// A 200 x 120 picture: a blue field with a white band.
bool WritePicture(const wxString& path)
{
    CQuorinImage8 picture;
    if (!picture.Create(200, 120))
        return false;
    // y / 20 numbers six bands of 20 rows; the odd ones, starting at rows 20, 60 and 100, are
    // white.
    for (unsigned y = 0; y < 120; ++y)
        for (unsigned x = 0; x < 200; ++x)
            picture.GetRow(y)[x] = (y / 20) % 2 ? CPixel8{255, 255, 255, 255} : CPixel8{200, 120, 40, 255};
    return picture.SaveToFile(path, false);
}

} // namespace

TEST(PicDemoWindow, DialogFitsThePictureAndTheOptionalText)
{
    // The activator makes this loop the current one for the whole test. It is declared after the
    // loop, so it is destroyed first and never points at a dead loop.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("demo.log"));
    TempFolder folder;
    const wxString path = folder.Path() + "demo.png";
    ASSERT_TRUE(WritePicture(path));

    EXPECT_EQ(ShowPicDemo((folder.Path() + "missing.png").wc_str(), L"Title", false, nullptr), 0);
    EXPECT_EQ(shell.dlg->GetTopPopup(), nullptr);

    // With a text line: 220 x 220, the text control below the picture.
    wxImage shot;
    {
        // The script has to exist before ShowPicDemo is called: that call returns only once the
        // dialog has ended, and the lambda plays the user meanwhile.
        ModalScript<CPicDemoDlg> user([&](CPicDemoDlg& box) {
            // The width is the picture's 200 plus 10 on each side. The text takes rows 170 to 189,
            // the OK button 190 to 209, and 10 rows remain below. The button is centred: (220 -
            // 100) / 2 = 60.
            EXPECT_EQ(box.m_rect.GetSize(), wxSize(220, 220));
            EXPECT_TRUE(g_MemID.IsMemValid(box.m_text.m_nMemID, &box.m_text)) << "no text control";
            EXPECT_EQ(box.m_text.m_rect, wxRect(10, 170, 200, 20));
            EXPECT_EQ(box.m_closeButton.m_rect, wxRect(7, 1, 31, 31));
            CMessageSprite* ok = box.GetDlgItem(CDialogSprite::kIDOK);
            // Without the button nothing would end the dialog, so the script closes it and the
            // test fails instead of hanging.
            if (!ok) {
                ADD_FAILURE() << "no OK button";
                return box.EndDialog(CDialogSprite::kIDCancel);
            }
            EXPECT_EQ(ok->m_rect, wxRect(60, 190, 100, 20));
            EXPECT_TRUE(PumpUntil([&] { return box.m_nAlpha == 255; }, kLimitMs)) << "the dialog never showed";
            // The condition is never true, so this just handles events for 300 ms and lets the
            // window paint before the screenshot.
            PumpUntil([] { return false; }, 300);
            shot = Screenshot(shell.frame);
            wxKeyEvent enter = KeyDown(WXK_RETURN);
            ok->OnKeyDown(enter);
        });
        EXPECT_EQ(ShowPicDemo(path.wc_str(), L"Soft edges", false, L"Edges fade softly."),
                  CDialogSprite::kIDOK);
        EXPECT_TRUE(user.Ran()) << "the demonstration never opened";
    }
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(shot.SaveFile("PicDemoWindowTest-1-demo.png", wxBITMAP_TYPE_PNG));

    // Without: 20 pixels lower, no text control; closing answers 5101.
    {
        ModalScript<CPicDemoDlg> user([&](CPicDemoDlg& box) {
            // The height loses exactly the 20 rows of the text line: 220 - 20 = 200.
            EXPECT_EQ(box.m_rect.GetSize(), wxSize(220, 200));
            EXPECT_EQ(box.m_text.m_nMemID, 0u);
            wxKeyEvent escape = KeyDown(WXK_ESCAPE);
            box.OnKeyDown(escape);
        });
        EXPECT_EQ(ShowPicDemo(path.wc_str(), nullptr, true, nullptr), CDialogSprite::kIDCancel);
        EXPECT_TRUE(user.Ran()) << "the demonstration never opened";
    }
    ASSERT_TRUE(shell.Close());
}
