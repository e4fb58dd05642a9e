// The render window on screen: start-up, composition by the render thread,
// message delivery, file drops, pinch zoom and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "ScreenTestSupport.h"
#include "GrabHandCursor.h"
#include "GuiTestEnvironment.h"
#include "MemIDList.h"
#include "MessageSprite.h"
#include "QuorinApplication.h"
#include "RWDropTarget.h"
#include "RenderFrame.h"
#include "RenderWindow.h"
#include "SMenu.h"

namespace {

// What the sprites and threads of a run saw; it outlives the window.
struct Record {
    std::vector<SPRITE_MES> messages;
    std::vector<bool> deliveredOnMain;
    std::vector<wxPoint> drops;
    std::vector<wxString> dropped;
    std::vector<double> zooms;
    std::vector<wxPoint> presses;
    wxMutex stopLock;
    std::vector<int> stopOrder;
    bool windowGone = false;
};

// An opaque or translucent block of one colour that records its input.
class BlockSprite : public CMessageSprite {
public:
    BlockSprite(CPixel8 colour, Record* record) : m_colour(colour), m_pRecord(record)
    {
        m_bAutoDelete = true;
    }
    bool RenderBaseLayer(unsigned) override
    {
        if (!m_bRedrawAll)
            return false;
        std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, m_colour);
        UpdateRectangle(wxRect(), true);
        return true;
    }
    bool ProcessMessage(SpriteMesPtr mes) override
    {
        m_pRecord->messages.push_back(*mes);
        m_pRecord->deliveredOnMain.push_back(wxThread::IsMain());
        return CMessageSprite::ProcessMessage(mes);
    }
    bool OnDropFile(wxPoint p, const wxArrayString& files) override
    {
        m_pRecord->drops.push_back(p);
        m_pRecord->dropped.insert(m_pRecord->dropped.end(), files.begin(), files.end());
        return true;
    }
    void OnLButtonDown(wxPoint p, wxMouseEvent&) override { m_pRecord->presses.push_back(p); }
    bool AcceptFocus() override { return true; }
    void OnTrackZoom(wxPoint, double magnification) override
    {
        m_pRecord->zooms.push_back(magnification);
    }

private:
    CPixel8 m_colour;
    Record* m_pRecord;
};

// The main window's part: ready at initialisation, as the application's is.
class MainWindow : public CRenderWindow {
public:
    explicit MainWindow(Record* record) : m_pRecord(record) {}
    ~MainWindow() override { m_pRecord->windowGone = true; }
    void OnInitDialog() override
    {
        SetReady(true);
        CRenderWindow::OnInitDialog();
    }

private:
    Record* m_pRecord;
};

// A worker that stops only when the window deletes it, noting when.
class Worker : public wxThread {
public:
    Worker(int id, Record* record) : wxThread(wxTHREAD_JOINABLE), m_id(id), m_pRecord(record) {}

protected:
    ExitCode Entry() override
    {
        while (!TestDestroy())
            Sleep(5);
        wxMutexLocker lock(m_pRecord->stopLock);
        m_pRecord->stopOrder.push_back(m_id);
        return nullptr;
    }

private:
    int m_id;
    Record* m_pRecord;
};

CPixel8 Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return CPixel8{b, g, r, a}; }

} // namespace

