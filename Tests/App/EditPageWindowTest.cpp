// An edit page on screen: a photo opened by the real workspace shows in the
// page at best fit; the zoom button and a hand drag of the X server's
// pointer, and the wheel, Ctrl+Z and Ctrl+Y as events of the frame, change
// what the screen shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <wx/filefn.h>
#include <wx/imagjpeg.h>
#include <wx/uiaction.h>

#include "AlgorithmThread.h"
#include "AppWindowSupport.h"
#include "EditPage.h"
#include "EditPageWorkspace.h"
#include "EditShellWindow.h"
#include "GlobalData.h"
#include "OrvaneDlg.h"
#include "RenderFrame.h"
#include "CrashRecord.h"
#include "SMessageDlg.h"
#include "ScreenTestSupport.h"
#include "Tool.h"
#include "WaitFor.h"

extern char** environ;

namespace {

constexpr int kLimitMs = 30000;

// The photo: 1600 x 1000, its left half red and right half blue, with a
// green block in the top-left corner (400 x 250).
constexpr int kPhotoWidth = 1600;
constexpr int kPhotoHeight = 1000;
const wxColour kRed(200, 30, 30), kBlue(30, 30, 200), kGreen(30, 200, 30), kYellow(255, 255, 0);

bool WritePhoto(const wxString& path)
{
    wxImage image(kPhotoWidth, kPhotoHeight);
    for (int y = 0; y < kPhotoHeight; ++y)
        for (int x = 0; x < kPhotoWidth; ++x) {
            const wxColour& c = x < 400 && y < 250 ? kGreen : x < kPhotoWidth / 2 ? kRed : kBlue;
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
    image.SetOption(wxIMAGE_OPTION_QUALITY, 95);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    return image.SaveFile(path, wxBITMAP_TYPE_JPEG);
}

bool Close(const wxImage& shot, wxPoint p, const wxColour& c, int tolerance = 24)
{
    return wxRect(shot.GetSize()).Contains(p) && std::abs(shot.GetRed(p.x, p.y) - c.Red()) <= tolerance
           && std::abs(shot.GetGreen(p.x, p.y) - c.Green()) <= tolerance
           && std::abs(shot.GetBlue(p.x, p.y) - c.Blue()) <= tolerance;
}

// Fills the page's bottom layer with yellow and records it as a layer step.
bool PaintYellow(CSEditPage* page)
{
    {
        wxMutexLocker lock(page->m_doc.m_Lock);
        CQuorinImage16& bmp = page->m_doc.m_rgpLayers[0]->m_Bmp;
        std::fill_n(bmp.GetBuffer(), bmp.m_nTotalPixel, CPixel16{0, 0xFFFF, 0xFFFF, 0xFFFF});
    }
    page->SetModified();
    return page->m_history.Backup(12, 0, L"hisfill", false, 0, nullptr, 0);
}

// A tool that notes what reaches it; it may be busy, refuse to enter or
// take the left button.
class NotingTool : public CTool {
public:
    bool OnEnterTool() override
    {
        ++entered;
        return !refuse;
    }
    void OnLeaveTool() override { ++left; }
    bool OnButtonDown(bool isLeft, wxPoint p, wxMouseEvent&) override
    {
        if (isLeft)
            presses.push_back(p);
        return takesPress;
    }
    bool OnChar(uint16_t code, bool special, wxKeyEvent&) override
    {
        chars.push_back(special ? -int(code) : int(code));
        return true;
    }
    int entered = 0, left = 0;
    bool refuse = false, takesPress = true;
    std::vector<wxPoint> presses;
    std::vector<int> chars;
};

bool NoSpace() { return false; }

} // namespace

TEST(EditPageWindow, APhotoOpensAtBestFitAndZoomPanUndoRedoChangeTheScreen)
{
    TempFolder folder;
    EditShell shell(folder);
    const wxString photo = shell.m_folder.Path() + "photo.jpg";
    ASSERT_TRUE(WritePhoto(photo));
    ASSERT_TRUE(shell.Start());
    ASSERT_TRUE(shell.workspace.DevelopFile(photo));
    CSEditPage* page = shell.Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(std::wstring(page->GetName()), L"photo.jpg");
    EXPECT_EQ(page->m_history.GetStepCount(), 1);
    CSEditView& view = page->m_view;
    ASSERT_LT(view.m_dRatio, 1.0) << "a photo larger than the view opens at best fit";
    EXPECT_EQ(view.m_rcVisible, wxRect(0, 0, kPhotoWidth, kPhotoHeight));
    // Opening the same path again only makes its page current.
    ASSERT_TRUE(shell.workspace.DevelopFile(photo));
    EXPECT_EQ(shell.dlg->m_TabFrame.GetPageCount(), 1);

    wxImage shot;
    auto shows = [&](wxPoint doc, const wxColour& c) { return Close(shot, shell.OnScreen(doc), c); };
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(shell.frame);
            return shows({200, 125}, kGreen) && shows({600, 700}, kRed) && shows({1300, 500}, kBlue);
        },
        kLimitMs))
        << "the photo never reached the screen";
    EXPECT_TRUE(shot.SaveFile("EditPageWindowTest-1-open.png", wxBITMAP_TYPE_PNG));

    // The real-size button (a real click on the command panel) shows the
    // top-left corner at 1:1: the green block fills the picture's corner.
    wxUIActionSimulator pointer;
    const wxPoint realSize = view.ClientToTop(wxPoint(10, 29));
    pointer.MouseMove(shell.ScreenOf(wxPoint(int(realSize.x * shell.dlg->GetScaleFactor()),
                                             int(realSize.y * shell.dlg->GetScaleFactor()))));
    PumpUntil([] { return false; }, 100);
    pointer.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return std::abs(view.m_dRatio - 1.0) < 1e-9; }, kLimitMs))
        << "the real-size button did not set 100%";
    EXPECT_EQ(view.m_rcVisible.GetPosition(), wxPoint(0, 0));
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(shell.frame);
            return shows({100, 100}, kGreen) && shows({420, 100}, kRed);
        },
        kLimitMs))
        << "the 1:1 view never reached the screen";
    EXPECT_TRUE(shot.SaveFile("EditPageWindowTest-2-realsize.png", wxBITMAP_TYPE_PNG));

    // A hand drag 300 pixels to the left moves the picture 300 document
    // pixels: the green block's right edge leaves the view.
    const double scale = shell.dlg->GetScaleFactor();
    const wxPoint from = shell.ScreenOf(shell.OnScreen({350, 300}));
    pointer.MouseMove(from);
    PumpUntil([] { return false; }, 100);
    pointer.MouseDown();
    for (int dx = 30; dx <= 300; dx += 30)
        pointer.MouseMove(from - wxPoint(int(dx * scale), 0));
    ASSERT_TRUE(PumpUntil([&] { return view.m_rcVisible.x == 300; }, kLimitMs))
        << "the drag never panned by 300 pixels; the origin is at " << view.m_rcVisible.x;
    pointer.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return !view.m_bPanning; }, kLimitMs));
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(shell.frame);
            return shows({350, 100}, kGreen) && shows({450, 100}, kRed);
        },
        kLimitMs))
        << "the panned view never reached the screen";
    EXPECT_TRUE(shot.SaveFile("EditPageWindowTest-3-panned.png", wxBITMAP_TYPE_PNG));

    // The wheel over the picture zooms out one step about the pointer.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetPosition(shell.OnScreen({500, 300}));
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.SetEventObject(shell.frame);
    shell.frame->GetEventHandler()->ProcessEvent(wheel);
    ASSERT_TRUE(PumpUntil([&] { return std::abs(view.m_dRatio - 0.66666666666) < 1e-6; }, kLimitMs))
        << "the wheel did not zoom out to 67%; the ratio is " << view.m_dRatio;

    // An edit: the whole layer turns yellow (full samples, the same in any
    // colour space), recorded as one step.
    {
        wxMutexLocker lock(page->m_doc.m_Lock);
        CQuorinImage16& bmp = page->m_doc.m_rgpLayers[0]->m_Bmp;
        for (unsigned y = 0; y < bmp.m_nHeight; ++y)
            for (unsigned x = 0; x < bmp.m_nWidth; ++x)
                bmp.GetRow(y)[x] = CPixel16{0, 0xFFFF, 0xFFFF, 0xFFFF};
    }
    ASSERT_TRUE(page->m_history.Backup(12, 0, L"hisfill", false, 0, nullptr, 0));
    page->SetModified();
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(shell.frame);
            return shows({500, 300}, kYellow);
        },
        kLimitMs))
        << "the edit never reached the screen";

    // Ctrl+Z and Ctrl+Y as key events of the frame (Xvfb has no window
    // manager to give the frame the keyboard focus).
    auto press = [&](int code) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetControlDown(true);
        key.SetEventObject(shell.frame);
        shell.frame->GetEventHandler()->ProcessEvent(key);
    };
    press('Z');
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetCurStep() == 0; }, kLimitMs)) << "Ctrl+Z did not undo";
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(shell.frame);
            return shows({500, 300}, kRed) && shows({350, 100}, kGreen);
        },
        kLimitMs))
        << "the undone photo never reached the screen";
    EXPECT_TRUE(shot.SaveFile("EditPageWindowTest-4-undone.png", wxBITMAP_TYPE_PNG));
    press('Y');
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetCurStep() == 1; }, kLimitMs)) << "Ctrl+Y did not redo";
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(shell.frame);
            return shows({500, 300}, kYellow) && shows({350, 100}, kYellow);
        },
        kLimitMs))
        << "the redone edit never reached the screen";
    EXPECT_TRUE(shot.SaveFile("EditPageWindowTest-5-redone.png", wxBITMAP_TYPE_PNG));

    // Closing the changed page asks; Yes runs the save, and a save that
    // did not happen keeps the page open.
    int saves = 0;
    page->SetSaver([&](CSEditPage&) {
        ++saves;
        return false;
    });
    EXPECT_FALSE(shell.workspace.OnClosePage(page));
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(shell.questions.size(), 1u);
    EXPECT_EQ(shell.questions[0], L"onclosesave");
}

