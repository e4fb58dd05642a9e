// The host-editor plug-in modes from end to end. In this process: the main
// window in the inside/outside mode opens the exchange file's image in the
// extraction page, real clicks outline the object and finish, and the
// exchange file holds the image with the object's alpha; in the chroma-key
// mode a real click picks the backdrop and finish hands the keyed object
// back the same way; in the edit mode a
// real stroke and a click on the apply button hand the painted picture
// back. Then the same through the real host road: the test host loads the
// plug-in, which starts the built program on the host's image; the test
// finds the program's window on the X server and plays the same clicks.
// A program that cannot be started leaves the host's image bit for bit.
// Screenshots PluginRoadWindowTest-*.png in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "AtomicFile.h"
#include "BlueMaskPage.h"
#include "BuiltProgram.h"
#include "EditPage.h"
#include "EditPageWorkspace.h"
#include "ExchangeFile.h"
#include "FreePaintTool.h"
#include "InOutMaskPage.h"
#include "ModalTestSupport.h"
#include "OVLayer.h"
#include "PluginWorkspace.h"
#include "SMessageDlg.h"
#include "ShellWindow.h"
#include "ToolManagement.h"

// Last: it brings the X headers, which define names such as Status as macros.
#include "ProgramWindow.h"

namespace {

constexpr int kLimitMs = 60000;
// The program's own window size.
const wxSize kProgramWindow(1010, 690);
constexpr int kW = 240, kH = 160;
constexpr double kCx = 120, kCy = 80, kRadius = 45, kRamp = 3;
// The most a colour sample may move through the working colours and back.
constexpr int kRoundTrip = 48;

// The object's known alpha: a disc whose edge ramps over three pixels.
double KnownAlpha(int x, int y)
{
    const double d = std::hypot(x + 0.5 - kCx, y + 0.5 - kCy);
    return std::clamp((kRadius + kRamp / 2 - d) / kRamp, 0.0, 1.0);
}

// An opaque orange disc on a blue backdrop that darkens to the right by
// `darken` a column, as the host hands it over: 16-bit samples in the
// exchange layout. Samples are even (and alpha 65535) so that the host's
// 0..32768 scale keeps them.
std::string HostImage(int channels, double darken = 80)
{
    std::string bytes;
    auto put32 = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    put32(kW);
    put32(kH);
    bytes.push_back(char(channels));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double a = KnownAlpha(x, y);
            const double object[3] = {60000, 30000 + 40.0 * y, 8000};
            const double back[3] = {8000, 16000, 50000 - darken * x};
            for (int c = 0; c < channels; ++c) {
                const uint16_t v = c == 3 ? 65535 : uint16_t(int(a * object[c] + (1 - a) * back[c]) & ~1);
                bytes.push_back(char(v & 0xFF));
                bytes.push_back(char(v >> 8));
            }
        }
    return bytes;
}

// The host's image as the exchange file in the folder; its path (empty
// when it cannot be written).
std::string WriteExchange(const TempFolder& folder, int channels, double darken = 80)
{
    const std::string path = (folder.Dir() / "plugin.result.tmp").string();
    const std::string image = HostImage(channels, darken);
    return AtomicWriteFile(path.c_str(), image.data(), image.size()) ? path : std::string();
}

// An exchange-layout file read whole: its header and every sample.
struct Exchange {
    int width = 0, height = 0, channels = 0;
    std::vector<uint16_t> samples;
    uint16_t At(int x, int y, int c) const { return samples[(size_t(y) * width + x) * channels + c]; }
};

::testing::AssertionResult ReadExchange(const std::string& path, Exchange* out)
{
    CExchangeFile file;
    const CExchangeFile::Status status = file.Open(path.c_str());
    if (status != CExchangeFile::Status::Ok)
        return ::testing::AssertionFailure() << path << ": " << CExchangeFile::Describe(status);
    const EXCHANGE_HEADER header = file.GetHeader();
    out->width = header.nWidth;
    out->height = header.nHeight;
    out->channels = header.byChannels;
    out->samples.resize(size_t(header.nWidth) * header.nHeight * header.byChannels);
    for (int y = 0; y < header.nHeight; ++y)
        if (!file.ReadRow(out->samples.data() + size_t(y) * header.nWidth * header.byChannels))
            return ::testing::AssertionFailure() << path << ": short at row " << y;
    return ::testing::AssertionSuccess();
}

