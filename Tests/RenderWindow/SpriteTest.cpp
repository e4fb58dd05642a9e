#include <gtest/gtest.h>

#include "MemIDList.h"
#include "MessageSprite.h"
#include "RenderTestSupport.h"
#include "Sprite.h"

namespace {

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.Create()); }

    // Cells of a sprite's dirty grid, row by row, as a string of 0 and 1.
    static std::string Cells(const CSprite& s)
    {
        std::string out;
        for (unsigned i = 0; i < s.m_dirty.m_nbyteSize; ++i)
            out += char('0' + s.m_dirty.GetBuffer()[i]);
        return out;
    }
    static void ClearCells(CSprite& s) { std::memset(s.m_dirty.GetBuffer(), 0, s.m_dirty.m_nbyteSize); }

    TestWindow window;
};

// Counts its own destruction.
class CountedSprite : public CSprite {
public:
    explicit CountedSprite(int* deaths) : m_deaths(deaths) {}
    ~CountedSprite() override { ++*m_deaths; }
    int* m_deaths;
};

// Draws by the usual pattern and counts its draws.
class DrawingSprite : public CSprite {
public:
    bool RenderBaseLayer(unsigned) override
    {
        if (!m_bRedrawAll)
            return false;
        ++draws;
        UpdateRectangle(wxRect(), true);
        return true;
    }
    int draws = 0;
};

} // namespace

TEST_F(SpriteTest, CreateSizesCanvasAndGridAndRegisters)
{
    CSprite s;
    ASSERT_TRUE(s.Create(nullptr, &window, 7, wxRect(10, 20, 130, 65), 3));
    EXPECT_EQ(s.m_canvas.m_nWidth, 130u);
    EXPECT_EQ(s.m_canvas.m_nHeight, 65u);
    EXPECT_EQ(s.m_dirty.m_nWidth, 3u);
    EXPECT_EQ(s.m_dirty.m_nHeight, 2u);
    for (unsigned i = 0; i < s.m_canvas.m_nTotalPixel; ++i)
        ASSERT_EQ(s.m_canvas.GetBuffer()[i].a, 0);
    EXPECT_EQ(Cells(s), "111111");
    EXPECT_TRUE(g_MemID.IsMemValid(s.m_nMemID, &s));
    EXPECT_EQ(s.GetTopWnd(), &window);

    // A child without window takes its parent's.
    CSprite child;
    ASSERT_TRUE(child.Create(&s, nullptr, 1, wxRect(0, 0, 10, 10), 0));
    EXPECT_EQ(child.GetTopWnd(), &window);

    // Creating again registers anew and ends the old registration.
    const uint32_t first = s.m_nMemID;
    ASSERT_TRUE(s.Create(nullptr, &window, 7, wxRect(10, 20, 130, 65), 3));
    EXPECT_NE(s.m_nMemID, first);
    EXPECT_FALSE(g_MemID.IsMemValid(first));
    EXPECT_TRUE(g_MemID.IsMemValid(s.m_nMemID));
}

TEST_F(SpriteTest, ZeroSizedSpriteHasNoCanvasAndMarksNothing)
{
    CSprite s;
    ASSERT_TRUE(s.Create(nullptr, &window, 1, wxRect(5, 5, 0, 40), 0));
    EXPECT_EQ(s.m_canvas.GetBuffer(), nullptr);
    EXPECT_EQ(s.m_dirty.GetBuffer(), nullptr);
    window.ClearTiles();
    s.UpdateRectangle(wxRect(), true);
    s.UpdateRectangle(wxRect(0, 0, 10, 10), true);
    EXPECT_EQ(window.MarkedTileCount(), 0);
}

