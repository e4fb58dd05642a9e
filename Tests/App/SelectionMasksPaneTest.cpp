// The masks pane's pure parts: the grey thumbnail of a saved selection and
// the number proposed for the next name.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "SMaskPage.h"

namespace {

wxSharedPtr<SEL_MASK> Mask(const wchar_t* name, int w, int h, int x, int y, uint8_t value, wxSize canvas)
{
    wxSharedPtr<SEL_MASK> mask(new SEL_MASK);
    wcsncpy(mask->szName, name, SEL_MASK::kNameLength - 1);
    if (w > 0) {
        EXPECT_TRUE(mask->mask.Create(unsigned(w), unsigned(h)));
        std::fill_n(mask->mask.GetBuffer(), size_t(w) * size_t(h), value);
    }
    mask->x = x;
    mask->y = y;
    mask->nCanvasWidth = canvas.x;
    mask->nCanvasHeight = canvas.y;
    return mask;
}

} // namespace

TEST(SelectionMaskThumb, SamplesTheMaskOnItsCanvasInGrey)
{
    // A 10 x 5 rectangle at (100, 200) of a 400 x 300 canvas: sub-samples
    // every 5 pixels, so only thumbnail pixel (10, 20) sees it, with two of
    // its four sub-samples.
    wxSharedPtr<SEL_MASK> wide = Mask(L"01", 10, 5, 100, 200, 255, {400, 300});
    ASSERT_TRUE(CSMaskPage::UpdateMaskThumb(*wide));
    ASSERT_EQ(wide->thumbnail.m_nWidth, 40u);
    ASSERT_EQ(wide->thumbnail.m_nHeight, 30u);
    for (unsigned y = 0; y < 30; ++y)
        for (unsigned x = 0; x < 40; ++x) {
            const CPixel8 p = wide->thumbnail.GetRow(y)[x];
            ASSERT_EQ(p.r, (x == 10 && y == 20) ? 255 : 0) << x << "," << y;
            ASSERT_EQ(p.g, p.r);
            ASSERT_EQ(p.a, 255);
        }
    // A tall canvas, a half-selected mask over all of it.
    wxSharedPtr<SEL_MASK> tall = Mask(L"02", 300, 400, 0, 0, 128, {300, 400});
    ASSERT_TRUE(CSMaskPage::UpdateMaskThumb(*tall));
    EXPECT_EQ(tall->thumbnail.m_nWidth, 30u);
    EXPECT_EQ(tall->thumbnail.m_nHeight, 40u);
    EXPECT_EQ(tall->thumbnail.GetRow(39)[29].b, 128);
    // A canvas 4000 x 10 still has a row; one without a size has none.
    wxSharedPtr<SEL_MASK> flat = Mask(L"03", 0, 0, 0, 0, 0, {4000, 10});
    ASSERT_TRUE(CSMaskPage::UpdateMaskThumb(*flat));
    EXPECT_EQ(flat->thumbnail.m_nHeight, 1u);
    EXPECT_FALSE(CSMaskPage::UpdateMaskThumb(*Mask(L"04", 1, 1, 0, 0, 255, {0, 0})));
}

TEST(SelectionMaskNames, TheProposalFollowsTheLargestLeadingNumber)
{
    const wxSize canvas(10, 10);
    auto names = [&](std::initializer_list<const wchar_t*> list) {
        std::vector<wxSharedPtr<SEL_MASK>> masks;
        for (const wchar_t* n : list)
            masks.push_back(Mask(n, 1, 1, 0, 0, 255, canvas));
        return CSMaskPage::NextMaskNumber(masks);
    };
    EXPECT_EQ(names({}), 1);
    EXPECT_EQ(names({L"01", L"07", L"sky"}), 8);
    EXPECT_EQ(names({L"12 apples", L"3"}), 13);
    EXPECT_EQ(names({L"99999999999999999999"}), INT_MAX) << "a long digit run does not overflow";
}
