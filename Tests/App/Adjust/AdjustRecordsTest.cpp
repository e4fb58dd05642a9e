// The records the adjustment dialogs store in their history steps, byte for
// byte as a scheme on another machine reads them back, and the arithmetic
// behind their controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BrightnessContrastDlg.h"
#include "ClickDlg.h"
#include "ColorAdjDlg.h"
#include "ColorEnhanceDlg.h"
#include "ColorMixerDlg.h"
#include "CurveFactory.h"
#include "EnhanceDynamicDlg.h"
#include "SharpenDlg.h"

namespace {

using Bytes = std::vector<uint8_t>;

template <class Record>
Bytes Stored(const Record& record)
{
    // The buffer must have the record's full size, since StoreParamRecord is given no length. It
    // starts as zeros, like the expected buffers it is compared with.
    Bytes out(sizeof(Record));
    StoreParamRecord(record, out.data());
    return out;
}

// Little-endian words for the expected bytes.
void Put16(Bytes& b, size_t at, uint16_t v)
{
    // The low byte goes first whatever the byte order of the machine running the test.
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, int32_t v)
{
    // The value is made unsigned before the shift, so a negative number yields its two's
    // complement bytes: -37 becomes db ff ff ff.
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

// Both sides are functions, so each case builds its own dialog and nothing set in one case can
// reach the next.
struct RecordCase {
    const char* name;
    std::function<Bytes()> store;
    std::function<Bytes()> expected;
};

} // namespace

TEST(AdjustRecords, EveryFieldLiesAtItsOffset)
{
    // Whole buffers are compared, so fields a case does not mention, and the gap after the 16-bit
    // size, must be zero as well.
    const RecordCase cases[] = {
        {"brightness -37, contrast 64",
         [] {
             CBrightnessContrastDlg dlg;
             dlg.m_param.nBrightness = -37;
             dlg.m_param.nContrast = 64;
             dlg.FillRecord();
             return Stored(dlg.m_param);
         },
         [] {
             Bytes b(12, 0);
             Put16(b, 0, 12);
             Put32(b, 4, -37);
             Put32(b, 8, 64);
             return b;
         }},
        {"dynamic range as it opens: HDR, 50, 50, radius 10, contrast 50, ratio 0",
         [] {
             // Nothing is set before FillRecord, so this case pins the values a newly constructed
             // dialog offers.
             CEnhanceDynamicDlg dlg;
             dlg.FillRecord();
             return Stored(dlg.m_param);
         },
         [] {
             // The ratio at 8 to 15 needs no entry, because a double of 0.0 consists of zero
             // bytes.
             Bytes b(40, 0);
             Put16(b, 0, 40);
             Put32(b, 16, 2);
             Put32(b, 20, 50);
             Put32(b, 24, 50);
             Put32(b, 28, 10);
             Put32(b, 32, 50);
             return b;
         }},
        {"dynamic range by the curve keeps the HDR's radius and contrast",
         [] {
             CEnhanceDynamicDlg dlg;
             // The method is held by the dialog itself and reaches the record at offset 16 only
             // through FillRecord, which therefore has to run before the record is stored.
             dlg.m_nMethod = ENHANCE_DYNAMIC_PARAM::METHOD_CURVE;
             dlg.m_param.nShadows = 0;
             dlg.m_param.nHighlights = 100;
             dlg.FillRecord();
             return Stored(dlg.m_param);
         },
         [] {
             Bytes b(40, 0);
             Put16(b, 0, 40);
             Put32(b, 16, 0);
             Put32(b, 20, 0);
             Put32(b, 24, 100);
             Put32(b, 28, 10);
             Put32(b, 32, 50);
             return b;
         }},
        {"colour balance with a hue range",
         [] {
             CColorAdjDlg dlg;
             // The mode and the hue range are members of the dialog, not of the record; FillRecord
             // turns them into the words at 4 and 32.
             dlg.m_bMode = true;
             dlg.m_nHueRange = 1;
             dlg.m_param.nRed = -10;
             dlg.m_param.nGreen = 20;
             dlg.m_param.nBlue = 100;
             dlg.m_param.nLightness = -100;
             dlg.m_param.rgRange[0] = 35000;
             dlg.m_param.rgRange[3] = 46000;
             dlg.m_param.nRangeOffset = 65535;
             dlg.FillRecord();
             return Stored(dlg.m_param);
         },
         [] {
             Bytes b(56, 0);
             Put16(b, 0, 56);
             Put32(b, 4, 1);
             Put32(b, 8, -10);
             Put32(b, 12, 20);
             Put32(b, 16, 100);
             Put32(b, 28, -100);
             Put32(b, 32, 1);
             // The four range values start at 36, so the last one lies at 36 + 4 * 3 = 48. The two
             // between them were left at 0.
             Put32(b, 36, 35000);
             Put32(b, 48, 46000);
             Put32(b, 52, 65535);
             return b;
         }},
        {"mixer in the luminance mode",
         [] {
             CColorMixerDlg dlg;
             dlg.m_param.nLumaMode = 1;
             // Row gives a pointer into the dialog's record, so writing through it changes what is
             // stored and no FillRecord is needed here.
             int32_t* luma = dlg.Row(CColorMixerDlg::kRowLuma);
             luma[0] = -200;
             luma[3] = 100;
             return Stored(dlg.m_param);
         },
         [] {
             Bytes b(72, 0);
             Put16(b, 0, 72);
             Put32(b, 4, 1);
             // The RGB rows are stored in the luminance mode too, with their default 100 for each
             // channel's own share.
             Put32(b, 8, 100);
             Put32(b, 28, 100);
             Put32(b, 48, 100);
             Put32(b, 56, -200);
             Put32(b, 60, 60);
             Put32(b, 64, 10);
             Put32(b, 68, 100);
             return b;
         }},
    };
    for (const RecordCase& c : cases)
        EXPECT_EQ(c.store(), c.expected()) << c.name;
}

TEST(AdjustRecords, TheSharpenStepHoldsTheRecordWithoutItsAddressThenThePackedCurve)
{
    CSharpenDlg dlg;
    // The curve is prepared first, and the filled record must then point to a table.
    dlg.PrepareCurve(CSharpenDlg::kCurveStandard);
    dlg.FillRecord();
    ASSERT_NE(dlg.m_param.pCurve, nullptr);
    const Bytes stored = dlg.StoredRecord();
    // 40 bytes of record and 132 knots of 2 bytes each: 40 + 264 = 304.
    ASSERT_EQ(stored.size(), 304u);
    // The address field is set in memory but expected as zeros here, since an address means
    // nothing to another process.
    Bytes head(40, 0);
    Put16(head, 0, 40);
    const double radius = 0.5;
    std::memcpy(head.data() + 8, &radius, 8);
    Put32(head, 16, 50);
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 40), head) << "the table's address is never stored";
    // The packed knots: the curve rises from 0 to its plateau of 16000 near
    // 8000 and falls back to 0 at full scale.
    auto knot = [&](int i) { return int(stored[40 + 2 * size_t(i)] | (stored[41 + 2 * size_t(i)] << 8)); };
    EXPECT_EQ(knot(0), 0);
    EXPECT_EQ(knot(131), 0);
    // The knot is looked up by its input value, not by a fixed index. If no knot lies at 8192, the
    // -1 stays and fails the check below.
    int knot8192 = -1;
    for (int i = 0; i < 132; ++i)
        if (CCurveFactory::KnotInput(i) == 8192)
            knot8192 = knot(i);
    EXPECT_NEAR(knot8192, 16000, 300);
}

