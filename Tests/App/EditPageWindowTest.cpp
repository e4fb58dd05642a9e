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
#include "ToolManagement.h"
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
    ASSERT_TRUE(shell.ScreenUntil(shot, [&] { return shows({200, 125}, kGreen) && shows({600, 700}, kRed) && shows({1300, 500}, kBlue); }, kLimitMs))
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

TEST(EditPageWindow, AChangedPluginPageAsksToApplyAndKeepsTheEditWhenTheApplyFails)
{
    struct Case {
        int answer;
        bool written;
        bool closes;
        int applies;
    };
    const Case cases[] = {
        {MSGBOX_ID_NO, true, true, 0},   // the changes go, the host keeps its image
        {MSGBOX_ID_YES, false, false, 1}, // nothing written: the edit stays
        {MSGBOX_ID_YES, true, true, 1},
    };
    TempFolder folder;
    EditShell shell(folder);
    ASSERT_TRUE(shell.Start());
    COVDoc doc;
    CQuorinImage16 image;
    ASSERT_TRUE(image.Create(24, 16));
    ASSERT_TRUE(doc.AddImageLayer(&image, L"Plug-in image", 0));
    for (const Case& c : cases) {
        int applies = 0;
        const CQuorinImage16* handed = nullptr;
        ASSERT_TRUE(shell.workspace.DevelopPluginDocument(folder.Path() + "plugin.result.tmp", doc,
                                                          [&](const CQuorinImage16* result) {
                                                              ++applies;
                                                              handed = result;
                                                              return c.written;
                                                          }));
        CSEditPage* page = shell.Page();
        ASSERT_NE(page, nullptr);
        std::vector<std::wstring> asked;
        page->SetAsk([&](const wchar_t* key, int, int) {
            asked.push_back(key);
            return c.answer;
        });
        ASSERT_TRUE(PaintYellow(page));
        EXPECT_EQ(shell.workspace.OnClosePage(page), c.closes) << c.answer;
        EXPECT_EQ(asked, std::vector<std::wstring>{L"pluginapplyask"}) << c.answer;
        EXPECT_EQ(applies, c.applies) << c.answer;
        if (c.applies) {
            ASSERT_NE(handed, nullptr);
            EXPECT_EQ(handed->GetRow(0)[0].g, 0xFFFF) << "the first layer as edited";
        }
        if (!c.closes) {
            // Once applied, the page counts as handed back and closes
            // without asking again.
            page->SetPluginApply([](const CQuorinImage16*) { return true; });
            EXPECT_TRUE(page->OnPluginApply());
            asked.clear();
            EXPECT_TRUE(shell.workspace.OnClosePage(page));
            EXPECT_TRUE(asked.empty());
        }
    }

    // A file opened without the plug-in has the flag but nothing to apply
    // to: the page asks to save, and never writes over the file it came
    // from.
    ASSERT_TRUE(shell.workspace.DevelopDocument(folder.Path() + "photo.png", doc));
    CSEditPage* plain = shell.Page();
    ASSERT_NE(plain, nullptr);
    plain->m_bPlugin = true;
    std::vector<std::wstring> asked;
    plain->SetAsk([&](const wchar_t* key, int, int) {
        asked.push_back(key);
        return int(MSGBOX_ID_NO);
    });
    ASSERT_TRUE(PaintYellow(plain));
    EXPECT_FALSE(plain->OnPluginApply());
    EXPECT_TRUE(shell.workspace.OnClosePage(plain));
    EXPECT_EQ(asked, std::vector<std::wstring>{L"onclosesave"});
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

TEST(EditPageWindow, ALassoAndACloneStrokeOfTheRealPointer)
{
    TempFolder folder;
    EditShell shell(folder);
    const wxString photo = folder.Path() + "photo.jpg";
    ASSERT_TRUE(WritePhoto(photo));
    ASSERT_TRUE(shell.Start());
    ASSERT_TRUE(g_Tools.Create());
    ASSERT_TRUE(shell.workspace.DevelopFile(photo));
    CSEditPage* page = shell.Page();
    ASSERT_NE(page, nullptr);
    CSEditView& view = page->m_view;
    view.m_pSpaceHeld = NoSpace;
    ASSERT_TRUE(page->SelectTool(&g_Tools.m_FreeSel));
    EXPECT_EQ(g_Tools.m_FreeSel.GetToolType(), CPreviewObject::kSelectionToolType);

    // A lasso around the document's middle: a diamond through (800, 200),
    // (1200, 500), (800, 800) and (400, 500), traced in small steps.
    const wxPoint corners[] = {{800, 200}, {1200, 500}, {800, 800}, {400, 500}, {800, 200}};
    wxUIActionSimulator pointer;
    pointer.MouseMove(shell.ScreenOf(shell.OnScreen(corners[0])));
    PumpUntil([] { return false; }, 100);
    pointer.MouseDown();
    ASSERT_TRUE(PumpUntil([&] { return g_Tools.m_FreeSel.IsSelecting(); }, kLimitMs)) << "the press never started a lasso";
    EXPECT_TRUE(view.m_bWheelLock) << "the wheel does not zoom while tracing";
    for (size_t i = 0; i + 1 < std::size(corners); ++i)
        for (int k = 1; k <= 8; ++k) {
            const wxPoint a = corners[i], b = corners[i + 1];
            const wxPoint at(a.x + (b.x - a.x) * k / 8, a.y + (b.y - a.y) * k / 8);
            pointer.MouseMove(shell.ScreenOf(shell.OnScreen(at)));
            PumpUntil([] { return false; }, 10);
        }
    ASSERT_TRUE(PumpUntil([&] { return g_Tools.m_FreeSel.GetPoints().size() >= 16; }, kLimitMs))
        << "the moves never reached the lasso";
    wxImage shot = Screenshot(shell.frame);
    EXPECT_TRUE(shot.SaveFile("EditPageWindowTest-lasso-1-tracing.png", wxBITMAP_TYPE_PNG));
    pointer.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return !g_Tools.m_FreeSel.IsSelecting(); }, kLimitMs)) << "the release never closed it";
    EXPECT_FALSE(view.m_bWheelLock);

    const CChannel8& selection = page->m_doc.m_Channel;
    ASSERT_NE(selection.GetBuffer(), nullptr) << "no selection was made";
    ASSERT_EQ(selection.m_nWidth, unsigned(kPhotoWidth));
    // The screen maps the picture at best fit, so the traced corners land
    // within a few document pixels of the asked ones: test well inside and
    // well outside.
    struct Probe {
        wxPoint at;
        int value;
    };
    const Probe probes[] = {{{800, 500}, 255}, {{800, 260}, 255}, {{1120, 500}, 255}, {{500, 300}, 0},
                            {{1100, 700}, 0},  {{100, 100}, 0},   {{800, 900}, 0}};
    for (const Probe& p : probes)
        EXPECT_EQ(selection.GetRow(unsigned(p.at.y))[p.at.x], p.value) << p.at.x << "," << p.at.y;
    EXPECT_EQ(page->m_history.GetStepCount(), 1) << "a selection records no step";
    // The marching ants show where the edge runs: on the screen some pixel
    // next to the diamond's left corner is no longer the photo's red.
    const auto outlined = [&] {
        const wxPoint tip = shell.OnScreen({400, 500});
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (!Close(shot, tip + wxPoint(dx, dy), kRed, 60))
                    return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(shell.frame);
            return shot.IsOk() && outlined();
        },
        kLimitMs))
        << "the selection outline never reached the screen";
    EXPECT_TRUE(shot.SaveFile("EditPageWindowTest-lasso-2-selected.png", wxBITMAP_TYPE_PNG));

    // The clone stamp, a hard brush of 60 pixels: a click on the green
    // block picks the source, then a drag down the blue half copies the
    // block there, 1000 pixels right and 500 down of its source.
    ASSERT_TRUE(g_Data.WriteProfileInt("PaintSettings", "PaintSize_CameraTool", 60));
    ASSERT_TRUE(g_Data.WriteProfileInt("PaintSettings", "PaintSoft_CameraTool", 0));
    ASSERT_TRUE(g_Data.WriteProfileInt("PaintSettings", "PaintOpacity_CameraTool", 100));
    ASSERT_TRUE(page->SelectTool(&g_Tools.m_Camera));
    ASSERT_EQ(g_Tools.m_Camera.m_brush.m_nSize, 60);
    pointer.MouseMove(shell.ScreenOf(shell.OnScreen({200, 100})));
    PumpUntil([] { return false; }, 100);
    pointer.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return g_Tools.m_Camera.GetSource().x >= 0; }, kLimitMs)) << "no source was picked";
    EXPECT_EQ(page->m_history.GetStepCount(), 1) << "picking the source paints nothing";
    const wxPoint source = g_Tools.m_Camera.GetSource();
    pointer.MouseMove(shell.ScreenOf(shell.OnScreen({1200, 600})));
    PumpUntil([] { return false; }, 100);
    pointer.MouseDown();
    ASSERT_TRUE(PumpUntil([&] { return g_Tools.m_Camera.IsPainting(); }, kLimitMs)) << "the press never began a stroke";
    const wxPoint offset = g_Tools.m_Camera.GetOffset();
    for (int y = 610; y <= 700; y += 10) {
        pointer.MouseMove(shell.ScreenOf(shell.OnScreen({1200, y})));
        PumpUntil([] { return false; }, 10);
    }
    pointer.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return !g_Tools.m_Camera.IsPainting(); }, kLimitMs)) << "the release never ended it";
    ASSERT_EQ(page->m_history.GetStepCount(), 2) << "one step for the stroke";
    EXPECT_EQ(page->m_history.GetStep(1).nStepID, 17) << "the clone stamp's id";
    // The stroke's middle holds the source's pixels exactly; beside the
    // stroke the blue half is untouched.
    {
        wxMutexLocker lock(page->m_doc.m_Lock);
        const CQuorinImage16& bmp = page->m_doc.m_rgpLayers[0]->m_Bmp;
        const wxPoint target(1200, 650);
        const CPixel16 copied = bmp.GetRow(unsigned(target.y))[target.x];
        const CPixel16 from = bmp.GetRow(unsigned(target.y + offset.y))[target.x + offset.x];
        EXPECT_EQ(std::vector<int>({copied.b, copied.g, copied.r}), std::vector<int>({from.b, from.g, from.r}));
        EXPECT_LT(target.y + offset.y, 250) << "the source lies in the green block; source " << source.x << ","
                                            << source.y;
    }
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(shell.frame);
            return Close(shot, shell.OnScreen({1200, 650}), kGreen, 40) && Close(shot, shell.OnScreen({1400, 650}), kBlue, 40);
        },
        kLimitMs))
        << "the cloned block never reached the screen";
    EXPECT_TRUE(shot.SaveFile("EditPageWindowTest-clone.png", wxBITMAP_TYPE_PNG));
    page->SelectTool(nullptr);
    g_Tools.Free();
}
