// The edit page's tool pane without a window: its grid of buttons, the
// switching rules of SelectTool with the checked and enabled states they
// leave, and the enabled states that follow the document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "Tool.h"
#include "ToolPage.h"
#include "Tools/ShapingToolFixture.h"

namespace {

// A tool that counts what reaches it; it may refuse to enter or be busy.
class CountingTool : public CTool {
public:
    bool OnEnterTool() override
    {
        ++entered;
        return !refuse;
    }
    void OnLeaveTool() override { ++left; }
    int entered = 0, left = 0;
    bool refuse = false;
};

class ToolPane : public ShapingToolFixture {
protected:
    static void SetUpTestSuite()
    {
        ShapingToolFixture::SetUpTestSuite();
        if (!g_App.m_StringTab.HaveString(L"notool")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
    }
    // The program's fifteen tool ids, each a counting tool with a plain icon.
    void SetUp() override
    {
        ASSERT_TRUE(icon.Create(24, 24));
        for (unsigned id : {1u, 13u, 2u, 15u, 4u, 16u, 17u, 7u, 8u, 9u, 5u, 6u, 10u, 11u, 12u}) {
            tools.push_back(std::make_unique<CountingTool>());
            ASSERT_TRUE(tools.back()->Create(id, &icon, (L"tool " + std::to_wstring(id)).c_str()));
            list.push_back(tools.back().get());
        }
    }
    CountingTool* Tool(unsigned id)
    {
        for (auto& t : tools)
            if (t->GetId() == id)
                return t.get();
        return nullptr;
    }
    // A page of w x h plus extra layers whose tool pane holds its buttons.
    ::testing::AssertionResult OpenPane(int extraLayers = 0, bool normalMode = true)
    {
        ::testing::AssertionResult opened = Open(60, 40, extraLayers);
        if (!opened)
            return opened;
        pane().SetEditPage(page.get());
        pane().SetTools(&list);
        // The skin's picture comes with the pane's creation, under a window.
        pane().m_noToolIcon.DuplicateFrom(&icon);
        if (!pane().AddButtons(normalMode))
            return ::testing::AssertionFailure() << "no buttons";
        return ::testing::AssertionSuccess();
    }
    CSToolPage& pane() { return page->m_toolPage; }
    bool Checked(unsigned id) { return pane().m_toolPanel.GetItem(id) && pane().m_toolPanel.GetItem(id)->checked; }
    bool Enabled(unsigned id) { return pane().m_toolPanel.GetItem(id)->enabled; }
    int CheckedCount()
    {
        int n = 0;
        for (const auto& item : pane().m_toolPanel.m_items)
            n += item->checked;
        return n;
    }
    CQuorinImage8 icon;
    std::vector<std::unique_ptr<CountingTool>> tools;
    std::vector<CTool*> list;

    void Click(unsigned id)
    {
        SpriteMesPtr mes(new SPRITE_MES);
        mes->code = SMES_PANEL_CLICK;
        mes->wparam = id;
        mes->sender = &pane().m_toolPanel;
        pane().ProcessMessage(mes);
    }
};

TEST_F(ToolPane, ButtonsSitOnTheirGridAndTheThirdRowOnlyInTheNormalMode)
{
    ASSERT_TRUE(OpenPane());
    // Every listed tool has its button where the grid puts it.
    struct Place {
        unsigned id;
        wxRect rect;
    } const places[] = {
        {1, {0, 0, 30, 30}},   {13, {30, 0, 30, 30}}, {2, {60, 0, 30, 30}}, {15, {90, 0, 30, 30}},
        {4, {120, 0, 30, 30}}, {16, {0, 30, 30, 30}}, {17, {30, 30, 30, 30}}, {7, {60, 30, 30, 30}},
        {8, {90, 30, 30, 30}}, {9, {120, 30, 30, 30}}, {5, {0, 60, 30, 30}}, {6, {30, 60, 30, 30}},
        {10, {60, 60, 30, 30}}, {11, {90, 60, 30, 30}}, {12, {120, 60, 30, 30}},
        {CSToolPage::kNoToolId, {160, 30, 30, 30}},
    };
    for (const Place& p : places) {
        ASSERT_TRUE(pane().m_toolPanel.GetItem(p.id)) << p.id;
        EXPECT_EQ(pane().m_toolPanel.GetItem(p.id)->rect, p.rect) << p.id;
    }
    EXPECT_EQ(pane().m_toolPanel.m_items.size(), 16u) << "one button per tool";
    EXPECT_FALSE(Enabled(CSToolPage::kNoToolId)) << "no tool is current";
    EXPECT_EQ(std::wstring(pane().m_toolPanel.GetItem(2)->tip), L"tool 2");

    page.reset();
    ASSERT_TRUE(OpenPane(0, false));
    for (unsigned id : {5u, 6u, 10u, 11u, 12u})
        EXPECT_FALSE(pane().m_toolPanel.GetItem(id)) << id;
    EXPECT_EQ(pane().m_toolPanel.m_items.size(), 11u);
    EXPECT_TRUE(pane().m_toolPanel.GetItem(16));
}

TEST_F(ToolPane, ClicksSwitchTheToolAndTheButtonsFollow)
{
    ASSERT_TRUE(OpenPane());
    Click(2);
    EXPECT_EQ(view().GetObject(), static_cast<CPreviewObject*>(Tool(2)));
    EXPECT_EQ(Tool(2)->entered, 1);
    EXPECT_TRUE(Checked(2));
    EXPECT_EQ(CheckedCount(), 1);
    EXPECT_TRUE(Enabled(CSToolPage::kNoToolId));
    Click(13);
    EXPECT_EQ(view().GetObject(), static_cast<CPreviewObject*>(Tool(13)));
    EXPECT_EQ(Tool(2)->left, 1);
    EXPECT_EQ(CheckedCount(), 1);
    EXPECT_TRUE(Checked(13));
    Click(CSToolPage::kNoToolId);
    EXPECT_EQ(view().GetObject(), nullptr);
    EXPECT_EQ(CheckedCount(), 0);
    EXPECT_FALSE(Enabled(CSToolPage::kNoToolId));

    // The page's tool commands and its own switches show in the pane too.
    page->DispatchCommand(10001);
    EXPECT_EQ(view().GetObject(), static_cast<CPreviewObject*>(Tool(5)));
    EXPECT_TRUE(Checked(5));
    ASSERT_TRUE(page->SelectTool(nullptr));
    EXPECT_EQ(CheckedCount(), 0);
    EXPECT_FALSE(Enabled(CSToolPage::kNoToolId));
}

TEST_F(ToolPane, RefusedBusyAndRepeatedSelections)
{
    ASSERT_TRUE(OpenPane());
    CountingTool tool;
    // Selecting the current tool again leaves it and enters it anew.
    pane().SelectTool(&tool);
    pane().SelectTool(&tool);
    EXPECT_EQ(tool.entered, 2);
    EXPECT_EQ(tool.left, 1);
    EXPECT_EQ(view().GetObject(), static_cast<CPreviewObject*>(&tool));

    // A busy object keeps its place.
    tool.m_bBusy = 1;
    pane().SelectTool(Tool(2));
    EXPECT_EQ(view().GetObject(), static_cast<CPreviewObject*>(&tool));
    tool.m_bBusy = 0;

    // A tool that refuses to enter is left again for no tool.
    Click(2);
    ASSERT_EQ(view().GetObject(), static_cast<CPreviewObject*>(Tool(2)));
    CountingTool refusing;
    refusing.refuse = true;
    pane().SelectTool(&refusing);
    EXPECT_EQ(refusing.entered, 1);
    EXPECT_EQ(refusing.left, 1);
    EXPECT_EQ(view().GetObject(), nullptr);
    EXPECT_EQ(CheckedCount(), 0);
    EXPECT_FALSE(Enabled(CSToolPage::kNoToolId));
}

TEST_F(ToolPane, FreeCropMoveAndTransformFollowTheLayers)
{
    ASSERT_TRUE(OpenPane(1));
    pane().UpdateTools();
    EXPECT_TRUE(Enabled(10));
    EXPECT_TRUE(Enabled(11));
    EXPECT_FALSE(Enabled(6)) << "free crop works on a single layer only";
    doc().SetCurLayer(0);
    // The pane's tick refreshes the states.
    SpriteMesPtr tick(new SPRITE_MES);
    tick->code = SMES_TICK;
    pane().ProcessMessage(tick);
    EXPECT_FALSE(Enabled(10));
    EXPECT_FALSE(Enabled(11));
    EXPECT_TRUE(Enabled(2)) << "selection tools are always offered";

    page.reset();
    ASSERT_TRUE(OpenPane());
    pane().UpdateTools();
    EXPECT_TRUE(Enabled(6));
    EXPECT_FALSE(Enabled(10));
}

} // namespace