TEST(AdjustRecords, SharpenRadiusFollowsItsUnit)
{
    EXPECT_DOUBLE_EQ(CSharpenDlg::RadiusFor(true, 5, 10, 3000, 2000), 0.5);
    EXPECT_NEAR(CSharpenDlg::RadiusFor(false, 25, 1, 3000, 2000), 166.667, 0.001) << "25 % of a sixth of 2000";
    EXPECT_DOUBLE_EQ(CSharpenDlg::RadiusFor(false, 0, 1, 3000, 2000), 0.1) << "never a radius of 0";
}

TEST(AdjustRecords, EachEnhancementVariantFillsItsOwnField)
{
    struct Case {
        // The amount is scaled to 40, 50 and 300 percent and the fraction is dropped: 99 gives
        // 39.6, 49.5 and 297, stored as 39, 49 and 297.
        int amount;
        int film, adjust, contrast;
    } const cases[] = {{50, 20, 25, 150}, {99, 39, 49, 297}, {0, 0, 0, 0}, {100, 40, 50, 300}};
    CColorEnhanceDlg dlg;
    for (const Case& c : cases) {
        // FillRecord returns an untyped pointer and the cast is not checked, so the variant's
        // number must match the record type: 1 for film, 2 for adjust, 3 for contrast. One dialog
        // serves all amounts, so a value left from the previous round would show up.
        Bytes film = Stored(*static_cast<FILM_ADJUST_PARAM*>(dlg.FillRecord(1, c.amount)));
        Bytes adjust = Stored(*static_cast<COLOR_ADJUST_PARAM*>(dlg.FillRecord(2, c.amount)));
        Bytes contrast = Stored(*static_cast<COLOR_CONTRAST_PARAM*>(dlg.FillRecord(3, c.amount)));
        Bytes f(28, 0), a(56, 0), k(8, 0);
        Put16(f, 0, 28);
        Put32(f, 16, c.film);
        Put16(a, 0, 56);
        Put32(a, 24, c.adjust);
        Put16(k, 0, 8);
        Put32(k, 4, c.contrast);
        EXPECT_EQ(film, f) << c.amount;
        EXPECT_EQ(adjust, a) << c.amount;
        EXPECT_EQ(contrast, k) << c.amount;
    }
    // Callers have to check for null before they use the result.
    EXPECT_EQ(dlg.FillRecord(0, 50), nullptr) << "the unchanged picture has no record";
}

