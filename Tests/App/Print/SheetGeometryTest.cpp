/*
 * Pins the arithmetic that takes a copy from its cell on the sheet to page pixels. CopyInCell
 * chooses orientation, scale and position in dots, DotsToPixels converts such rectangles for the
 * page, and TurnToShape rotates the picture to suit its rectangle. The tests call these steps
 * separately with exact integer results, so a change in rounding shows up.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "PrintCopy.h"
#include "QuorinImage8.h"
#include "SheetPrinter.h"

namespace {

using Rect = std::tuple<int, int, int, int>;

Rect R(const wxRect& r)
{
    return {r.x, r.y, r.width, r.height};
}

double Inch(int dots)
{
    // The half dot keeps floating-point error from dropping the value to dots - 1 when the
    // fraction is cut off.
    return (dots + 0.5) / 254.0;
}

TEST(SheetGeometryTest, CopyIsCentredInItsCellAndTurnedOrScaledToFit)
{
    // At 254 dots per inch 4 x 6 is 1016 x 1524, so in the first case x is 100 + (1100 - 1016) / 2
    // = 142. Odd remainders round down: (1485 - 1016) / 2 gives 234.
    const struct {
        const char* what;
        double w, h;
        wxRect cell;
        Rect expected;
    } cases[] = {
        {"fits as stored", 4, 6, wxRect(100, 200, 1100, 1600), {142, 238, 1016, 1524}},
        {"turned into a landscape cell", 4, 6, wxRect(0, 0, 2100, 1485), {288, 234, 1524, 1016}},
        {"small copy turned", 2, 3, wxRect(0, 0, 1050, 742), {144, 117, 762, 508}},
        // Four dots too large both ways: scaled down to the cell.
        {"square a little large", Inch(1489), Inch(1489), wxRect(0, 1485, 2100, 1485), {307, 1485, 1485, 1485}},
        // Fits neither way: the orientation that shrinks it least, kept in
        // proportion (1489 x 1400 to 1484 x 1396).
        {"large both ways", Inch(1489), Inch(1400), wxRect(10, 20, 1485, 1396), {10, 20, 1484, 1396}},
    };
    for (const auto& c : cases) {
        ONE_COPY copy;
        copy.dWidth = c.w;
        copy.dHeight = c.h;
        copy.rcCell = c.cell;
        EXPECT_EQ(R(CSheetPrinter::CopyInCell(copy)), c.expected) << c.what;
    }
}

// Edges are converted and then subtracted, so neighbouring cells meet without a gap: 742 maps to
// 876 and 1485 to 1754, a height of 878, where converting 743 alone would give 877.
TEST(SheetGeometryTest, DotsMapToPagePixelsEdgeByEdge)
{
    // A4 at 300 pixels per inch: 2480 x 3508 pixels for 2100 x 2970 dots.
    EXPECT_EQ(R(CSheetPrinter::DotsToPixels(wxRect(1050, 742, 1050, 743), 2480, 3508, 2100, 2970)),
              Rect(1240, 876, 1240, 878));
    EXPECT_EQ(R(CSheetPrinter::DotsToPixels(wxRect(0, 0, 2100, 2970), 2480, 3508, 2100, 2970)),
              Rect(0, 0, 2480, 3508));
    // A paper width of zero must give an empty rectangle instead of a division by zero.
    EXPECT_EQ(R(CSheetPrinter::DotsToPixels(wxRect(0, 0, 10, 10), 2480, 3508, 0, 2970)), Rect(0, 0, 0, 0));
}

TEST(SheetGeometryTest, PictureTurnsCounterClockwiseOnlyAgainstItsRectangle)
{
    // a b c / d e f turned: c f / b e / a d.
    CQuorinImage8 picture;
    ASSERT_TRUE(picture.Create(3, 2));
    for (int i = 0; i < 6; ++i)
        picture.GetBuffer()[i] = CPixel8{uint8_t('a' + i), 0, 0, 255};
    const struct {
        wxSize shape;
        unsigned width;
        const char* order;
    } cases[] = {{wxSize(30, 20), 3, "abcdef"}, {wxSize(20, 20), 3, "abcdef"}, {wxSize(20, 30), 2, "cfbead"}};
    int checked = 0;
    for (const auto& c : cases) {
        // TurnToShape changes the picture in place, so each case starts from a fresh duplicate.
        CQuorinImage8 p;
        ASSERT_TRUE(p.DuplicateFrom(&picture));
        ASSERT_TRUE(CSheetPrinter::TurnToShape(p, c.shape));
        ASSERT_EQ(p.m_nWidth, c.width);
        std::string order;
        for (int i = 0; i < 6; ++i)
            order += char(p.GetBuffer()[i].b);
        EXPECT_EQ(order, c.order);
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

} // namespace
