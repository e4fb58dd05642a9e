// The window's own sprites and effects rendered into their canvases:
// click wave, fade effect, focus marker, overlays, progress ring, base layer
// and the image tip.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "ClickWave.h"
#include "CursorSprite.h"
#include "MemIDList.h"
#include "OverlayDraw.h"
#include "PopupSprite.h"
#include "QuorinApplication.h"
#include "SFadeEffect.h"
#include "SkinnedWindowTest.h"

namespace {

// Puts a window with a 300 by 200 client area in front of each test. The helpers either run a
// whole frame through the window or draw one sprite alone, so a test can check a sprite's canvas
// at a time it picks itself.
class EffectSpritesTest : public SkinnedWindowTest {
protected:
    // The client size is set before the window is created. A fatal assertion here makes GoogleTest
    // skip the test body, so the tests can rely on a created and active window.
    void SetUp() override
    {
        host.client = wxSize(300, 200);
        window.SetHost(&host);
        ASSERT_TRUE(window.Create());
        window.OnActivate(true);
    }
    // One frame of the window; the back canvas exists afterwards.
    void Frame(unsigned now) { window.RenderOneTime(now); }
    // One drawing of a single sprite, under the frame lock as the render
    // thread draws it: a leaving effect takes that lock again to leave.
    bool Render(CSprite* s, unsigned now)
    {
        // The lock must be one that the same thread can take again, because a sprite that ends
        // during OnRender locks the window a second time.
        window.Lock(true);
        const bool drawn = s->OnRender(now);
        window.Lock(false);
        return drawn;
    }
    bool InWindow(const CSprite* s) const
    {
        return std::find(window.m_sprites.begin(), window.m_sprites.end(), s) != window.m_sprites.end();
    }
    // The one sprite the window holds.
    template <class T>
    T* OnlySprite()
    {
        // A non-fatal check, because ASSERT macros need a function returning void. The result is
        // null when the window holds no sprite or its first sprite is of another type, so callers
        // test the pointer before using it.
        EXPECT_EQ(window.m_sprites.size(), 1u);
        return window.m_sprites.empty() ? nullptr : dynamic_cast<T*>(window.m_sprites[0]);
    }
    // Call Frame first: the back canvas does not exist until the window has rendered once.
    void FillBack(CPixel8 colour)
    {
        for (unsigned i = 0; i < window.m_backCanvas.m_nTotalPixel; ++i)
            window.m_backCanvas.GetBuffer()[i] = colour;
    }
};

// Makes img a w by h picture of one colour and returns false if it cannot be created. The braces
// of CPixel8 list blue, green, red, alpha, so CPixel8{0, 0, 200, 9} is a red of 200 with alpha 9.
bool Fill(CQuorinImage8& img, unsigned w, unsigned h, CPixel8 colour)
{
    if (!img.Create(w, h))
        return false;
    for (unsigned i = 0; i < img.m_nTotalPixel; ++i)
        img.GetBuffer()[i] = colour;
    return true;
}

// A drawing tool that records how it was called. It leaves one opaque pixel behind, so the next
// call can tell whether the canvas was cleared in between.
class MarkingTool : public ISOverlayDraw {
public:
    bool OnRender(CQuorinImage8* canvas, unsigned now) override
    {
        ++calls;
        lastNow = now;
        // Read before the pixel is overwritten below; the other way round it would see the tool's
        // own alpha of 255 and always report an uncleared canvas.
        clearedBefore = canvas->GetBuffer()[0].a == 0;
        canvas->GetBuffer()[0] = CPixel8{1, 2, 3, 255};
        return true;
    }
    int calls = 0;
    unsigned lastNow = 0;
    bool clearedBefore = false;
};

} // namespace