TEST(AdjustRecords, TheComparisonPreviewsCopiesOfAtMost1280PerSide)
{
    struct Case {
        wxSize layer, preview;
    } const cases[] = {
        {{1280, 1280}, {1280, 1280}}, {{2560, 1000}, {1280, 500}}, {{1000, 3000}, {426, 1280}},
        {{1281, 10}, {1280, 9}},      {{6000, 1}, {1280, 1}},      {{640, 480}, {640, 480}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCompareDlg::PreviewSize(c.layer.x, c.layer.y), c.preview) << c.layer.x << "x" << c.layer.y;
}

TEST(AdjustRecords, PickingDiscsScaleWithTheViewsZoom)
{
    // The radius is divided by the zoom, so a disc covers about the same area on the screen: 16 /
    // 0.1 = 160 and 16 / 3 = 5.33, given as 5.
    EXPECT_EQ(CClickDlg::PickRadius(16, 0.1), 160);
    EXPECT_EQ(CClickDlg::PickRadius(1, 0.1), 10);
    EXPECT_EQ(CClickDlg::PickRadius(16, 1.0), 16);
    EXPECT_EQ(CClickDlg::PickRadius(16, 3.0), 5);
    EXPECT_EQ(CClickDlg::PickRadius(1, 2.0), 1) << "a single pixel from 100 % up";
}

TEST(AdjustRecords, MixerRowsKeepTheirValuesAcrossModeSwitches)
{
    // One dialog goes through all the steps, and each check relies on the mode and row left by the
    // command before it.
    CColorMixerDlg dlg;
    dlg.OnMenu(CColorMixerDlg::kLumaMode);
    EXPECT_EQ(dlg.m_param.nLumaMode, 1);
    EXPECT_EQ(dlg.m_nRow, CColorMixerDlg::kRowLuma);
    // This edit is made before leaving the luminance mode, so the last check can tell a kept row
    // from one reset to its defaults.
    dlg.Row(CColorMixerDlg::kRowLuma)[COLOR_MIXER_PARAM::CONSTANT] = 100;
    dlg.OnMenu(CColorMixerDlg::kFirstRow);
    EXPECT_EQ(dlg.m_param.nLumaMode, 0) << "the red row is a row of the RGB mode";
    EXPECT_EQ(dlg.m_nRow, CColorMixerDlg::kRowRed);
    dlg.OnMenu(CColorMixerDlg::kRgbMode);
    EXPECT_EQ(dlg.m_nRow, CColorMixerDlg::kRowRed) << "already in the RGB mode: nothing changes";
    dlg.OnMenu(CColorMixerDlg::kLumaRow);
    EXPECT_EQ(dlg.m_param.nLumaMode, 1);
    // The first three are the row's default shares, the fourth is the constant set above.
    const int32_t kept[4] = {30, 60, 10, 100};
    EXPECT_TRUE(std::equal(kept, kept + 4, dlg.Row(CColorMixerDlg::kRowLuma)));
}
