// The tree view: rows through the expanded nodes, expand marks, selection by
// click and keys, the owner's veto, double clicks, scrolling, the gliding
// highlight, tips for cut names, and the one-level list. Names are rendered
// text, hence the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "FlatSimpleList.h"
#include "GuiTestEnvironment.h"
#include "RenderTestSupport.h"
#include "STree.h"

namespace {

// An owner that notes the tree's questions and may take presses.
class Owner : public RecordingSprite {
public:
    bool OnDirectCallback(unsigned code, unsigned a, unsigned b) override
    {
        calls.push_back({code, a, b});
        return take;
    }
    struct Call {
        unsigned code, a, b;
    };
    std::vector<Call> calls;
    bool take = false;
};

class TreeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenWindowWithOwner(host, window, owner, wxSize(1000, 800)));
        ASSERT_TRUE(CreateWindowTip(window));
        ASSERT_TRUE(CreateChild(owner, tree, 3));
        tree.MoveSprite(0, 0, 300, 200);
        // Alpha (Alpha one, Alpha two), Beta (Beta one), Gamma.
        alpha = root.AddChild(new CTreeNode(L"Alpha"));
        alpha->AddChild(new CTreeNode(L"Alpha one"));
        alpha->AddChild(new CTreeNode(L"Alpha two"));
        beta = root.AddChild(new CTreeNode(L"Beta"));
        beta->AddChild(new CTreeNode(L"Beta one"));
        gamma = root.AddChild(new CTreeNode(L"Gamma"));
        g_bAnimation = false;
    }
    void TearDown() override { g_bAnimation = true; }
    std::vector<SPRITE_MES> Take(unsigned code)
    {
        DeliverAll(host, window);
        return TakeReceived(owner, code);
    }
    void Click(wxPoint p)
    {
        tree.OnMouseMove(p, mouse);
        tree.OnLButtonDown(p, mouse);
        tree.OnLButtonUp(p, mouse);
    }
    std::vector<std::wstring> Rows() const
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < tree.GetRowCount(); ++i)
            out.push_back(tree.GetRow(i).node->GetName());
        return out;
    }
    void Key(int code)
    {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        tree.OnKeyDown(e);
    }

    FakeHost host;
    TestWindow window;
    Owner owner;
    CSTree tree;
    CTreeNode root;
    CTreeNode *alpha = nullptr, *beta = nullptr, *gamma = nullptr;
    wxMouseEvent mouse;
};

} // namespace

TEST_F(TreeWindowTest, RowsFollowTheExpandedNodes)
{
    tree.SetRoot(&root);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma"}));
    EXPECT_EQ(tree.GetRow(0).level, 1);
    EXPECT_TRUE(Take(SMES_TREE_SELECT).empty());

    // Expanding flips the flag and tells the owner, who rebuilds the table.
    tree.ExpandItem(0);
    EXPECT_TRUE(alpha->m_bExpanded);
    auto expanded = Take(SMES_TREE_EXPAND);
    ASSERT_EQ(expanded.size(), 1u);
    EXPECT_EQ(expanded[0].wparam, 0u);
    EXPECT_EQ(reinterpret_cast<CTreeNode*>(expanded[0].lparam), alpha);
    EXPECT_EQ(tree.GetRowCount(), 3);
    tree.UpdateTable();
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Alpha", L"Alpha one", L"Alpha two", L"Beta", L"Gamma"}));
    EXPECT_EQ(tree.GetRow(1).level, 2);
    CTreeNode* alphaOne = alpha->m_childs[0];
    EXPECT_NE(alphaOne->m_nameBmp.GetBuffer(), nullptr);

    // Collapsed again, its rows go and lose their name pictures.
    tree.ExpandItem(0);
    tree.UpdateTable();
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma"}));
    EXPECT_EQ(alphaOne->m_nameBmp.GetBuffer(), nullptr);
}