TEST_F(SpriteTest, UpdateRectangleMarksBlocksAndClimbs)
{
    // Parent at (100, 64) of 256 x 192: 4 x 3 blocks. Child at (64, 64) of
    // 128 x 64: 2 x 1 blocks.
    CSprite parent, child;
    ASSERT_TRUE(parent.Create(nullptr, &window, 1, wxRect(100, 64, 256, 192), 0));
    ASSERT_TRUE(child.Create(&parent, nullptr, 2, wxRect(64, 64, 128, 64), 0));
    parent.m_children.push_back(&child);

    struct Case {
        wxRect r;
        bool mark;
        const char* childCells;   // after the call, from all clear
        const char* parentCells;
        int tiles;                // window tiles marked
    };
    const Case cases[] = {
        // Inside the first child block: one child cell, the parent cell under
        // it, and the one window tile under (164, 128, 10, 10).
        {wxRect(0, 0, 10, 10), true, "10", "000001000000", 1},
        // Empty = the whole child; clearing still marks parent and tiles.
        {wxRect(), false, "00", "000001100000", 3},
        // Ends 60 px left of the child: no own cell, but in the parent it
        // covers x -36..4, so the parent's first block and the tiles there.
        {wxRect(-100, 0, 40, 10), true, "00", "000010000000", 1},
        // Ends 127 px left: nothing anywhere.
        {wxRect(-200, 0, 73, 10), true, "00", "000000000000", 0},
        // Starts at the child's right block edge: nothing.
        {wxRect(128, 0, 10, 10), true, "00", "000000000000", 0},
        // Starts at the child's bottom block edge: nothing.
        {wxRect(0, 64, 10, 10), true, "00", "000000000000", 0},
        // Running out to the right: clipped to each grid on the way up.
        {wxRect(100, 10, 500, 10), true, "01", "000000110000", 8},
    };
    for (const Case& c : cases) {
        ClearCells(child);
        ClearCells(parent);
        window.ClearTiles();
        child.UpdateRectangle(c.r, c.mark);
        SCOPED_TRACE(testing::Message() << c.r.x << "," << c.r.y << "," << c.r.width);
        EXPECT_EQ(Cells(child), c.childCells);
        EXPECT_EQ(Cells(parent), c.parentCells);
        EXPECT_EQ(window.MarkedTileCount(), c.tiles);
    }
    // The window's own grid of 200 x 200 tiles.
    window.ClearTiles();
    window.UpdateRect(wxRect(64, 0, 1, 1));
    EXPECT_TRUE(window.IsTileMarked(1, 0));
    EXPECT_EQ(window.MarkedTileCount(), 1);
    window.ClearTiles();
    window.UpdateRect(wxRect(-500, -500, 10, 10));
    EXPECT_EQ(window.MarkedTileCount(), 0);
    window.UpdateRect(wxRect(12750, 12750, 500, 500));
    EXPECT_TRUE(window.IsTileMarked(199, 199));
    EXPECT_EQ(window.MarkedTileCount(), 1);
}

TEST_F(SpriteTest, OnRenderRedrawsWhenAskedAndSkipsHiddenChildren)
{
    DrawingSprite parent, shown, hidden;
    ASSERT_TRUE(parent.Create(nullptr, &window, 1, wxRect(0, 0, 130, 70), 0));
    ASSERT_TRUE(shown.Create(&parent, nullptr, 2, wxRect(0, 0, 10, 10), 0));
    ASSERT_TRUE(hidden.Create(&parent, nullptr, 3, wxRect(0, 0, 10, 10), 0));
    parent.m_children = {&shown, &hidden};
    hidden.m_bVisible = false;

    EXPECT_TRUE(parent.OnRender(1000));
    EXPECT_EQ(parent.draws, 1);
    EXPECT_EQ(shown.draws, 1);
    EXPECT_EQ(hidden.draws, 0);
    EXPECT_FALSE(parent.m_bRedrawAll);
    // Nothing to redraw: no draw, grid cleared.
    EXPECT_FALSE(parent.OnRender(1050));
    EXPECT_EQ(parent.draws, 1);
    EXPECT_EQ(Cells(parent), "000000");
    // A frame time of 0 forces a full redraw of every sprite rendered with it.
    EXPECT_TRUE(parent.OnRender(0));
    EXPECT_EQ(parent.draws, 2);
    EXPECT_EQ(shown.draws, 2);
    // A size change reallocates at the next frame and redraws.
    parent.MoveSprite(0, 0, 200, 70);
    EXPECT_TRUE(parent.OnRender(1100));
    EXPECT_EQ(parent.m_canvas.m_nWidth, 200u);
    EXPECT_EQ(parent.m_dirty.m_nWidth, 4u);
}

TEST_F(SpriteTest, VisibilityFollowsRegisteredParents)
{
    auto* parent = new CSprite;
    CSprite child;
    ASSERT_TRUE(parent->Create(nullptr, &window, 1, wxRect(0, 0, 50, 50), 0));
    ASSERT_TRUE(child.Create(parent, nullptr, 2, wxRect(0, 0, 10, 10), 0));
    parent->m_bVisible = false;
    EXPECT_TRUE(child.IsVisible(false));
    EXPECT_FALSE(child.IsVisible(true));
    // An unregistered parent ends the walk: the own flag counts.
    g_MemID.InvalidMemory(parent->m_nMemID);
    EXPECT_TRUE(child.IsVisible(true));
    delete parent;
}

TEST_F(SpriteTest, HidingMarksAreaAndFreesSubtreeCanvases)
{
    CSprite parent, child;
    ASSERT_TRUE(parent.Create(nullptr, &window, 1, wxRect(64, 0, 64, 64), 0));
    ASSERT_TRUE(child.Create(&parent, nullptr, 2, wxRect(0, 0, 10, 10), 0));
    parent.m_children.push_back(&child);
    window.ClearTiles();
    parent.ShowSprite(false);
    EXPECT_FALSE(parent.m_bVisible);
    EXPECT_TRUE(window.IsTileMarked(1, 0));
    EXPECT_EQ(window.MarkedTileCount(), 1);
    EXPECT_EQ(parent.m_canvas.GetBuffer(), nullptr);
    EXPECT_EQ(child.m_canvas.GetBuffer(), nullptr);
    parent.m_bRedrawAll = false;
    parent.ShowSprite(true);
    EXPECT_TRUE(parent.m_bRedrawAll);
    parent.OnRender(5);
    EXPECT_NE(parent.m_canvas.GetBuffer(), nullptr);
    EXPECT_NE(child.m_canvas.GetBuffer(), nullptr);
}

