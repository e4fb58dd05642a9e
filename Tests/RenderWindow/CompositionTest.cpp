/*
 * Builds trees of sprites filled with computed patterns, lets a window compose them into its back
 * canvas, and compares every byte with a second, slower computation of the same blend. Both sides
 * take their colours from one pattern function, so a mismatch points at blending, clipping, order
 * or tile marking. A fake host supplies the client size and records what is drawn. Frames are
 * driven by hand with rising times, except in the render thread test. Other tests check the blend
 * tables, the enlarging of canvases and the z-order comparison directly.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "BlendTable.h"
#include "CanvasScaler.h"
#include "MemIDList.h"
#include "RenderTestSupport.h"
#include "Sprite.h"

namespace {

// Fills its canvas from a pattern whenever it must redraw.
class PatternSprite : public CSprite {
public:
    // The seed selects the pattern. A counter passed as deaths is incremented by the destructor,
    // so it has to outlive the sprite.
    explicit PatternSprite(int seed = 0, int* deaths = nullptr) : m_seed(seed), m_deaths(deaths) {}
    ~PatternSprite() override
    {
        if (m_deaths)
            ++*m_deaths;
    }
    bool RenderBaseLayer(unsigned) override
    {
        // Without a redraw request the canvas is left as it is and false is returned, so a frame
        // in which nothing changed stays undrawn.
        if (!m_bRedrawAll)
            return false;
        for (unsigned y = 0; y < m_canvas.m_nHeight; ++y)
            for (unsigned x = 0; x < m_canvas.m_nWidth; ++x)
                m_canvas.GetRow(y)[x] = Pixel(int(x), int(y));
        UpdateRectangle(wxRect(), true);
        return true;
    }
    // Colours and alphas that vary over the canvas; seed 0 is opaque.
    CPixel8 Pixel(int x, int y) const
    {
        // The casts wrap modulo 256, which gives sharp jumps that expose misplaced pixels. With
        // seed 2 the pixel (1, 1) gets alpha 13 + 29 + 82 = 124.
        const int s = m_seed;
        CPixel8 p;
        p.b = uint8_t(x * 7 + s * 31);
        p.g = uint8_t(y * 5 + s * 17);
        p.r = uint8_t((x + y) * 3 + s * 11);
        p.a = s == 0 ? 255 : uint8_t((x * 13 + y * 29 + s * 41) % 256);
        return p;
    }
    int m_seed;
    int* m_deaths;
};

// The result of composing, computed pixel by pixel from the arithmetic:
// weight k = round(E * a / 255); each channel becomes
// round((255 - k) * below / 255) + round(k * above / 255).
class Reference {
public:
    // Starts as transparent black. Nothing here sorts by z, so callers have to lay the sprites
    // from bottom to top.
    Reference(int w, int h) : m_w(w), m_h(h), m_px(size_t(w) * h, CPixel8{0, 0, 0, 0}) {}

    // Lays a top-level sprite and its subtree; children are clipped to the
    // top-level sprite's extent, as the window composes block by block.
    void Lay(const PatternSprite& top)
    {
        // This extent is passed down unchanged: a grandchild may run out of its own parent but not
        // out of the top-level sprite.
        const wxRect extent = top.m_rect;
        LaySubtree(top, top.m_rect.x, top.m_rect.y, top.m_nAlpha, extent);
    }
    // Models the dimming of an inactive window: colours are halved rounding down, 255 to 127, and
    // alpha is kept.
    void Halve()
    {
        for (CPixel8& p : m_px) {
            p.b >>= 1;
            p.g >>= 1;
            p.r >>= 1;
        }
    }
    const CPixel8& At(int x, int y) const { return m_px[size_t(y) * m_w + x]; }
    int m_w, m_h;

private:
    // Rounds to the nearest integer. Ties cannot occur because 255 is odd: 64 * 200 = 12800, plus
    // 127 and divided by 255, gives 50.
    static uint8_t Round(int k, int v) { return uint8_t((k * v + 127) / 255); }

    // Draws the sprite first and its children over it in list order. The origin is in window
    // coordinates, and effective is the product of the alphas from the top-level sprite down.
    void LaySubtree(const PatternSprite& s, int ox, int oy, int effective, const wxRect& extent)
    {
        for (int y = 0; y < s.m_rect.height; ++y) {
            for (int x = 0; x < s.m_rect.width; ++x) {
                const int wx = ox + x, wy = oy + y;
                if (wx < 0 || wy < 0 || wx >= m_w || wy >= m_h || !extent.Contains(wx, wy))
                    continue;
                Mix(m_px[size_t(wy) * m_w + wx], s.Pixel(x, y), effective, s.m_nBlendMode);
            }
        }
        for (const CSprite* c : s.m_children) {
            // Skipping a child here also skips everything below it.
            if (!c->m_bVisible || c->m_bClosing)
                continue;
            // The alpha product is cut, not rounded, at each level: 128 under 200 gives 100, and a
            // grandchild of 200 under that gives 78. The cast requires that every sprite in the
            // tree is a PatternSprite.
            LaySubtree(static_cast<const PatternSprite&>(*c), ox + c->m_rect.x, oy + c->m_rect.y,
                       c->m_nAlpha * effective / 255, extent);
        }
    }
    static void Mix(CPixel8& d, CPixel8 s, int e, uint32_t mode)
    {
        if (mode == 0) {
            const int k = Round(e, s.a);
            if (k == 0)
                return;
            // Full weight copies the whole pixel, alpha included. At any lower weight the alpha
            // below is kept.
            if (k == 255) {
                d = s;
                return;
            }
            d.b = uint8_t(Round(255 - k, d.b) + Round(k, s.b));
            d.g = uint8_t(Round(255 - k, d.g) + Round(k, s.g));
            d.r = uint8_t(Round(255 - k, d.r) + Round(k, s.r));
            return;
        }
        // Contrast mode divides by 256 instead of 255, so the weight ends at 254 and the pixel
        // below is never fully replaced.
        const int k = (s.a * e) >> 8;
        if (k == 0)
            return;
        // Brightness is a weighted mean, with green counting 6, red 3 and blue 1 of 10. From 193
        // up the colour is XORed with what lies below, so white over 200 gives 55 before mixing.
        const bool bright = (s.b + 3 * s.r + 6 * s.g) / 10 >= 193;
        d.b = uint8_t(Round(255 - k, d.b) + Round(k, bright ? s.b ^ d.b : s.b));
        d.g = uint8_t(Round(255 - k, d.g) + Round(k, bright ? s.g ^ d.g : s.g));
        d.r = uint8_t(Round(255 - k, d.r) + Round(k, bright ? s.r ^ d.r : s.r));
    }

    std::vector<CPixel8> m_px;
};

// Records each size before passing it on, so a test can check both how often the window reported a
// resize and with what size.
class CountingWindow : public TestWindow {
public:
    void ResizeChild(int w, int h) override
    {
        resized.push_back(wxSize(w, h));
        TestWindow::ResizeChild(w, h);
    }
    std::vector<wxSize> resized;
};

class CompositionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.client = wxSize(200, 150);
        window.SetHost(&host);
        ASSERT_TRUE(window.Create());
        // An inactive window is composed at half brightness, so without this no undimmed reference
        // would match.
        window.OnActivate(true);
    }

    // The window receives a plain pointer. The test keeps ownership, unless it sets m_bAutoDelete
    // and hands the sprite to DeleteMe.
    bool Top(PatternSprite& s, wxRect r, int z, int alpha = 255)
    {
        if (!s.Create(nullptr, &window, 1, r, z))
            return false;
        s.m_nAlpha = alpha;
        window.AddSprite(&s);
        return true;
    }
    // A child is linked only into its parent's list and not added to the window; it is reached
    // through the parent when the tree is composed.
    bool Child(PatternSprite& s, PatternSprite& parent, wxRect r, int alpha = 255)
    {
        if (!s.Create(&parent, nullptr, 1, r, 0))
            return false;
        s.m_nAlpha = alpha;
        parent.m_children.push_back(&s);
        return true;
    }
    // Number of back-canvas pixels that differ from the reference.
    int Differences(const Reference& ref)
    {
        int n = 0;
        // Compares all four bytes, so a wrong alpha counts too. The back canvas has to be at least
        // as large as the reference.
        for (int y = 0; y < ref.m_h; ++y)
            for (int x = 0; x < ref.m_w; ++x)
                n += std::memcmp(&window.m_backCanvas.GetRow(unsigned(y))[x], &ref.At(x, y), 4) != 0;
        return n;
    }

    // Declared before the window, so it is destroyed after it and outlives the window that was
    // given its address.
    FakeHost host;
    CountingWindow window;
};

} // namespace

TEST(BlendTable, HoldsTheRoundedWeights)
{
    ASSERT_TRUE(PrepareBlendingTable());
    EXPECT_EQ(g_pFwdBlendTab[128][255], 128);
    EXPECT_EQ(g_pBkBlendTab[128][255], 127);
    EXPECT_EQ(g_pFwdBlendTab[64][200], 50);
    EXPECT_EQ(g_pBkBlendTab[1][1], 1);
    for (int k = 0; k < 256; ++k) {
        for (int v = 0; v < 256; ++v) {
            ASSERT_EQ(g_pFwdBlendTab[k][v], (k * v + 127) / 255);
            ASSERT_EQ(g_pBkBlendTab[k][v], ((255 - k) * v + 127) / 255);
            // Mixing a value with itself never leaves the byte range.
            ASSERT_LE(g_pBkBlendTab[k][v] + g_pFwdBlendTab[k][v], 255);
            // The remainders of the two products add up to 0 or 255, so when one rounds down the
            // other rounds up: k = 64 and v = 200 give 50 + 150.
            ASSERT_LE(std::abs(g_pBkBlendTab[k][v] + g_pFwdBlendTab[k][v] - v), 1);
        }
        EXPECT_EQ(g_pFwdBlendTab[255][k], k);
        EXPECT_EQ(g_pBkBlendTab[0][k], k);
        EXPECT_EQ(g_pFwdBlendTab[0][k], 0);
    }
}

TEST_F(CompositionTest, PixelRulesOfNormalAndContrastBlending)
{
    CQuorinImage8 target;
    ASSERT_TRUE(target.Create(3, 1));
    // Writes the sprite's canvas directly, bypassing rendering, and merges one colour over three
    // different backgrounds. The list must hold exactly three pixels to fit the target.
    auto run = [&](CSprite& s, CPixel8 src, std::initializer_list<CPixel8> below) {
        std::copy(below.begin(), below.end(), target.GetBuffer());
        for (unsigned x = 0; x < 3; ++x)
            s.m_canvas.GetBuffer()[x] = src;
        s.MergeBlock(&target, 0, 0, 3, 1, true, wxRect());
    };
    CSprite parent, child;
    ASSERT_TRUE(parent.Create(nullptr, &window, 1, wxRect(0, 0, 3, 1), 0));
    ASSERT_TRUE(child.Create(&parent, nullptr, 1, wxRect(0, 0, 3, 1), 0));

    // Alpha 128 under a parent of alpha 128: effective 64.
    parent.m_nAlpha = 128;
    child.m_nAlpha = 128;
    // 128 * 128 / 255 is cut to 64, and the opaque source keeps that weight. Black below adds
    // nothing, and the target's alpha of 7 stays.
    run(child, CPixel8{200, 100, 50, 255}, {{0, 0, 0, 7}, {0, 0, 0, 7}, {0, 0, 0, 7}});
    EXPECT_EQ(target.GetBuffer()[0].b, 50);   // round(64 * 200 / 255)
    EXPECT_EQ(target.GetBuffer()[0].g, 25);
    EXPECT_EQ(target.GetBuffer()[0].r, 13);
    EXPECT_EQ(target.GetBuffer()[0].a, 7);

    // Opaque pixel at full strength replaces everything, alpha included.
    parent.m_nAlpha = 255;
    child.m_nAlpha = 255;
    run(child, CPixel8{1, 2, 3, 255}, {{9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}});
    EXPECT_EQ(target.GetBuffer()[1].b, 1);
    EXPECT_EQ(target.GetBuffer()[1].a, 255);
    // A transparent pixel leaves the target alone.
    run(child, CPixel8{1, 2, 3, 0}, {{9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}});
    EXPECT_EQ(target.GetBuffer()[2].r, 9);

    // Contrast mode: white inverts what lies below with weight 254.
    child.m_nBlendMode = 1;
    // The weight is 255 * 255 >> 8 = 254. Over 128 the XOR gives 127, which contributes 127, and
    // the background adds 1, so middle grey comes out unchanged.
    run(child, CPixel8{255, 255, 255, 255}, {{0, 0, 0, 0}, {255, 255, 255, 0}, {128, 128, 128, 0}});
    EXPECT_EQ(target.GetBuffer()[0].g, 254);
    EXPECT_EQ(target.GetBuffer()[1].g, 1);
    EXPECT_EQ(target.GetBuffer()[2].g, 128);
    EXPECT_EQ(target.GetBuffer()[2].a, 0);
    // A dark pixel is blended normally with weight 254.
    run(child, CPixel8{10, 10, 10, 255}, {{200, 200, 200, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    // 10 at weight 254 rounds to 10, and 200 at the remaining weight 1 rounds to 1, which makes
    // 11.
    EXPECT_EQ(target.GetBuffer()[0].b, 11);
}

TEST_F(CompositionTest, SpriteTreeMatchesTheReferenceAndOnlyMarkedTilesRecompose)
{
    PatternSprite bg(0), low(2), panel(3), child1(4), grandchild(5), child2(6), hiddenChild(7),
        closingChild(8), contrast(9), hiddenTop(10), closingTop(11);
    // Added out of z-order; z decides.
    ASSERT_TRUE(Top(panel, wxRect(30, 20, 120, 90), 5, 200));
    ASSERT_TRUE(Top(bg, wxRect(0, 0, 200, 150), 0));
    ASSERT_TRUE(Top(contrast, wxRect(100, 80, 50, 40), 7));
    ASSERT_TRUE(Top(low, wxRect(60, 40, 80, 80), 3));
    ASSERT_TRUE(Top(hiddenTop, wxRect(0, 0, 50, 50), 9));
    ASSERT_TRUE(Top(closingTop, wxRect(0, 0, 50, 50), 9));
    ASSERT_TRUE(Child(child1, panel, wxRect(10, 10, 50, 30), 128));
    ASSERT_TRUE(Child(grandchild, child1, wxRect(40, 20, 30, 30), 200));
    // Only its part inside the panel may show: window x 120 to 149 and y 80 to 109.
    ASSERT_TRUE(Child(child2, panel, wxRect(90, 60, 60, 50)));  // runs out of the panel
    ASSERT_TRUE(Child(hiddenChild, panel, wxRect(0, 0, 20, 20)));
    ASSERT_TRUE(Child(closingChild, panel, wxRect(0, 0, 20, 20)));
    contrast.m_nBlendMode = 1;
    hiddenTop.m_bVisible = false;
    hiddenChild.m_bVisible = false;
    closingTop.m_bClosing = true;
    closingChild.m_bClosing = true;

    // Computed afresh on each call, so a later change of seed is included. The sprites are listed
    // by rising z, and the hidden and closing ones are left out.
    auto reference = [&] {
        Reference ref(200, 150);
        for (PatternSprite* s : {&bg, &low, &panel, &contrast})
            ref.Lay(*s);
        return ref;
    };

    window.RenderOneTime(1000);
    ASSERT_EQ(window.m_backCanvas.m_nWidth, 200u);
    EXPECT_EQ(Differences(reference()), 0);
    EXPECT_EQ(host.draws, 1);
    EXPECT_EQ(host.drawnFrom, wxRect(0, 0, 200, 150));
    EXPECT_EQ(std::memcmp(host.drawn.GetBuffer(), window.m_backCanvas.GetBuffer(),
                          window.m_backCanvas.m_nbyteSize), 0);
    EXPECT_EQ(window.resized, std::vector<wxSize>{wxSize(200, 150)});
    // The closing sprite left the window at the end of the frame.
    EXPECT_EQ(std::count(window.m_sprites.begin(), window.m_sprites.end(), &closingTop), 0);
    // A composed frame must clear its tile marks, or the next one would compose and draw again
    // without any change.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_FALSE(window.IsTileMarked(c, r));

    // Nothing changed: nothing is composed or drawn.
    window.RenderOneTime(1050);
    EXPECT_EQ(host.draws, 1);

    // The grandchild changes (window x 80..109, y 50..79: tiles (1, 0) and
    // (1, 1)); a pixel planted in a tile far from it must survive, proving
    // that only marked tiles are composed again.
    grandchild.m_seed = 12;
    // The new seed alone changes only the reference; the flag makes the sprite refill its canvas.
    grandchild.SetRedrawFlag();
    window.m_backCanvas.GetRow(140)[190] = CPixel8{1, 2, 3, 4};
    window.RenderOneTime(1100);
    EXPECT_EQ(host.draws, 2);
    // The one difference is the planted pixel. Zero would mean that the whole canvas had been
    // composed again.
    EXPECT_EQ(Differences(reference()), 1);
    EXPECT_EQ(window.m_backCanvas.GetRow(140)[190].a, 4);

    // Deactivation marks everything: half brightness.
    window.OnActivate(false);
    window.RenderOneTime(1150);
    Reference dim = reference();
    dim.Halve();
    // Zero differences also show that the planted pixel was overwritten, so its tile was composed
    // this time.
    EXPECT_EQ(Differences(dim), 0);
}

TEST_F(CompositionTest, LeavingSpritesAreComposedOnceThenDeleted)
{
    int deaths = 0;
    PatternSprite bg(0);
    ASSERT_TRUE(Top(bg, wxRect(0, 0, 200, 150), 0));
    auto* effect = new PatternSprite(0, &deaths);
    effect->m_bAutoDelete = true;
    ASSERT_TRUE(Top(*effect, wxRect(10, 10, 20, 20), 5));
    window.DeleteMe(effect);
    window.DeleteMe(&bg);
    // Clearing the flag before the next frame withdraws the request, so bg stays in the window
    // while the effect leaves.
    bg.m_bDeleteMe = false;
    Reference ref(200, 150);
    ref.Lay(bg);
    // The effect has to be laid before the frame runs, since the frame deletes it and the pointer
    // is dangling afterwards.
    ref.Lay(*effect);
    window.RenderOneTime(1000);
    // Still composed in the frame that removes it.
    EXPECT_EQ(Differences(ref), 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(window.m_sprites, std::vector<CSprite*>{&bg});

    // A sprite destroyed by its owner is dropped from the list.
    auto* gone = new PatternSprite(0);
    ASSERT_TRUE(Top(*gone, wxRect(0, 0, 5, 5), 1));
    delete gone;
    window.RenderOneTime(1050);
    EXPECT_EQ(window.m_sprites, std::vector<CSprite*>{&bg});
}

TEST_F(CompositionTest, ResizeAndPeriodicFullComposition)
{
    PatternSprite bg(0);
    ASSERT_TRUE(Top(bg, wxRect(0, 0, 400, 400), 0));
    window.RenderOneTime(1000);  // frame 1
    EXPECT_EQ(host.draws, 1);
    // Frames 2 to 199 have nothing to draw. Frame 200 is composed in full although no sprite
    // changed.
    for (int frame = 2; frame < 200; ++frame)
        window.RenderOneTime(1000 + frame);
    EXPECT_EQ(host.draws, 1);
    window.RenderOneTime(2000);  // frame 200
    EXPECT_EQ(host.draws, 2);

    host.client = wxSize(256, 128);
    window.RenderOneTime(2050);
    EXPECT_EQ(host.draws, 3);
    EXPECT_EQ(window.resized.back(), wxSize(256, 128));
    Reference ref(256, 128);
    ref.Lay(bg);
    EXPECT_EQ(Differences(ref), 0);
}

TEST_F(CompositionTest, ScaledWindowsGetTheEnlargedCanvas)
{
    PatternSprite bg(0);
    ASSERT_TRUE(Top(bg, wxRect(0, 0, 400, 400), 0));
    window.SetScaleFactor(2.0);
    window.RenderOneTime(1000);
    EXPECT_EQ(window.GetCanvasSize(), wxSize(100, 75));
    ASSERT_EQ(host.drawn.m_nWidth, 200u);
    EXPECT_EQ(host.drawn.m_nHeight, 150u);
    EXPECT_EQ(host.drawnTo, wxPoint(0, 0));
    // Row 11 and column 21 are 2 * 5 + 1 and 2 * 10 + 1, the lower right pixel of the enlarged
    // block, which is an exact copy of the source. The other three are means.
    EXPECT_EQ(std::memcmp(&host.drawn.GetRow(11)[21], &window.m_backCanvas.GetRow(5)[10], 4), 0);

    window.SetScaleFactor(1.5);
    window.RenderOneTime(1050);
    EXPECT_EQ(window.GetCanvasSize(), wxSize(133, 100));
    // Enlarging by one and a half takes canvas pixels in pairs, so the odd last column of 133 is
    // dropped: 132 * 3 / 2 = 198.
    EXPECT_EQ(host.drawn.m_nWidth, 198u);
    EXPECT_EQ(host.drawn.m_nHeight, 150u);
    // Pointer positions map back to the canvas.
    EXPECT_EQ(window.MapToCanvas(wxPoint(150, 75)), wxPoint(99, 50));
}

TEST(CanvasScaler, EnlargesBlocksByTheirMeans)
{
    CQuorinImage8 src, out;
    ASSERT_TRUE(src.Create(3, 2));
    const CPixel8 a{0, 10, 100, 255}, b{20, 30, 200, 255}, c{40, 50, 0, 255}, d{61, 71, 255, 255};
    src.GetRow(0)[0] = a;
    src.GetRow(0)[1] = b;
    src.GetRow(1)[0] = c;
    src.GetRow(1)[1] = d;
    // The third column must not influence any result: it has no partner in the first call and lies
    // outside the rectangle in the second.
    src.GetRow(0)[2] = src.GetRow(1)[2] = CPixel8{9, 9, 9, 9};

    // Each 2 x 2 block becomes 3 x 3: the corners are copies, the edges means of two and the
    // centre the mean of four. Means are cut and get alpha 0: red of b and d is 455 / 2 = 227.
    ASSERT_TRUE(EnlargeOneAndHalf(src, wxRect(0, 0, 3, 2), out));
    ASSERT_EQ(out.m_nWidth, 3u);
    ASSERT_EQ(out.m_nHeight, 3u);
    auto eq = [](CPixel8 p, int b, int g, int r, int alpha) {
        return p.b == b && p.g == g && p.r == r && p.a == alpha;
    };
    EXPECT_TRUE(eq(out.GetRow(0)[0], 0, 10, 100, 255));
    EXPECT_TRUE(eq(out.GetRow(0)[1], 10, 20, 150, 0));
    EXPECT_TRUE(eq(out.GetRow(1)[0], 20, 30, 50, 0));
    EXPECT_TRUE(eq(out.GetRow(1)[2], 40, 50, 227, 0));
    EXPECT_TRUE(eq(out.GetRow(1)[1], 30, 40, 138, 0));
    EXPECT_TRUE(eq(out.GetRow(2)[2], 61, 71, 255, 255));

    ASSERT_TRUE(EnlargeDouble(src, wxRect(0, 0, 2, 2), out));
    ASSERT_EQ(out.m_nWidth, 4u);
    // Pixel d (1, 1): f = c, e = b, above-left = a.
    EXPECT_TRUE(eq(out.GetRow(3)[3], 61, 71, 255, 255));
    EXPECT_TRUE(eq(out.GetRow(3)[2], 50, 60, 127, 0));
    EXPECT_TRUE(eq(out.GetRow(2)[3], 40, 50, 227, 0));
    EXPECT_TRUE(eq(out.GetRow(2)[2], 30, 40, 138, 0));
    // Pixel a (0, 0) stands in for its own missing neighbours.
    EXPECT_TRUE(eq(out.GetRow(0)[0], 0, 10, 100, 0));

    // The first rectangle reaches past the right edge of the source, and the second is too narrow
    // to hold a pair of columns.
    EXPECT_FALSE(EnlargeDouble(src, wxRect(2, 0, 2, 2), out));
    EXPECT_FALSE(EnlargeOneAndHalf(src, wxRect(0, 0, 1, 2), out));
}

TEST_F(CompositionTest, RenderThreadDrawsUntilTheWindowCloses)
{
    PatternSprite bg(0);
    // Added before the thread starts, so the sprite list is not changed while it draws. The sprite
    // is local, so the thread has to be finished before the test returns.
    ASSERT_TRUE(Top(bg, wxRect(0, 0, 200, 150), 0));
    ASSERT_TRUE(window.StartRenderThread());
    window.SetReady(true);
    ExpectDrawsUntilClose(host, window, std::chrono::seconds(20));
}

TEST(ZOrderTest, ComparedAsUnsignedNumbers)
{
    CSprite a, b;
    const struct {
        int za, zb, expected;
    } cases[] = {{1, 2, -1}, {2, 1, 1}, {7, 7, 0}, {-1, 5, 1}, {5, -1, -1}, {-2, -1, -1}};
    // As an unsigned number -1 is the largest value, so it sorts above 5 and above -2.
    for (const auto& c : cases) {
        a.m_nZOrder = c.za;
        b.m_nZOrder = c.zb;
        EXPECT_EQ(CRenderWindow::CompareZOrder(&a, &b), c.expected) << c.za << " " << c.zb;
    }
}