TEST(RenderFrameWindow, ComposesDeliversAcceptsDropsAndClosesInOrder)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    Record record;

    auto* frame = new CRenderFrame(std::make_unique<MainWindow>(&record), nullptr, "Dorvex");
    CRenderWindow* window = frame->GetRenderWindow();
    // Registered before the render thread, so it must stop after it.
    auto* first = new Worker(1, &record);
    ASSERT_EQ(first->Run(), wxTHREAD_NO_ERROR);
    window->RegisterThread(first);

    ASSERT_TRUE(frame->Create());
    EXPECT_EQ(g_pMainWindow, window);
    EXPECT_TRUE(g_App.m_Resource.GetGrabCursor().IsOk());
    // Maximized at start-up: the client area of the display.
    EXPECT_TRUE(frame->IsMaximized());
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_EQ(frame->GetSize(), area.GetSize());
    EXPECT_FALSE(frame->HasFlag(wxCAPTION) || frame->HasFlag(wxRESIZE_BORDER));
    // The window's own sprites are there, the frame lowest and shown.
    ASSERT_EQ(window->m_sprites.size(), 5u);
    EXPECT_EQ(window->m_sprites[0], &window->m_frame);
    EXPECT_TRUE(window->m_frame.m_bVisible);

    // The sprite tree: a dark page holding a red panel with a green button,
    // and a half-transparent blue sheet above the page.
    auto* page = new BlockSprite(Colour(32, 32, 32), &record);
    ASSERT_TRUE(page->Create(nullptr, window, 1, wxRect(0, 0, 600, 400), 0));
    auto* panel = new BlockSprite(Colour(200, 30, 30), &record);
    ASSERT_TRUE(panel->Create(page, nullptr, 2, wxRect(40, 40, 240, 160), 0));
    page->m_children.push_back(panel);
    auto* button = new BlockSprite(Colour(40, 200, 60), &record);
    ASSERT_TRUE(button->Create(panel, nullptr, 3, wxRect(20, 20, 80, 50), 0));
    panel->m_children.push_back(button);
    auto* sheet = new BlockSprite(Colour(0, 0, 255, 128), &record);
    ASSERT_TRUE(sheet->Create(nullptr, window, 4, wxRect(320, 200, 200, 150), 5));
    window->AddSprite(page);
    window->AddSprite(sheet);

    frame->Show();
    frame->OnInitDialog();
    wxActivateEvent activate(wxEVT_ACTIVATE, true, frame->GetId());
    frame->GetEventHandler()->ProcessEvent(activate);
    ASSERT_TRUE(window->IsActive());
    auto* second = new Worker(2, &record);
    ASSERT_EQ(second->Run(), wxTHREAD_NO_ERROR);
    window->RegisterThread(second);

    // Window pixels of a canvas point.
    const double scale = window->GetScaleFactor();
    auto onScreen = [scale](int x, int y) { return wxPoint(int(x * scale), int(y * scale)); };

    wxImage shot;
    ASSERT_TRUE(PumpUntil([&] {
        shot = Screenshot(frame);
        // Tiles reach the screen one by one: wait for every point checked below.
        return Near(shot, onScreen(60 + 40, 60 + 25), 40, 200, 60)
               && Near(shot, onScreen(400, 300), 16, 16, 143)
               && Near(shot, onScreen(10, 10), 32, 32, 32)
               && Near(shot, onScreen(45, 190), 200, 30, 30)
               && Near(shot, onScreen(580, 150), 32, 32, 32)
               && Near(shot, onScreen(510, 340), 16, 16, 143)
               && Near(shot, onScreen(700, 500), 0, 0, 0);
    })) << "the composed sprites never reached the screen in full";
    ASSERT_TRUE(shot.SaveFile("RenderFrameWindowTest.png", wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(Near(shot, onScreen(10, 10), 32, 32, 32));        // page
    EXPECT_TRUE(Near(shot, onScreen(45, 190), 200, 30, 30));      // panel
    EXPECT_TRUE(Near(shot, onScreen(580, 150), 32, 32, 32));      // page beside the sheet
    EXPECT_TRUE(Near(shot, onScreen(510, 340), 16, 16, 143));     // sheet over the page
    EXPECT_TRUE(Near(shot, onScreen(700, 500), 0, 0, 0));         // nothing there
    // The frame sprite follows the canvas and draws the window's border.
    const wxSize canvas = window->GetCanvasSize();
    EXPECT_EQ(window->m_frame.m_rect, wxRect(canvas));
    EXPECT_FALSE(Near(shot, wxPoint(shot.GetWidth() - 1, shot.GetHeight() / 2), 0, 0, 0));

    // The wait cursor: the busy indicator in the middle and the platform's
    // busy cursor, until it ends.
    window->BeginWaitCursor(wxRect());
    const int side = canvas.y / 10;
    EXPECT_EQ(window->m_progress.m_rect,
              wxRect(canvas.x / 2 - side, canvas.y / 2 - side, 2 * side, 2 * side));
    EXPECT_TRUE(window->m_progress.m_bVisible);
    EXPECT_TRUE(wxIsBusy());
    window->EndWaitCursor();
    EXPECT_FALSE(window->m_progress.m_bVisible);
    EXPECT_FALSE(wxIsBusy());

    // A real click of the X server reaches the sprite under it.
    {
        wxUIActionSimulator pointer;
        const wxPoint at = onScreen(330 + 7, 200 + 9);
        pointer.MouseMove(frame->ClientToScreen(at));
        pointer.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return !record.presses.empty(); }));
        EXPECT_EQ(record.presses[0], window->MapToCanvas(at) - wxPoint(320, 200));
        // The click gave the sprite the keyboard focus. (Xvfb without a
        // window manager hands no key presses to the window.)
        EXPECT_EQ(window->GetFocus(), sheet);
        ASSERT_TRUE(PumpUntil([&] {
            return !record.messages.empty() && record.messages.back().code == SMES_FOCUS;
        }));
        record.messages.clear();
        record.deliveredOnMain.clear();
    }

    // A message posted from another thread arrives on the GUI thread.
    std::thread poster([sheet] { sheet->PostMessage(SMES_BUTTON, 7, 0, nullptr); });
    poster.join();
    ASSERT_TRUE(PumpUntil([&] { return !record.messages.empty(); }));
    EXPECT_EQ(record.messages[0].code, uint32_t(SMES_BUTTON));
    EXPECT_EQ(record.messages[0].wparam, 7u);
    EXPECT_TRUE(record.deliveredOnMain[0]);

    // Files dropped on the sheet reach it in its own coordinates.
    wxArrayString files;
    files.Add("/tmp/photo.jpg");
    const wxPoint dropAt = onScreen(330, 215);
    EXPECT_TRUE(frame->GetFileDropTarget()->OnDropFiles(dropAt.x, dropAt.y, files));
    ASSERT_EQ(record.drops.size(), 1u);
    EXPECT_EQ(record.drops[0], window->MapToCanvas(dropAt) - wxPoint(320, 200));
    EXPECT_EQ(record.dropped, std::vector<wxString>{"/tmp/photo.jpg"});
    const wxPoint nowhere = onScreen(700, 500);
    EXPECT_FALSE(frame->GetFileDropTarget()->OnDropFiles(nowhere.x, nowhere.y, files));

    // A pinch of two steps of 10 % each reaches the sprite as one zoom.
    for (double factor : {1.1, 1.21}) {
        wxZoomGestureEvent pinch(frame->GetId());
        pinch.SetEventObject(frame);
        pinch.SetPosition(onScreen(400, 300));
        pinch.SetGestureStart(factor == 1.1);
        pinch.SetZoomFactor(factor);
        frame->GetEventHandler()->ProcessEvent(pinch);
    }
    ASSERT_EQ(record.zooms.size(), 1u);
    EXPECT_NEAR(record.zooms[0], 0.2, 1e-6);

    // The platform's Quit item closes the window.
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    quit.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(quit);
    EXPECT_EQ(g_pMainWindow, nullptr);
    // Last registered first: the second worker, the render thread, the first.
    EXPECT_EQ(record.stopOrder, (std::vector<int>{2, 1}));
    ASSERT_TRUE(PumpUntil([&] { return record.windowGone; }));
    EXPECT_EQ(g_MemID.IsMemValid(static_cast<const void*>(page)), false);
}

