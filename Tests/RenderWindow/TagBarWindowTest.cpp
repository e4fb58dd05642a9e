// The tag bar: the path from the root as tags, squeezing when only a few
// fit, navigation by click and by the sibling menu, and the hover fade that
// prepares it. Tags are rendered text, hence the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "GuiTestEnvironment.h"
#include "RenderTestSupport.h"
#include "STreeTag.h"

namespace {

class TagBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(1000, 600)));
        ASSERT_TRUE(CreateChild(owner, bar, 5));
        bar.MoveSprite(0, 0, 600, 30);
        // Root / Photos / (2022, 2023, 2024) / Summer.
        photos = root.AddChild(new CTreeNode(L"Photos"));
        y2022 = photos->AddChild(new CTreeNode(L"2022"));
        y2023 = photos->AddChild(new CTreeNode(L"2023"));
        y2024 = photos->AddChild(new CTreeNode(L"2024"));
        summer = y2023->AddChild(new CTreeNode(L"Summer"));
        root.SetName(L"Root");
    }
    std::vector<SPRITE_MES> Chosen()
    {
        DeliverAll(host, window);
        return TakeReceived(owner, SMES_TAG_CHOSEN);
    }
    wxPoint OnTag(int i) const
    {
        const _ONE_TAG_& tag = *bar.m_tags[size_t(i)];
        return wxPoint(tag.x + tag.width / 2, 15);
    }

    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    CSTreeTag bar;
    CTreeNode root;
    CTreeNode *photos = nullptr, *y2022 = nullptr, *y2023 = nullptr, *y2024 = nullptr, *summer = nullptr;
    wxMouseEvent mouse;
};

} // namespace

TEST_F(TagBarWindowTest, PathFromTheRootWithChevrons)
{
    bar.SetCurNode(summer);
    ASSERT_EQ(bar.m_tags.size(), 4u);
    EXPECT_EQ(bar.m_nShown, 4);
    const CTreeNode* order[] = {summer, y2023, photos, &root};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bar.m_tags[i]->node, order[i]);
        EXPECT_EQ(bar.m_tags[i]->width, int(bar.m_tags[i]->nameBmp.m_nWidth) + 10);
    }
    bar.OnRender(1);
    // The root on the left, the current node on the right.
    EXPECT_EQ(bar.m_tags[3]->x, 0);
    EXPECT_EQ(bar.m_tags[2]->x, bar.m_tags[3]->width);
    EXPECT_EQ(bar.m_tags[0]->x, bar.m_tags[3]->width + bar.m_tags[2]->width + bar.m_tags[1]->width);
    // A chevron after every tag but the current one: in the grey 128 of an
    // idle tag, ending 4 pixels before the tag's end, on rows 12 to 17.
    for (int i = 1; i < 4; ++i) {
        const int right = bar.m_tags[size_t(i)]->x + bar.m_tags[size_t(i)]->width;
        EXPECT_EQ(bar.m_canvas.GetRow(12)[right - 7].r, 128) << i;
        EXPECT_EQ(bar.m_canvas.GetRow(12)[right - 6].a, 255) << i;
        EXPECT_EQ(bar.m_canvas.GetRow(14)[right - 4].r, 128) << i;
        EXPECT_EQ(bar.m_canvas.GetRow(14)[right - 7].a, 0) << i;
        EXPECT_EQ(bar.m_canvas.GetRow(17)[right - 6].r, 128) << i;
        EXPECT_EQ(bar.m_canvas.GetRow(12)[right - 3].a, 0) << i;
    }
    const int end = bar.m_tags[0]->x + bar.m_tags[0]->width;
    EXPECT_EQ(bar.m_canvas.GetRow(12)[end - 7].a, 0) << "no chevron after the current node";
    EXPECT_TRUE(bar.m_canvas.SaveToFile("TagBarWindowTest.png", true));
}