TEST_F(TreeWindowTest, ClicksExpandOrSelectAndTheOwnerMayTakeThem)
{
    tree.SetRoot(&root);
    tree.OnMouseMove(wxPoint(150, 50), mouse);
    tree.OnRender(1);
    // Level 1 rows start 12 pixels in; a row with children has its 16-pixel
    // mark there, one without starts reacting after that room.
    const TREE_ITEM_FLAT a = tree.GetRow(0), g = tree.GetRow(2);
    EXPECT_EQ(a.hitStartX, 12);
    EXPECT_EQ(a.iconX, 29);
    EXPECT_EQ(a.textX, 33);
    EXPECT_TRUE(a.hasExpandIcon);
    EXPECT_EQ(g.hitStartX, 28);
    EXPECT_EQ(g.textX, 32);
    EXPECT_FALSE(g.hasExpandIcon);
    EXPECT_EQ(tree.GetItemUnderPoint(wxPoint(20, 50)), -1) << "left of a row without children";
    EXPECT_EQ(tree.GetItemUnderPoint(wxPoint(20, 10)), 0);
    EXPECT_EQ(tree.GetItemUnderPoint(wxPoint(100, 60)), -1) << "below the rows";

    // On the mark: expands, selects nothing.
    Click(wxPoint(20, 10));
    EXPECT_EQ(Take(SMES_TREE_EXPAND).size(), 1u);
    EXPECT_TRUE(Take(SMES_TREE_SELECT).empty());
    EXPECT_TRUE(alpha->m_bExpanded);
    alpha->m_bExpanded = false;

    // On the name: selects, with a click wave; the same row again is quiet.
    const size_t sprites = window.m_sprites.size();
    Click(wxPoint(60, 30));
    auto selected = Take(SMES_TREE_SELECT);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].wparam, 1u);
    EXPECT_EQ(reinterpret_cast<CTreeNode*>(selected[0].lparam), beta);
    EXPECT_EQ(tree.GetCurSelNode(), beta);
    EXPECT_EQ(window.m_sprites.size(), sprites + 1);
    Click(wxPoint(60, 30));
    EXPECT_TRUE(Take(SMES_TREE_SELECT).empty());
    // A release away from the press does nothing.
    tree.OnMouseMove(wxPoint(60, 50), mouse);
    tree.OnLButtonDown(wxPoint(60, 50), mouse);
    tree.OnLButtonUp(wxPoint(60, 56), mouse);
    EXPECT_EQ(tree.GetCurSelNode(), beta);
    // Below the rows: nothing, or the selection cleared when asked.
    Click(wxPoint(60, 150));
    EXPECT_EQ(tree.GetCurSelNode(), beta);
    tree.m_bEmptyClickClears = true;
    Click(wxPoint(60, 150));
    selected = Take(SMES_TREE_SELECT);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(int64_t(selected[0].wparam), -1);
    EXPECT_EQ(tree.GetCurSelNode(), nullptr);

    // An owner that takes the press: neither selection nor expansion.
    owner.calls.clear();
    owner.take = true;
    Click(wxPoint(100, 30));
    Click(wxPoint(20, 10));
    ASSERT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(owner.calls[0].code, CSTree::kPressCallback);
    EXPECT_EQ(owner.calls[0].a, 1u);
    EXPECT_EQ(owner.calls[0].b, (10u << 16) + 100u);
    EXPECT_TRUE(Take(SMES_TREE_SELECT).empty());
    EXPECT_TRUE(Take(SMES_TREE_EXPAND).empty());
    EXPECT_FALSE(alpha->m_bExpanded);
    // Presses beside the rows are not offered to the owner.
    Click(wxPoint(60, 150));
    EXPECT_EQ(owner.calls.size(), 2u);

    // A double click on a row.
    owner.take = false;
    tree.OnLButtonDbClk(wxPoint(60, 50), mouse);
    const auto doubled = Take(SMES_TREE_DBLCLICK);
    ASSERT_EQ(doubled.size(), 1u);
    EXPECT_EQ(reinterpret_cast<CTreeNode*>(doubled[0].lparam), gamma);
}

