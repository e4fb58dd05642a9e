// The program's edit pages reach the dialogs and workspaces beyond them: in
// the normal mode, a photo opened in an edit page, its canvas-size command
// opens that dialog, and its inside/outside command opens the extraction
// page on the photo, with the edit page as its caller.
// Screenshot ExtractionCommandWindowTest.png in the working folder.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "CavasSizeDlg.h"
#include "EditCommandRouter.h"
#include "EditPage.h"
#include "EditPageWorkspace.h"
#include "InOutMaskPage.h"
#include "MessageCodes.h"
#include "ModalTestSupport.h"
#include "ShellWindow.h"
#include "ToolManagement.h"

TEST(ExtractionCommandWindow, TheInsideOutsideCommandOpensTheExtractionPageOnThePhoto)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    CEditPageWorkspace workspace;
    CEditCommandRouter commands(workspace);
    workspace.SetCommandTargets(&commands);
    // The test answers the pages' questions: no to each, so nothing waits
    // for a user.
    workspace.SetAsk([](const wchar_t*, int, int) { return 0; });
    SHELL_SERVICES services;
    services.pWorkspace = &workspace;
    services.pTools = &g_Tools;
    ShellWindow shell(0, services);
    workspace.SetWindow(shell.dlg);
    shell.frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == shell.frame)
            workspace.SetWindow(nullptr);
        e.Skip();
    });
    ASSERT_TRUE(shell.Start());
    // The tools' panels go while their window is still there, as the
    // program's main window does on closing.
    struct FreeTools {
        ~FreeTools() { g_Tools.Free(); }
    } freeTools;

    wxImage photo(320, 240);
    photo.SetRGB(wxRect(0, 0, 320, 240), 40, 90, 200);
    photo.SetRGB(wxRect(100, 60, 120, 120), 230, 120, 30);
    const wxString path = shell.m_folder.Path() + "photo.png";
    ASSERT_TRUE(photo.SaveFile(path, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(workspace.DevelopFile(path)) << shell.Log();
    CSEditPage* edit = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (edit = workspace.GetCurEditingPage()) != nullptr; }, ShellWindow::kLimitMs))
        << "no edit page; log:\n" << shell.Log();

    {
        ModalScript<CCavasSizeDlg> cancel([](CCavasSizeDlg& dlg) { dlg.EndDialog(CDialogSprite::kIDCancel); });
        edit->PostMessage(SMES_MENU_COMMAND, 10010, 0);
        ASSERT_TRUE(PumpUntil([&] { return cancel.Ran(); }, ShellWindow::kLimitMs)) << "no canvas-size dialog";
    }

    edit->PostMessage(SMES_MENU_COMMAND, 23002, 0);
    CInOutMaskPage* page = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            page = dynamic_cast<CInOutMaskPage*>(shell.dlg->m_TabFrame.GetCurPage());
            return page && page->m_view.m_Picture.GetBuffer();
        },
        ShellWindow::kLimitMs))
        << "the command opened no extraction page; log:\n" << shell.Log();
    EXPECT_EQ(page->m_pCallingPage, edit);
    EXPECT_EQ(page->m_Doc.m_Image.m_nWidth, 320u);
    EXPECT_EQ(page->m_Doc.m_Image.m_nHeight, 240u);
    const CPixel16 object = page->m_Doc.m_Image.GetRow(120)[160];
    EXPECT_GT(object.r, object.b) << "the extraction page shows the photo";
    PumpUntil([] { return false; }, 400);
    Screenshot(shell.frame).SaveFile("ExtractionCommandWindowTest.png", wxBITMAP_TYPE_PNG);
}
