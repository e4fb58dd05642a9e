/*
 * Exercises a list of pictures that is filled by cutting a strip into cells, by loading whole
 * files or by copying pictures and other lists. SetUp saves a strip whose colours encode their own
 * position, so a cell's pixels tell where it was cut. The tests then follow the list's size and
 * entries through appending, failed additions and resizing.
 */
#include <gtest/gtest.h>

#include <wx/string.h>

#include <filesystem>
#include <string>

#include "QuorinImageList.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

class QuorinImageListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 100 x 20 strip whose red byte is the column, green the row.
        CQuorinImage8 strip;
        ASSERT_TRUE(strip.Create(100, 20));
        // Columns run to 99 and rows to 19, so both fit a byte without wrapping.
        for (unsigned y = 0; y < 20; ++y)
            for (unsigned x = 0; x < 100; ++x)
                strip.GetRow(y)[x] = {0, uint8_t(y), uint8_t(x), 255};
        m_strip = (m_dir / "strip.png").wstring();
        ASSERT_TRUE(strip.SaveToFile(wxString(m_strip), false));
    }

    TempFolder m_temp;
    const fs::path& m_dir = m_temp.Dir();
    std::wstring m_strip;
};

} // namespace

TEST_F(QuorinImageListTest, StripIsCutIntoCells)
{
    // Only whole cells are cut: 100 / 30 gives 3 and drops the last 10 columns. A cell wider than
    // the strip gives an empty list, which still counts as success.
    const struct {
        int cell;
        size_t count;
    } cases[] = {{20, 5}, {30, 3}, {120, 0}};
    for (const auto& c : cases) {
        CQuorinImageList list;
        ASSERT_TRUE(list.Create(m_strip.c_str(), c.cell));
        ASSERT_EQ(list.m_images.size(), c.count);
        for (size_t k = 0; k < c.count; ++k) {
            const CQuorinImage8* cell = list.m_images[k];
            ASSERT_EQ(cell->m_nWidth, unsigned(c.cell));
            ASSERT_EQ(cell->m_nHeight, 20u);
            // For k = 2 and cells of 30 the red values run from 60 to 89, so gaps or overlaps
            // between cells would show.
            EXPECT_EQ(cell->GetRow(7)[0].r, k * c.cell);
            EXPECT_EQ(cell->GetRow(7)[c.cell - 1].r, (k + 1) * c.cell - 1);
            EXPECT_EQ(cell->GetRow(7)[3].g, 7);
        }
    }
    CQuorinImageList twice;
    ASSERT_TRUE(twice.Create(m_strip.c_str(), 20));
    // A second Create appends to the list instead of replacing it, giving 5 + 5 cells.
    ASSERT_TRUE(twice.Create(m_strip.c_str(), 20));
    EXPECT_EQ(twice.m_images.size(), 10u);
    EXPECT_FALSE(twice.Create(m_strip.c_str(), 0));
}

TEST_F(QuorinImageListTest, AddVariants)
{
    CQuorinImageList list;
    ASSERT_TRUE(list.Add(m_strip.c_str(), 50));
    ASSERT_EQ(list.m_images.size(), 2u);
    EXPECT_EQ(list.m_images[1]->GetRow(0)[0].r, 50);
    const std::wstring missing = (m_dir / "missing.png").wstring();
    // A failed load must add nothing, with or without a cell width.
    EXPECT_FALSE(list.Add(missing.c_str()));
    EXPECT_FALSE(list.Add(missing.c_str(), 10));
    EXPECT_EQ(list.m_images.size(), 2u);
    ASSERT_TRUE(list.Add(m_strip.c_str()));
    ASSERT_EQ(list.m_images.size(), 3u);
    EXPECT_EQ(list.m_images[2]->m_nWidth, 100u);

    CQuorinImage8 empty;
    EXPECT_TRUE(list.Add(&empty)); // appended without pixels
    EXPECT_EQ(list.m_images[3]->GetBuffer(), nullptr);
    // An entry of the list itself may be passed; the new entry is a separate picture of the same
    // size.
    EXPECT_TRUE(list.Add(list.m_images[0]));
    EXPECT_NE(list.m_images[4], list.m_images[0]);
    EXPECT_EQ(list.m_images[4]->m_nWidth, 50u);

    CQuorinImageList copy;
    ASSERT_TRUE(copy.Add(&list));
    ASSERT_EQ(copy.m_images.size(), 5u);
    // The five entries present at the start are copied once; following the growing list would
    // never end.
    ASSERT_TRUE(copy.Add(&copy)); // onto itself: doubles once
    EXPECT_EQ(copy.m_images.size(), 10u);
    copy.Free();
    EXPECT_TRUE(copy.m_images.empty());
}

TEST_F(QuorinImageListTest, ResizeKeepsAspectOverTheChosenRange)
{
    CQuorinImageList list;
    for (int i = 0; i < 3; ++i) {
        CQuorinImage8 img;
        ASSERT_TRUE(img.Create(64, 48));
        // One flat colour, so scaling cannot change the values and green must still be 80.
        for (uint32_t p = 0; p < img.m_nTotalPixel; ++p)
            img.GetBuffer()[p] = {40, 80, 120, 255};
        ASSERT_TRUE(list.Add(&img));
    }
    // With -1 for both ends the whole list is resized. The height follows the width: 48 * 32 / 64
    // = 24.
    ASSERT_TRUE(list.Resize(32, -1, -1));
    for (const CQuorinImage8* img : list.m_images) {
        EXPECT_EQ(img->m_nWidth, 32u);
        EXPECT_EQ(img->m_nHeight, 24u);
        EXPECT_EQ(img->GetRow(5)[7].g, 80);
    }
    // The end index is exclusive: 1, 2 touches entry 1 only.
    ASSERT_TRUE(list.Resize(16, 1, 2));
    EXPECT_EQ(list.m_images[0]->m_nWidth, 32u);
    EXPECT_EQ(list.m_images[1]->m_nWidth, 16u);
    EXPECT_EQ(list.m_images[1]->m_nHeight, 12u);
    EXPECT_EQ(list.m_images[2]->m_nWidth, 32u);
    CQuorinImage8 empty;
    ASSERT_TRUE(list.Add(&empty));
    // A picture without pixels inside the range makes the call report failure.
    EXPECT_FALSE(list.Resize(8, -1, -1));
}
