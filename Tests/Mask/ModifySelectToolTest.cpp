// The modify lasso without a window: how an outline removes or adds alpha
// (with the source colours), the changed mask, the first "start" step, and
// undo steps that restore every pixel the lasso and its smart edge band
// changed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GlobalData.h"
#include "MaskPage.h"
#include "MaskTestSupport.h"
#include "ModifySelectTool.h"
#include "TempFolder.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

constexpr unsigned kW = 40;
constexpr unsigned kH = 30;

class ModifySelectToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Data.SetFolders(folder.Path(), folder.Path(), folder.Path());
        ASSERT_TRUE(g_Data.GetTempFiles().Open(folder.Path()));
        CQuorinImage16 photo;
        ASSERT_TRUE(MakePatternImage(photo, kW, kH, 3));
        ASSERT_TRUE(page.PreCreate(&photo, [](CMaskPage*) { return false; }));
        page.m_view.SetPage(&page);
        tool.m_pDoc = &page.m_Doc;
        tool.m_pView = &page.m_view;
    }
    // A selection of value t over the rectangle, 0 elsewhere.
    bool Select(CChannel8& selection, wxRect r, uint8_t t)
    {
        if (!MakeFilledChannel(selection, kW, kH, 0))
            return false;
        for (int y = r.y; y < r.GetBottom() + 1; ++y)
            for (int x = r.x; x < r.GetRight() + 1; ++x)
                selection.GetRow(unsigned(y))[x] = t;
        return true;
    }
    std::vector<CPixel16> Pixels() const
    {
        const CQuorinImage16& w = page.m_Doc.m_Image;
        return std::vector<CPixel16>(w.GetBuffer(), w.GetBuffer() + w.m_nTotalPixel);
    }

    TempFolder folder;
    CMaskPage page{L"Extraction"};
    CModifySelectTool tool;
};

// Where the alpha of two pictures first differs, or -1.
long FirstDifference(const std::vector<CPixel16>& a, const std::vector<CPixel16>& b)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].a != b[i].a)
            return long(i);
    return -1;
}

} // namespace

TEST_F(ModifySelectToolTest, OutlinesRemoveOrAddAlphaWithTheSourceColours)
{
    ASSERT_TRUE(tool.OnEnterTool());
    CQuorinImage16& work = page.m_Doc.m_Image;
    const CQuorinImage16& src = page.m_Doc.m_SrcImage;
    // A working colour unlike the source, to see the colour come back.
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x)
            work.GetRow(y)[x] = CPixel16{1000, 2000, 3000, uint16_t(x * 1000)};
    const struct {
        const char* what;
        bool add;
        bool recover;
        uint8_t t;
        unsigned v;         // alpha before at the probe
        unsigned alpha;     // alpha after, worked by hand
        bool colourBack;    // the colour moved to the source's
    } cases[] = {
        {"remove fully", false, true, 255, 20000, 0, false},
        {"remove on the anti-aliased border", false, true, 128, 20000, 127 * 20000 / 255, false},
        {"add fully", true, true, 255, 20000, 65535, true},
        {"add half", true, true, 128, 20000, (128 * 65535 + 127 * 20000) / 255, true},
        {"add without colours", true, false, 255, 20000, 65535, false},
    };
    for (const auto& c : cases) {
        const wxPoint probe(20, 10);
        work.GetRow(10)[20] = CPixel16{1000, 2000, 3000, uint16_t(c.v)};
        tool.SetAddMode(c.add);
        tool.m_bRecoverColor = c.recover;
        CChannel8 selection;
        ASSERT_TRUE(Select(selection, wxRect(18, 8, 5, 5), c.t));
        const CPixel16 before = work.GetRow(10)[20];
        const wxRect step = tool.ChangeAlpha(selection);
        const CPixel16 after = work.GetRow(probe.y)[probe.x];
        EXPECT_EQ(after.a, c.alpha) << c.what;
        EXPECT_EQ(step, wxRect(18, 8, int(kW) - 18, int(kH) - 8)) << c.what << ": to the right and bottom edges";
        EXPECT_EQ(tool.GetChangedMask().GetRow(10)[20], after.a != before.a ? 255 : 0) << c.what;
        EXPECT_EQ(tool.GetChangedMask().GetRow(5)[5], 0) << c.what;
        EXPECT_EQ(work.GetRow(5)[5].a, 5000) << c.what << ": outside the outline";
        if (c.colourBack) {
            const unsigned h = c.alpha / 256;
            EXPECT_EQ(after.g, (src.GetRow(10)[20].g * h + (255 - h) * 2000) / 255) << c.what;
        } else {
            EXPECT_EQ(after.g, 2000) << c.what;
        }
    }
    // Removing where nothing is left changes nothing: the mask stays empty.
    CChannel8 selection;
    ASSERT_TRUE(Select(selection, wxRect(0, 0, 1, kH), 255));
    tool.SetAddMode(false);
    EXPECT_FALSE(tool.ChangeAlpha(selection).IsEmpty());
    for (unsigned y = 0; y < kH; ++y)
        EXPECT_EQ(tool.GetChangedMask().GetRow(y)[0], 0) << y;
    // An empty outline touches nothing.
    ASSERT_TRUE(Select(selection, wxRect(), 0));
    EXPECT_TRUE(tool.ChangeAlpha(selection).IsEmpty());
}

TEST_F(ModifySelectToolTest, FirstEntryRecordsTheStartAndUndoRestoresEveryChangedPixel)
{
    ASSERT_EQ(page.m_History.GetTotalStep(), 0);
    ASSERT_TRUE(tool.OnEnterTool());
    EXPECT_EQ(page.m_History.GetTotalStep(), 1) << "the start step comes before any change";
    ASSERT_TRUE(tool.OnEnterTool());
    EXPECT_EQ(page.m_History.GetTotalStep(), 1) << "only once";
    EXPECT_EQ(tool.GetChangedMask().m_nWidth, kW);

    const std::vector<CPixel16> start = Pixels();
    for (bool smart : {false, true}) {
        tool.m_bSmartEdge = smart;
        tool.SetAddMode(false);
        CChannel8 selection;
        ASSERT_TRUE(Select(selection, wxRect(20, 15, 6, 6), 255));
        tool.ApplyMask(&selection);
        EXPECT_EQ(page.m_History.GetTotalStep(), 2) << smart;
        EXPECT_EQ(page.m_Doc.m_Image.GetRow(17)[22].a, 0);
        // The smart edge may reach ten pixels left of and above the outline:
        // the step's rectangle covers that band.
        const wxRect step = tool.GetLastStepRect();
        EXPECT_EQ(step.x, smart ? 10 : 20) << smart;
        EXPECT_EQ(step.y, smart ? 5 : 15) << smart;
        EXPECT_EQ(step.GetRight(), int(kW) - 1);
        EXPECT_EQ(step.GetBottom(), int(kH) - 1);
        const std::vector<CPixel16> after = Pixels();
        ASSERT_TRUE(page.m_History.Undo());
        const long at = FirstDifference(Pixels(), start);
        EXPECT_EQ(at, -1) << "undo left pixel " << at % long(kW) << "," << at / long(kW) << " changed, smart edge "
                          << smart << ": alpha " << Pixels()[size_t(std::max(at, 0L))].a << " for "
                          << start[size_t(std::max(at, 0L))].a;
        // Redo replays the start and the step's rectangle: the change again.
        ASSERT_TRUE(page.m_History.Redo());
        EXPECT_EQ(FirstDifference(Pixels(), after), -1) << "redo missed changed pixels, smart edge " << smart;
        ASSERT_TRUE(page.m_History.Undo());
    }
}