TEST_F(TreeWindowTest, KeysMoveTheSelectionAroundTheRows)
{
    for (int i = 0; i < 27; ++i)
        root.AddChild(new CTreeNode((L"Row " + std::to_wstring(i)).c_str()));
    tree.SetRoot(&root);
    const int n = tree.GetRowCount();
    ASSERT_EQ(n, 30);
    // Ten rows to a page of 200 pixels.
    const struct {
        int key, from, to;
    } keys[] = {
        {WXK_UP, 0, n - 1},   {WXK_DOWN, n - 1, 0}, {WXK_DOWN, 3, 4},       {WXK_UP, 4, 3},
        {WXK_HOME, 17, 0},    {WXK_END, 2, n - 1},  {WXK_PAGEDOWN, 5, 15},  {WXK_PAGEDOWN, 25, n - 1},
        {WXK_PAGEUP, 15, 5},  {WXK_PAGEUP, 4, 0},
    };
    for (const auto& k : keys) {
        tree.SelectItem(k.from, false, false);
        Key(k.key);
        EXPECT_EQ(tree.GetCurSel(), k.to) << k.key << " from " << k.from;
    }
    Take(SMES_TREE_SELECT);
    Key(WXK_BACK);
    const auto back = Take(SMES_TREE_BACKSPACE);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].sender, nullptr);

    // Keypad plus opens a collapsed row with children, minus shuts it.
    tree.SelectItem(0, false, false);
    Key(WXK_NUMPAD_SUBTRACT);
    EXPECT_FALSE(alpha->m_bExpanded);
    Key(WXK_NUMPAD_ADD);
    EXPECT_TRUE(alpha->m_bExpanded);
    Key(WXK_NUMPAD_ADD);
    EXPECT_TRUE(alpha->m_bExpanded);
    Key(WXK_NUMPAD_SUBTRACT);
    EXPECT_FALSE(alpha->m_bExpanded);
    EXPECT_EQ(Take(SMES_TREE_EXPAND).size(), 2u);
    tree.SelectItem(2, false, false);
    Key(WXK_NUMPAD_ADD);
    EXPECT_TRUE(Take(SMES_TREE_EXPAND).empty()) << "a row without children";
}

TEST_F(TreeWindowTest, ScrollingKeepsTheOffsetInsideTheContent)
{
    for (int i = 0; i < 27; ++i)
        root.AddChild(new CTreeNode((L"Row " + std::to_wstring(i)).c_str()));
    tree.SetRoot(&root);
    // 600 pixels of rows in a view of 200.
    EXPECT_TRUE(tree.m_scrollBar.m_bVisible);
    EXPECT_EQ(tree.m_scrollBar.m_rect, wxRect(283, 0, 17, 200));
    EXPECT_EQ(tree.m_scrollBar.m_nMax, 600);
    EXPECT_EQ(tree.m_scrollBar.m_nPage, 200);

    // A row out of view comes to the middle, within the content.
    tree.SelectItem(12, true, false);
    EXPECT_EQ(tree.m_nScrollOffset, 140);
    tree.SelectItem(28, true, false);
    EXPECT_EQ(tree.m_nScrollOffset, 400);
    tree.SelectItem(25, true, false);
    EXPECT_EQ(tree.m_nScrollOffset, 400) << "already in view";
    EXPECT_EQ(tree.GetItemYPos(25), 100);

    tree.OnMouseWheel(wxPoint(50, 50), 120);
    EXPECT_EQ(tree.m_nScrollOffset, 280);
    tree.OnMouseWheel(wxPoint(50, 50), -1000);
    EXPECT_EQ(tree.m_nScrollOffset, 400);
    tree.OnMouseWheel(wxPoint(50, 50), 1000);
    EXPECT_EQ(tree.m_nScrollOffset, 0);

    // The bar's messages: a quarter row per arrow step, or its position.
    auto fromBar = [&](unsigned code) {
        tree.PostMessage(code, 0, 0, &tree.m_scrollBar);
        Take(0);
    };
    fromBar(SMES_SCROLL_UP);
    EXPECT_EQ(tree.m_nScrollOffset, 0);
    fromBar(SMES_SCROLL_DOWN);
    EXPECT_EQ(tree.m_nScrollOffset, 5);
    tree.m_scrollBar.m_nPos = 321;
    fromBar(SMES_SCROLL_POS);
    EXPECT_EQ(tree.m_nScrollOffset, 321);

    // Dragging the rows scrolls them.
    tree.OnMouseMove(wxPoint(100, 100), mouse);
    tree.OnLButtonDown(wxPoint(100, 100), mouse);
    tree.OnMouseMove(wxPoint(100, 60), mouse);
    EXPECT_EQ(tree.m_nScrollOffset, 361);
    tree.OnMouseMove(wxPoint(100, 5), mouse);
    EXPECT_EQ(tree.m_nScrollOffset, 400);
    tree.OnLButtonUp(wxPoint(100, 5), mouse);
    EXPECT_EQ(tree.GetCurSel(), 25) << "a drag selects nothing";
}

