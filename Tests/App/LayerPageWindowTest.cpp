// The layers pane's list, whose rows render their names and so need a
// display: rows topmost first, the layer property changes of a row with
// their one step each, choosing a row, renaming and exporting.
#include <gtest/gtest.h>

#include "AppWindowSupport.h"
#include "LayerPaneFixture.h"

namespace {
// The list is filled in every test here.
constexpr bool kWithList = true;
} // namespace

TEST_F(LayerPane, RowsListTheLayersTopmostFirstWithTheCurrentOneSelected)
{
    ASSERT_TRUE(EnsureResources());
    ASSERT_TRUE(OpenPane(2, kWithList));
    doc().SetCurLayer(1);
    ASSERT_TRUE(pane().UpdateList());
    ASSERT_EQ(list().GetRowCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list().Node(row)->m_pLayer.get(), doc().m_rgpLayers[size_t(2 - row)].get());
    EXPECT_EQ(list().GetCurSel(), 1);
    // The background's row has no bar and no label.
    EXPECT_EQ(list().Node(2)->m_rcBar.width, 0);
    EXPECT_EQ(list().Node(2)->m_rcLabel.height, 0);
    EXPECT_EQ(list().Node(0)->m_rcBar, wxRect(50, 21, 95, 8));
    EXPECT_EQ(list().Node(1)->m_rcEye, wxRect(50, 55, 20, 16));
}

TEST_F(LayerPane, PropertyChangesAreOneStepEachAndUndoable)
{
    ASSERT_TRUE(EnsureResources());
    ASSERT_TRUE(OpenPane(2, kWithList));
    const int current = doc().m_nCurLayer;
    // The eye of a row that is not current hides that layer only.
    list().ShowHideLayer(RowOf(1));
    EXPECT_EQ(doc().m_rgpLayers[1]->m_bVisible, 0);
    EXPECT_EQ(doc().m_nCurLayer, current);
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(LastStep().nType, HIS_PROPERTIES);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hisHideShowLayer"));
    EXPECT_FALSE(LastStep().bAutomation);
    ASSERT_TRUE(page->StepHistory(-1));
    EXPECT_EQ(doc().m_rgpLayers[1]->m_bVisible, 1);

    // Opacity from the press on the bar (50..145), clamped.
    struct Case {
        int x;
        int opacity;
    };
    for (const Case& c : {Case{48, 0}, Case{50, 0}, Case{97, 126}, Case{145, 255}, Case{150, 255}}) {
        ASSERT_TRUE(pane().UpdateList());
        list().ChangeOpacity(RowOf(2), c.x);
        EXPECT_EQ(doc().m_rgpLayers[2]->m_nOpacity, c.opacity) << c.x;
        EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hisLayerOpacity"));
    }
    // The bar is hit 3 pixels beyond each end; the eye and label as drawn.
    const CLayerNode& top = *list().Node(0);
    EXPECT_EQ(CSLayerList::HotPartAt(top, {47, 24}), CSLayerList::kHotBar);
    EXPECT_EQ(CSLayerList::HotPartAt(top, {46, 24}), CSLayerList::kHotNone);
    EXPECT_EQ(CSLayerList::HotPartAt(top, {60, 10}), CSLayerList::kHotEye);

    // The same blend mode again records nothing.
    const int before = Steps();
    list().SetBlendMode(RowOf(2), 0);
    EXPECT_EQ(Steps(), before);
    list().SetBlendMode(RowOf(2), 5);
    EXPECT_EQ(doc().m_rgpLayers[2]->m_nBlendMode, 5);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hisChangeBlendMode"));
    ASSERT_TRUE(page->StepHistory(-1));
    EXPECT_EQ(doc().m_rgpLayers[2]->m_nBlendMode, 0);
}

TEST_F(LayerPane, ChoosingARowMakesItsLayerCurrentAndStaleReportsDoNothing)
{
    ASSERT_TRUE(EnsureResources());
    ASSERT_TRUE(OpenPane(2, kWithList));
    ASSERT_EQ(doc().m_nCurLayer, 2);
    // A report of a row that is no longer the selected one is ignored.
    pane().OnSelectRow(RowOf(0));
    EXPECT_EQ(doc().m_nCurLayer, 2);
    EXPECT_EQ(Steps(), 1);
    list().SelectItem(RowOf(0), false, false);
    pane().OnSelectRow(RowOf(0));
    EXPECT_EQ(doc().m_nCurLayer, 0);
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(LastStep().nType, HIS_PROPERTIES);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hisLayerChange"));
    // Choosing it again changes nothing.
    pane().OnSelectRow(RowOf(0));
    EXPECT_EQ(Steps(), 2);
    ASSERT_TRUE(page->StepHistory(-1));
    EXPECT_EQ(doc().m_nCurLayer, 2);
}

TEST_F(LayerPane, RenameAndExportWorkOnTheCurrentLayer)
{
    ASSERT_TRUE(EnsureResources());
    ASSERT_TRUE(OpenPane(1, kWithList));
    pane().OnButton(CSLayerPage::kRename);
    ASSERT_EQ(prompts, std::vector<std::wstring>{L"piece|" + Str(L"changelayername") + L"||29"});
    EXPECT_EQ(Steps(), 1) << "cancelled";
    answer = L"Sky";
    pane().OnButton(CSLayerPage::kRename);
    EXPECT_EQ(std::wstring(doc().m_rgpLayers[1]->m_szName), L"Sky");
    EXPECT_EQ(LastStep().nType, HIS_PROPERTIES);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hischangeLayerName"));
    EXPECT_EQ(std::wstring(list().Node(0)->GetName()), L"Sky");
    ASSERT_TRUE(page->StepHistory(-1));
    EXPECT_EQ(std::wstring(doc().m_rgpLayers[1]->m_szName), L"piece");

    pane().OnButton(CSLayerPage::kExport);
    EXPECT_EQ(exported, &doc().m_rgpLayers[1]->m_Bmp);
    EXPECT_EQ(exportedName, L"piece");
    EXPECT_EQ(Steps(), 2) << "an export records nothing";
}
