// What the render window asks of the platform frame at start-up: the render
// thread and the tick, the display scale, the cursor picture.
#include <gtest/gtest.h>

#include <chrono>

#include "GrabHandCursor.h"
#include "SkinnedWindowTest.h"

TEST(PlatformServices, InitialisationStartsTheRenderThreadAndTheTick)
{
    FakeHost host;
    TestWindow window;
    window.SetHost(&host);
    ASSERT_TRUE(window.Create());
    window.SetReady(true);
    window.OnInitDialog();
    EXPECT_EQ(host.timerPeriod, 1000);
    EXPECT_EQ(host.raises, 1);
    EXPECT_EQ(host.closesQueued, 0);
    // The render thread hands pictures to the host until the window closes.
    ExpectDrawsUntilClose(host, window, std::chrono::seconds(5));
    EXPECT_EQ(g_pMainWindow, nullptr);
}

TEST(PlatformServices, ScaleFactorFollowsTheDisplayResolution)
{
    struct Case {
        int ppi;
        double factor;
        int canvas;
    };
    const Case cases[] = {{96, 1.0, 100}, {139, 1.0, 100}, {140, 1.5, 66},
                          {179, 1.5, 66}, {180, 2.0, 50}, {0, 1.0, 100}};
    for (const Case& c : cases) {
        TestWindow window;
        window.SetCanvasSize(800, 600);
        window.SetDisplayResolution(c.ppi);
        EXPECT_EQ(window.GetScaleFactor(), c.factor) << c.ppi;
        EXPECT_EQ(window.GetCanvasSize(), wxSize(c.canvas, c.canvas)) << c.ppi;
        EXPECT_EQ(window.m_nClientWidth, 100);
    }
}

TEST(PlatformServices, CursorPictureCarriesItsHotSpot)
{
    const wxImage image = CRenderWindow::CursorImage(g_GrabHandXpm);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(32, 32));
    EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 15);
    EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), 15);
    // A hot spot outside the picture is not taken; a broken picture is none.
    const char* const outside[] = {"2 1 1 1 5 0", ". c #000000", ".."};
    const wxImage small = CRenderWindow::CursorImage(outside);
    ASSERT_TRUE(small.IsOk());
    EXPECT_FALSE(small.HasOption(wxIMAGE_OPTION_CUR_HOTSPOT_X));
    const char* const broken[] = {"not a picture"};
    EXPECT_FALSE(CRenderWindow::CursorImage(broken).IsOk());
}

TEST(PlatformServices, TickHidesATipThePointerHasLeft)
{
    ASSERT_TRUE(LoadSkinResources());
    FakeHost host;
    TestWindow window;
    window.SetHost(&host);
    ASSERT_TRUE(window.Create());
    window.SetCanvasSize(800, 600);
    ASSERT_TRUE(window.m_tip.Create(nullptr, &window, 0xfffffd, wxRect(0, 0, 64, 16), 171));
    CQuorinImage8 picture;
    ASSERT_TRUE(picture.Create(40, 30));
    // The tip's centre is (320, 315); it stays while that lies in the
    // 240 x 400 box around the pointer (x - 120 .. x + 119, y - 200 .. y + 199).
    struct Case {
        wxPoint pointer;
        bool stays;
    };
    const Case cases[] = {{{320, 320}, true},  {{440, 315}, true},  {{441, 315}, false},
                          {{201, 315}, true},  {{200, 315}, false}, {{320, 515}, true},
                          {{320, 516}, false}, {{320, 116}, true},  {{320, 115}, false}};
    for (const Case& c : cases) {
        window.ShowTipAt(300, 300, &picture);
        ASSERT_EQ(window.m_tip.m_rect, wxRect(300, 300, 40, 30));
        host.pointer = c.pointer;
        window.OnTimer();
        EXPECT_EQ(bool(window.m_tip.m_bVisible), c.stays) << c.pointer.x << "," << c.pointer.y;
    }
}
