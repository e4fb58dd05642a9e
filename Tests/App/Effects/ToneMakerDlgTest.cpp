// The tone maker without a window: the share bar's arithmetic and the record
// its step stores, byte by byte.
#include <gtest/gtest.h>

#include <cstring>

#include "ToneMakerDlg.h"

namespace {

int32_t I32(const uint8_t* bytes, size_t at)
{
    int32_t v;
    std::memcpy(&v, bytes + at, sizeof v);
    return v;
}

int U16(const uint8_t* bytes, size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

} // namespace

TEST(RGBBlender, SharesAlwaysAddUpToAHundred)
{
    struct Case {
        int r, g, b;
        int er, eg, eb;
    };
    const Case cases[] = {
        {31, 60, 9, 31, 60, 9},   // already whole
        {50, 50, 50, 33, 33, 34}, // 150: scaled, blue takes the rest
        {1, 1, 0, 50, 50, 0},
        {0, 0, 0, 31, 60, 9},     // nothing to scale: the defaults
        {-5, 60, 9, 31, 60, 9},   // a negative share: the defaults
    };
    for (const Case& c : cases) {
        CRGBBlender bar;
        bar.m_nR = c.r;
        bar.m_nG = c.g;
        bar.m_nB = c.b;
        bar.UniformRGB();
        EXPECT_EQ(bar.m_nR, c.er) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(bar.m_nG, c.eg) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(bar.m_nB, c.eb) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(RGBBlender, DraggingTheDividersMovesTheSharesWithinTheBar)
{
    CRGBBlender bar;
    bar.m_rect = wxRect(0, 0, 200, 24);
    // 31 % of 200 is 62, 91 % is 182.
    EXPECT_EQ(CRGBBlender::Dividers(31, 60, 200), wxPoint(62, 182));
    EXPECT_EQ(bar.DividerAt(62 + CRGBBlender::kReach), CRGBBlender::kFirst);
    EXPECT_EQ(bar.DividerAt(182 - CRGBBlender::kReach), CRGBBlender::kSecond);
    EXPECT_EQ(bar.DividerAt(120), CRGBBlender::kNoDivider);
    // The first divider dragged past the second stops on it: green is gone.
    bar.MoveDivider(CRGBBlender::kFirst, 199);
    EXPECT_EQ(bar.m_nR, 91);
    EXPECT_EQ(bar.m_nG, 0);
    EXPECT_EQ(bar.m_nB, 9);
    // The second dragged beyond the right end: blue is gone.
    bar.MoveDivider(CRGBBlender::kSecond, 400);
    EXPECT_EQ(bar.m_nB, 0);
    EXPECT_EQ(bar.m_nR + bar.m_nG + bar.m_nB, 100);
    // The first dragged beyond the left end: red is gone.
    bar.MoveDivider(CRGBBlender::kFirst, -30);
    EXPECT_EQ(bar.m_nR, 0);
    EXPECT_EQ(bar.m_nG, 100);
}

TEST(ToneMakerDlg, TheStoredRecordHasEveryFieldInPlace)
{
    CToneMakerDlg dlg;
    dlg.m_blender.m_nR = 20;
    dlg.m_blender.m_nG = 50;
    dlg.m_blender.m_nB = 30;
    dlg.m_colors[1] = CPixel16{1000, 2000, 3000, 65535};
    dlg.FillRecord();
    uint8_t bytes[48];
    StoreParamRecord(dlg.Record(), bytes);
    EXPECT_EQ(U16(bytes, 0), 48);
    EXPECT_EQ(I32(bytes, 4), 20);
    EXPECT_EQ(I32(bytes, 8), 50);
    EXPECT_EQ(I32(bytes, 12), 30);
    EXPECT_EQ(I32(bytes, 16), 100) << "monochrome at its default";
    EXPECT_EQ(I32(bytes, 20), 20) << "strength at its default";
    // Colours as B, G, R, A: the shadow's default grey, then the mid-tone.
    EXPECT_EQ(U16(bytes, 24), 15000);
    EXPECT_EQ(U16(bytes, 30), 65535);
    EXPECT_EQ(U16(bytes, 32), 1000);
    EXPECT_EQ(U16(bytes, 34), 2000);
    EXPECT_EQ(U16(bytes, 36), 3000);
    EXPECT_EQ(U16(bytes, 40), 50000);
}
