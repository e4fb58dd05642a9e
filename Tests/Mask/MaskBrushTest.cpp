// The refinement brushes' updates without a window. Each brush's update,
// which visits only a box, is compared with a plain pass over the whole
// document written from the rules (same bytes after every piece), and the
// undo step of a stroke covers every pixel the stroke changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <functional>
#include <vector>

#include "ColorSpace.h"
#include "MaskBrushProbe.h"
#include "MaskDesatTool.h"
#include "MaskFeatherTool.h"
#include "MaskFreePaint.h"
#include "MaskReMatte.h"
#include "PixelMatte.h"
#include "SmartEdge.h"
#include "../Algorithm/EngineFixture.h"
#include "MaskTestSupport.h"

namespace {

constexpr unsigned kW = 90, kH = 70;

bool SameImage(const CQuorinImage16& a, const CQuorinImage16& b)
{
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight &&
           std::memcmp(a.GetBuffer(), b.GetBuffer(), a.m_nbyteSize) == 0;
}

// Pixels of the two images that differ, and how many lie outside rect.
::testing::AssertionResult ChangesInside(const CQuorinImage16& before, const CQuorinImage16& after, const wxRect& rect,
                                         int* changed)
{
    int outside = 0;
    *changed = 0;
    for (unsigned y = 0; y < before.m_nHeight; ++y)
        for (unsigned x = 0; x < before.m_nWidth; ++x) {
            if (std::memcmp(&before.GetRow(y)[x], &after.GetRow(y)[x], sizeof(CPixel16)) == 0)
                continue;
            ++*changed;
            if (!rect.Contains(int(x), int(y)))
                ++outside;
        }
    if (outside)
        return ::testing::AssertionFailure() << outside << " changed pixels lie outside the undo rectangle";
    return ::testing::AssertionSuccess();
}

// The pieces of one drag, in document pixels: a click and three moves, the
// last partly off the document.
const wxPoint kDrag[] = {{20, 30}, {35, 34}, {50, 20}, {88, 10}};

// Runs the drag through the brush; after every piece the working image must
// equal what reference (a pass over the whole document) makes of the image
// before the piece. Then checks the stroke's undo rectangle.
template <class Tool>
::testing::AssertionResult DragMatchesWholePass(
    BrushProbe<Tool>& brush, CMaskDoc& doc,
    const std::function<void(const CChannel8& stroke, const CQuorinImage16& copy, CQuorinImage16& work)>& reference)
{
    CQuorinImage16 before, expected;
    if (!before.DuplicateFrom(&doc.m_Image) || !expected.DuplicateFrom(&doc.m_Image))
        return ::testing::AssertionFailure() << "no memory";
    brush.StartPaint();
    int pieces = 0;
    for (size_t i = 0; i < std::size(kDrag); ++i) {
        const wxPoint from = kDrag[i == 0 ? 0 : i - 1];
        brush.UpdateMask(from, kDrag[i], true);
        reference(brush.GetStroke().m_Mask, brush.StrokeCopy(), expected);
        if (!SameImage(doc.m_Image, expected))
            return ::testing::AssertionFailure() << "piece " << i << " differs from the whole-document pass";
        ++pieces;
    }
    brush.EndPaint();
    int changed = 0;
    auto inside = ChangesInside(before, doc.m_Image, brush.GetStepRect(), &changed);
    if (!inside)
        return inside;
    if (changed == 0 || pieces != int(std::size(kDrag)))
        return ::testing::AssertionFailure() << "the stroke changed nothing";
    return ::testing::AssertionSuccess();
}

// Calls visit(x, y, e) for every pixel of the document that the stroke
// covers with strength e, as a plain pass over the whole document does.
template <class Visit>
void ForEachStroked(const CChannel8& stroke, Visit visit)
{
    for (unsigned y = 0; y < stroke.m_nHeight; ++y)
        for (unsigned x = 0; x < stroke.m_nWidth; ++x)
            if (const unsigned e = stroke.GetRow(y)[x])
                visit(x, y, e);
}

bool MakeDoc(CMaskDoc& doc, unsigned seed)
{
    CQuorinImage16 photo;
    return MakePatternImage(photo, kW, kH, seed) && doc.Create(&photo);
}

} // namespace

