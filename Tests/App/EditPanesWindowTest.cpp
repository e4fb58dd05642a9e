// The edit page's tool and history panes and its commands without a dialog
// on screen: the panes show in the right-hand column, a real click picks a
// tool and a second one leaves it, a flip and select-all sent as the menus
// send them change what the screen shows, and a real click on the history's
// first row undoes the flip.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "EditShellWindow.h"
#include "ScreenColours.h"
#include "MessageCodes.h"
#include "ToolManagement.h"

namespace {

constexpr int kLimitMs = 30000;
// The photo: 800 x 500, its left half red and its right half blue.
constexpr int kWidth = 800;
constexpr int kHeight = 500;
const wxColour kRed(200, 30, 30), kBlue(30, 30, 200);

} // namespace

TEST(EditPanesWindow, TheToolPaneAndTheDirectOperationsOnScreen)
{
    TempFolder folder;
    EditShell shell(folder);
    const wxString photo = folder.Path() + "halves.jpg";
    ASSERT_TRUE(WriteTwoColourPicture(photo, kWidth, kHeight, kRed, kBlue));
    ASSERT_TRUE(shell.Start());
    ASSERT_TRUE(g_Tools.Create());
    // The tools' panels go while their window is still there, as the
    // program's main window does on closing.
    struct FreeTools {
        ~FreeTools() { g_Tools.Free(); }
    } freeTools;
    ASSERT_TRUE(shell.workspace.DevelopFile(photo));
    CSEditPage* page = shell.Page();
    ASSERT_NE(page, nullptr);
    CSToolPage& pane = page->m_toolPage;
    ASSERT_TRUE(pane.IsVisible(false)) << "the tool pane is open in the column";
    ASSERT_TRUE(pane.m_toolPanel.GetItem(2));

    wxImage shot;
    auto shows = [&](wxPoint doc, const wxColour& c) { return NearColour(shot, shell.OnScreen(doc), c); };
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] { return shows({200, 250}, kRed) && shows({600, 250}, kBlue); }, kLimitMs))
        << "the photo never reached the screen";
    EXPECT_TRUE(shot.SaveFile("EditPanesWindowTest-1-open.png", wxBITMAP_TYPE_PNG));

    // A real click on the rectangle-selection button picks the tool and
    // checks its button; one on the no-tool button leaves it again.
    const double scale = shell.dlg->GetScaleFactor();
    auto screenOfItem = [&](unsigned id) {
        const wxRect r = pane.m_toolPanel.ClientToTop(pane.m_toolPanel.GetItem(id)->rect);
        const wxPoint centre(r.x + r.width / 2, r.y + r.height / 2);
        return shell.ScreenOf(wxPoint(int(centre.x * scale), int(centre.y * scale)));
    };
    wxUIActionSimulator pointer;
    pointer.MouseMove(screenOfItem(2));
    PumpUntil([] { return false; }, 100);
    pointer.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetObject() == &g_Tools.m_RectSel; }, kLimitMs))
        << "the click never picked the rectangle selection";
    EXPECT_TRUE(pane.m_toolPanel.GetItem(2)->checked);
    EXPECT_TRUE(pane.m_toolPanel.GetItem(CSToolPage::kNoToolId)->enabled);
    PumpUntil([] { return false; }, 300);
    shot = Screenshot(shell.frame);
    EXPECT_TRUE(shot.SaveFile("EditPanesWindowTest-2-tool.png", wxBITMAP_TYPE_PNG));
    pointer.MouseMove(screenOfItem(CSToolPage::kNoToolId));
    PumpUntil([] { return false; }, 100);
    pointer.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetObject() == nullptr; }, kLimitMs))
        << "the no-tool button never left the tool";
    EXPECT_FALSE(pane.m_toolPanel.GetItem(2)->checked);

    // The flip as the menu sends it: red and blue change sides, one step.
    page->PostMessage(SMES_MENU_COMMAND, 10005, 0);
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetStepCount() == 2; }, kLimitMs)) << "no step recorded";
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] { return shows({200, 250}, kBlue) && shows({600, 250}, kRed); }, kLimitMs))
        << "the flipped photo never reached the screen";
    EXPECT_TRUE(shot.SaveFile("EditPanesWindowTest-3-flipped.png", wxBITMAP_TYPE_PNG));

    // Select all goes through the view to the page; it records no step.
    page->PostMessage(SMES_MENU_COMMAND, 16001, 0);
    ASSERT_TRUE(PumpUntil([&] { return page->m_doc.m_Channel.GetBuffer() != nullptr; }, kLimitMs))
        << "select all never reached the document";
    EXPECT_EQ(page->m_history.GetStepCount(), 2);
    PumpUntil([] { return false; }, 300);
    shot = Screenshot(shell.frame);
    EXPECT_TRUE(shot.SaveFile("EditPanesWindowTest-4-selected.png", wxBITMAP_TYPE_PNG));

    // The history pane lists both steps; a real click on the first row goes
    // back to the opened photo.
    CSHistoryPage& history = page->m_historyPage;
    ASSERT_TRUE(history.IsVisible(false)) << "the history pane is open in the column";
    ASSERT_EQ(history.m_list.GetRowCount(), 2);
    EXPECT_EQ(history.m_list.GetCurSel(), 1);
    const wxPoint row0 = history.m_list.ClientToTop(wxPoint(60, history.m_list.GetItemYPos(0) + 10));
    pointer.MouseMove(shell.ScreenOf(wxPoint(int(row0.x * scale), int(row0.y * scale))));
    PumpUntil([] { return false; }, 100);
    pointer.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetCurStep() == 0; }, kLimitMs))
        << "the click on the first row never restored it";
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] { return shows({200, 250}, kRed) && shows({600, 250}, kBlue); }, kLimitMs))
        << "the undone flip never reached the screen";
    EXPECT_TRUE(shot.SaveFile("EditPanesWindowTest-5-undone.png", wxBITMAP_TYPE_PNG));
}
