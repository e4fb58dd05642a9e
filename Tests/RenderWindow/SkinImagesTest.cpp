/*
 * Loads the toolkit's pictures through the global application object and checks their sizes, the
 * tint of the tab highlight and the painting of digits. The tests share that object's image
 * resource, so the resource root is set before each test and put back after it. Digits can be
 * painted only once LoadImages has succeeded, and the blending table is prepared once before the
 * first test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "BlendTable.h"
#include "QuorinApplication.h"
#include "TempFolder.h"

// The toolkit's pictures loaded from the built resource pack.

namespace {

class SkinImagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(PrepareBlendingTable()); }
    void SetUp() override { UseRoot(wxString::FromUTF8(DORVEX_RESOURCES)); }
    // One test points the application at an empty folder, and this keeps that root from reaching
    // later tests.
    void TearDown() override { UseRoot(wxString::FromUTF8(DORVEX_RESOURCES)); }
    static void UseRoot(const wxString& root)
    {
        g_App.SetResourceRoot(root);
        // The skin is initialised again because it takes its folders from the root passed here.
        g_App.m_Skin.Init(g_App.GetResourceRoot(), L"");
    }
    CBasicImageResource& res = g_App.m_ImageResource;
};

bool Same(const CQuorinImage8& a, const CQuorinImage8& b)
{
    // Sizes are compared first, so that the byte comparison runs only over buffers of equal
    // dimensions.
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight &&
           std::memcmp(a.GetBuffer(), b.GetBuffer(), a.m_nbyteSize) == 0;
}

} // namespace

TEST_F(SkinImagesTest, LoadsEveryToolkitPicture)
{
    ASSERT_TRUE(res.LoadImages());
    EXPECT_EQ(res.GetIconList().m_images.size(), 20u);
    // The six strips of the icon list one after another: four cells of 20, two of 16, four of 20,
    // six of 12, two of 16 and two of 40.
    const unsigned widths[20] = {20, 20, 20, 20, 16, 16, 20, 20, 20, 20, 12, 12, 12, 12, 12, 12, 16, 16, 40, 40};
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(res.GetIconList().m_images[i]->m_nWidth, widths[i]) << i;
    EXPECT_GT(res.GetFrameImage().m_nWidth, 0u);
    EXPECT_GT(res.GetButtonImage().m_nWidth, 0u);
    EXPECT_GT(res.GetRoundFrameImage().m_nWidth, 0u);
    EXPECT_GT(res.GetScrollBarImage().m_nWidth, 0u);
    // The tab highlight takes the accent colour and keeps its shape.
    const CPixel8 accent = g_App.m_Skin.GetColor(6);
    const CQuorinImage8& tab = res.GetTabTitleBk();
    int shaped = 0;
    for (unsigned i = 0; i < tab.m_nTotalPixel; ++i) {
        const CPixel8 p = tab.GetBuffer()[i];
        // Even fully transparent pixels have the accent colour; the shape is in the alpha alone.
        ASSERT_TRUE(p.r == accent.r && p.g == accent.g && p.b == accent.b);
        shaped += p.a == 0;
    }
    // A plain filled rectangle would have no transparent pixel and fail here.
    EXPECT_GT(shaped, 0);
}

TEST_F(SkinImagesTest, MissingPictureFailsTheLoad)
{
    TempFolder dir;
    UseRoot(dir.Path());
    EXPECT_FALSE(res.LoadImages());
}

TEST_F(SkinImagesTest, PutDigiSkipsOtherCharactersWithoutAGap)
{
    ASSERT_TRUE(res.LoadImages());
    const CPixel8 white{255, 255, 255, 255};
    auto canvas = [](CQuorinImage8& img) {
        if (!img.Create(80, 40))
            return false;
        // Opaque black, so that white digits leave a visible difference.
        std::fill_n(img.GetBuffer(), img.m_nTotalPixel, CPixel8{0, 0, 0, 255});
        return true;
    };
    CQuorinImage8 got, want, one, two;
    ASSERT_TRUE(canvas(got));
    // The hyphen has no cell and takes no room, so the 2 lands one cell of 20 further on, at 3 +
    // 20 = 23.
    res.PutDigi(&got, L"1-2", 3, 4, white, true);
    // Reference: the cells of "1" and "2" drawn side by side.
    ASSERT_TRUE(canvas(want));
    res.PutDigi(&want, L"1", 3, 4, white, true);
    res.PutDigi(&want, L"2", 23, 4, white, true);
    EXPECT_TRUE(Same(got, want));
    ASSERT_TRUE(canvas(one));
    res.PutDigi(&one, L"1", 3, 4, white, true);
    ASSERT_TRUE(canvas(two));
    // Without this the comparisons would also pass if PutDigi painted nothing.
    EXPECT_FALSE(Same(one, two)); // a digit does draw
    // Small digits advance by five; "+" is the eleventh cell.
    ASSERT_TRUE(canvas(got));
    res.PutDigi(&got, L"+7", 0, 0, white, false);
    ASSERT_TRUE(canvas(want));
    res.PutDigi(&want, L"+", 0, 0, white, false);
    res.PutDigi(&want, L"7", 5, 0, white, false);
    EXPECT_TRUE(Same(got, want));
}