// The result's alpha against the known one: the mean error over the edge
// band, and the far inside opaque, the far outside clear (up to `trace`).
void ExpectObjectAlpha(const Exchange& result, const char* road, int trace = 0)
{
    ASSERT_EQ(result.channels, 4) << road;
    ASSERT_EQ(result.width, kW) << road;
    ASSERT_EQ(result.height, kH) << road;
    double sad = 0;
    int band = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double d = std::hypot(x + 0.5 - kCx, y + 0.5 - kCy);
            if (std::fabs(d - kRadius) > kRamp / 2 + 3)
                continue;
            sad += std::fabs(result.At(x, y, 3) / 65535.0 - KnownAlpha(x, y));
            ++band;
        }
    ASSERT_GT(band, 1000);
    EXPECT_LT(sad / band, 0.1) << road << ": SAD " << sad << " over " << band << " band pixels";
    EXPECT_EQ(result.At(int(kCx), int(kCy), 3), 65535) << road;
    EXPECT_LE(result.At(3, 3, 3), trace) << road;
    EXPECT_LE(result.At(kW - 4, kH - 4, 3), trace) << road;
}

// The main window with the real edit pages and plug-in pages, made the
// size the program makes it (the window then takes the screen, as the
// program's does).
class PluginShell {
public:
    PluginShell(int mode, const wxString& exchange)
        : m_pages(m_workspace),
          m_shell(mode, Services(), exchange, kProgramWindow)
    {
        m_workspace.SetWindow(m_shell.dlg);
        m_shell.frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == m_shell.frame)
                m_workspace.SetWindow(nullptr);
            e.Skip();
        });
    }

    SHELL_SERVICES Services()
    {
        SHELL_SERVICES services;
        services.pWorkspace = &m_workspace;
        services.pTools = &g_Tools;
        services.pPluginPages = &m_pages;
        return services;
    }
    // The screen point of a canvas point, and its place from the window's
    // corner (the same in the program's window).
    wxPoint ScreenPoint(wxPoint canvas) const
    {
        const double scale = m_shell.dlg->GetScaleFactor();
        return m_shell.frame->ClientToScreen(wxPoint(int(canvas.x * scale), int(canvas.y * scale)));
    }
    wxPoint Offset(wxPoint screen) const { return screen - m_shell.frame->GetScreenPosition(); }
    // The extraction page once its picture is there; null after the time
    // limit.
    CInOutMaskPage* WaitForExtractionPage()
    {
        CInOutMaskPage* page = nullptr;
        PumpUntil(
            [&] {
                page = dynamic_cast<CInOutMaskPage*>(m_shell.dlg->m_TabFrame.GetCurPage());
                return page && page->m_view.m_Picture.GetBuffer();
            },
            kLimitMs);
        return page && page->m_view.m_Picture.GetBuffer() ? page : nullptr;
    }
    void Shot(const char* name)
    {
        PumpUntil([] { return false; }, 400);
        Screenshot(m_shell.frame).SaveFile(wxString::Format("PluginRoadWindowTest-%s.png", name), wxBITMAP_TYPE_PNG);
    }

    CEditPageWorkspace m_workspace;
    CPluginWorkspace m_pages;
    ShellWindow m_shell;
};

// Clicks far enough apart that two are never one double click.
void ClickAt(wxPoint screen)
{
    PumpUntil([] { return false; }, 600);
    wxUIActionSimulator pointer;
    pointer.MouseMove(screen);
    PumpUntil([] { return false; }, 80);
    pointer.MouseClick();
}

// Where the clicks of the extraction go, from the window's corner.
struct ExtractionClicks {
    wxPoint inPolygon, outPolygon, apply, finish;
    std::vector<wxPoint> inside, outside;
};

