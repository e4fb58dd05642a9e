#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BlendTable.h"
#include "PrintCopy.h"
#include "SheetPacking.h"
#include "SheetPreview.h"
#include "PrintManage.h"

namespace {

const CPixel8 kRed{0, 0, 255, 255}, kBlue{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

std::string Colour(const CQuorinImage8& canvas, int x, int y)
{
    const CPixel8 p = canvas.GetBuffer()[size_t(y) * canvas.m_nWidth + x];
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

// Two photos' copies packed onto A4 (three 4 x 6 of a wide photo, one 2 x 3
// of a tall one: two sheets) and a black 600 x 300 canvas.
struct Preview {
    Preview()
    {
        if (!PrepareBlendingTable() || !canvas.Create(600, 300))
            throw std::runtime_error("no memory");
        for (uint32_t i = 0; i < canvas.m_nTotalPixel; ++i)
            canvas.GetBuffer()[i] = CPixel8{10, 10, 10, 255};
        wide.Thumb.Create(120, 60);
        for (unsigned y = 0; y < 60; ++y)
            for (unsigned x = 0; x < 120; ++x)
                wide.Thumb.GetBuffer()[y * 120 + x] = x < 30 ? kRed : x < 90 ? kBlue : kGreen;
        tall.Thumb.Create(40, 60);
        for (unsigned y = 0; y < 60; ++y)
            for (unsigned x = 0; x < 40; ++x)
                tall.Thumb.GetBuffer()[y * 40 + x] = y < 30 ? kGreen : kRed;
        wide.rgCopies.assign(3, ONE_COPY{-1, 4.0, 6.0, -1, wxRect(), &wide});
        tall.rgCopies.assign(1, ONE_COPY{-1, 2.0, 3.0, -1, wxRect(), &tall});
        for (SINGLE_PHOTO* p : {&wide, &tall})
            for (ONE_COPY& c : p->rgCopies)
                copies.push_back(&c);
        CSheetPacking packing(2100, 2970, CPrintManage::GetInch(2100), CPrintManage::GetInch(2970));
        sheets = packing.Arrange(copies);
    }
    CQuorinImage8 canvas;
    SINGLE_PHOTO wide, tall;
    std::vector<ONE_COPY*> copies;
    int sheets = 0;
    // 300 high: 0.10101 pixels a dot, sheets 212 wide, two in 600 pixels
    // with 168 left over, so the area starts at 84.
    CSheetPreview preview{2100, 2970, wxRect(0, 0, 600, 300)};
};

TEST(SheetPreviewTest, AreaHoldsWholeSheetsCentred)
{
    Preview p;
    EXPECT_EQ(p.preview.GetSheetWidth(), 212);
    EXPECT_EQ(p.preview.GetPagesInView(), 2);
    EXPECT_EQ(p.preview.GetRect(), wxRect(84, 0, 432, 300));
}

TEST(SheetPreviewTest, SheetsShowTheirPackedCopies)
{
    Preview p;
    ASSERT_EQ(p.sheets, 2);
    CSheetPreview::STATE state;
    state.nPrintingPage = 1;
    p.preview.Draw(&p.canvas, p.copies, p.sheets, state);
    ASSERT_TRUE(p.canvas.SaveToFile("SheetPreview.png", false));
    // Sheet 0 at x 84: the first copy turned into the top half, pixels
    // (113, 23) to (267, 126), the wide thumbnail stretched over it.
    EXPECT_EQ(Colour(p.canvas, 90, 150), "230,230,230");
    EXPECT_EQ(Colour(p.canvas, 118, 74), "255,0,0");
    EXPECT_EQ(Colour(p.canvas, 190, 74), "0,0,255");
    EXPECT_EQ(Colour(p.canvas, 262, 74), "0,255,0");
    EXPECT_EQ(Colour(p.canvas, 190, 224), "0,0,255");
    // Sheet 1 at x 300 is in print: white with a red bar along its bottom;
    // its 2 x 3 copy turned into (314, 161) to (391, 212), green turned to
    // the left.
    EXPECT_EQ(Colour(p.canvas, 305, 250), "255,255,255");
    EXPECT_EQ(Colour(p.canvas, 305, 297), "255,0,0");
    EXPECT_EQ(Colour(p.canvas, 320, 186), "0,255,0");
    EXPECT_EQ(Colour(p.canvas, 385, 186), "255,0,0");
    // Black between the sheets, untouched outside the area.
    EXPECT_EQ(Colour(p.canvas, 298, 150), "0,0,0");
    EXPECT_EQ(Colour(p.canvas, 40, 150), "10,10,10");
    EXPECT_EQ(Colour(p.canvas, 560, 150), "10,10,10");
}

TEST(SheetPreviewTest, PreparingShowsTheSheetsFaint)
{
    Preview p;
    CSheetPreview::STATE state;
    state.bPreparing = true;
    p.preview.Draw(&p.canvas, p.copies, p.sheets, state);
    // 230 at 64 of 255 over black.
    EXPECT_EQ(Colour(p.canvas, 90, 150), "57,57,57");
}

TEST(SheetPreviewTest, ScrollGlidesHalfWayAndSnaps)
{
    double position = 0;
    std::vector<double> frames;
    while (CSheetPreview::EaseScroll(position, 2))
        frames.push_back(position);
    EXPECT_EQ(frames, (std::vector<double>{1, 1.5, 1.75, 1.875, 1.9375, 2}));
    // During the glide a sheet cut by the right edge is drawn; at rest not.
    Preview p;
    CSheetPreview::STATE state;
    state.dScrollPos = 0.5;
    state.nFirstPage = 1;
    p.preview.Draw(&p.canvas, p.copies, p.sheets, state);
    // Sheet 0 starts 108 pixels left of the area, sheet 1 at 192.
    EXPECT_EQ(Colour(p.canvas, 86, 290), "230,230,230");
    EXPECT_EQ(Colour(p.canvas, 194, 290), "230,230,230");
}

TEST(SheetPreviewTest, SheetInPrintIsBroughtIntoView)
{
    const struct {
        int page, inView, sheets, first;
    } cases[] = {{0, 3, 5, 0}, {2, 3, 5, 1}, {4, 3, 5, 2}, {3, 3, 5, 2}, {1, 3, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CSheetPreview::FirstPageFor(c.page, c.inView, c.sheets), c.first) << c.page;
}

} // namespace