TEST(EditPageWindow, ToolsSwitchByTheRulesAndTakeTheViewsEventsFirst)
{
    TempFolder folder;
    EditShell shell(folder);
    const wxString photo = folder.Path() + "photo.jpg";
    ASSERT_TRUE(WritePhoto(photo));
    ASSERT_TRUE(shell.Start());
    ASSERT_TRUE(shell.workspace.DevelopFile(photo));
    CSEditPage* page = shell.Page();
    ASSERT_NE(page, nullptr);
    CSEditView& view = page->m_view;
    view.m_pSpaceHeld = NoSpace;
    NotingTool a, b;

    ASSERT_TRUE(page->SelectTool(&a));
    EXPECT_EQ(view.GetObject(), &a);
    EXPECT_EQ(a.m_pEditView, &view);
    EXPECT_EQ(a.entered, 1);
    // A busy object stays current; the other tool is not asked.
    a.m_bBusy = 1;
    EXPECT_FALSE(page->SelectTool(&b));
    EXPECT_EQ(view.GetObject(), &a);
    EXPECT_EQ(b.entered, 0);
    // A tool that refuses to enter leaves no object current; the old one
    // was left.
    a.m_bBusy = 0;
    b.refuse = true;
    EXPECT_FALSE(page->SelectTool(&b));
    EXPECT_EQ(view.GetObject(), nullptr);
    EXPECT_EQ(a.left, 1);
    EXPECT_EQ(b.entered, 1);

    // With a tool current, a press on the picture goes to it with the point
    // relative to the picture area, and Ctrl+Z is the tool's, not an undo.
    ASSERT_TRUE(page->SelectTool(&a));
    ASSERT_TRUE(PaintYellow(page));
    const wxPoint inside(view.m_rcPicture.x + 30, view.m_rcPicture.y + 20);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    view.OnLButtonDown(inside, press);
    ASSERT_EQ(a.presses.size(), 1u);
    EXPECT_EQ(a.presses[0], inside - wxPoint(0, CSEditView::kPanelHeight));
    EXPECT_FALSE(view.m_bPanning);
    wxKeyEvent undo(wxEVT_KEY_DOWN);
    undo.m_keyCode = 'Z';
    undo.SetControlDown(true);
    page->OnKeyDown(undo);
    EXPECT_EQ(page->m_history.GetCurStep(), 1) << "no undo while a tool is current";
    // The arrow keys reach the tool as special keys; Escape leaves it.
    wxKeyEvent arrow(wxEVT_KEY_DOWN);
    arrow.m_keyCode = WXK_LEFT;
    view.OnKeyDown(arrow);
    EXPECT_EQ(a.chars, std::vector<int>{-WXK_LEFT});
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    view.OnKeyDown(escape);
    EXPECT_EQ(view.GetObject(), nullptr);
    EXPECT_EQ(a.left, 2);
    page->OnKeyDown(undo);
    EXPECT_EQ(page->m_history.GetCurStep(), 0) << "without a tool Ctrl+Z undoes";

    // Put aside, the document lives only in its page memory file; brought
    // back it is whole, and the next time the same file is used.
    EXPECT_EQ(std::wstring(page->GetMemoryPath()), L"") << "a page never put aside has no memory file";
    page->SaveMemory();
    const std::wstring memory = page->GetMemoryPath();
    ASSERT_FALSE(memory.empty());
    EXPECT_TRUE(page->m_doc.m_rgpLayers.empty());
    ASSERT_TRUE(page->RecoverMemory());
    ASSERT_EQ(page->m_doc.m_rgpLayers.size(), 1u);
    EXPECT_EQ(page->m_doc.m_sizeCavas, wxSize(kPhotoWidth, kPhotoHeight));
    page->SaveMemory();
    EXPECT_EQ(std::wstring(page->GetMemoryPath()), memory);
    ASSERT_TRUE(page->RecoverMemory());
}