TEST_F(EffectSpritesTest, ClickWaveRingGrowsFadesAndLeaves)
{
    host.pointer = wxPoint(150, 100);
    window.AddClickWave();
    CClickWave* wave = OnlySprite<CClickWave>();
    ASSERT_NE(wave, nullptr);
    // The 200 pixel square is centred on the pointer: 150 - 100 = 50 and 100 - 100 = 0.
    EXPECT_EQ(wave->m_rect, wxRect(50, 0, 200, 200));
    EXPECT_EQ(wave->m_nZOrder, 205);
    EXPECT_TRUE(wave->m_bAutoDelete);
    EXPECT_EQ(wave->m_nEndTime - wave->m_nStartTime, 500u);
    // Replaces the times set by AddClickWave, so that the level depends only on the times passed
    // to Render. With 1000 to 1500, the time 1250 is exactly halfway.
    wave->m_nStartTime = 1000;
    wave->m_nEndTime = 1500;

    // At the start level 255: radius 10, a disc of alpha 63; halfway level
    // 127: radius 55, a ring from 35 of alpha 31.
    const struct {
        unsigned now;
        double inner, outer;
        // The alpha is a quarter of the level, rounded down: 255 / 4 = 63 and 127 / 4 = 31. The
        // ring is 20 wide, so at the start its inner radius is 10 - 20 = -10; every distance is
        // above that, which makes it a full disc.
        int alpha;
    } cases[] = {{1000, -10, 10, 63}, {1250, 35, 55, 31}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Render(wave, c.now));
        // Steps of 3 from 0 put every sample at an offset from the centre that leaves remainder 2
        // when divided by 3. The squared distance then also leaves remainder 2, which no square
        // number does, so no sample lies exactly on a radius of 10, 35 or 55. Another step could
        // hit an edge, where the expected alpha is less clear.
        for (int y = 0; y < 200; y += 3) {
            for (int x = 0; x < 200; x += 3) {
                const double d = std::hypot(x - 100.0, y - 100.0);
                const CPixel8 p = wave->m_canvas.GetRow(unsigned(y))[x];
                if (d > c.inner && d < c.outer) {
                    ASSERT_EQ(p.a, c.alpha) << c.now << " " << x << "," << y;
                    ASSERT_EQ(p.r, 255);
                } else {
                    ASSERT_EQ(p.a, 0) << c.now << " " << x << "," << y;
                }
            }
        }
    }
    EXPECT_FALSE(wave->m_bDeleteMe);
    // At the end the ring is invisible and the wave leaves with that frame.
    ASSERT_TRUE(Render(wave, 1500));
    // Drawing only marks the wave. The window drops it in its next frame, so the pointer must not
    // be used after the Frame call below.
    EXPECT_TRUE(wave->m_bDeleteMe);
    for (unsigned i = 0; i < wave->m_canvas.m_nTotalPixel; ++i)
        ASSERT_EQ(wave->m_canvas.GetBuffer()[i].a, 0);
    Frame(1550);
    EXPECT_TRUE(window.m_sprites.empty());
}

TEST_F(EffectSpritesTest, FadePictureIsLightenedAndFramedByTransparency)
{
    CSFadeEffect fade;
    CQuorinImage8 img;
    ASSERT_TRUE(Fill(img, 4, 3, CPixel8{0, 100, 255, 77}));
    fade.SetFadeOriginal(&img, false);
    // The picture gets a border of 10 transparent pixels on each side: 4 + 20 = 24 wide and 3 + 20
    // = 23 high. The source pixel (0, 0) therefore lands at column 10, row 10.
    ASSERT_EQ(fade.m_picture.m_nWidth, 24u);
    ASSERT_EQ(fade.m_picture.m_nHeight, 23u);
    // Each colour becomes (3 * c + 255) / 4 in whole numbers, which moves it a quarter of the way
    // to white. A full 255 stays 255, and with the flag false the source alpha is kept.
    const CPixel8 inside = fade.m_picture.GetRow(10)[10];
    EXPECT_EQ(inside.b, 63);  // (0 + 255) / 4
    EXPECT_EQ(inside.g, 138); // (300 + 255) / 4
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.a, 77);
    // Row 9 is the last border row above the image, and column 14 below is the first one to its
    // right, since 10 + 4 = 14.
    EXPECT_EQ(fade.m_picture.GetRow(9)[10].a, 0);
    EXPECT_EQ(fade.m_picture.GetRow(10)[14].a, 0);
    // With the flag true the alpha of 77 is replaced by 255. The pixel checked is the last one of
    // the image: column 10 + 3, row 10 + 2.
    fade.SetFadeOriginal(&img, true);
    EXPECT_EQ(fade.m_picture.GetRow(12)[13].a, 255);
}

