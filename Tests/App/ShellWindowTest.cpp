// The application shell on screen: the main window's two start-up stages
// with their milestones, the tab strip, the ordered close, the plug-in
// modes, and the built program itself started, stopped and restarted with
// an unreadable settings file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/dir.h>

#include "AlgorithmThread.h"
#include "AtomicFile.h"
#include "BuiltProgram.h"
#include "ShellWindow.h"
#include "CrashRecord.h"
#include "AppWindowSupport.h"
#include "EditWorkspace.h"
#include "EditingTools.h"
#include "GlobalData.h"
#include "ModalTestSupport.h"
#include "OrvaneDlg.h"
#include "PhotoLibrary.h"
#include "PluginPages.h"
#include "RenderFrame.h"
#include "SMessageDlg.h"
#include "ScreenTestSupport.h"
#include "WaitFor.h"
#include "WholeFile.h"

// Runs the main window in this process with fake services, then the built program as a separate
// process. The fakes append to one shared event list, so a test can check the order of calls
// across the services as well as the calls themselves. Start-up and destruction finish later than
// the calls that begin them, so the tests wait on log lines or on the window's gone flag before
// they check results. The process tests judge the program by its log, its exit status and the
// files it leaves.
extern char** environ;

namespace {

constexpr int kLimitMs = 30000;

// Shared by the fakes and not reset between tests, so a test clears it before the step whose calls
// it compares.
std::vector<std::string> g_events;

// A page of a kind, named; the frame deletes it.
class Page : public CSTabPage {
public:
    Page(const wchar_t* name, unsigned kind) : CSTabPage(name)
    {
        // The kind is added to the class bits the base constructor set, not put in their place.
        m_nClassID |= kind;
        m_bAutoDelete = true;
    }
    bool RenderBaseLayer(unsigned) override
    {
        // Draws just for a full redraw with a canvas in place; otherwise it reports that nothing
        // changed.
        if (!m_bRedrawAll || !m_canvas.GetBuffer())
            return false;
        // The channels are stored blue, green, red: this colour is looked for on the screen as red
        // 40, green 50, blue 60.
        std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, CPixel8{60, 50, 40, 255});
        UpdateRectangle(wxRect(), true);
        return true;
    }
};

// Stands in for the album side. It records the calls whose order matters and makes real pages, so
// the tab strip has something to hold.
class FakeLibrary : public IPhotoLibrary {
public:
    CSTabPage* CreateAlbumPage(const wchar_t* caption) override { return new Page(caption, PAGE_ALBUM); }
    bool InitFolderPage() override
    {
        g_events.push_back("folder page");
        return true;
    }
    bool StartPhotoScanner(IThreadHost*) override
    {
        g_events.push_back("scanner");
        return true;
    }
    bool IsPreviewVisible() override { return previewShown; }
    void HidePreview() override
    {
        // Clearing the flag lets the next close get past the preview and reach the question.
        previewShown = false;
        g_events.push_back("hide preview");
    }
    bool IsScanFinished() override { return true; }
    void SaveDatabase() override { g_events.push_back("save database"); }
    void RefreshAlbum() override { g_events.push_back("refresh album"); }
    void ShowPhotoProperties(CMetaData::EXIF_INFO*, const wchar_t*) override {}
    bool previewShown = false;
};

// Records when the editing tools are made and freed, which places both among the other services'
// events.
class FakeTools : public IEditingTools {
public:
    bool Create() override
    {
        g_events.push_back("tools");
        return true;
    }
    void Free() override { g_events.push_back("free tools"); }
};

// Plug-in pages that exist but are never reached: the tests give no usable
// exchange file.
class FakePluginPages : public IPluginPages {
public:
    // Saying yes keeps the mode from ending for lack of a page, so the test reaches the check of
    // the exchange file.
    bool HasPage(int) const override { return true; }
    // Assigns and returns in one step. Finish is not called, so a page opened by mistake shows up
    // through the flag alone.
    bool DevelopPluginDocument(const wxString&, const COVDoc*, Finish) override { return opened = true; }
    bool MaskImage(const CQuorinImage16*, int, Finish) override { return opened = true; }
    bool opened = false;
};

