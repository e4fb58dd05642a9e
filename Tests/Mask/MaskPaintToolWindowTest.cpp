// The brush base of the mask tools: brush sizes by keyboard, the settings
// kept per tool and a click's single dab. (The brush item's icon carries the
// size in digits, drawn as text: these run with a display.)
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GlobalData.h"
#include "MaskTestSupport.h"
#include "MaskToolFixture.h"
#include "GuiTestEnvironment.h"
#include "TempFolder.h"

namespace {

class MaskPaintToolTest : public ::testing::Test {
protected:
    void SetUp() override { g_Data.SetFolders(m_folder.Path(), m_folder.Path(), m_folder.Path()); }

    // A document of the size, its brush entered.
    bool Enter(MarkBrush& brush, unsigned w, unsigned h)
    {
        CQuorinImage16 photo;
        if (!MakePatternImage(photo, w, h, 1) || !m_doc.Create(&photo) || !m_doc.PrepareMask(3))
            return false;
        brush.m_pDoc = &m_doc;
        return brush.OnEnterTool();
    }

    TempFolder m_folder;
    CMaskDoc m_doc;
};

} // namespace

TEST_F(MaskPaintToolTest, KeysGrowByAThirdAndShrinkToTwoThirdsWithinTheCaps)
{
    // The largest brush of a 10240 x 1 document is 10240 / 20 = 512, the
    // keyboard's own cap; of a 400 x 300 one max(20, 37) = 37.
    struct CASE {
        unsigned w, h;
        int start, direction;
        std::vector<int> sizes;
    } cases[] = {
        {10240, 1, 1, +1, {2, 3, 4, 6, 8, 11, 15, 20, 27, 36, 48, 64, 86, 115, 154, 206, 275, 367, 490, 512, 512}},
        {10240, 1, 512, -1, {341, 227, 151, 100, 66, 44, 29, 19, 12, 8, 5, 3, 2, 1, 1}},
        {400, 300, 20, +1, {27, 36, 37, 37}},
        {400, 300, 2, 0, {2}},
    };
    int checked = 0;
    for (const CASE& c : cases) {
        MarkBrush brush(CMaskDoc::kInside);
        ASSERT_TRUE(Enter(brush, c.w, c.h));
        brush.m_brush.m_nSize = c.start;
        std::vector<int> seen;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            brush.ShortCutChangeBrush(c.direction);
            seen.push_back(brush.m_brush.m_nSize);
        }
        EXPECT_EQ(seen, c.sizes) << c.w << " x " << c.h << " from " << c.start;
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

TEST_F(MaskPaintToolTest, CharactersChangeTheBrushAndAreNotConsumed)
{
    MarkBrush brush(CMaskDoc::kInside);
    ASSERT_TRUE(Enter(brush, 400, 300));
    const struct {
        unsigned short key;
        int size;
    } keys[] = {{'+', 8}, {'=', 11}, {'A', 15}, {'a', 20}, {'-', 13}, {'Z', 8}, {'z', 5}, {'x', 5}};
    brush.m_brush.m_nSize = 6;
    for (const auto& k : keys) {
        EXPECT_FALSE(brush.OnChar(k.key));
        EXPECT_EQ(brush.m_brush.m_nSize, k.size) << char(k.key);
    }
}

TEST_F(MaskPaintToolTest, SettingsArePerToolAndCutToTheDocument)
{
    {
        MarkBrush plain(CMaskDoc::kInside);
        ASSERT_TRUE(Enter(plain, 400, 300));
        // No settings name: the fixed brush, nothing stored.
        EXPECT_EQ(plain.m_brush.m_nSize, 6);
        EXPECT_EQ(plain.m_brush.m_nSoftness, 40);
        EXPECT_EQ(plain.m_brush.m_nOpacity, 100);
        plain.OnLeaveTool();
        EXPECT_EQ(g_Data.GetProfileInt("PaintSettings", "PaintSize_", -1), -1);
    }
    ASSERT_TRUE(g_Data.WriteProfileInt("PaintSettings", "PaintSize_MaskPaintTool", 500));
    ASSERT_TRUE(g_Data.WriteProfileInt("PaintSettings", "PaintOpacity_MaskPaintTool", 70));
    MarkBrush stored(CMaskDoc::kInside);
    stored.SetSettingsName(L"MaskPaintTool");
    ASSERT_TRUE(Enter(stored, 400, 300));
    EXPECT_EQ(stored.m_brush.m_nSize, 37);
    EXPECT_EQ(stored.m_brush.m_nOpacity, 70);
    EXPECT_EQ(stored.m_brush.m_nSoftness, 50);
    stored.m_brush.m_nSize = 12;
    stored.OnLeaveTool();
    EXPECT_EQ(g_Data.GetProfileInt("PaintSettings", "PaintSize_MaskPaintTool", -1), 12);
    EXPECT_EQ(g_Data.GetProfileInt("PaintSettings", "PaintSoft_MaskPaintTool", -1), 50);
    EXPECT_EQ(g_Data.GetProfileInt("PaintSettings", "PaintSize_Other", -1), -1);
}

TEST_F(MaskPaintToolTest, AClickLeavesOneDabAndTheSubclassSeesItsBox)
{
    MarkBrush brush(CMaskDoc::kInside);
    ASSERT_TRUE(Enter(brush, 64, 48));
    brush.m_brush.m_nSize = 9;
    brush.m_brush.m_nSoftness = 0;
    brush.m_brush.UpdateBrush();
    brush.StartPaint();
    EXPECT_TRUE(brush.IsPainting());
    brush.UpdateMask(wxPoint(30, 20), wxPoint(30, 20), true);
    brush.EndPaint();
    EXPECT_FALSE(brush.IsPainting());
    EXPECT_EQ(brush.updates, 1);
    // A hard brush of 9 (mask side 10, half 5): the box from 25 to 35 of the
    // point, the centre full, three pixels away still marked (the edge at 4.5
    // is half covered), six away not.
    EXPECT_EQ(brush.GetUpdateRect(), wxRect(25, 15, 11, 11));
    EXPECT_EQ(brush.GetStroke().GetRect(), wxRect(25, 15, 11, 11));
    const CChannel8& inside = *m_doc.m_rgpChannels[0];
    EXPECT_EQ(inside.GetRow(20)[30], 255);
    EXPECT_EQ(inside.GetRow(20)[33], 255);
    EXPECT_EQ(inside.GetRow(17)[30], 255);
    EXPECT_EQ(inside.GetRow(20)[36], 0);
    EXPECT_EQ(inside.GetRow(26)[30], 0);
}