TEST_F(EffectSpritesTest, FadeRunsElevenDrawnFramesThenLeaves)
{
    Frame(1);
    CQuorinImage8 img;
    ASSERT_TRUE(Fill(img, 30, 20, CPixel8{40, 40, 40, 255}));
    // The image has the same size as the region, so it is used as it is instead of a snapshot of
    // the canvas.
    window.AddFadeEffect(wxRect(100, 50, 30, 20), &img);
    CSFadeEffect* fade = OnlySprite<CSFadeEffect>();
    ASSERT_NE(fade, nullptr);
    // The sprite covers the region plus the border of 10 on each side: 100 - 10 = 90, 50 - 10 =
    // 40, 30 + 20 = 50 and 20 + 20 = 40.
    EXPECT_EQ(fade->m_rect, wxRect(90, 40, 50, 40));
    EXPECT_EQ(fade->m_nZOrder, 170);
    // Falls by 24 per drawn frame from 254: 254 - 10 * 24 = 14 in the eleventh frame. The next
    // step would pass zero, so the twelfth frame below ends at 0 and marks the effect for removal.
    const int alphas[] = {254, 230, 206, 182, 158, 134, 110, 86, 62, 38, 14};
    int lastCentre = 0;
    for (int i = 0; i < 11; ++i) {
        // The time moves by just one per call while the alpha falls by a full step, so the fade is
        // paced by drawn frames and not by the clock.
        ASSERT_TRUE(Render(fade, 100 + i));
        ASSERT_EQ(int(fade->m_nAlpha), alphas[i]) << i;
        ASSERT_EQ(fade->m_nStep, i + 1);
        ASSERT_FALSE(fade->m_bDeleteMe);
        // Each drawn frame is brighter in the middle than the one before.
        const int centre = fade->m_canvas.GetRow(20)[25].g;
        ASSERT_GE(centre, lastCentre) << i;
        lastCentre = centre;
    }
    EXPECT_GE(lastCentre, 250); // white, as the bilinear enlargement gives it
    ASSERT_TRUE(Render(fade, 200));
    EXPECT_EQ(int(fade->m_nAlpha), 0);
    EXPECT_TRUE(fade->m_bDeleteMe);
}

TEST_F(EffectSpritesTest, FadeOfAnotherSizeSnapshotsTheClippedCanvas)
{
    Frame(1);
    // The alpha of 9 is there to be replaced: a snapshot of the canvas has to come out opaque.
    FillBack(CPixel8{0, 0, 200, 9});
    CQuorinImage8 wrongSize;
    ASSERT_TRUE(Fill(wrongSize, 5, 5, CPixel8{255, 0, 0, 255}));
    // The 5 by 5 image does not match the 40 by 30 region, so the canvas is copied instead. Its
    // blue of 255 would show in the result if the image were used by mistake.
    window.AddFadeEffect(wxRect(280, -5, 40, 30), &wrongSize);
    CSFadeEffect* fade = OnlySprite<CSFadeEffect>();
    ASSERT_NE(fade, nullptr);
    // Only the 20 x 25 part inside the canvas fades.
    EXPECT_EQ(fade->m_rect, wxRect(270, -10, 40, 45));
    ASSERT_EQ(fade->m_picture.m_nWidth, 40u);
    const CPixel8 p = fade->m_picture.GetRow(10)[10];
    // (3 * 200 + 255) / 4 = 213, the red of the canvas moved a quarter of the way to white.
    EXPECT_EQ(p.r, (3 * 200 + 255) / 4);
    EXPECT_EQ(p.b, 63);
    EXPECT_EQ(p.a, 255);

    // A region wholly outside makes no effect.
    window.AddFadeEffect(wxRect(400, 10, 10, 10), nullptr);
    EXPECT_EQ(window.m_sprites.size(), 1u);
}