// Stands in for the edit pages' owner. It removes a page from the real tab strip when asked to
// close it, unless the page's name is in the refuse set.
class FakeWorkspace : public IEditWorkspace {
public:
    bool DevelopFile(const wxString& path) override
    {
        g_events.push_back("develop " + path.ToStdString());
        return true;
    }
    bool DevelopDocument(const wxString& path, const COVDoc&) override
    {
        g_events.push_back("develop document " + path.ToStdString());
        return true;
    }
    bool LoadProject(const wxString& path) override
    {
        g_events.push_back("project " + path.ToStdString());
        return true;
    }
    void CheckCrushFlags() override { g_events.push_back("crash offer"); }
    bool OnClosePage(CSTabPage* page) override
    {
        const std::string name = wxString(page->GetName()).ToStdString();
        // Recorded before the refusal is looked up, so a page that refuses still appears in the
        // events as asked.
        g_events.push_back("close " + name);
        if (refuse.count(name))
            return false;
        // The strip's page count drops only here, which is how the tests tell a closed page from a
        // refused one.
        tabs->RemovePage(page);
        return true;
    }
    void OnEditPageChanged() override {}
    const CQuorinImage8* GetPagePreview(CSTabPage*) override { return nullptr; }
    IEditedDocument* GetCurEditingDoc() override { return nullptr; }
    COVHistory* GetCurHistory() override { return nullptr; }
    void RemoveCrashRecord() override { g_events.push_back("crash record"); }
    // Points into the dialog, so it can be set only once the ShellWindow exists, and must be set
    // before a page is closed.
    CSMainTabFrame* tabs = nullptr;
    std::set<std::string> refuse;
};

// The start-up is complete when the log holds all of these; the plug-in modes do not write the
// album line.
const std::vector<const char*> kAllMilestones = {"Main Window inited, childs created.", "Album Init OK",
                                                 "Image Core Init OK", "Menu Init OK", "Tools Init OK"};

} // namespace