TEST(MaskFeatherToolTest, PiecesMatchTheWholeDocumentPassAndCompound)
{
    CMaskDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 5));
    // A rough alpha, so that the neighbourhood means differ from the pixels.
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x)
            doc.m_Image.GetRow(y)[x].a = uint16_t((x * 7919 + y * 104729) & 0xFFFF);
    BrushProbe<CMaskFeatherTool> brush;
    ASSERT_TRUE(brush.Prepare(doc, 15, 50));
    auto whole = [](const CChannel8& stroke, const CQuorinImage16& copy, CQuorinImage16& work) {
        ForEachStroked(stroke, [&](unsigned x, unsigned y, unsigned e) {
            // The outermost rows and columns keep their alpha.
            if (x == 0 || y == 0 || x + 1 == work.m_nWidth || y + 1 == work.m_nHeight)
                return;
            unsigned sum = 0;
            for (unsigned v = y - 1; v <= y + 1; ++v)
                for (unsigned u = x - 1; u <= x + 1; ++u)
                    sum += copy.GetRow(v)[u].a;
            uint16_t& a = work.GetRow(y)[x].a;
            a = uint16_t((e * (sum / 9) + (255 - e) * a) / 255);
        });
    };
    ASSERT_TRUE(DragMatchesWholePass(brush, doc, whole));
    // The brush reaches past the right edge: the outermost column keeps its alpha.
    for (unsigned y = 0; y < kH; ++y)
        EXPECT_EQ(doc.m_Image.GetRow(y)[kW - 1].a, uint16_t(((kW - 1) * 7919 + y * 104729) & 0xFFFF)) << y;
}

TEST(MaskFeatherToolTest, HardEdgeSoftensTowardTheNeighbourhoodMean)
{
    // Alpha 0 left of column 10 and 65535 from it: one full-strength dab on
    // column 10 gives the 3 x 3 mean there, 6 of 9 opaque, 43690.
    CQuorinImage16 photo;
    ASSERT_TRUE(photo.Create(21, 21));
    for (unsigned y = 0; y < 21; ++y)
        for (unsigned x = 0; x < 21; ++x)
            photo.GetRow(y)[x] = CPixel16{1000, 2000, 3000, uint16_t(x >= 10 ? 65535 : 0)};
    CMaskDoc doc;
    ASSERT_TRUE(doc.Create(&photo));
    BrushProbe<CMaskFeatherTool> brush;
    ASSERT_TRUE(brush.Prepare(doc, 5, 0));
    brush.StartPaint();
    brush.UpdateMask(wxPoint(10, 10), wxPoint(10, 10), true);
    brush.EndPaint();
    ASSERT_EQ(brush.GetStroke().m_Mask.GetRow(10)[10], 255);
    EXPECT_EQ(doc.m_Image.GetRow(10)[10].a, 43690);
    EXPECT_EQ(doc.m_Image.GetRow(10)[9].a, 21845);
    EXPECT_EQ(doc.m_Image.GetRow(10)[11].a, 65535);
    EXPECT_EQ(doc.m_Image.GetRow(10)[10].r, 3000);
}