TEST_F(EffectSpritesTest, CropFromCanvasClipsAndCopies)
{
    CQuorinImage8 out;
    wxRect r(0, 0, 10, 10);
    EXPECT_FALSE(window.CropFromCavas(&r, &out)); // no back canvas yet
    Frame(1);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            window.m_backCanvas.GetRow(unsigned(y))[x] = CPixel8{uint8_t(x), uint8_t(y), 0, 255};
    // Sticks out by 4 on the left and by 10 at the bottom. The call writes the clipped rectangle
    // back into r, so the caller learns which part was copied: 10 - 4 = 6 columns and 200 - 190 =
    // 10 rows.
    r = wxRect(-4, 190, 10, 20);
    ASSERT_TRUE(window.CropFromCavas(&r, &out));
    EXPECT_EQ(r, wxRect(0, 190, 6, 10));
    ASSERT_EQ(out.m_nWidth, 6u);
    ASSERT_EQ(out.m_nHeight, 10u);
    EXPECT_EQ(out.GetRow(3)[5].b, 5);
    // Blue holds the column and green the row of the source: row 3 of the copy is row 190 + 3 =
    // 193 of the canvas.
    EXPECT_EQ(out.GetRow(3)[5].g, 193);
    // Column 300 is one past the last column, so nothing is left after clipping and the call
    // fails.
    r = wxRect(300, 0, 5, 5);
    EXPECT_FALSE(window.CropFromCavas(&r, &out));
}

TEST_F(EffectSpritesTest, FocusMarkerOnlyOnLargeAreasAndFades)
{
    CMessageSprite owner;
    ASSERT_TRUE(owner.Create(nullptr, &window, 7, wxRect(0, 0, 50, 50), 1));
    CSFocusIndicate& focus = window.m_focusIndicate;
    ASSERT_TRUE(focus.Create(nullptr, &window, 0xfffffd, wxRect(0, 0, 100, 100), 170));
    ASSERT_TRUE(focus.m_marker.GetBuffer());
    focus.m_pOwner = &owner;

    const struct {
        int side;
        // The limit lies between these two sides: an area of 40 by 40 gets no marker, one of 41 by
        // 41 does.
        bool marker;
    } cases[] = {{40, false}, {41, true}};
    for (const auto& c : cases) {
        focus.MoveSprite(5, 5, c.side, c.side);
        // Moving the marker restores its full alpha, so the second case starts again at 255
        // although the first has already drawn a frame.
        EXPECT_EQ(int(focus.m_nAlpha), 255);
        ASSERT_TRUE(focus.OnRender(10));
        int opaque = 0;
        for (unsigned i = 0; i < focus.m_canvas.m_nTotalPixel; ++i)
            opaque += focus.m_canvas.GetBuffer()[i].a != 0;
        EXPECT_EQ(opaque > 0, c.marker) << c.side;
        // The marker sits at (1, 1).
        EXPECT_EQ(focus.m_canvas.GetRow(0)[0].a, 0);
    }

    // 255 falls by 12 per frame to 32: 18 more frames after the first.
    for (int i = 0; i < 30; ++i)
        focus.OnRender(20 + i);
    // The 30 frames go well past the point where the floor is reached. The last full step gives
    // 39; another 12 would give 27, so the value stops at 32 and stays there.
    EXPECT_EQ(int(focus.m_nAlpha), 32);

    // The marker follows its owner: once that is hidden, the next drawing sets the alpha to 0 and
    // hides the marker too, without stopping at the floor of 32.
    owner.ShowSprite(false);
    focus.OnRender(100);
    EXPECT_EQ(int(focus.m_nAlpha), 0);
    EXPECT_FALSE(focus.m_bVisible);
}

TEST_F(EffectSpritesTest, OverlayShowsItsImageOrItsTool)
{
    CSOverlay overlay;
    ASSERT_TRUE(overlay.Create(nullptr, &window, 103, wxRect(0, 0, 8, 8), 3));
    MarkingTool tool;
    overlay.m_pOverlay = &tool;
    // A new overlay draws without a redraw request. After that it calls its tool again only when
    // SetRedrawFlag has been called.
    ASSERT_TRUE(overlay.OnRender(42));
    EXPECT_EQ(tool.calls, 1);
    EXPECT_EQ(tool.lastNow, 42u);
    EXPECT_EQ(overlay.m_canvas.GetBuffer()[0].r, 3);
    // Nothing to redraw: the tool is not asked again.
    EXPECT_FALSE(overlay.OnRender(43));
    EXPECT_EQ(tool.calls, 1);

    // A redraw starts from a cleared canvas; an image wins over the tool.
    overlay.SetRedrawFlag();
    ASSERT_TRUE(overlay.OnRender(44));
    EXPECT_TRUE(tool.clearedBefore);
    CQuorinImage8 img;
    ASSERT_TRUE(Fill(img, 2, 2, CPixel8{9, 9, 9, 255}));
    overlay.m_pImage = &img;
    overlay.SetRedrawFlag();
    ASSERT_TRUE(overlay.OnRender(45));
    // Still 2, so with an image set the tool was not called for this drawing.
    EXPECT_EQ(tool.calls, 2);
    EXPECT_EQ(overlay.m_canvas.GetRow(1)[1].r, 9);
    EXPECT_EQ(overlay.m_canvas.GetRow(1)[1].a, 255);
    // The 2 by 2 image is copied unscaled to the top left corner of the 8 by 8 canvas, and the
    // pixels outside it stay transparent.
    EXPECT_EQ(overlay.m_canvas.GetRow(2)[2].a, 0);
}