TEST_F(TreeWindowTest, SelectionBandGlidesToItsRowAndNamesAreDrawn)
{
    tree.SetRoot(&root);
    tree.SelectItem(0, false, false);
    tree.OnRender(1);
    g_bAnimation = true;
    tree.SelectItem(2, false, true);
    // Halfway each frame from row 0 to row 2 (y 40).
    std::vector<int> bandTops;
    for (int frame = 0; frame < 8; ++frame) {
        tree.OnRender(2 + frame);
        int top = -1;
        for (int y = 0; y < 200 && top < 0; ++y)
            if (tree.m_canvas.GetRow(unsigned(y))[1].a == 255)
                top = y;
        bandTops.push_back(top);
    }
    EXPECT_EQ(bandTops, (std::vector<int>{20, 30, 35, 37, 38, 39, 40, 40}));
    const CPixel8 accent = g_App.m_Skin.GetColor(6);
    const CPixel8 band = tree.m_canvas.GetRow(50)[1];
    EXPECT_EQ(band.b, accent.b);
    EXPECT_EQ(band.r, accent.r);
    EXPECT_EQ(tree.m_canvas.GetRow(10)[1].a, 0);

    // Names in the grey of the main text colour (the brightest pixel of a
    // name over the clear canvas).
    const uint8_t grey = Luminance8(g_App.m_Skin.GetColor(0));
    int brightest = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 33; x < 150; ++x)
            brightest = std::max(brightest, int(tree.m_canvas.GetRow(unsigned(y))[x].r));
    EXPECT_NEAR(brightest, grey, 2);
    EXPECT_TRUE(tree.m_canvas.SaveToFile("TreeWindowTest.png", true));
}

TEST_F(TreeWindowTest, CutNamesShowTheirTextAsATip)
{
    gamma->SetName(L"A rather long name that cannot fit");
    gamma->FreeNameBmp();
    tree.MoveSprite(10, 10, 120, 200);
    tree.SetRoot(&root);
    const wxPoint onGamma(60, 50);
    tree.OnMouseMove(onGamma, mouse);
    tree.OnRender(1);
    EXPECT_FALSE(tree.GetRow(2).nameVisible);
    tree.OnMouseMove(onGamma, mouse);
    EXPECT_TRUE(window.m_tip.m_bVisible);
    EXPECT_EQ(window.m_tip.m_rect.GetPosition(), wxPoint(10 + 32 - 4, 10 + tree.GetRow(2).textTop - 4));
    tree.OnMouseMove(wxPoint(60, 10), mouse);
    EXPECT_FALSE(window.m_tip.m_bVisible);
}

TEST_F(TreeWindowTest, FlatListRowsHaveNoIndent)
{
    CFlatSimpleList list;
    ASSERT_TRUE(CreateChild(owner, list, 4));
    list.MoveSprite(400, 0, 200, 120);
    EXPECT_EQ(list.AddItem(L"First", nullptr), 0);
    EXPECT_EQ(list.AddItem(L"Second", nullptr), 1);
    EXPECT_EQ(list.AddItem(L"Third", nullptr), 2);
    ASSERT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(list.GetRow(1).level, 0);
    list.OnRender(1);
    EXPECT_EQ(list.GetRow(1).hitStartX, 16);
    EXPECT_EQ(list.GetRow(1).textX, 20);
    const CPixel8 corner = list.m_canvas.GetRow(0)[0];
    EXPECT_EQ(corner.a, 64);
    EXPECT_EQ(corner.r, 255);
    list.SelectItem(1, false, false);
    list.ResetContents();
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.AddItem(L"Again", nullptr), 0);
    EXPECT_EQ(list.GetRowCount(), 1);
}