TEST(MaskFreePaintTest, AddingAndErasingMatchTheWholeDocumentPass)
{
    const struct {
        bool add, recover;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "add " << c.add << " recover " << c.recover);
        CMaskDoc doc;
        ASSERT_TRUE(MakeDoc(doc, 7));
        // A working image whose colours differ from the source's.
        for (size_t i = 0; i < doc.m_Image.m_nTotalPixel; ++i)
            doc.m_Image.GetBuffer()[i].g ^= 0x3333;
        const CQuorinImage16& src = doc.m_SrcImage;
        BrushProbe<CMaskFreePaint> brush;
        ASSERT_TRUE(brush.Prepare(doc, 12, 60, 80));
        brush.m_bAddMode = c.add;
        brush.m_bRecoverColor = c.recover;
        auto whole = [&](const CChannel8& stroke, const CQuorinImage16& copy, CQuorinImage16& work) {
            ForEachStroked(stroke, [&](unsigned x, unsigned y, unsigned e) {
                const CPixel16 k = copy.GetRow(y)[x], s = src.GetRow(y)[x];
                CPixel16& w = work.GetRow(y)[x];
                const unsigned h = (255 - e) * k.a;
                w.a = uint16_t(c.add ? (h + e * 65535) / 255 : h / 255);
                if (c.add && c.recover) {
                    const unsigned o = w.a >> 8;
                    w.b = uint16_t((s.b * o + k.b * (255 - o)) / 255);
                    w.g = uint16_t((s.g * o + k.g * (255 - o)) / 255);
                    w.r = uint16_t((s.r * o + k.r * (255 - o)) / 255);
                }
            });
        };
        ASSERT_TRUE(DragMatchesWholePass(brush, doc, whole));
        ++ran;
    }
    EXPECT_EQ(ran, 3);
}

TEST(MaskFreePaintTest, ShiftAtTheStrokeStartDecidesTheWholeStroke)
{
    CMaskDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 2));
    BrushProbe<CMaskFreePaint> brush;
    ASSERT_TRUE(brush.Prepare(doc, 8, 0));
    brush.UpdateStatus(true);
    EXPECT_FALSE(brush.m_bAddMode);
    brush.StartPaint();
    brush.UpdateMask(wxPoint(40, 30), wxPoint(40, 30), true);
    // Releasing Shift during the stroke changes nothing until it ends.
    brush.UpdateStatus(false);
    EXPECT_FALSE(brush.m_bAddMode);
    brush.UpdateMask(wxPoint(40, 30), wxPoint(50, 30), true);
    EXPECT_EQ(doc.m_Image.GetRow(30)[45].a, 0);
    brush.EndPaint();
    EXPECT_TRUE(brush.m_bAddMode);
}


TEST(MaskDesatToolTest, HueWeightsFallFromTheSpillHueAndWrap)
{
    BrushProbe<CMaskDesatTool> brush;
    brush.SetSpillHue(1000);
    ASSERT_EQ(brush.GetSpillHue(), 1000);
    const struct {
        int hue, weight;
    } table[] = {
        {1000, 255},  // the spill hue
        {3499, 255},  // 2499 away
        {3500, 255},  // 2500 away: 25000 / 98
        {4000, 204},  // 3000 away: 20000 / 98
        {5000, 102},  // 4000 away: 10000 / 98
        {5999, 0},    // 4999 away: 10 / 98
        {6000, 0},    // 5000 away
        {64037, 255}, // 2499 away across the wrap
        {62536, 102}, // 4000 away across the wrap
        {61537, 0},   // 4999 away across the wrap
    };
    for (const auto& c : table)
        EXPECT_EQ(brush.GetWeight(c.hue), c.weight) << c.hue;
    // Without a spill hue nothing is recoloured.
    brush.SetSpillHue(-1);
    EXPECT_EQ(brush.GetWeight(1000), 0);
}