TEST_F(EffectSpritesTest, SoftwareCursorFollowsAndDisappearsWhenNotRefreshed)
{
    CCursorSprite cursor;
    ASSERT_TRUE(cursor.Create(nullptr, &window, 1, wxRect(0, 0, 10, 10), 200));
    CQuorinImage8 img;
    ASSERT_TRUE(Fill(img, 6, 4, CPixel8{0, 0, 0, 255}));
    cursor.MoveCursor(wxPoint(50, 50)); // no image: nothing
    EXPECT_EQ(cursor.m_rect, wxRect(0, 0, 10, 10));
    cursor.SetCursor(&img, wxPoint(2, 1));
    cursor.MoveCursor(wxPoint(50, 50));
    // The hot spot (2, 1) has to lie on the pointer, so the corner is at 50 - 2 = 48 and 50 - 1 =
    // 49. The sprite also takes the image's size of 6 by 4.
    EXPECT_EQ(cursor.m_rect, wxRect(48, 49, 6, 4));
    // The image is dropped at the 30th drawing since the last SetCursor. With 29 before and 29
    // after the refresh the cursor survives 58 drawings, which shows that SetCursor restarts the
    // count even for the same image.
    for (int i = 0; i < 29; ++i)
        cursor.OnRender(unsigned(10 + i));
    EXPECT_EQ(cursor.m_pImage.load(), &img);
    cursor.SetCursor(&img, wxPoint(2, 1)); // refreshed
    for (int i = 0; i < 29; ++i)
        cursor.OnRender(unsigned(50 + i));
    EXPECT_EQ(cursor.m_pImage.load(), &img);
    // The 30th drawing since the refresh: it gives up the image and clears the canvas in the same
    // call, so no old cursor stays on the screen.
    cursor.OnRender(100);
    EXPECT_EQ(cursor.m_pImage.load(), nullptr);
    EXPECT_EQ(cursor.m_canvas.GetRow(0)[0].a, 0);
}

TEST_F(EffectSpritesTest, ProgressRingTurnsAndShowsScaledDigits)
{
    CSProgress& ring = window.m_progress;
    ASSERT_TRUE(ring.Create(nullptr, &window, 0xfffffe, wxRect(0, 0, 64, 64), 161));
    ASSERT_TRUE(ring.OnRender(0));
    const CPixel8 colour = g_App.m_Skin.GetColor(4);
    auto alphaAt = [&](int x, int y) { return int(ring.m_canvas.GetRow(unsigned(y))[x].a); };
    // Column 60 is 28 to the right of the centre at 32, on the outer ring, which is drawn in the
    // skin's colour 4.
    EXPECT_EQ(ring.m_canvas.GetRow(32)[60].r, colour.r);
    // The centre and the gaps between the rings are empty; the rings are
    // 192, 144 and 96 strong where no gap turns by.
    EXPECT_EQ(alphaAt(32, 32), 0);
    EXPECT_EQ(alphaAt(32 + 14, 32 + 1), 0);        // between inner ring and band (d 14 of R 32)
    EXPECT_EQ(alphaAt(32, 32 - 20), 144);          // middle band, straight up
    EXPECT_EQ(alphaAt(32, 32 - 29), 96);           // outer ring, straight up
    // Turning: a later frame differs somewhere.
    ASSERT_TRUE(ring.OnRender(123456));
    CQuorinImage8 first;
    // A copy is needed because the next OnRender draws into the same canvas.
    first.DuplicateFrom(&ring.m_canvas);
    ASSERT_TRUE(ring.OnRender(123456 + 50 * 20));
    EXPECT_NE(std::memcmp(first.GetBuffer(), ring.m_canvas.GetBuffer(), first.m_nbyteSize), 0);

    ring.Free(true); // keeps its canvas
    EXPECT_TRUE(ring.m_canvas.GetBuffer());

    ring.SetProgress(5);
    EXPECT_TRUE(ring.m_bBusy);
    ASSERT_TRUE(ring.m_digits.GetBuffer());
    // The digits have a canvas of their own, made by SetProgress. Hiding the ring below frees it,
    // while the ring's canvas outlived the Free(true) above.
    EXPECT_EQ(ring.m_digits.m_nWidth, 20u);
    EXPECT_EQ(ring.m_digits.m_nHeight, 10u);
    ring.SetProgress(100);
    EXPECT_FALSE(ring.m_bBusy);
    ring.SetProgress(-3);
    EXPECT_FALSE(ring.m_bBusy); // negative values are not busy
    ring.ShowSprite(false);
    EXPECT_FALSE(ring.m_digits.GetBuffer());
    ring.SetProgress(7); // hidden: ignored
    // The hidden ring ignored the 7, so the last accepted value is still -3. Show the ring before
    // setting its progress.
    EXPECT_EQ(ring.m_nLastPercent, -3);
}