TEST_F(TagBarWindowTest, ClicksOnAncestorsAskToGoThere)
{
    bar.SetCurNode(summer);
    bar.OnRender(1);
    const size_t sprites = window.m_sprites.size();
    bar.OnMouseMove(OnTag(2), mouse);
    EXPECT_EQ(bar.m_nHover, 2);
    EXPECT_EQ(window.GetMouseCaptures().size(), 1u);
    bar.OnLButtonDown(OnTag(2), mouse);
    bar.OnLButtonUp(OnTag(2), mouse);
    auto chosen = Chosen();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(reinterpret_cast<CTreeNode*>(chosen[0].lparam), photos);
    EXPECT_EQ(window.m_sprites.size(), sprites + 1) << "a click wave";
    // The current node's own tag: nothing, and the plain cursor.
    bar.OnMouseMove(OnTag(0), mouse);
    bar.OnLButtonDown(OnTag(0), mouse);
    bar.OnLButtonUp(OnTag(0), mouse);
    EXPECT_TRUE(Chosen().empty());
    const int arrows = host.arrowCursors;
    EXPECT_TRUE(bar.OnSetCursor(OnTag(0)));
    EXPECT_EQ(host.arrowCursors, arrows + 1);
    bar.OnSetCursor(OnTag(1));
    EXPECT_EQ(host.cursor, wxCURSOR_HAND);
    // Moving off the tags forgets hover and press.
    bar.OnMouseMove(wxPoint(590, 15), mouse);
    EXPECT_EQ(bar.m_nHover, -1);
    EXPECT_TRUE(window.GetMouseCaptures().empty());
}

TEST_F(TagBarWindowTest, RestingOnATagPreparesItsSiblings)
{
    bar.SetCurNode(summer);
    bar.OnRender(1);
    bar.OnMouseMove(OnTag(1), mouse);
    // Ten frames of the hover fade.
    for (int frame = 0; frame < 9; ++frame)
        bar.OnRender(1);
    EXPECT_EQ(bar.m_tags[1]->alpha, 90);
    EXPECT_EQ(host.PendingEvents(), 0u);
    bar.OnRender(1);
    EXPECT_EQ(bar.m_tags[1]->alpha, 100);
    Chosen();
    // 2023's siblings in order, a separator, 2023 itself last.
    ASSERT_EQ(bar.m_menu.GetItemCount(), 4u);
    EXPECT_EQ(bar.m_menu.GetItem(0)->text, L"2022");
    EXPECT_EQ(bar.m_menu.GetItem(0)->id, 1u);
    EXPECT_EQ(bar.m_menu.GetItem(1)->text, L"2024");
    EXPECT_EQ(bar.m_menu.GetItem(1)->id, 3u);
    EXPECT_EQ(bar.m_menu.GetItem(2)->kind, wxITEM_SEPARATOR);
    EXPECT_EQ(bar.m_menu.GetItem(3)->text, L"2023");
    EXPECT_EQ(bar.m_menu.GetItem(3)->id, 2u);
    EXPECT_EQ(bar.m_menu.m_pOwner, &bar);
    EXPECT_EQ(bar.m_pMenuNode, photos);
    EXPECT_EQ(bar.m_nHover, -1);
    // It opens at the tag from the bar's bottom; asked upward, it turns
    // downward for want of room above the bar.
    EXPECT_EQ(window.GetTopPopup(), &bar.m_menu);
    EXPECT_EQ(bar.m_menu.m_rect.x, bar.m_tags[1]->x);
    EXPECT_EQ(bar.m_menu.GetItemArea().y, 30);
    // A choice from the menu asks to go to that sibling.
    bar.m_menu.OnClick(1);
    auto chosen = Chosen();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(reinterpret_cast<CTreeNode*>(chosen[0].lparam), y2024);
    bar.PostMessage(SMES_MENU_COMMAND, 9, 0, nullptr);
    EXPECT_TRUE(Chosen().empty());
    // A node without siblings has no menu.
    EXPECT_FALSE(bar.PrepareSiblingMenu(0));
}

TEST_F(TagBarWindowTest, OnlyAFewFitSoTheNearestAreSqueezed)
{
    CTreeNode* node = &root;
    for (const wchar_t* name : {L"aa", L"bbbbbb", L"cc", L"dddd", L"ee"})
        node = node->AddChild(new CTreeNode(name));
    bar.SetCurNode(node);
    ASSERT_EQ(bar.m_tags.size(), 6u);
    std::vector<int> natural;
    for (const auto& tag : bar.m_tags)
        natural.push_back(tag->width);
    // Room for the first two and half the third.
    const int room = natural[0] + natural[1] + natural[2] / 2;
    bar.MoveSprite(0, 0, room, 30);
    EXPECT_EQ(bar.m_nShown, 3);
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        const int width = bar.m_tags[size_t(i)]->width;
        EXPECT_LE(width, natural[size_t(i)]);
        EXPECT_EQ((natural[size_t(i)] - width) % 4, 0) << i;
        total += width;
    }
    EXPECT_LE(total, room);
    EXPECT_GT(total, room - 4);
    // "dddd" (index 1) was the widest and gave first.
    EXPECT_LT(bar.m_tags[1]->width, natural[1]);
    bar.OnRender(1);
    EXPECT_TRUE(bar.m_canvas.SaveToFile("TagBarSqueezedWindowTest.png", true));
}
