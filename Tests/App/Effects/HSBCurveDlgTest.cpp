// The hue, saturation and lightness curve dialog without a window: the
// stored step's bytes at their offsets, the curve box's tied ends and
// undeletable handles, and the handle colours worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "HSBCurveBox.h"
#include "HSBCurveDlg.h"

namespace {

using Point = CCurveBox::_CTRL_POINT_;

int U16(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

// Thirteen handles one twelfth of the circle apart at the neutral height,
// on a graph where one screen pixel is one curve unit.
void Neutral(CHSBCurveBox& box)
{
    box.m_nCurveMode = CCurveBox::kCurve16Bit;
    box.m_nRangeMode = CCurveBox::kRange16Bit;
    box.m_points.clear();
    for (int k = 0; k < CHSBCurveBox::kHandles; ++k) {
        Point p;
        p.x = k == 12 ? 65535 : k * 65536 / 12;
        p.y = 32768;
        p.kind = CCurveBox::kPointYOnly;
        box.m_points.push_back(p);
    }
    box.m_rcGraph = wxRect(0, 0, 65535, 65535);
    box.LayoutPoints();
    box.UpdateCurve(false);
}

wxPoint Screen(int x, int y) { return wxPoint(x, 65535 - y); }

} // namespace

TEST(HSBCurveDlg, TheStoredStepHoldsTheThreePackedTablesInOrder)
{
    // Hue the identity (its knots store their own inputs 0, 128, 300, 512
    // ... 65024, 65535), saturation 20000 and lightness 50000 everywhere.
    std::vector<uint16_t> tables(3 * 65536);
    for (int i = 0; i < 65536; ++i) {
        tables[size_t(i)] = uint16_t(i);
        tables[65536 + size_t(i)] = 20000;
        tables[2 * 65536 + size_t(i)] = 50000;
    }
    const std::vector<uint8_t> record = CHSBCurveDlg::PackRecord(tables.data());
    ASSERT_EQ(record.size(), 792u);
    const std::pair<size_t, int> values[] = {
        {0, 0},       {2, 128},     {4, 300},     {6, 512},     {8, 700},   {10, 1024}, {12, 1536},
        {260, 65024}, {262, 65535}, {264, 20000}, {526, 20000}, {528, 50000}, {790, 50000},
    };
    for (const auto& v : values)
        EXPECT_EQ(U16(record, v.first), v.second) << "offset " << v.first;
    // Little-endian: 65535 at 262, 50000 (0xC350) at 790.
    EXPECT_EQ(record[790], 0x50);
    EXPECT_EQ(record[791], 0xC3);
}

TEST(HSBCurveBox, TheFirstAndLastHandlesMoveTogetherAndOthersOnlyUpAndDown)
{
    struct Case {
        int handle;
        int y;
    };
    const Case cases[] = {{12, 50000}, {0, 10000}};
    for (const Case& c : cases) {
        CHSBCurveBox box;
        Neutral(box);
        box.AdjustPoint(c.handle, Screen(30000, c.y));
        EXPECT_EQ(box.m_points[0].y, c.y) << "handle " << c.handle;
        EXPECT_EQ(box.m_points[12].y, c.y) << "handle " << c.handle;
        EXPECT_EQ(box.m_points[0].x, 0) << "the ends keep their hue";
        EXPECT_EQ(box.m_points[12].x, 65535);
        EXPECT_EQ(box.GetCurve()[0], c.y) << "the curve meets itself at red";
        EXPECT_EQ(box.GetCurve()[65535], c.y);
    }
    // An inner handle moves up and down only and takes nothing with it.
    CHSBCurveBox box;
    Neutral(box);
    box.AdjustPoint(3, Screen(40000, 60000));
    EXPECT_EQ(box.m_points[3].x, 3 * 65536 / 12);
    EXPECT_EQ(box.m_points[3].y, 60000);
    EXPECT_EQ(box.m_points[0].y, 32768);
    EXPECT_EQ(box.m_points[12].y, 32768);
    EXPECT_EQ(box.GetCurve()[3 * 65536 / 12], 60000);
}

TEST(HSBCurveBox, ARightClickOnAHandleDeletesNothing)
{
    CHSBCurveBox box;
    Neutral(box);
    box.m_nHover = 5;
    wxMouseEvent event(wxEVT_RIGHT_DOWN);
    box.OnRButtonDown(Screen(box.m_points[5].x, 32768), event);
    EXPECT_EQ(box.m_points.size(), 13u);
}

TEST(HSBCurveBox, HandlesShowWhatTheyDoToTheColour)
{
    struct Case {
        const char* name;
        int channel, x, y;
        CPixel8 colour;
    };
    const Case cases[] = {
        // The hue curve at red, not moved: red; raised by a third of the
        // circle: green; lowered by a third: blue.
        {"hue at red", CHSBCurveBox::kHue, 0, 32768, {0, 0, 255, 255}},
        {"hue shifted to green", CHSBCurveBox::kHue, 0, 32768 + 21845, {0, 255, 0, 255}},
        {"hue shifted to blue", CHSBCurveBox::kHue, 0, 32768 - 21845, {255, 0, 0, 255}},
        // Saturation 0 at any hue is the grey of lightness one half.
        {"no saturation", CHSBCurveBox::kSaturation, 21845, 0, {188, 188, 188, 255}},
        {"full saturation at green", CHSBCurveBox::kSaturation, 21845, 65535, {0, 255, 0, 255}},
        {"lightness 0", CHSBCurveBox::kLightness, 43690, 0, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        const CPixel8 p = CHSBCurveBox::HandleColour(c.channel, c.x, c.y);
        EXPECT_NEAR(p.b, c.colour.b, 1) << c.name;
        EXPECT_NEAR(p.g, c.colour.g, 1) << c.name;
        EXPECT_NEAR(p.r, c.colour.r, 1) << c.name;
        EXPECT_EQ(p.a, 255) << c.name;
    }
}