TEST(ShellWindow, StartsInTwoStagesShowsTheStripAndClosesInOrder)
{
    wxGUIEventLoop loop;
    // Makes the loop current until the test ends. Loop and fakes are declared before the shell, so
    // they outlive it: its destructor still pumps events and may still call the services.
    wxEventLoopActivator active(&loop);
    FakeLibrary library;
    FakeTools tools;
    FakeWorkspace workspace;
    g_events.clear();
    g_questions.clear();
    ShellWindow shell(0, SHELL_SERVICES{&library, &tools, &workspace});
    workspace.tabs = &shell.dlg->m_TabFrame;
    ASSERT_TRUE(shell.Start());

    // Start returns before the second stage is through, so the log is polled; checking the events
    // at once could find a part of them.
    ASSERT_TRUE(PumpUntil([&] { return shell.LogHas(kAllMilestones); }, kLimitMs))
        << "start-up milestones missing; the log holds:\n" << shell.Log();
    // The crash offer comes last, when album, scanner and tools are ready.
    EXPECT_EQ(g_events, (std::vector<std::string>{"folder page", "scanner", "tools", "crash offer"}));
    EXPECT_NE(g_AThread, nullptr) << "the second stage made the algorithm thread";
    EXPECT_EQ(g_MenuImage.m_images.size(), 29u);
    CSMainTabFrame& tabs = shell.dlg->m_TabFrame;
    ASSERT_EQ(tabs.GetPageCount(), 1);
    EXPECT_EQ(tabs.GetCurIndex(), 0) << "the album page is current";
    EXPECT_EQ(shell.frame->GetTitle(), "Dorvex");

    // Three edit pages after the album.
    for (const wchar_t* name : {L"One", L"Two", L"Three"})
        ASSERT_GE(tabs.AddPage(new Page(name, PAGE_EDIT)), 0);
    ASSERT_TRUE(tabs.SetCurPage(tabs.GetPage(3), false));
    // The highlight slides to the fourth tab: title width plus 65 each.
    int left = 0, right = 0;
    tabs.GetPageTitlePos(3, &left, &right);
    int widths = 0;
    // Sums the three tabs before the fourth. Titles 40, 30 and 50 pixels wide would put its left
    // edge at 105 + 95 + 115 = 315.
    for (int i = 0; i < 3; ++i)
        widths += int(tabs.GetPage(i)->m_titleBmp.m_nWidth) + CSMainTabFrame::kTabPadding;
    EXPECT_EQ(left, widths);
    EXPECT_EQ(right - left, int(tabs.GetPage(3)->m_titleBmp.m_nWidth) + 65);
    // The highlight moves in steps, so both ends must arrive before the screen is read.
    ASSERT_TRUE(PumpUntil([&] { return tabs.m_nHighlightStart == left && tabs.m_nHighlightEnd == right; }, kLimitMs))
        << "the highlight never reached the current tab";
    // Positions in the window are unscaled, while the screenshot has the screen's pixels; each
    // point is multiplied before it is read.
    const double scale = shell.dlg->GetScaleFactor();
    wxImage shot;
    // The accent highlight stands on the fourth tab (the strip starts 150
    // pixels into the frame at 2, 40), no longer on the first.
    auto bluish = [&](int x) {
        // Looks 8 pixels into the tab and 16 down the strip. For the first tab that is (160, 56)
        // at scale 1 and (240, 84) at scale 1.5.
        const wxPoint p(int((2 + 150 + x + 8) * scale), int((40 + 16) * scale));
        return shot.GetBlue(p.x, p.y) > 200 && shot.GetRed(p.x, p.y) < 160;
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            shot = Screenshot(shell.frame);
            // The highlight must have left the first tab as well as reached the fourth, and the
            // page's own colour must show below the strip.
            return bluish(left) && !bluish(0) && Near(shot, wxPoint(int(400 * scale), int(300 * scale)), 40, 50, 60);
        },
        kLimitMs))
        << "the tab strip with its pages never reached the screen";
    EXPECT_TRUE(shot.SaveFile("ShellWindowTest-1-main.png", wxBITMAP_TYPE_PNG));

    // No: everything stays.
    g_nextAnswer = 5104;
    g_events.clear();
    // An unforced close can be vetoed, and false means the window stays.
    EXPECT_FALSE(shell.frame->Close(false));
    EXPECT_EQ(g_questions.size(), 1u);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(tabs.GetPageCount(), 4);

    // Without the test's answers the program's own message box asks, with the
    // warning icon and Yes and No; its N key answers No and everything stays.
    shell.dlg->SetMessageBox(nullptr);
    std::wstring asked;
    {
        // Must exist before Close is called: Close does not return until the box is answered, so
        // the answer has to come from this script while the box is open.
        ModalScript<CSMessageDlg> user([&](CSMessageDlg& box) {
            asked = box.m_szText;
            EXPECT_EQ(box.m_nIcon, MSGBOX_ICON_WARNING);
            EXPECT_EQ(box.m_nButtons, MSGBOX_YESNO);
            wxImage boxShot;
            EXPECT_TRUE(PumpUntil(
                [&] {
                    // The box fades in; before full opacity the page would still shine through and
                    // blur the comparison.
                    if (box.m_nAlpha != 255)
                        return false;
                    boxShot = Screenshot(shell.frame);
                    // The No button's middle is no longer the page behind.
                    const wxRect no = box.GetDlgItem(MSGBOX_ID_NO)->ClientToTop(
                        wxRect(0, 0, box.GetDlgItem(MSGBOX_ID_NO)->m_rect.width, 1));
                    const wxPoint at(int((no.x + no.width / 2) * scale), int((no.y + 12) * scale));
                    // Compares with the picture taken before the box opened, at a point 12 pixels
                    // below the button's top edge. A different colour there means the button is
                    // drawn.
                    return !Near(boxShot, at, shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y),
                                 shot.GetBlue(at.x, at.y));
                },
                kLimitMs))
                << "the question never reached the screen";
            EXPECT_TRUE(boxShot.SaveFile("ShellWindowTest-2-question.png", wxBITMAP_TYPE_PNG));
            // The event is built by hand and given straight to the box, so the test does not
            // depend on which window has the keyboard focus.
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.m_keyCode = 'N';
            box.OnKeyDown(key);
        });
        EXPECT_FALSE(shell.frame->Close(false));
        EXPECT_TRUE(user.Ran()) << "the message box never opened";
    }
    EXPECT_EQ(asked, L"Do you want to quit Dorvex?");
    // Still the one question from before: the test's own function was not called this time.
    EXPECT_EQ(g_questions.size(), 1u);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(tabs.GetPageCount(), 4);
    // Puts the scripted answers back; without them the closes below would open a real box with
    // nobody to answer it.
    shell.dlg->SetMessageBox(Answer);

    // With the album's preview shown, closing only hides it.
    library.previewShown = true;
    // Hiding the preview uses up this close: no question is asked and no page is touched.
    EXPECT_FALSE(shell.frame->Close(false));
    EXPECT_EQ(g_events, (std::vector<std::string>{"hide preview"}));
    EXPECT_EQ(g_questions.size(), 1u);

    // Yes, but the second page refuses: the third is closed, the first and
    // the second stay, and the program too.
    g_nextAnswer = 5103;
    g_events.clear();
    workspace.refuse = {"Two"};
    EXPECT_FALSE(shell.frame->Close(false));
    // Pages are asked from the last to the first, and the first refusal ends the round. "One" is
    // not asked, and neither the crash record nor the tools are touched.
    EXPECT_EQ(g_events, (std::vector<std::string>{"close Three", "close Two"}));
    // Album, "One" and "Two" are left of the four.
    EXPECT_EQ(tabs.GetPageCount(), 3);
    EXPECT_FALSE(shell.gone);

    // Yes again: the pages last first, the crash record, the tools, the
    // database; then the window and its threads go.
    g_events.clear();
    workspace.refuse.clear();
    shell.frame->Close(false);
    // "Three" went in the earlier attempt and is not asked again. The album page is not passed to
    // the workspace, so it has no close event.
    EXPECT_EQ(g_events, (std::vector<std::string>{"close Two", "close One", "crash record", "free tools",
                                                  "save database"}));
    // Destruction comes after Close returns, and the thread pointer below is meaningful only once
    // the window is gone.
    ASSERT_TRUE(PumpUntil([&] { return shell.gone; }, kLimitMs)) << "the window was not destroyed";
    EXPECT_EQ(g_AThread, nullptr) << "the algorithm thread ended with the window";
    EXPECT_TRUE(shell.LogHas({"Main Window closing."}));
}