TEST(MaskDesatToolTest, PiecesMatchTheWholeDocumentPassAndAnUnsetTargetGreys)
{
    CMaskDoc doc;
    ASSERT_TRUE(MakeDoc(doc, 11));
    // Green spill: the source's pixels are greens of several strengths.
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x)
            doc.m_Image.GetRow(y)[x] = CPixel16{uint16_t(8000 + 50 * x), uint16_t(30000 + 300 * y), uint16_t(9000),
                                                uint16_t(40000)};
    BrushProbe<CMaskDesatTool> brush;
    ASSERT_TRUE(brush.Prepare(doc, 14, 30));
    brush.SetSpillHue(21845); // green, a third of the turn
    // The unset (black) target became the grey of the spill's blue.
    const CPixel16 target = brush.GetTargetColor();
    EXPECT_EQ(target.b, target.g);
    EXPECT_EQ(target.g, target.r);
    CPixel16 targetHsl = target;
    CColorSpace::RGBToHSL(&targetHsl, 1);
    EXPECT_EQ(targetHsl.g, 0);
    auto whole = [&](const CChannel8& stroke, const CQuorinImage16& copy, CQuorinImage16& work) {
        ForEachStroked(stroke, [&](unsigned x, unsigned y, unsigned e) {
            const CPixel16 k = copy.GetRow(y)[x];
            CPixel16 hsl = k;
            CColorSpace::RGBToHSL(&hsl, 1);
            const unsigned w = brush.GetWeight(hsl.r) * e / 255;
            if (!w)
                return;
            CPixel16 rep{hsl.b, targetHsl.g, targetHsl.r, 65535};
            CColorSpace::HSLToRGB(&rep, 1);
            CPixel16& o = work.GetRow(y)[x];
            o.b = uint16_t((rep.b * w + k.b * (255 - w)) / 255);
            o.g = uint16_t((rep.g * w + k.g * (255 - w)) / 255);
            o.r = uint16_t((rep.r * w + k.r * (255 - w)) / 255);
        });
    };
    ASSERT_TRUE(DragMatchesWholePass(brush, doc, whole));
    // At the click's centre the stroke is full: the green became a grey of
    // its own lightness, and alpha stayed.
    const CPixel16 p = doc.m_Image.GetRow(30)[20];
    EXPECT_EQ(p.a, 40000);
    CPixel16 hsl = p;
    CColorSpace::RGBToHSL(&hsl, 1);
    EXPECT_LT(hsl.g, 300);
}

namespace {
CPixel16 FromSRGB(uint8_t r, uint8_t g, uint8_t b)
{
    const CPixel8 c{b, g, r, 255};
    CPixel16 p{};
    CColorSpace::PixelFromSRGB8(&p, &c, 1);
    return p;
}
} // namespace

TEST(MaskReMatteTest, PicksRefuseCloseColoursAndASeventh)
{
    BrushProbe<CMaskReMatte> brush;
    using Pick = CMaskReMatte::Pick;
    ASSERT_EQ(brush.AddColor(FromSRGB(200, 30, 30), true), Pick::kAdded);
    // The same colour is refused for either list.
    EXPECT_EQ(brush.AddColor(FromSRGB(200, 30, 30), false), Pick::kSimilar);
    EXPECT_EQ(brush.AddColor(FromSRGB(200, 30, 30), true), Pick::kSimilar);
    const uint8_t levels[] = {0, 45, 90, 135, 180, 225};
    for (uint8_t v : levels)
        ASSERT_EQ(brush.AddColor(FromSRGB(20, v, 255 - v), false), Pick::kAdded) << int(v);
    EXPECT_EQ(brush.AddColor(FromSRGB(255, 255, 0), false), Pick::kFull);
    EXPECT_EQ(brush.GetBackground().size(), 6u);
    EXPECT_EQ(brush.GetForeground().size(), 1u);
    brush.ResetColor();
    EXPECT_TRUE(brush.GetForeground().empty());
    EXPECT_TRUE(brush.GetBackground().empty());
    EXPECT_EQ(brush.GetMode(), CMaskReMatte::kPickBack);
}