wxPoint CentreOnScreen(const PluginShell& shell, const CSprite& s)
{
    const wxRect r = s.ClientToTop(wxRect(0, 0, s.m_rect.width, s.m_rect.height));
    return shell.ScreenPoint(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
}

// Eight points around the disc's centre, closed on the first.
std::vector<wxPoint> Outline(const PluginShell& shell, const CMaskView& view, double radius)
{
    std::vector<wxPoint> points;
    for (int k = 0; k <= 8; ++k) {
        const double t = (k % 8) * M_PI / 4;
        const wxPoint doc(int(kCx + radius * std::cos(t)), int(kCy + radius * std::sin(t)));
        points.push_back(shell.Offset(shell.ScreenPoint(view.ClientToTop(view.SrcToClient(doc)))));
    }
    return points;
}

ExtractionClicks ClicksOf(const PluginShell& shell, const CInOutMaskPage& page)
{
    auto item = [&](unsigned id) {
        const PanelItemPtr it = page.m_panel.m_strip.GetItem(id);
        const wxRect r = it ? it->rect : wxRect();
        return shell.Offset(
            shell.ScreenPoint(page.m_panel.m_strip.ClientToTop(wxPoint(r.x + r.width / 2, r.y + r.height / 2))));
    };
    ExtractionClicks clicks;
    clicks.inPolygon = item(CInOutParamPage::kInPolygon);
    clicks.outPolygon = item(CInOutParamPage::kOutPolygon);
    clicks.apply = shell.Offset(CentreOnScreen(shell, page.m_panel.m_apply));
    clicks.finish = shell.Offset(CentreOnScreen(shell, page.m_btnFinish));
    clicks.inside = Outline(shell, page.m_view, kRadius - 20);
    clicks.outside = Outline(shell, page.m_view, kRadius + 25);
    return clicks;
}

// The marks and the matting through real clicks from the window's corner
// `origin`; `wait` says when a step has been taken in.
template <class Wait>
void PlayExtraction(const ExtractionClicks& clicks, wxPoint origin, Wait wait)
{
    ClickAt(origin + clicks.inPolygon);
    wait("inside tool");
    for (const wxPoint p : clicks.inside)
        ClickAt(origin + p);
    wait("inside marks");
    ClickAt(origin + clicks.outPolygon);
    wait("outside tool");
    for (const wxPoint p : clicks.outside)
        ClickAt(origin + p);
    wait("outside marks");
    ClickAt(origin + clicks.apply);
}

// The program with "global.cfg" written by a first start, and the test host
// running a plug-in on an image file.
class HostRoad {
public:
    ::testing::AssertionResult Install()
    {
        if (!program.Start())
            return ::testing::AssertionFailure() << "the program did not start";
        if (!WaitFor([&] { return program.LogHas(kProgramMilestones); }))
            return ::testing::AssertionFailure() << "no start: " << program.Read("stderr.txt");
        if (program.Stop() != 0 || program.Read("data/Dorvex/global.cfg").empty())
            return ::testing::AssertionFailure() << "no global.cfg: " << program.Read("stderr.txt");
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult RunHost(const char* plugin, const std::string& image)
    {
        in = (program.m_folder.Dir() / "in.raw").string();
        out = (program.m_folder.Dir() / "out.raw").string();
        if (!AtomicWriteFile(in.c_str(), image.data(), image.size()))
            return ::testing::AssertionFailure() << "cannot write " << in;
        if (!program.Run(DORVEX_TEST_HOST, {plugin, in, out}))
            return ::testing::AssertionFailure() << "the test host did not start";
        host = program.m_pid;
        program.m_pid = -1;
        return ::testing::AssertionSuccess();
    }
    // The program the host's plug-in started.
    pid_t Child() const
    {
        pid_t child = 0;
        std::ifstream children("/proc/" + std::to_string(host) + "/task/" + std::to_string(host) + "/children");
        children >> child;
        return child;
    }
    // Waits for the host to end; its exit status, or -1 when it had to be
    // killed (with the program it started).
    int WaitHost(std::chrono::milliseconds limit)
    {
        int status = 0;
        if (!WaitFor([&] { return waitpid(host, &status, WNOHANG) == host; }, limit)) {
            if (const pid_t child = Child(); child > 0)
                kill(child, SIGKILL);
            kill(host, SIGKILL);
            waitpid(host, &status, 0);
            host = -1;
            return -1;
        }
        host = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~HostRoad()
    {
        if (host > 0)
            WaitHost(std::chrono::milliseconds(0));
    }
    std::string Diagnostics() const
    {
        return "log:\n" + program.Read("data/Dorvex/Logs/dorvex.log") + "\nerrors:\n" + program.Read("stderr.txt");
    }

    BuiltProgram program;
    std::string in, out;
    pid_t host = -1;
};

} // namespace

TEST(PluginRoadWindow, InsideOutsideModeHandsTheObjectWithItsAlphaBack)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    ExtractionClicks clicks;
    wxSize windowSize;
    {
        TempFolder folder;
        const std::string exchange = WriteExchange(folder, 4);
        ASSERT_FALSE(exchange.empty());
        g_questions.clear();
        PluginShell shell(3, exchange);
        ASSERT_TRUE(shell.m_shell.Start());
        CInOutMaskPage* page = shell.WaitForExtractionPage();
        ASSERT_NE(page, nullptr) << "no extraction page; asked " << g_questions.size() << "; log:\n"
                                 << shell.m_shell.Log();
        EXPECT_TRUE(shell.m_shell.LogHas({"Plug-in mode 3 page opened"}));
        EXPECT_FALSE(wxFileExists(exchange)) << "the exchange file is taken at once";
        shell.Shot("1-inout-page");

        clicks = ClicksOf(shell, *page);
        windowSize = shell.m_shell.frame->GetSize();
        const wxPoint origin = shell.m_shell.frame->GetScreenPosition();
        PlayExtraction(clicks, origin, [&](const std::string& step) {
            bool done = false;
            if (step == "inside tool")
                done = PumpUntil([&] { return page->m_view.GetTool() == &page->m_panel.m_inPolygon; }, kLimitMs);
            else if (step == "outside tool")
                done = PumpUntil([&] { return page->m_view.GetTool() == &page->m_panel.m_outPolygon; }, kLimitMs);
            else
                done = PumpUntil([&] { return page->m_Doc.GetMark(step == "inside marks" ? 0 : 1) != nullptr; },
                                 kLimitMs);
            ASSERT_TRUE(done) << "no " << step;
        });
        ASSERT_TRUE(PumpUntil([&] { return page->HaveModified() && page->m_btnFinish.m_bEnabled; }, kLimitMs))
            << "the matting never ended";
        shell.Shot("2-inout-matte");
        ClickAt(shell.m_shell.frame->GetScreenPosition() + clicks.finish);
        ASSERT_TRUE(PumpUntil([&] { return shell.m_shell.gone; }, kLimitMs)) << "the program did not end";
        EXPECT_TRUE(g_questions.empty()) << "nothing to ask on the way";
        Exchange result;
        ASSERT_TRUE(ReadExchange(exchange, &result));
        ExpectObjectAlpha(result, "in this process");
    }

    // The same clicks in the built program, started by the plug-in in the
    // test host on the host's image.
    HostRoad road;
    ASSERT_TRUE(road.Install());
    ASSERT_TRUE(road.RunHost(DORVEX_PLUGIN_INOUT, HostImage(4)));
    ASSERT_TRUE(WaitFor([&] { return road.program.LogHas({"Plug-in mode 3 page opened"}); },
                        std::chrono::milliseconds(kLimitMs)))
        << road.Diagnostics();
    const pid_t dorvex = road.Child();
    ASSERT_GT(dorvex, 0) << "the test host has no child";
    ProgramWindow window("PluginRoadWindowTest");
    ASSERT_TRUE(WaitFor([&] { return window.Find(dorvex); }, std::chrono::milliseconds(kLimitMs)))
        << "the program's window is not on the screen";
    ASSERT_EQ(window.m_rect.GetSize(), windowSize) << "the clicks would miss";
    PumpUntil([] { return false; }, 1000);
    window.Shot("3-program-page");
    // The program's steps cannot be watched from here: each is given time.
    PlayExtraction(clicks, window.m_rect.GetPosition(), [&](const std::string&) {
        PumpUntil([] { return false; }, 800);
    });
    // Finish is taken once the matting has ended; until then it is greyed.
    bool ended = false;
    int status = -1;
    PumpUntil([] { return false; }, 1000);
    window.Shot("4-program-matte");
    for (int tries = 0; tries < 60 && !ended; ++tries) {
        ClickAt(window.m_rect.GetPosition() + clicks.finish);
        int raw = 0;
        ended = WaitFor([&] { return waitpid(road.host, &raw, WNOHANG) == road.host; }, std::chrono::milliseconds(1000));
        if (ended) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            road.host = -1;
        }
    }
    ASSERT_TRUE(ended) << "the host never got its result; " << road.Diagnostics();
    EXPECT_EQ(status, 0) << road.Diagnostics();
    Exchange result;
    ASSERT_TRUE(ReadExchange(road.out, &result));
    ExpectObjectAlpha(result, "through the host");
}

