// The album preview on the real resources with generated photos: opening a
// photo full size, stepping with keys, edge clicks and swipes through the
// cross-fade, panning a zoomed picture, and the ways it closes. The opened
// preview is saved as AlbumPreviewWindowTest.png in the working folder.
#include <gtest/gtest.h>

#include "GuiTestEnvironment.h"
#include "PhotoFiles.h"
#include "RenderTestSupport.h"
#include "SAlbumPreview.h"

namespace {
constexpr CPixel8 kRed{0, 0, 220, 255}, kGreen{0, 200, 0, 255}, kBlue{210, 0, 0, 255};

bool Near(CPixel8 p, CPixel8 want)
{
    return std::abs(p.r - want.r) < 12 && std::abs(p.g - want.g) < 12 && std::abs(p.b - want.b) < 12;
}

CPixel8 At(const CQuorinImage8& canvas, int x, int y) { return canvas.GetRow(unsigned(y))[x]; }

void PressKey(CSAlbumPreview& preview, int code)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    preview.OnKeyDown(e);
}

// The preview over a 600 x 400 window with three photos: red 800 x 600,
// green 400 x 300, blue 640 x 480.
class AlbumPreviewWindow : public testing::Test {
protected:
    void SetUp() override
    {
        paths[0] = WriteSolidPicture(temp, "a.jpg", 800, 600, kRed);
        paths[1] = WriteSolidPicture(temp, "b.jpg", 400, 300, kGreen);
        paths[2] = WriteSolidPicture(temp, "c.jpg", 640, 480, kBlue);
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(600, 400)));
        ASSERT_TRUE(CreateChild(owner, preview, 109));
        preview.ShowSprite(false);
        for (const wxString& p : paths)
            preview.AddItem(p.wc_str());
    }
    void TearDown() override { window.OnClose(); }

    // Opens the preview on the list entry as the album page does: from its
    // cell to the best fit of the page.
    void Open(const wxString& path)
    {
        preview.SetCurItem(path.wc_str());
        wxRect to = preview.CaculateBestFitRect(area);
        to.Inflate(1, 1);
        preview.PopupAnimation(wxRect(20, 20, 110, 130), to, area);
    }
    void Render() { preview.OnRender(1); }
    void Move(wxPoint p)
    {
        wxMouseEvent e(wxEVT_MOTION);
        preview.OnMouseMove(p, e);
    }
    void Click(wxPoint down, wxPoint up)
    {
        wxMouseEvent e(wxEVT_LEFT_DOWN);
        preview.OnLButtonDown(down, e);
        preview.OnLButtonUp(up, e);
    }
    // Renders the fade's frames until the new picture is drawn whole; the
    // centre pixel of each frame.
    std::vector<CPixel8> RenderFade()
    {
        std::vector<CPixel8> centres;
        for (int i = 0; i < 8 && preview.GetState() != CSAlbumPreview::kIdle; ++i) {
            Render();
            centres.push_back(At(preview.m_canvas, 300, 200));
        }
        Render();
        return centres;
    }

    TempFolder temp;
    wxString paths[3];
    const wxRect area{0, 0, 600, 400};
    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    CSAlbumPreview preview;
};
} // namespace

TEST_F(AlbumPreviewWindow, OpensAPhotoFullSizeAndStepsThroughTheList)
{
    Open(paths[1].Upper());
    EXPECT_EQ(preview.GetCurIndex(), 1) << "the path is matched ignoring case";
    ASSERT_EQ(preview.GetPicture().m_nWidth, 400u);
    EXPECT_TRUE(preview.IsVisible(false));
    EXPECT_EQ(host.menuBarHides, 1);
    EXPECT_EQ(window.GetFocus(), &preview);
    // A press before the pointer ever moved does nothing.
    EXPECT_EQ(preview.GetZone(), CSAlbumPreview::kZoneNone);
    Click(wxPoint(300, 200), wxPoint(300, 200));
    EXPECT_TRUE(preview.IsVisible(false));

    // At 1:1 (never enlarged), centred, over the darkened page.
    EXPECT_DOUBLE_EQ(preview.m_dRatio, 1.0);
    Render();
    EXPECT_EQ(preview.m_rcPicture, wxRect(100, 50, 400, 300));
    EXPECT_TRUE(Near(At(preview.m_canvas, 300, 200), kGreen));
    const CPixel8 backdrop = At(preview.m_canvas, 20, 20);
    EXPECT_EQ(backdrop.a, 192);
    EXPECT_EQ(backdrop.r + backdrop.g + backdrop.b, 0);
    EXPECT_TRUE(preview.m_canvas.SaveToFile("AlbumPreviewWindowTest.png", false));

    // Right arrow: the blue photo through four fade frames, the first the
    // old picture, the second a quarter of the way.
    PressKey(preview, WXK_RIGHT);
    EXPECT_EQ(preview.GetCurIndex(), 2);
    EXPECT_EQ(preview.GetState(), CSAlbumPreview::kFading);
    const std::vector<CPixel8> fade = RenderFade();
    ASSERT_EQ(fade.size(), 5u);
    EXPECT_TRUE(Near(fade[0], kGreen));
    EXPECT_NEAR(fade[1].b, kBlue.b / 4, 6);
    EXPECT_NEAR(fade[1].g, kGreen.g * 3 / 4, 6);
    EXPECT_TRUE(Near(At(preview.m_canvas, 300, 200), kBlue));
    // 640 x 480 fits 590 x 390 at 390 / 480.
    EXPECT_NEAR(preview.m_dRatio, 390.0 / 480, 1e-9);

    // Right on the last wraps to the first; Left on the first to the last.
    PressKey(preview, WXK_RIGHT);
    EXPECT_EQ(preview.GetCurIndex(), 0);
    RenderFade();
    PressKey(preview, WXK_LEFT);
    EXPECT_EQ(preview.GetCurIndex(), 2);
    RenderFade();

    // The sideways wheel steps as well.
    preview.OnHorizontalWheel(wxPoint(300, 200), -120);
    EXPECT_EQ(preview.GetCurIndex(), 1);
    RenderFade();

    // Edge bands: a click on the left band shows the previous photo.
    Move(wxPoint(10, 200));
    EXPECT_EQ(preview.GetZone(), CSAlbumPreview::kZoneLeft);
    Click(wxPoint(10, 200), wxPoint(13, 200));
    EXPECT_EQ(preview.GetCurIndex(), 0);
    RenderFade();

    // In the middle: a release 50 pixels aside changes nothing; 81 to the
    // left is a swipe to the next photo.
    Move(wxPoint(300, 200));
    EXPECT_EQ(preview.GetZone(), CSAlbumPreview::kZoneWhole);
    Click(wxPoint(300, 200), wxPoint(350, 200));
    EXPECT_EQ(preview.GetCurIndex(), 0);
    EXPECT_TRUE(preview.IsVisible(false));
    Click(wxPoint(300, 200), wxPoint(219, 200));
    EXPECT_EQ(preview.GetCurIndex(), 1);
    RenderFade();

    // A release 3 pixels right and 100 below: a click, which closes.
    Move(wxPoint(300, 200));
    Click(wxPoint(300, 200), wxPoint(303, 300));
    EXPECT_FALSE(preview.IsVisible(false));
    EXPECT_EQ(host.menuBarHides, 0);
}