TEST(EditPageWindow, AfterAKillTheNextStartOffersAndRestoresTheLastStep)
{
    TempFolder folder;
    const wxString photo = folder.Path() + "photo.jpg";
    ASSERT_TRUE(WritePhoto(photo));
    ASSERT_TRUE(CopyResourcesWithLog(folder.Dir() / "res", "shell.log"));
    ASSERT_TRUE(wxFileName::Mkdir(folder.Path() + "tmp", 0700, wxPATH_MKDIR_FULL));
    // A run in the normal mode opens the photo and records an edit; it is
    // killed by its process id once it says so.
    const std::string run = DORVEX_EDIT_CRASH_RUN, where = folder.Path().ToStdString(),
                      file = photo.ToStdString();
    char* const argv[] = {const_cast<char*>(run.c_str()), const_cast<char*>(where.c_str()),
                          const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, run.c_str(), nullptr, nullptr, argv, environ), 0);
    const bool ready = WaitFor([&] { return std::filesystem::exists(folder.Dir() / "ready"); });
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(ready) << "the run never recorded its edit";
    ASSERT_TRUE(WIFSIGNALED(status));

    EditShell next(folder);
    std::vector<CCrashRecord::PAGE> left;
    ASSERT_TRUE(CCrashRecord(g_Data.GetTempFiles().GetFolder()).Read(left)) << "the killed run left no record";
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].steps.size(), 2u) << "the record follows every step";
    const wxString oldHistory = left[0].strHistory;

    ASSERT_TRUE(next.Start());
    ASSERT_TRUE(PumpUntil([&] { return next.Page() != nullptr; }, kLimitMs)) << "nothing was restored";
    EXPECT_EQ(next.questions, std::vector<std::wstring>{L"crashfound"});
    CSEditPage* page = next.Page();
    EXPECT_EQ(std::wstring(page->GetName()), L"photo.jpg");
    ASSERT_EQ(page->m_doc.m_rgpLayers.size(), 1u);
    const CPixel16 pixel = page->m_doc.m_rgpLayers[0]->m_Bmp.GetRow(500)[800];
    // Yellow within the history codec's 12/10-bit packing (the photo there
    // is red).
    EXPECT_GT(pixel.r, 0xFF00);
    EXPECT_GT(pixel.g, 0xFF00) << "the document stands at its last step";
    EXPECT_LT(pixel.b, 0x100);
    EXPECT_EQ(page->m_history.GetStepCount(), 1) << "a new history starts at the restored state";
    EXPECT_FALSE(wxFileExists(oldHistory)) << "the recovered history file is removed";
    std::vector<CCrashRecord::PAGE> pages;
    ASSERT_TRUE(CCrashRecord(g_Data.GetTempFiles().GetFolder()).Read(pages));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].strHistory, page->m_history.GetFilePath()) << "the record names the new page's history";
}