TEST(RenderFrameWindow, MenuBarMirrorsSpriteMenusAndFollowsOnlyLiveOnes)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    Record record;
    auto* frame = new CRenderFrame(std::make_unique<MainWindow>(&record), nullptr, "Dorvex");
    CRenderWindow* window = frame->GetRenderWindow();
    ASSERT_TRUE(frame->Create());
    frame->Show();

    auto* owner = new BlockSprite(Colour(0, 0, 0), &record);
    ASSERT_TRUE(owner->Create(nullptr, window, 1, wxRect(0, 0, 10, 10), 0));
    window->AddSprite(owner);
    auto file = std::make_unique<CSMenu>();
    auto recent = std::make_unique<CSMenu>();
    auto edit = std::make_unique<CSMenu>();
    for (CSMenu* m : {file.get(), recent.get(), edit.get()})
        ASSERT_TRUE(m->Create(nullptr, window, 2, wxRect(0, 0, 10, 10), 0));
    recent->AddMenuItemI(nullptr, 601, L"photo.jpg", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    file->AddMenuItemI(nullptr, 501, L"Open", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    file->AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
    file->AddMenuItemI(nullptr, 502, L"Grid", nullptr, nullptr, nullptr, wxITEM_CHECK);
    file->CheckItem(502, true);
    file->AddMenuItemI(nullptr, 503, L"Print", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    file->EnableItem(503, false);
    file->AddMenuItemI(L"R", 0, L"Recent", nullptr, nullptr, recent.get(), wxITEM_NORMAL);
    edit->AddMenuItemI(nullptr, 701, L"Undo", nullptr, nullptr, nullptr, wxITEM_NORMAL);

    EXPECT_TRUE(window->AppendToMenuBar(file.get(), "File", owner));
    EXPECT_TRUE(window->AppendToMenuBar(file.get(), "File", owner));
    EXPECT_TRUE(window->AppendToMenuBar(edit.get(), "Edit", owner));
    // A menu that is not a live, registered sprite is not mirrored.
    CSMenu loose;
    loose.AddMenuItemI(nullptr, 801, L"Loose", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    EXPECT_FALSE(window->AppendToMenuBar(&loose, "Loose", owner));
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_TRUE(bar->FindItem(502)->IsChecked());
    EXPECT_FALSE(bar->FindItem(503)->IsEnabled());
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 5u);

    // Native commands reach the owner as menu commands from the sprite menu.
    auto command = [frame](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    };
    command(502);
    command(601);
    ASSERT_TRUE(PumpUntil([&] { return record.messages.size() == 2; }));
    EXPECT_EQ(record.messages[0].code, uint32_t(SMES_MENU_COMMAND));
    EXPECT_EQ(record.messages[0].wparam, 502u);
    EXPECT_EQ(record.messages[0].sender, file.get());
    EXPECT_EQ(record.messages[1].wparam, 601u);
    EXPECT_EQ(record.messages[1].sender, recent.get());
    // A sprite menu that has gone is never followed from its native item.
    recent.reset();
    command(601);
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(record.messages.size(), 2u);

    // Hidden twice (a dialog from a dialog) and shown again: as before.
    window->HideMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 2u) << "the bar keeps its menus, and with them its height";
    EXPECT_FALSE(bar->IsEnabledTop(0));
    EXPECT_FALSE(bar->IsEnabledTop(1));
    window->HideMenuBar();
    window->ShowMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_TRUE(bar->IsEnabledTop(0));
    EXPECT_TRUE(bar->IsEnabledTop(1));
    EXPECT_EQ(bar->GetMenuLabelText(0), "File");
    EXPECT_EQ(bar->GetMenuLabelText(1), "Edit");
    command(701);
    ASSERT_TRUE(PumpUntil([&] { return record.messages.size() == 3; }));
    EXPECT_EQ(record.messages[2].sender, edit.get());

    window->ClearMenuBar();
    EXPECT_EQ(frame->GetMenuBar(), nullptr);
    file.reset();
    edit.reset();

    // A frame destroyed without closing still stops its workers first.
    auto* worker = new Worker(3, &record);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
    window->RegisterThread(worker);
    frame->Destroy();
    ASSERT_TRUE(PumpUntil([&] { return record.windowGone; }));
    EXPECT_EQ(record.stopOrder, std::vector<int>{3});
    EXPECT_EQ(g_pMainWindow, nullptr);
}

TEST(RenderFrameWindow, GrabCursorIsBuilt)
{
    CRenderWindow window;
    EXPECT_TRUE(window.LoadCursor(g_GrabHandXpm).IsOk());
    const char* const broken[] = {"not a picture"};
    EXPECT_FALSE(window.LoadCursor(broken).IsOk());
}