TEST(ShellWindow, PluginModesHaveNoAlbumAndDoNotAskThePages)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    FakeLibrary library;
    FakeTools tools;
    FakeWorkspace workspace;
    FakePluginPages pluginPages;
    g_events.clear();
    g_questions.clear();
    // Mode 1 with an empty input file name. The plug-in pages are supplied, so the missing file is
    // the one thing that keeps a page from opening.
    ShellWindow shell(1, SHELL_SERVICES{&library, &tools, &workspace, &pluginPages});
    workspace.tabs = &shell.dlg->m_TabFrame;
    ASSERT_TRUE(shell.Start());
    ASSERT_TRUE(PumpUntil([&] { return shell.LogHas({"Tools Init OK"}); }, kLimitMs))
        << "the second stage never ended; the log holds:\n" << shell.Log();
    // No exchange file was given: the mode says so and opens nothing.
    ASSERT_EQ(g_questions.size(), 1u);
    // Compared through the string table, so the check holds whatever language the text is in.
    EXPECT_EQ(g_questions[0], g_App.m_StringTab.Str(L"unexpect"));
    EXPECT_FALSE(pluginPages.opened);
    // Cleared so that the count after closing covers the closing question alone.
    g_questions.clear();
    EXPECT_FALSE(shell.LogHas({"Album Init OK"}));
    CSMainTabFrame& tabs = shell.dlg->m_TabFrame;
    EXPECT_EQ(tabs.GetPageCount(), 0);
    EXPECT_FALSE(tabs.m_bAlbumButtonEnabled);
    EXPECT_FALSE(tabs.m_btnGoAlbum.IsVisible(false));
    ASSERT_GE(tabs.AddPage(new Page(L"Plug-in", PAGE_EDIT)), 0);
    // Makes the strip work out its buttons again now that it has a page, so the check below does
    // not just read the state from before.
    tabs.UpdateButtons();
    EXPECT_FALSE(tabs.m_btnGoAlbum.IsVisible(false)) << "never shown without an album page";

    g_nextAnswer = 5103;
    g_events.clear();
    shell.frame->Close(false);
    EXPECT_EQ(g_questions.size(), 1u) << "the question is still asked";
    // The edit page is still open, yet the workspace is not asked about it, and the database is
    // not saved either.
    EXPECT_EQ(g_events, (std::vector<std::string>{"free tools"})) << "no page is asked, no crash record";
    ASSERT_TRUE(PumpUntil([&] { return shell.gone; }, kLimitMs)) << "the window was not destroyed";
}