TEST(PluginRoadWindow, ChromaKeyModeHandsTheKeyedObjectBack)
{
    // A key takes one backdrop colour: here the backdrop darkens by a tenth
    // across the picture, where the key leaves under 2 % alpha.
    constexpr double kDarken = 20;
    constexpr int kTrace = 1310;
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    // Where the picker, the backdrop and finish lie from the window's corner.
    wxPoint picker, backdrop, finish;
    wxSize windowSize;
    {
        TempFolder folder;
        const std::string exchange = WriteExchange(folder, 4, kDarken);
        ASSERT_FALSE(exchange.empty());
        g_questions.clear();
        PluginShell shell(2, exchange);
        ASSERT_TRUE(shell.m_shell.Start());
        CBlueMaskPage* page = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] {
                page = dynamic_cast<CBlueMaskPage*>(shell.m_shell.dlg->m_TabFrame.GetCurPage());
                return page && page->m_view.m_Picture.GetBuffer();
            },
            kLimitMs))
            << "no chroma-key page; log:\n" << shell.m_shell.Log();
        EXPECT_TRUE(shell.m_shell.LogHas({"Plug-in mode 2 page opened"}));
        EXPECT_FALSE(page->m_btnFinish.m_bEnabled) << "nothing to hand back before a key";
        shell.Shot("7-chroma-page");

        picker = shell.Offset(CentreOnScreen(shell, page->m_panel.m_btnPicker));
        backdrop = shell.Offset(shell.ScreenPoint(page->m_view.ClientToTop(page->m_view.SrcToClient(wxPoint(12, 12)))));
        finish = shell.Offset(CentreOnScreen(shell, page->m_btnFinish));
        windowSize = shell.m_shell.frame->GetSize();
        const wxPoint origin = shell.m_shell.frame->GetScreenPosition();
        ClickAt(origin + picker);
        ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetTool() == &page->m_panel.m_picker; }, kLimitMs))
            << "the picker did not become current";
        ClickAt(origin + backdrop);
        ASSERT_TRUE(PumpUntil([&] { return page->m_btnFinish.m_bEnabled; }, kLimitMs)) << "the pick ran no key";
        shell.Shot("8-chroma-keyed");
        ClickAt(origin + finish);
        ASSERT_TRUE(PumpUntil([&] { return shell.m_shell.gone; }, kLimitMs)) << "the program did not end";
        EXPECT_TRUE(g_questions.empty()) << "nothing to ask on the way";
        Exchange result;
        ASSERT_TRUE(ReadExchange(exchange, &result));
        ExpectObjectAlpha(result, "in this process", kTrace);
    }

    // The same clicks in the built program, started by the chroma-key
    // plug-in in the test host.
    HostRoad road;
    ASSERT_TRUE(road.Install());
    ASSERT_TRUE(road.RunHost(DORVEX_PLUGIN_CHROMA, HostImage(4, kDarken)));
    ASSERT_TRUE(WaitFor([&] { return road.program.LogHas({"Plug-in mode 2 page opened"}); },
                        std::chrono::milliseconds(kLimitMs)))
        << road.Diagnostics();
    ProgramWindow window("PluginRoadWindowTest");
    ASSERT_TRUE(WaitFor([&] { return window.Find(road.Child()); }, std::chrono::milliseconds(kLimitMs)))
        << "the program's window is not on the screen";
    ASSERT_EQ(window.m_rect.GetSize(), windowSize) << "the clicks would miss";
    PumpUntil([] { return false; }, 1000);
    ClickAt(window.m_rect.GetPosition() + picker);
    PumpUntil([] { return false; }, 800);
    ClickAt(window.m_rect.GetPosition() + backdrop);
    PumpUntil([] { return false; }, 1000);
    window.Shot("9-program-chroma");
    // Finish is greyed until the key has run.
    bool ended = false;
    int status = -1;
    for (int tries = 0; tries < 60 && !ended; ++tries) {
        ClickAt(window.m_rect.GetPosition() + finish);
        int raw = 0;
        ended = WaitFor([&] { return waitpid(road.host, &raw, WNOHANG) == road.host; }, std::chrono::milliseconds(1000));
        if (ended) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            road.host = -1;
        }
    }
    ASSERT_TRUE(ended) << "the host never got its result; " << road.Diagnostics();
    EXPECT_EQ(status, 0) << road.Diagnostics();
    Exchange result;
    ASSERT_TRUE(ReadExchange(road.out, &result));
    ExpectObjectAlpha(result, "through the host", kTrace);
}