TEST_F(AlbumPreviewWindow, ZoomedPicturePansUnderThePointerAndStopsAtTheWholePicture)
{
    Open(paths[0]);
    Render();
    // 800 x 600 fits 590 x 390 at 390 / 600 = 0.65; zooming out stops there.
    EXPECT_NEAR(preview.m_dRatio, 0.65, 1e-9);
    EXPECT_FALSE(preview.ZoomCheck());
    preview.OnMouseWheel(wxPoint(300, 200), -120);
    EXPECT_NEAR(preview.m_dRatio, 0.65, 1e-9);

    // Two steps in (0.666..., then 1.0): part of the picture is hidden.
    preview.OnMouseWheel(wxPoint(300, 200), 120);
    preview.OnMouseWheel(wxPoint(300, 200), 120);
    EXPECT_DOUBLE_EQ(preview.m_dRatio, 1.0);
    Render();
    Move(wxPoint(300, 200));
    EXPECT_EQ(preview.GetZone(), CSAlbumPreview::kZoneZoomed);
    const wxPoint before = preview.ClientToSrc(wxPoint(300, 200), true);
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    preview.OnLButtonDown(wxPoint(300, 200), e);
    EXPECT_TRUE(preview.m_bPanning);
    Move(wxPoint(260, 170));
    Render();
    // The same picture point lies under the pointer after the drag.
    EXPECT_EQ(preview.ClientToSrc(wxPoint(260, 170), true), before);
    preview.OnLButtonUp(wxPoint(260, 170), e);
    EXPECT_FALSE(preview.m_bPanning);
    EXPECT_TRUE(preview.IsVisible(false)) << "a pan neither closes nor steps";
    EXPECT_EQ(preview.GetCurIndex(), 0);

    // Escape closes; the right button closes a reopened preview too.
    PressKey(preview, WXK_ESCAPE);
    EXPECT_FALSE(preview.IsVisible(false));
    Open(paths[0]);
    preview.OnRButtonDown(wxPoint(5, 5), e);
    EXPECT_FALSE(preview.IsVisible(false));
}

TEST_F(AlbumPreviewWindow, AnUnreadablePhotoStopsTheStepAndOnePhotoHasNoBands)
{
    // A damaged middle entry: stepping right from the first stays there.
    CSAlbumPreview broken;
    ASSERT_TRUE(CreateChild(owner, broken, 110));
    broken.AddItem(paths[0].wc_str());
    broken.AddItem(temp.Write("bad.jpg", "not a picture").wc_str());
    broken.AddItem(paths[2].wc_str());
    broken.SetCurItem(paths[0].wc_str());
    broken.PopupAnimation(wxRect(0, 0, 10, 10), wxRect(0, 0, 600, 400), area);
    broken.OnRender(1);
    broken.ChangePhoto(true);
    EXPECT_EQ(broken.GetCurIndex(), 0);
    EXPECT_EQ(broken.GetState(), CSAlbumPreview::kIdle);
    EXPECT_EQ(broken.GetPicture().m_nWidth, 800u);
    broken.ChangePhoto(false);
    EXPECT_EQ(broken.GetCurIndex(), 2);
    broken.HideMe();

    // One photo: no bands, and the keys do nothing.
    CSAlbumPreview single;
    ASSERT_TRUE(CreateChild(owner, single, 111));
    single.AddItem(paths[1].wc_str());
    single.SetCurItem(paths[1].wc_str());
    single.PopupAnimation(wxRect(0, 0, 10, 10), wxRect(0, 0, 600, 400), area);
    single.OnRender(1);
    wxMouseEvent e(wxEVT_MOTION);
    single.OnMouseMove(wxPoint(5, 200), e);
    EXPECT_EQ(single.GetZone(), CSAlbumPreview::kZoneWhole);
    PressKey(single, WXK_RIGHT);
    EXPECT_EQ(single.GetCurIndex(), 0);
    EXPECT_EQ(single.GetState(), CSAlbumPreview::kIdle);
    single.HideMe();
}