TEST(ShellWindow, APluginModeWithoutItsPageSaysSoAndEndsLeavingTheExchangeFile)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    TempFolder exchange;
    // The header is width 4, height 4 and 3 channels in 9 bytes, then 96 bytes of 16-bit samples.
    // The explicit length is needed because the literal holds zeros.
    const std::string bytes = std::string("\x04\0\0\0\x04\0\0\0\x03", 9) + std::string(4 * 4 * 3 * 2, '\x7f');
    const wxString path = exchange.Write("plugin.result.tmp", bytes);
    g_questions.clear();
    // No services at all, so mode 3 finds no page even though its exchange file is readable.
    ShellWindow shell(3, SHELL_SERVICES{}, path);
    ASSERT_TRUE(shell.Start());
    // Nothing here calls Close: the window has to end by itself after its message.
    ASSERT_TRUE(PumpUntil([&] { return shell.gone; }, kLimitMs)) << "the window stayed; the log holds:\n" << shell.Log();
    ASSERT_EQ(g_questions.size(), 1u) << "told once, and no question before closing";
    EXPECT_EQ(g_questions[0], g_App.m_StringTab.Str(L"pluginnopage"));
    EXPECT_TRUE(shell.LogHas({"Plug-in mode 3 has no page in this build"}));
    std::string left;
    ASSERT_EQ(ReadWholeFile(path.fn_str(), 1 << 20, left), WholeFileResult::Ok);
    EXPECT_EQ(left, bytes) << "the host's image must stay as it was";
}


TEST(ShellWindow, TheProgramStartsEndsAndStartsWithBrokenSettings)
{
    BuiltProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(WaitFor([&] { return program.LogHas(kProgramMilestones); }))
        << "the program's milestones never appeared; the log holds:\n"
        << program.Read("data/Dorvex/Logs/dorvex.log") << "\nand its errors:\n" << program.Read("stderr.txt");
    EXPECT_EQ(program.Stop(), 0) << program.Read("stderr.txt");
    EXPECT_TRUE(program.LogHas({"Main Window closing."}));
    // After the leading byte, the two count bytes are zero: a fresh start saves a settings file
    // without favourites.
    EXPECT_EQ(program.Read("data/Dorvex/config-pro.dat").substr(0, 3), std::string("\x01\x00\x00", 3));
    EXPECT_EQ(program.TempFilesLeft(), 0u);

    // A settings file that cannot be read: the program still starts.
    std::filesystem::remove(program.m_folder.Dir() / "data/Dorvex/config-pro.dat");
    // A directory under the file's name cannot be read as a file, whatever rights the user running
    // the tests has.
    std::filesystem::create_directory(program.m_folder.Dir() / "data/Dorvex/config-pro.dat");
    // The first run's log already holds the milestones and would satisfy the wait below at once.
    std::filesystem::remove(program.m_folder.Dir() / "data/Dorvex/Logs/dorvex.log");
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(WaitFor([&] { return program.LogHas(kProgramMilestones); }))
        << "no start with an unreadable settings file; errors:\n" << program.Read("stderr.txt");
    EXPECT_TRUE(program.LogHas({"Settings file damaged"}));
    EXPECT_EQ(program.Stop(), 0) << program.Read("stderr.txt");
    // The unreadable entry is moved aside under a new name, not deleted, which frees the old name
    // for the new file.
    EXPECT_TRUE(std::filesystem::is_directory(program.m_folder.Dir() / "data/Dorvex/config-pro.dat.damaged"));
    EXPECT_TRUE(std::filesystem::is_regular_file(program.m_folder.Dir() / "data/Dorvex/config-pro.dat"));
}

