// The album preview's geometry and pictures without a window: the best-fit
// rectangle, the popup's frames, the cross-fade, the pointer zones and the
// stepping arrows' cursor pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SAlbumPreview.h"

TEST(AlbumPreview, BestFitRectangle)
{
    struct Case {
        wxRect area;
        int pw, ph;
        wxRect want;
    };
    const Case cases[] = {
        // Smaller both ways: its own size, centred.
        {{0, 0, 1000, 800}, 100, 50, {450, 375, 100, 50}},
        // Full height; the odd difference halved by integer division.
        {{0, 0, 1000, 500}, 4000, 3000, {168, 1, 664, 498}},
        {{0, 0, 999, 500}, 4000, 3000, {167, 1, 665, 498}},
        // Relatively taller area: full width, centred vertically.
        {{0, 0, 500, 1000}, 4000, 3000, {1, 313, 498, 374}},
        // As large as the area less its border: the whole inner area.
        {{10, 20, 402, 302}, 400, 300, {11, 21, 400, 300}},
        // No picture: the area less a pixel a side.
        {{0, 0, 1000, 800}, 0, 0, {1, 1, 998, 798}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width << "x" << c.area.height << " " << c.pw << "x" << c.ph);
        EXPECT_EQ(CSAlbumPreview::BestFitRect(c.area, c.pw, c.ph), c.want);
    }
}

TEST(AlbumPreview, PopupFramesEaseInCubically)
{
    const int wantAlpha[CSAlbumPreview::kPopupFrames] = {0, 0, 4, 13, 32, 62, 108, 171, 255};
    const wxRect from(100, 100, 50, 50), to(0, 0, 1000, 800);
    for (int t = 0; t < CSAlbumPreview::kPopupFrames; ++t) {
        int alpha = -1;
        CSAlbumPreview::PopupFrameRect(t, from, to, &alpha);
        EXPECT_EQ(alpha, wantAlpha[t]) << t;
    }
    EXPECT_EQ(CSAlbumPreview::PopupFrameRect(0, from, to, nullptr), from);
    EXPECT_EQ(CSAlbumPreview::PopupFrameRect(8, from, to, nullptr), to);
    // Frame 4 (ease 32): x = 224 x 100 / 256, right edge (224 x 150 + 32 x
    // 1000) / 256, bottom (224 x 150 + 32 x 800) / 256.
    EXPECT_EQ(CSAlbumPreview::PopupFrameRect(4, from, to, nullptr), wxRect(87, 87, 256 - 87, 231 - 87));
}

TEST(AlbumPreview, CrossFadeStepsByQuarters)
{
    CQuorinImage8 canvas, oldCanvas, newCanvas;
    ASSERT_TRUE(canvas.Create(3, 2) && oldCanvas.Create(3, 2) && newCanvas.Create(3, 2));
    std::fill_n(oldCanvas.GetBuffer(), 6, CPixel8{200, 100, 3, 10});
    std::fill_n(newCanvas.GetBuffer(), 6, CPixel8{40, 0, 255, 20});
    const CPixel8 want[4] = {{200, 100, 3, 77}, {160, 75, 66, 77}, {120, 50, 129, 77}, {80, 25, 192, 77}};
    for (int step = 0; step < 4; ++step) {
        std::fill_n(canvas.GetBuffer(), 6, CPixel8{9, 9, 9, 77});
        CSAlbumPreview::BlendFadeStep(&canvas, oldCanvas, newCanvas, step);
        for (unsigned i = 0; i < 6; ++i) {
            const CPixel8 p = canvas.GetBuffer()[i];
            EXPECT_EQ(p.b, want[step].b) << step;
            EXPECT_EQ(p.g, want[step].g) << step;
            EXPECT_EQ(p.r, want[step].r) << step;
            EXPECT_EQ(p.a, 77) << "the canvas alpha stays";
        }
    }
}

TEST(AlbumPreview, PointerZones)
{
    const wxRect view(0, 0, 1000, 800);
    const wxRect narrow(300, 100, 400, 600), wide(0, 100, 1000, 600);
    struct Case {
        wxPoint p;
        wxRect drawn;
        size_t count;
        bool whole;
        int want;
    };
    const Case cases[] = {
        {{-1, 5}, narrow, 5, true, CSAlbumPreview::kZoneOutside},
        {{500, 800}, narrow, 5, true, CSAlbumPreview::kZoneOutside},
        // Bands of half the free width (300) beside a narrow picture.
        {{299, 400}, narrow, 5, true, CSAlbumPreview::kZoneLeft},
        {{300, 400}, narrow, 5, true, CSAlbumPreview::kZoneWhole},
        {{700, 400}, narrow, 5, false, CSAlbumPreview::kZoneZoomed},
        {{701, 400}, narrow, 5, true, CSAlbumPreview::kZoneRight},
        // A fifth of the view (200) beside a picture filling the width.
        {{199, 400}, wide, 2, true, CSAlbumPreview::kZoneLeft},
        {{200, 400}, wide, 2, true, CSAlbumPreview::kZoneWhole},
        {{801, 400}, wide, 2, true, CSAlbumPreview::kZoneRight},
        // One photo: no bands at all.
        {{5, 400}, narrow, 1, true, CSAlbumPreview::kZoneWhole},
        {{995, 400}, narrow, 1, false, CSAlbumPreview::kZoneZoomed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSAlbumPreview::ZoneAt(c.p, view, c.drawn, c.count, c.whole), c.want)
            << c.p.x << "," << c.p.y << " count " << c.count;
}

TEST(AlbumPreview, ArrowCursorsPointFromTheirHotSpot)
{
    const char* const* left = CSAlbumPreview::ArrowCursorXpm(false);
    const char* const* right = CSAlbumPreview::ArrowCursorXpm(true);
    EXPECT_STREQ(left[0], "32 32 3 1 2 14");
    EXPECT_STREQ(right[0], "32 32 3 1 29 14");
    const auto row = [](const char* const* xpm, int y) { return std::string(xpm[4 + y]); };
    // The tip row: black at 2 and 22, white between.
    EXPECT_EQ(row(left, 14), "  ." + std::string(19, 'X') + ".         ");
    // The head's back edge: black from 10 to 22.
    EXPECT_EQ(row(left, 9), std::string(7, ' ') + ".XX" + std::string(13, '.') + std::string(9, ' '));
    // The head's corners and the rows beyond it.
    EXPECT_EQ(row(left, 6), std::string(10, ' ') + "." + std::string(21, ' '));
    EXPECT_EQ(row(left, 20), std::string(8, ' ') + ".X." + std::string(21, ' '));
    EXPECT_EQ(row(left, 5), std::string(32, ' '));
    EXPECT_EQ(row(left, 23), std::string(32, ' '));
    for (int y = 0; y < 32; ++y) {
        std::string mirrored = row(left, y);
        std::reverse(mirrored.begin(), mirrored.end());
        EXPECT_EQ(row(right, y), mirrored) << y;
    }
    // The tip sits on the hot spot.
    EXPECT_EQ(left[4 + 14][2], '.');
    EXPECT_EQ(right[4 + 14][29], '.');
}