TEST(PluginRoadWindow, CancellingTheExtractionEndsTheProgramWritingNothing)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    TempFolder folder;
    const std::string exchange = WriteExchange(folder, 3);
    ASSERT_FALSE(exchange.empty());
    PluginShell shell(3, exchange);
    ASSERT_TRUE(shell.m_shell.Start());
    CInOutMaskPage* page = shell.WaitForExtractionPage();
    ASSERT_NE(page, nullptr);
    // The page's question answered Yes.
    ModalScript<CSMessageDlg> user([](CSMessageDlg& box) { box.EndDialog(MSGBOX_ID_YES); });
    ClickAt(CentreOnScreen(shell, page->m_btnCancel));
    ASSERT_TRUE(PumpUntil([&] { return shell.m_shell.gone; }, kLimitMs)) << "the program did not end";
    EXPECT_TRUE(user.Ran());
    EXPECT_FALSE(wxFileExists(exchange)) << "nothing written back: the host keeps its image";
    EXPECT_FALSE(wxFileExists(exchange + ".24bit.psd"));
}

TEST(PluginRoadWindow, EditModeHandsThePaintedPictureBackThroughTheApplyButton)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const std::string image = HostImage(3);
    Exchange before;
    TempFolder folder;
    const std::string exchange = WriteExchange(folder, 3);
    ASSERT_FALSE(exchange.empty());
    ASSERT_TRUE(ReadExchange(exchange, &before));
    wxPoint applyOffset;
    {
        g_questions.clear();
        PluginShell shell(1, exchange);
        ASSERT_TRUE(shell.m_shell.Start());
        CSEditPage* page = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] {
                page = shell.m_workspace.GetCurEditingPage();
                return page && page->HasPluginApply();
            },
            kLimitMs))
            << "no plug-in edit page; log:\n" << shell.m_shell.Log();
        ASSERT_EQ(page->m_doc.m_rgpLayers.size(), 1u);
        EXPECT_EQ(page->m_doc.m_rgpLayers[0]->m_szName, wxString(g_App.m_StringTab.Str(L"pluginLayer")));
        EXPECT_TRUE(page->m_bPlugin);

        // A hard white brush across the disc, dragged with the real pointer.
        CFreePaintTool brush;
        ASSERT_TRUE(page->SelectTool(&brush));
        brush.m_brush.m_nSize = 5;
        brush.m_brush.m_nSoftness = 0;
        brush.m_brush.m_nOpacity = 100;
        brush.m_brush.UpdateBrush();
        brush.m_color = CPixel16{65535, 65535, 65535, 65535};
        CSEditView& view = page->m_view;
        auto screen = [&](int x, int y) {
            return shell.ScreenPoint(view.ClientToTop(view.SrcToClient(wxPoint(x, y))));
        };
        wxUIActionSimulator pointer;
        pointer.MouseMove(screen(40, int(kCy)));
        PumpUntil([] { return false; }, 100);
        pointer.MouseDown();
        for (int x = 40; x <= 200; x += 10) {
            pointer.MouseMove(screen(x, int(kCy)));
            PumpUntil([] { return false; }, 30);
        }
        pointer.MouseUp();
        ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetCurStep() == 1; }, kLimitMs)) << "no stroke step";
        ASSERT_TRUE(page->SelectTool(nullptr));
        shell.Shot("5-edit-stroke");

        // The apply button lies at 50, 1, 200 x 38 on the view's command
        // panel, which starts at the view's corner.
        applyOffset = shell.Offset(shell.ScreenPoint(view.ClientToTop(wxPoint(150, 20))));
        ClickAt(shell.m_shell.frame->GetScreenPosition() + applyOffset);
        ASSERT_TRUE(PumpUntil([&] { return shell.m_shell.gone; }, kLimitMs)) << "the apply did not end the program";
        EXPECT_TRUE(g_questions.empty());
    }
    // Four channels back; white along the stroke, the rest as it came
    // within what the truncating conversions to the working colours and
    // back lose (most in the dark, where the transfer curve is steep).
    Exchange result;
    ASSERT_TRUE(ReadExchange(exchange, &result));
    ASSERT_EQ(result.channels, 4);
    ASSERT_EQ(result.width, kW);
    ASSERT_EQ(result.height, kH);
    for (const int x : {60, 120, 180})
        for (int c = 0; c < 3; ++c)
            EXPECT_GE(result.At(x, int(kCy), c), 65533) << x << " channel " << c;
    int off = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (std::abs(y - int(kCy)) <= 6 && x >= 34 && x <= 206)
                continue;
            for (int c = 0; c < 3; ++c)
                off += std::abs(int(result.At(x, y, c)) - int(before.At(x, y, c))) > kRoundTrip;
            off += result.At(x, y, 3) != 65535;
        }
    EXPECT_EQ(off, 0) << "samples away from the stroke changed";

    // The built program through the host: the apply button, clicked on
    // the program's window, hands the picture back as it came.
    HostRoad road;
    ASSERT_TRUE(road.Install());
    ASSERT_TRUE(road.RunHost(DORVEX_PLUGIN_EDIT, image));
    ASSERT_TRUE(WaitFor([&] { return road.program.LogHas({"Plug-in mode 1 page opened"}); },
                        std::chrono::milliseconds(kLimitMs)))
        << road.Diagnostics();
    ProgramWindow window("PluginRoadWindowTest");
    ASSERT_TRUE(WaitFor([&] { return window.Find(road.Child()); }, std::chrono::milliseconds(kLimitMs)))
        << "the program's window is not on the screen";
    PumpUntil([] { return false; }, 1000);
    window.Shot("6-program-edit");
    ClickAt(window.m_rect.GetPosition() + applyOffset);
    ASSERT_EQ(road.WaitHost(std::chrono::milliseconds(kLimitMs)), 0) << road.Diagnostics();
    Exchange back;
    ASSERT_TRUE(ReadExchange(road.out, &back));
    ASSERT_EQ(back.channels, 3) << "the host keeps its three planes";
    int differ = 0;
    for (size_t i = 0; i < back.samples.size(); ++i)
        differ += std::abs(int(back.samples[i]) - int(before.samples[i])) > kRoundTrip;
    EXPECT_EQ(differ, 0) << "the host's picture came back changed";
}

TEST(PluginRoadWindow, AProgramThatCannotStartLeavesTheHostImageBitForBit)
{
    HostRoad road;
    ASSERT_TRUE(road.Install());
    // The installed folder names no program any more.
    std::filesystem::remove(road.program.m_folder.Dir() / "app" / "Dorvex");
    const std::string image = HostImage(4);
    ASSERT_TRUE(road.RunHost(DORVEX_PLUGIN_INOUT, image));
    EXPECT_EQ(road.WaitHost(std::chrono::milliseconds(kLimitMs)), 1) << "the host must see a failure";
    std::string out;
    ASSERT_EQ(ReadWholeFile(road.out.c_str(), 1 << 22, out), WholeFileResult::Ok);
    EXPECT_EQ(out, image);
}
