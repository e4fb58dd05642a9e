// The restoration and style dialogs without a window: the record each step
// stores, at every offset, and the sketch's stroke scale.
#include <gtest/gtest.h>

#include "DefogDlg.h"
#include "DescreenDlg.h"
#include "FilmFilter.h"
#include "FilterRecordSupport.h"
#include "PurpleFringeDlg.h"
#include "SketchDlg.h"
#include "ThresholdDlg.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// The stored bytes of the dialog's record, filled on a small layer.
template <class Dialog>
std::vector<uint8_t> Stored(Dialog& dlg)
{
    // The layer is local to this call, so its images are gone once the bytes are returned. Each
    // test therefore calls Stored last, after every slider and member is set.
    FilterLayer layer(dlg, 20, 10);
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns a vector.
    EXPECT_TRUE(layer.ok);
    EXPECT_NE(dlg.FillRecord(), nullptr);
    // Sized from the record type, so a field added or removed changes the length and fails the
    // comparison as well.
    std::vector<uint8_t> bytes(sizeof dlg.Record());
    StoreParamRecord(dlg.Record(), bytes.data());
    return bytes;
}

} // namespace

TEST(RestorationDlgs, DescreenStoresSizeFixedStrengthAndTheBox)
{
    CDescreenDlg dlg;
    dlg.m_nSize = 2;
    dlg.m_nLumaOnly = 0;
    // Four little-endian 32-bit values: the record's own length of 16, the size, the strength of
    // 50 that no line here sets, and the box.
    EXPECT_EQ(Stored(dlg), (std::vector<uint8_t>{16, 0, 0, 0, 2, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(RestorationDlgs, DefogStoresTheWindowAndTheStrength)
{
    CDefogDlg dlg;
    CSliderSprite amount;
    SetSlider(amount, 0, 100, 1, 70);
    dlg.m_pAmount = &amount;
    // Only the 70 comes from a slider; the window of 40 is the dialog's own value.
    EXPECT_EQ(Stored(dlg), (std::vector<uint8_t>{12, 0, 0, 0, 40, 0, 0, 0, 70, 0, 0, 0}));
}

TEST(RestorationDlgs, PurpleFringeStoresTheColourInTheChannelModeToo)
{
    CPurpleFringeDlg dlg;
    CSliderSprite red, blue;
    // A negative value, to cover the sign: -30 is stored as 0xFFFFFFE2, low byte first.
    SetSlider(red, -100, 100, 1, -30);
    SetSlider(blue, -100, 100, 1, 45);
    dlg.m_pRed = &red;
    dlg.m_pBlue = &blue;
    dlg.m_nMode = 1;
    // The start colour: blue 40000 (0x9C40), green 0, red 20000 (0x4E20).
    EXPECT_EQ(Stored(dlg), (std::vector<uint8_t>{24, 0, 0, 0, 1, 0, 0, 0, 0xE2, 0xFF, 0xFF, 0xFF, 45, 0, 0, 0, 0x40,
                                                 0x9C, 0, 0, 0x20, 0x4E, 0xFF, 0xFF}));
}

TEST(RestorationDlgs, SketchScalesItsStrokesByPowersOfTwo)
{
    struct Case {
        // For 75 the exponent is 25 x 4 / 100 + 2 = 3, giving 8. Only 90 needs the rounding: 2 to
        // the power 2.4 is about 5.28, stored as 5.
        int value, scale;
    };
    // 2 to the power (100 - v) x 4 / 100 + 2, rounded.
    for (const Case& c : {Case{100, 4}, Case{0, 64}, Case{75, 8}, Case{50, 16}, Case{90, 5}})
        EXPECT_EQ(CSketchDlg::StrokeScale(c.value), c.scale) << c.value;
    CSketchDlg dlg;
    CSliderSprite darkness, strokes;
    SetSlider(darkness, 1, 5, 1, 3);
    SetSlider(strokes, 0, 100, 1, 75);
    dlg.m_pDarkness = &darkness;
    dlg.m_pScale = &strokes;
    dlg.m_nColour = 1;
    // The stroke slider's 75 arrives as its scale, 8, while the darkness is stored as shown.
    EXPECT_EQ(Stored(dlg), (std::vector<uint8_t>{16, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}));
}

TEST(RestorationDlgs, ThresholdStoresTheGreyedSlidersToo)
{
    CThresholdDlg dlg;
    CSliderSprite threshold, level, size;
    // Three different values, so that two swapped fields would show in the bytes.
    SetSlider(threshold, 0, 100, 1, 30);
    SetSlider(level, 0, 100, 1, 10);
    SetSlider(size, 0, 100, 1, 5);
    dlg.m_pThreshold = &threshold;
    dlg.m_pLevel = &level;
    dlg.m_pSize = &size;
    dlg.m_nMethod = THRESHOLD_PARAM::METHOD_HALFTONE;
    EXPECT_EQ(Stored(dlg), (std::vector<uint8_t>{20, 0, 0, 0, 3, 0, 0, 0, 30, 0, 0, 0, 10, 0, 0, 0, 5, 0, 0, 0}));
}

TEST(RestorationDlgs, FilmStoresTheExposureInTenths)
{
    CFilmFilter dlg;
    CSliderSprite exposure, tone, temperature, contrast, grain, sharpness;
    SetSlider(exposure, -10, 10, 10, 0.7);
    // The negative sliders test the sign extension: -20 becomes 0xFFFFFFEC and -5 becomes
    // 0xFFFFFFFB.
    SetSlider(tone, -70, 30, 1, -20);
    SetSlider(temperature, -1500, 1500, 1, 1200);
    SetSlider(contrast, -50, 50, 1, -5);
    SetSlider(grain, 0, 100, 1, 33);
    SetSlider(sharpness, -50, 50, 1, 50);
    dlg.m_pExposure = &exposure;
    dlg.m_pTone = &tone;
    dlg.m_pTemperature = &temperature;
    dlg.m_pColourContrast = &contrast;
    dlg.m_pGrain = &grain;
    dlg.m_pSharpness = &sharpness;
    // 0.7 Ev is 7; 1200 K is 0x4B0.
    EXPECT_EQ(Stored(dlg), (std::vector<uint8_t>{28, 0, 0, 0, 7, 0, 0, 0, 0xEC, 0xFF, 0xFF, 0xFF, 0xB0, 0x04, 0, 0,
                                                 0xFB, 0xFF, 0xFF, 0xFF, 33, 0, 0, 0, 50, 0, 0, 0}));
}
