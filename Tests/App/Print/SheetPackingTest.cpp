/*
 * Checks how CSheetPacking shares print copies out over sheets by halving the paper. Each test
 * builds copies in inches, passes pointers to them to Arrange, and reads the sheet number and cell
 * that Arrange writes into every copy it places, along with the free areas from Blanks(). Fixed
 * examples pin the halving, the tolerance and the limits. The last test checks general rules on
 * random mixes, where exact cells would be impractical to write down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "PrintCopy.h"
#include "PrintManage.h"
#include "SheetPacking.h"

namespace {

// Inches that convert to exactly this many dots.
double Inch(int dots)
{
    // Aims at the middle of a dot, so cutting off the fraction can't land one dot lower.
    return (dots + 0.5) / 254.0;
}

// An A4 sheet as the page setup reports it: 2100 x 2970 dots.
CSheetPacking A4()
{
    // The paper is given twice, in dots and in inches, and both must describe the same size.
    return CSheetPacking(2100, 2970, CPrintManage::GetInch(2100), CPrintManage::GetInch(2970));
}

using Rect = std::tuple<int, int, int, int>;

Rect R(const wxRect& r)
{
    return {r.x, r.y, r.width, r.height};
}

// Owns a photo with its copies and the pointer list that Arrange takes. The pointers lead into
// this object, so it must stay where it was built and rgCopies must not grow later.
struct Copies {
    explicit Copies(const std::vector<std::pair<double, double>>& sizes)
    {
        // Sized before any address is taken, since growing it inside the loop could move copies
        // already in the list.
        photo.rgCopies.resize(sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            photo.rgCopies[i].dWidth = sizes[i].first;
            photo.rgCopies[i].dHeight = sizes[i].second;
            photo.rgCopies[i].pPhoto = &photo;
            list.push_back(&photo.rgCopies[i]);
        }
    }
    SINGLE_PHOTO photo;
    std::vector<ONE_COPY*> list;
};

TEST(SheetPackingTest, CopyAsLargeAsThePaperFillsASheetAlone)
{
    // 8 x 10 inches is exactly 2032 x 2540 dots. The second copy fits only when turned, and with
    // nothing left over each needs its own sheet.
    CSheetPacking packing(2032, 2540, 8.0, 10.0);
    Copies c({{8.0, 10.0}, {10.0, 8.0}});
    EXPECT_EQ(packing.Arrange(c.list), 2);
    for (const ONE_COPY& copy : c.photo.rgCopies)
        EXPECT_EQ(R(copy.rcCell), Rect(0, 0, 2032, 2540));
    EXPECT_EQ(c.photo.rgCopies[0].nPaper, 0);
    EXPECT_EQ(c.photo.rgCopies[1].nPaper, 1);
    EXPECT_TRUE(packing.Blanks().empty());
}

TEST(SheetPackingTest, ThreeFourBySixCopiesTakeTwoA4Sheets)
{
    CSheetPacking packing = A4();
    Copies c({{4, 6}, {6, 4}, {4, 6}});
    EXPECT_EQ(packing.Arrange(c.list), 2);
    // Half the sheet is 2100 x 1485 and takes the copy turned, 1524 x 1016. Another halving to
    // 1050 x 1485 would be too short for 1524, so a sheet holds two and the third copy opens the
    // next.
    const std::vector<std::pair<int, Rect>> expected = {
        {0, {0, 0, 2100, 1485}}, {0, {0, 1485, 2100, 1485}}, {1, {0, 0, 2100, 1485}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c.list[i]->nPaper, expected[i].first) << i;
        EXPECT_EQ(R(c.list[i]->rcCell), expected[i].second) << i;
    }
    // Equal areas keep the order they were added in.
    EXPECT_EQ(c.list[1], &c.photo.rgCopies[1]);
}

TEST(SheetPackingTest, SmallCopyHalvesTheSheetAndLeavesThreeFreeAreas)
{
    CSheetPacking packing = A4();
    Copies c({{2, 3}});
    EXPECT_EQ(packing.Arrange(c.list), 1);
    // The longer side is halved each time: 2100 x 2970, 2100 x 1485, 1050 x 1485, 1050 x 742. The
    // next half, 525 x 742, can't hold 508 x 762, so halving stops. An odd length leaves the extra
    // dot to the half given up, hence 742 and 743.
    EXPECT_EQ(R(c.list[0]->rcCell), Rect(0, 0, 1050, 742));
    // Collected in a set so that the order of the free areas doesn't matter.
    std::set<Rect> blanks;
    for (const auto& b : packing.Blanks()) {
        EXPECT_EQ(b.nPaper, 0);
        blanks.insert(R(b.rcArea));
    }
    EXPECT_EQ(blanks, (std::set<Rect>{{0, 1485, 2100, 1485}, {1050, 0, 1050, 1485}, {0, 742, 1050, 743}}));
}

// A strip 50 or 51 dots wide halved down for a tiny copy: halves given up
// with a shorter side of 50 are dropped, of 51 kept.
TEST(SheetPackingTest, GivenUpHalvesNeedAShorterSideAboveFifty)
{
    const struct {
        int width;
        size_t blanks;
    } cases[] = {{50, 0}, {51, 5}};
    // The length goes 2100, 1050, 525, 262, 131, 65. These five halvings each give up a piece as
    // wide as the strip, so all five are dropped at 50 and all five kept at 51.
    for (const auto& k : cases) {
        CSheetPacking packing(k.width, 2100, k.width / 254.0, 2100 / 254.0);
        Copies c({{0.1, 0.1}});
        ASSERT_EQ(packing.Arrange(c.list), 1);
        EXPECT_EQ(R(c.list[0]->rcCell), Rect(0, 0, k.width, 65)) << k.width;
        EXPECT_EQ(packing.Blanks().size(), k.blanks) << k.width;
        for (const auto& b : packing.Blanks())
            EXPECT_EQ(b.rcArea.width, 51);
    }
}

TEST(SheetPackingTest, ToleranceOfFiveDotsPacksTwoSlightlyLargeCopiesOnASheet)
{
    const struct {
        int over;
        int sheets;
    } cases[] = {{4, 1}, {5, 1}, {6, 2}};
    for (const auto& k : cases) {
        CSheetPacking packing = A4();
        // Both copies have to share the sheet as halves 1485 dots high, which they exceed by
        // k.over. The second is the same size turned, so orientation must not affect the result.
        Copies c({{Inch(1485 + k.over), Inch(2000)}, {Inch(2000), Inch(1485 + k.over)}});
        EXPECT_EQ(packing.Arrange(c.list), k.sheets) << k.over;
    }
}

TEST(SheetPackingTest, CopyLargerThanThePaperStaysUnplaced)
{
    CSheetPacking packing = A4();
    Copies c({{9, 12}, {4, 6}});
    // 9 x 12 inches is 2286 x 3048 dots, too large either way. It keeps sheet number -1 and uses
    // up no sheet, so the 4 x 6 still lands on sheet 0.
    EXPECT_EQ(packing.Arrange(c.list), 1);
    EXPECT_EQ(c.photo.rgCopies[0].nPaper, -1);
    EXPECT_EQ(c.photo.rgCopies[1].nPaper, 0);
}

// Random mixes: every copy placed, cells and free areas inside their sheet
// and never overlapping, every sheet used, and a second arrangement equal.
TEST(SheetPackingTest, RandomMixesKeepTheInvariants)
{
    std::mt19937 rng(7);
    // The longest side, 8 inches or 2032 dots, is below the paper's 2100, so every copy fits and
    // none may stay at -1.
    std::uniform_real_distribution<double> side(0.5, 8.0);
    int checked = 0;
    for (int round = 0; round < 40; ++round) {
        std::vector<std::pair<double, double>> sizes;
        const int n = 1 + int(rng() % 25);
        for (int i = 0; i < n; ++i)
            sizes.push_back({side(rng), std::min(side(rng), 11.0)});
        CSheetPacking packing = A4();
        Copies c(sizes);
        const int sheets = packing.Arrange(c.list);
        std::vector<std::pair<int, wxRect>> used;
        std::vector<int> perSheet(size_t(sheets), 0);
        for (const ONE_COPY* copy : c.list) {
            // These two checks must come first, because nPaper is used as an index into perSheet.
            ASSERT_GE(copy->nPaper, 0);
            ASSERT_LT(copy->nPaper, sheets);
            ++perSheet[size_t(copy->nPaper)];
            used.push_back({copy->nPaper, copy->rcCell});
        }
        // Free areas join the cells in one list, so the pairwise check also catches a free area
        // lying over a copy.
        for (const auto& b : packing.Blanks())
            used.push_back({b.nPaper, b.rcArea});
        for (size_t i = 0; i < used.size(); ++i) {
            EXPECT_TRUE(wxRect(0, 0, 2100, 2970).Contains(used[i].second)) << round;
            for (size_t j = i + 1; j < used.size(); ++j) {
                if (used[i].first == used[j].first) {
                    EXPECT_FALSE(used[i].second.Intersects(used[j].second)) << round << " " << i << " " << j;
                }
            }
        }
        EXPECT_EQ(std::count(perSheet.begin(), perSheet.end(), 0), 0) << round;
        std::vector<std::pair<int, Rect>> first;
        // Recorded in the photo's own order, which stays fixed even if Arrange reorders the
        // pointer list.
        for (const ONE_COPY& copy : c.photo.rgCopies)
            first.push_back({copy.nPaper, R(copy.rcCell)});
        // The copies still carry the sheets and cells of the first run, so this also shows that
        // old placements don't influence a new one.
        EXPECT_EQ(packing.Arrange(c.list), sheets);
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(first[i], std::make_pair(c.photo.rgCopies[i].nPaper, R(c.photo.rgCopies[i].rcCell)));
        ++checked;
    }
    EXPECT_EQ(checked, 40);
}

} // namespace