TEST_F(EffectSpritesTest, BaseLayerIsAHalfBrightGreyCopy)
{
    CDialogBaseLayer& layer = window.m_baseLayer;
    ASSERT_TRUE(layer.Create(nullptr, &window, 0xfffffd, wxRect(0, 0, 4, 4), 159));
    CQuorinImage8 picture;
    ASSERT_TRUE(Fill(picture, 4, 4, CPixel8{10, 200, 100, 0}));
    ASSERT_TRUE(layer.Prepare(&picture));
    const CPixel8 p = layer.m_canvas.GetBuffer()[5];
    // Blue, red and green are weighted 1, 3 and 6 out of 10; dividing by 20 instead of 10 halves
    // the brightness as well. Here (10 + 300 + 1200) / 20 = 75. The source alpha of 0 does not
    // carry over: the layer is opaque.
    const uint8_t g = uint8_t((10 + 3 * 100 + 6 * 200) / 20);
    EXPECT_EQ(p.b, g);
    EXPECT_EQ(p.g, g);
    EXPECT_EQ(p.r, g);
    EXPECT_EQ(p.a, 255);
    // The layer reports a drawing once after Prepare. The second call returns false because
    // nothing has changed.
    EXPECT_TRUE(layer.OnRender(1));
    EXPECT_FALSE(layer.OnRender(2));
    EXPECT_FALSE(layer.Prepare(nullptr));
}

TEST_F(EffectSpritesTest, ImageTipIsPulledInsideTheCanvas)
{
    Frame(1);
    ASSERT_TRUE(window.m_tip.Create(nullptr, &window, 0xfffffd, wxRect(0, 0, 64, 16), 171));
    EXPECT_EQ(window.m_tip.m_nClassID, 0u);
    window.m_tip.ShowSprite(false);
    CQuorinImage8 img;
    ASSERT_TRUE(Fill(img, 40, 30, CPixel8{1, 2, 3, 255}));
    window.ShowTipAt(290, 10, &img);
    EXPECT_TRUE(window.m_tip.m_bVisible);
    // 290 + 40 would end at 330, past the width of 300, so the tip moves left to 300 - 40 = 260.
    // Below, the same is done for the height: 200 - 30 = 170.
    EXPECT_EQ(window.m_tip.m_rect, wxRect(260, 10, 40, 30));
    window.ShowTipAt(5, 190, &img);
    EXPECT_EQ(window.m_tip.m_rect, wxRect(5, 170, 40, 30));
    ASSERT_TRUE(window.m_tip.OnRender(5));
    EXPECT_EQ(window.m_tip.m_canvas.GetRow(29)[39].g, 2);
    window.HideTip();
    EXPECT_FALSE(window.m_tip.m_bVisible);
}

