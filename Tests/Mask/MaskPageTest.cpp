// The extraction page's own arithmetic and the mask tool base, without a
// window: tool names on one line, the modified test, the matte area, and a
// tool ticking the control it is bound to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GlobalData.h"
#include "MaskPage.h"
#include "MaskTestSupport.h"
#include "MaskTool.h"
#include "PanelSprite.h"
#include "TempFolder.h"

TEST(MaskPageTest, ToolNamesShowOnOneLine)
{
    const struct {
        const wchar_t* name;
        const wchar_t* line;
    } cases[] = {
        {L"Inside\\npaint", L"Inside paint"}, {L"No break", L"No break"}, {L"\\nLead", L" Lead"},
        {L"Trailing\\", L"Trailing "},         {L"", L""},
    };
    for (const auto& c : cases) {
        wchar_t out[64];
        EXPECT_STREQ(CMaskPage::RemoveLines(c.name, out), c.line);
    }
}

TEST(MaskPageTest, ModifiedMeansAnAlphaDiffersAndTheMatteAreaIsEverything)
{
    TempFolder folder;
    g_Data.SetFolders(folder.Path(), folder.Path(), folder.Path());
    CMaskPage page(L"Extraction");
    EXPECT_FALSE(page.HaveModified());
    CQuorinImage16 photo;
    ASSERT_TRUE(MakePatternImage(photo, 20, 10, 3));
    ASSERT_TRUE(page.m_Doc.Create(&photo));
    EXPECT_FALSE(page.HaveModified());
    // Colour alone is not a result.
    page.m_Doc.m_Image.GetRow(9)[19].r ^= 0x100;
    EXPECT_FALSE(page.HaveModified());
    page.m_Doc.m_Image.GetRow(9)[19].a ^= 1;
    EXPECT_TRUE(page.HaveModified());
    page.m_Doc.m_SrcImage.Free();
    EXPECT_TRUE(page.HaveModified());

    CChannel8 area;
    ASSERT_TRUE(page.BuildMatteAreaMap(&area));
    ASSERT_EQ(area.m_nWidth, 20u);
    ASSERT_EQ(area.m_nHeight, 10u);
    std::vector<uint8_t> all(area.m_nbyteSize, 255);
    EXPECT_EQ(std::memcmp(area.GetBuffer(), all.data(), all.size()), 0);
}

TEST(MaskToolTest, ToolTicksItsBoundItemAndKeepsABoundedName)
{
    CPanelSprite panel;
    ASSERT_TRUE(panel.AddItem(1018, wxRect(0, 0, 35, 35), 2, nullptr, nullptr, nullptr));
    ASSERT_TRUE(panel.AddItem(1122, wxRect(35, 0, 35, 35), 2, nullptr, nullptr, nullptr));
    const std::wstring longName(300, L'n');
    CMaskTool tool;
    ASSERT_TRUE(tool.Create(1018, nullptr, longName.c_str()));
    // Cut to the field, with the bounded copy's ".." at the end.
    EXPECT_EQ(std::wstring(tool.GetName()), longName.substr(0, CMaskTool::kNameChars - 3) + L"..");
    // Unbound, checking does nothing; bound, it ticks only its own item.
    tool.CheckTool(true);
    EXPECT_FALSE(panel.GetItem(1018)->checked);
    tool.BindButton(&panel, CMaskTool::kPanelItem);
    tool.CheckTool(true);
    EXPECT_TRUE(panel.GetItem(1018)->checked);
    EXPECT_FALSE(panel.GetItem(1122)->checked);
    tool.CheckTool(false);
    EXPECT_FALSE(panel.GetItem(1018)->checked);
}
