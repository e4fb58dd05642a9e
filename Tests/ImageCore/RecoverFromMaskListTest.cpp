// A saved selection expanded back to its canvas.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RecoverFromMaskList.h"

namespace {

// A 3 x 2 selection with samples 1..6 row by row.
void Fill(SEL_MASK& saved, int x, int y, int canvasWidth, int canvasHeight)
{
    saved.mask.Create(3, 2);
    for (int i = 0; i < 6; ++i)
        saved.mask.GetBuffer()[i] = uint8_t(i + 1);
    saved.x = x;
    saved.y = y;
    saved.nCanvasWidth = canvasWidth;
    saved.nCanvasHeight = canvasHeight;
}

std::string Rows(const CChannel8& c)
{
    std::string out;
    for (unsigned y = 0; y < c.m_nHeight; ++y) {
        for (unsigned x = 0; x < c.m_nWidth; ++x)
            out += char('0' + c.GetRow(y)[x]);
        out += '|';
    }
    return out;
}

} // namespace

TEST(RecoverFromMaskList, PlacesTheSelectionAndClipsWhatLiesOutside)
{
    struct Case {
        int x, y;
        const char* rows; // the 5 x 3 canvas, worked out by hand
    };
    const Case cases[] = {
        {1, 1, "00000|01230|04560|"},
        {0, 0, "12300|45600|00000|"},
        {3, 2, "00000|00000|00012|"},  // the right column and bottom row fall off
        {-2, -1, "60000|00000|00000|"}, // only the last sample lies inside
        {5, 0, "00000|00000|00000|"},   // wholly outside: nothing
    };
    int checked = 0;
    for (const Case& c : cases) {
        SEL_MASK saved;
        Fill(saved, c.x, c.y, 5, 3);
        CChannel8 out;
        // Old contents of the channel never show through.
        ASSERT_TRUE(out.Create(5, 3));
        std::memset(out.GetBuffer(), 9, 15);
        ASSERT_TRUE(RecoverFromMaskList(&out, 5, 3, &saved)) << c.x << "," << c.y;
        EXPECT_EQ(Rows(out), c.rows) << "at " << c.x << "," << c.y;
        ++checked;
    }
    EXPECT_EQ(checked, 5);
}

TEST(RecoverFromMaskList, RefusesASelectionOfAnotherCanvasSize)
{
    SEL_MASK saved;
    Fill(saved, 0, 0, 6, 3);
    CChannel8 out;
    EXPECT_FALSE(RecoverFromMaskList(&out, 5, 3, &saved));
    EXPECT_FALSE(RecoverFromMaskList(nullptr, 6, 3, &saved));
    EXPECT_FALSE(RecoverFromMaskList(&out, 6, 3, nullptr));
    EXPECT_TRUE(RecoverFromMaskList(&out, 6, 3, &saved));
}