TEST_F(EffectSpritesTest, PopupHidesTheTipAndTheLastPopupTheBaseLayer)
{
    Frame(1);
    ASSERT_TRUE(window.CreateOwnSprites());
    CQuorinImage8 img;
    ASSERT_TRUE(Fill(img, 40, 30, CPixel8{1, 2, 3, 255}));
    window.ShowTipAt(10, 10, &img);
    ASSERT_TRUE(window.m_tip.m_bVisible);
    // Shown directly, so that the checks below depend only on when RemovePopup hides it.
    window.m_baseLayer.ShowSprite(true);

    CPopupSprite first, second;
    ASSERT_TRUE(first.Create(nullptr, &window, 1, wxRect(0, 0, 50, 50), 160));
    ASSERT_TRUE(second.Create(nullptr, &window, 2, wxRect(0, 0, 50, 50), 161));
    window.Popup(&first);
    EXPECT_FALSE(window.m_tip.m_bVisible);
    window.Popup(&second);
    window.RemovePopup(&second);
    EXPECT_TRUE(window.m_baseLayer.m_bVisible); // a popup is still up
    window.RemovePopup(&first);
    EXPECT_FALSE(window.m_baseLayer.m_bVisible);
}

TEST_F(EffectSpritesTest, WindowCreatesItsOwnSprites)
{
    ASSERT_TRUE(window.CreateOwnSprites());
    const struct {
        const CSprite* sprite;
        unsigned id;
        int z;
        wxRect rect;
        bool visible;
    } expected[] = {
        {&window.m_frame, 0xffffff, 0, wxRect(0, 0, 100, 100), true},
        {&window.m_progress, 0xfffffe, 161, wxRect(0, 0, 64, 64), false},
        {&window.m_tip, 0xfffffd, 171, wxRect(0, 0, 64, 16), false},
        {&window.m_focusIndicate, 0xfffffd, 170, wxRect(0, 0, 100, 100), false},
        {&window.m_baseLayer, 0xfffffd, 159, wxRect(0, 0, 100, 100), false},
    };
    // The sprites are listed in the order of their creation and not by z order: 0, 161, 171, 170,
    // 159. Three of them share the id 0xfffffd, so they are told apart by address here.
    ASSERT_EQ(window.m_sprites.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(window.m_sprites[i], expected[i].sprite) << i;
        EXPECT_EQ(expected[i].sprite->m_nID, expected[i].id) << i;
        EXPECT_EQ(expected[i].sprite->m_nZOrder, expected[i].z) << i;
        EXPECT_EQ(expected[i].sprite->m_rect, expected[i].rect) << i;
        EXPECT_EQ(bool(expected[i].sprite->m_bVisible), expected[i].visible) << i;
    }
    Frame(1); // the frame is composed under everything
    EXPECT_NE(window.m_backCanvas.GetRow(0)[0].a + window.m_backCanvas.GetRow(0)[0].r, 0);

    // A skin without the marker fails the window's sprites.
    TestWindow other;
    // The skin belongs to the global application object, so it has to be set back below or later
    // tests would run with the wrong one. The check in between is an EXPECT, because an ASSERT
    // that fails would leave the test before the skin is restored.
    g_App.m_Skin.Init(wxString::FromUTF8(DORVEX_TEST_DATA) + "/", L"");
    EXPECT_FALSE(other.CreateOwnSprites());
    g_App.m_Skin.Init(g_App.GetResourceRoot(), L"");
}

// The GUI thread changes the window's sprites while the render thread draws
// them; run under ThreadSanitizer this shows the shared state is guarded.
TEST_F(EffectSpritesTest, SpritesChangeWhileTheRenderThreadDraws)
{
    ASSERT_TRUE(window.CreateOwnSprites());
    window.m_progress.ShowSprite(true);
    ASSERT_TRUE(window.StartRenderThread());
    window.SetReady(true);
    CQuorinImage8 img;
    ASSERT_TRUE(Fill(img, 20, 10, CPixel8{1, 2, 3, 255}));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Runs for about 300 ms with a pause of 2 ms per round, so at most some 150 rounds. Effects
    // are added every tenth round while earlier ones may be running out, so the sprite list can
    // grow and shrink under the render thread.
    for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
        window.m_progress.SetProgress(i % 100);
        // The remainders keep the pointer inside the 300 by 200 client area.
        host.pointer = wxPoint(i % 300, i % 200);
        if (i % 10 == 0) {
            window.AddClickWave();
            window.AddFadeEffect(wxRect(10, 10, 20, 10), &img);
        }
        window.ShowTipAt(i % 300, 20, &img);
        window.HideTip();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Close the window while img is still alive, since the sprites were given its address.
    window.OnClose();
    EXPECT_GT(host.draws, 0);
}