TEST(MaskReMatteTest, BackdropColoursOnlyLowerAlphaLikeTheWholeDocumentPass)
{
    CMaskDoc doc;
    CQuorinImage16 photo;
    ASSERT_TRUE(photo.Create(kW, kH));
    // Left half the green backdrop, right half a red object, a blend between.
    const CPixel16 green = FromSRGB(30, 200, 40), red = FromSRGB(210, 40, 30);
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            const unsigned m = x < kW / 2 ? 0 : std::min(255u, (x - kW / 2) * 255 / 20);
            CPixel16& p = photo.GetRow(y)[x];
            p.b = uint16_t((green.b * (255 - m) + red.b * m) / 255);
            p.g = uint16_t((green.g * (255 - m) + red.g * m) / 255);
            p.r = uint16_t((green.r * (255 - m) + red.r * m) / 255);
            p.a = 65535;
        }
    ASSERT_TRUE(doc.Create(&photo));
    BrushProbe<CMaskReMatte> brush;
    ASSERT_TRUE(brush.Prepare(doc, 16, 40));
    // The stroke's smart edge pass needs the modal progress box.
    brush.skipPaintEnd = true;
    ASSERT_EQ(brush.AddColor(green, false), CMaskReMatte::Pick::kAdded);
    ASSERT_EQ(brush.AddColor(FromSRGB(20, 160, 90), false), CMaskReMatte::Pick::kAdded);
    const std::vector<CPixel16> back = brush.GetBackground();
    const CQuorinImage16& src = doc.m_SrcImage;
    auto whole = [&](const CChannel8& stroke, const CQuorinImage16& copy, CQuorinImage16& work) {
        const CPixelMatte matte;
        ForEachStroked(stroke, [&](unsigned x, unsigned y, unsigned e) {
            const CPixel16 s = src.GetRow(y)[x];
            double a = work.GetRow(y)[x].a / 65535.0;
            for (const CPixel16& b : back)
                a = std::min(a, CPixelMatte::EstimateAlpha(s, b, true));
            a = std::min(a, CPixelMatte::EstimateAlpha_2Clr(s, back[0], back[1]));
            const unsigned t = matte.CountReversePixel(s, a).a;
            work.GetRow(y)[x].a = uint16_t((e * t + (255 - e) * copy.GetRow(y)[x].a) / 255);
        });
    };
    ASSERT_TRUE(DragMatchesWholePass(brush, doc, whole));
    int lowered = 0;
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            ASSERT_LE(doc.m_Image.GetRow(y)[x].a, src.GetRow(y)[x].a) << x << "," << y;
            lowered += doc.m_Image.GetRow(y)[x].a < src.GetRow(y)[x].a;
        }
    // The click at (20, 30) lies on the backdrop: it went clear there.
    EXPECT_EQ(doc.m_Image.GetRow(30)[20].a, 0);
    EXPECT_GT(lowered, 0);
}

TEST(SmartEdgeTest, OnlyPixelsNearTheChangeAreSolvedAgain)
{
    CQuorinImage16 source;
    ASSERT_TRUE(MakePatternImage(source, 80, 60, 4));
    CQuorinImage16 working;
    ASSERT_TRUE(working.DuplicateFrom(&source));
    CChannel8 changed;
    ASSERT_TRUE(MakeFilledChannel(changed, 80, 60, 0));
    for (unsigned y = 20; y < 26; ++y)
        for (unsigned x = 5; x < 15; ++x)
            changed.GetRow(y)[x] = 255;
    CSmartEdge pass;
    ASSERT_TRUE(pass.Prepare(changed, working, &source));
    // The change's box grown by ten, cut at the left edge.
    EXPECT_EQ(pass.GetReach(), wxRect(0, 10, 25, 26));
    const LAPLACIAN_PARAM& p = *pass.GetParam();
    EXPECT_EQ(p.nSize, 56);
    EXPECT_EQ(p.nPasses, 7);
    EXPECT_EQ(p.bSmallWindow, 1);
    EXPECT_EQ(p.pRefImage, &source);
    // Fixed far away, free on and within ten pixels of the change.
    EXPECT_EQ(p.pchUnknown->GetRow(0)[79], 255);
    EXPECT_EQ(p.pchUnknown->GetRow(22)[10], 0);
    EXPECT_EQ(p.pchUnknown->GetRow(22)[20], 0);
    EXPECT_EQ(p.pchUnknown->GetRow(22)[30], 255);
    {
        ScopedHelpers helpers(2);
        pass.GetEngine().m_pParam = pass.GetParam();
        ASSERT_TRUE(pass.GetEngine().DoAlgorithm());
    }
    CQuorinImage16 before;
    ASSERT_TRUE(before.DuplicateFrom(&working));
    pass.ApplyTo(working);
    int changedPixels = 0;
    EXPECT_TRUE(ChangesInside(before, working, pass.GetReach(), &changedPixels));
    EXPECT_GT(changedPixels, 0);

    // Nothing changed: nothing to solve.
    CChannel8 none;
    ASSERT_TRUE(MakeFilledChannel(none, 80, 60, 0));
    ASSERT_TRUE(pass.Prepare(none, working, &source));
    EXPECT_TRUE(pass.GetReach().IsEmpty());
}