TEST(ShellWindow, TheRealChromaPluginStartsTheProgramOnItsPageAndAKilledProgramLeavesTheHostImage)
{
    BuiltProgram program;
    // A first start writes "global.cfg", through which the plug-in finds the program.
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(WaitFor([&] { return program.LogHas(kProgramMilestones); })) << program.Read("stderr.txt");
    ASSERT_EQ(program.Stop(), 0) << program.Read("stderr.txt");
    ASSERT_FALSE(program.Read("data/Dorvex/global.cfg").empty());

    // An 8 x 8 RGBA image, as the test host reads it; even samples (and
    // 65535) pass the host's 0..32768 scale unchanged.
    std::string image("\x08\0\0\0\x08\0\0\0\x04", 9);
    for (int i = 0; i < 8 * 8; ++i)
        for (const uint16_t v : {uint16_t(i * 900), uint16_t(30000), uint16_t(65534 - 2 * i), uint16_t(i % 3 ? 65535 : 0)}) {
            // Samples are stored low byte first: 30000, which is 0x7530, becomes 30 75.
            image.push_back(char(v & 0xFF));
            image.push_back(char(v >> 8));
        }
    const auto in = program.m_folder.Dir() / "in.raw", out = program.m_folder.Dir() / "out.raw";
    ASSERT_TRUE(AtomicWriteFile(in.c_str(), image.data(), image.size()));
    ASSERT_TRUE(program.Run(DORVEX_TEST_HOST, {DORVEX_PLUGIN_CHROMA, in.string(), out.string()}));
    // The process started here is the plug-in's host; the program under test will be its child.
    // The test takes the id over and waits for the host itself.
    const pid_t host = program.m_pid;
    program.m_pid = -1;

    // The program started in the chroma-key mode and opened its page; it is
    // killed there, as a crash would end it.
    const bool told = WaitFor([&] { return program.LogHas({"Plug-in mode 2 page opened"}); });
    pid_t dorvex = 0;
    {
        // Linux lists a thread's child processes here. The first id is taken, and with no child
        // the variable stays 0.
        std::ifstream children("/proc/" + std::to_string(host) + "/task/" + std::to_string(host) + "/children");
        children >> dorvex;
    }
    if (dorvex > 0)
        kill(dorvex, SIGKILL);
    int status = 0;
    // WNOHANG lets the wait poll and give up in time; a plain waitpid would hang on a host that
    // does not end.
    const bool ended = WaitFor([&] { return waitpid(host, &status, WNOHANG) == host; });
    if (!ended) {
        kill(host, SIGKILL);
        // Collects the killed host so that no zombie process is left; this wait may block, as
        // SIGKILL cannot be ignored.
        waitpid(host, &status, 0);
    }
    // Both processes are dealt with by now, so these checks may leave the test.
    ASSERT_TRUE(told) << "the program never reached the plug-in mode; its log:\n"
                      << program.Read("data/Dorvex/Logs/dorvex.log") << "\nerrors:\n" << program.Read("stderr.txt");
    ASSERT_GT(dorvex, 0) << "the test host had no child";
    ASSERT_TRUE(ended) << "the test host did not end";
    // A normal exit with status 1, not death by a signal: the host outlives the killed program and
    // reports the failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the host must see a failure";
    // The header is compared along with the samples, so size and channel count must be unchanged
    // too.
    EXPECT_EQ(program.Read("out.raw"), image) << "the host's image must stay bit for bit";
    EXPECT_NE(program.Read("stderr.txt").find("the image is unchanged"), std::string::npos) << program.Read("stderr.txt");
    int exchangeFiles = 0;
    const auto privateFolder = program.m_folder.Dir() / "tmp" / ("dorvex-" + std::to_string(getuid()));
    // The folder must exist, since the iterator throws otherwise. The rfind at position 0 tests
    // whether a name begins with "plugin.", and each match adds one.
    for (const auto& entry : std::filesystem::directory_iterator(privateFolder))
        exchangeFiles += entry.path().filename().string().rfind("plugin.", 0) == 0;
    EXPECT_EQ(exchangeFiles, 0) << "the exchange file stays behind";
}