TEST_F(SpriteTest, FreeDeletesExactlyTheAutomaticChildren)
{
    int deaths = 0;
    CSprite parent;
    ASSERT_TRUE(parent.Create(nullptr, &window, 1, wxRect(0, 0, 50, 50), 0));
    auto* owned = new CountedSprite(&deaths);
    owned->m_bAutoDelete = true;
    CountedSprite kept(&deaths);
    ASSERT_TRUE(owned->Create(&parent, nullptr, 2, wxRect(0, 0, 5, 5), 0));
    ASSERT_TRUE(kept.Create(&parent, nullptr, 3, wxRect(0, 0, 5, 5), 0));
    parent.m_children = {owned, &kept};
    parent.Free(false);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(parent.m_children.empty());
    EXPECT_EQ(parent.m_canvas.GetBuffer(), nullptr);
    EXPECT_EQ(kept.m_canvas.GetBuffer(), nullptr);

    // A member child destroyed before its owner's Free is only dropped.
    auto* gone = new CountedSprite(&deaths);
    gone->m_bAutoDelete = true;
    ASSERT_TRUE(gone->Create(&parent, nullptr, 4, wxRect(0, 0, 5, 5), 0));
    parent.m_children = {gone};
    delete gone;
    parent.Free(true);
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(parent.m_children.empty());
}

TEST_F(SpriteTest, NeverCreatedSpriteUnregistersNothing)
{
    const size_t before = g_MemID.GetEntryCount();
    {
        CSprite s;
        EXPECT_EQ(s.m_nMemID, 0u);
    }
    EXPECT_EQ(g_MemID.GetEntryCount(), before);
}

TEST_F(SpriteTest, CoordinatesAndBlendAlpha)
{
    CSprite top, mid, leaf;
    ASSERT_TRUE(top.Create(nullptr, &window, 1, wxRect(100, 200, 300, 300), 0));
    ASSERT_TRUE(mid.Create(&top, nullptr, 2, wxRect(10, 20, 100, 100), 0));
    ASSERT_TRUE(leaf.Create(&mid, nullptr, 3, wxRect(1, 2, 10, 10), 0));
    EXPECT_EQ(leaf.ClientToTop(wxPoint(0, 0)), wxPoint(111, 222));
    EXPECT_EQ(leaf.TopToClient(wxPoint(111, 222)), wxPoint(0, 0));
    EXPECT_EQ(leaf.ClientToTop(wxRect(1, 1, 5, 6)), wxRect(112, 223, 5, 6));
    EXPECT_EQ(leaf.TopToClient(wxRect(112, 223, 5, 6)), wxRect(1, 1, 5, 6));
    EXPECT_EQ(leaf.ClientToParent(wxRect(0, 0, 2, 2)), wxRect(1, 2, 2, 2));
    EXPECT_EQ(leaf.ParentToClient(wxPoint(1, 2)), wxPoint(0, 0));
    EXPECT_TRUE(leaf.PointIn(wxPoint(9, 9)));
    EXPECT_FALSE(leaf.PointIn(wxPoint(10, 0)));
    mid.m_nAlpha = 128;
    leaf.m_nAlpha = 128;
    EXPECT_EQ(leaf.GetBlendAlpha(), 64);
    EXPECT_EQ(top.GetBlendAlpha(), 255);
}

namespace {
class FocusableSprite : public CMessageSprite {
public:
    bool AcceptFocus() override { return accept; }
    bool accept = true;
};
} // namespace

TEST_F(SpriteTest, FocusTableIsDepthFirstOverVisibleAcceptingSprites)
{
    CSprite root;
    FocusableSprite a, a1, b, hidden, hiddenChild, refuses, underRefuses;
    ASSERT_TRUE(root.Create(nullptr, &window, 1, wxRect(0, 0, 100, 100), 0));
    for (CMessageSprite* s : {&a, &b, &hidden, &refuses})
        ASSERT_TRUE(s->Create(&root, nullptr, 2, wxRect(0, 0, 10, 10), 0));
    ASSERT_TRUE(a1.Create(&a, nullptr, 3, wxRect(0, 0, 5, 5), 0));
    ASSERT_TRUE(hiddenChild.Create(&hidden, nullptr, 3, wxRect(0, 0, 5, 5), 0));
    ASSERT_TRUE(underRefuses.Create(&refuses, nullptr, 3, wxRect(0, 0, 5, 5), 0));
    root.m_children = {&a, &hidden, &refuses, &b};
    a.m_children = {&a1};
    hidden.m_children = {&hiddenChild};
    refuses.m_children = {&underRefuses};
    hidden.m_bVisible = false;
    refuses.accept = false;
    std::vector<CMessageSprite*> out;
    root.BuildFocusTable(out);
    EXPECT_EQ(out, (std::vector<CMessageSprite*>{&a, &a1, &underRefuses, &b}));
}
