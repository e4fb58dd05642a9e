/*
 * Pins down the byte layout of the tone algorithms' parameter records and how stored bytes are
 * turned back into records. A record is filled in, RecordBytes turns it into bytes, and these are
 * either inspected at fixed offsets or passed through Read to ReadParamRecord. The first test
 * covers the layout, the second covers declared sizes that are too short or too long, and the
 * third covers values outside a field's range. The tests share no state, so a changed offset,
 * default or limit shows up in the test for that rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "BrightnessContrast.h"
#include "ColorAdjust.h"
#include "ColorContrast.h"
#include "ColorMixer.h"
#include "Curve.h"
#include "EnhanceDynamic.h"
#include "FilmAdjust.h"
#include "Threshold.h"
#include "ToneFixture.h"
#include "ToneMaker.h"
#include "Visual.h"

namespace {

// What an algorithm reads from the caller's bytes.
template <class Record>
Record Read(const std::vector<uint8_t>& bytes)
{
    // The record starts with its constructor's defaults, which is what lets fields beyond the
    // stored size keep them. ReadParamRecord gets no length, so the size has to come from the
    // bytes themselves.
    Record own;
    ReadParamRecord(own, bytes.data());
    return own;
}

double F64At(const std::vector<uint8_t>& bytes, size_t offset)
{
    // Copying the bytes avoids reading a double through a pointer of another type or at an
    // unaligned address.
    double d;
    std::memcpy(&d, bytes.data() + offset, sizeof d);
    return d;
}

} // namespace

TEST(ToneRecords, StoredLayoutsPutEachFieldAtItsOffset)
{
    // The size is a 16-bit word at 0, but the first 32-bit field is aligned to 4. Two such fields
    // end the record at 12.
    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = -37;
    bc.nContrast = 55;
    auto b = RecordBytes(bc);
    ASSERT_EQ(b.size(), 12u);
    EXPECT_EQ(U16At(b, 0), 12);
    EXPECT_EQ(I32At(b, 4), -37);
    EXPECT_EQ(I32At(b, 8), 55);

    COLOR_MIXER_PARAM mixer;
    b = RecordBytes(mixer);
    ASSERT_EQ(b.size(), 72u);
    EXPECT_EQ(U16At(b, 0), 72);
    EXPECT_EQ(I32At(b, 4), 0) << "RGB mode";
    // Four rows of four shares start at offset 8, in the order red, green, blue, luma. Entry 5,
    // green's share of itself, lies at 8 + 4 * 5 = 28 and is 100; entry 13 lies at 60.
    const int identity[16] = {100, 0, 0, 0, 0, 100, 0, 0, 0, 0, 100, 0, 30, 60, 10, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(I32At(b, 8 + 4 * size_t(i)), identity[i]) << "default share " << i;

    // Nearly every field gets its own value, so that two swapped fields would be noticed. The
    // thirteen words run from 4 to 56 and leave no gap.
    COLOR_ADJUST_PARAM adjust;
    adjust.nMode = 1;
    adjust.nRed = 11, adjust.nGreen = 12, adjust.nBlue = 13;
    adjust.nHue = -14, adjust.nSaturation = 15, adjust.nLightness = -16;
    adjust.nHueRange = 1;
    adjust.rgRange[0] = 100, adjust.rgRange[1] = 200, adjust.rgRange[2] = 300, adjust.rgRange[3] = 400;
    adjust.nRangeOffset = 5000;
    b = RecordBytes(adjust);
    ASSERT_EQ(b.size(), 56u);
    const int32_t adjustWords[] = {1, 11, 12, 13, -14, 15, -16, 1, 100, 200, 300, 400, 5000};
    for (size_t i = 0; i < sizeof adjustWords / sizeof adjustWords[0]; ++i)
        EXPECT_EQ(I32At(b, 4 + 4 * i), adjustWords[i]) << "offset " << 4 + 4 * i;

    // The double needs an offset divisible by 8, so it lies at 8 and not at 4. The last field ends
    // at 36 and the size is rounded up to 40 for the same reason.
    ENHANCE_DYNAMIC_PARAM dynamic;
    dynamic.dRatio = 2.5;
    dynamic.nMethod = 1, dynamic.nShadows = 21, dynamic.nHighlights = 22, dynamic.nFeather = 23;
    dynamic.nContrast = 24;
    b = RecordBytes(dynamic);
    ASSERT_EQ(b.size(), 40u);
    EXPECT_EQ(U16At(b, 0), 40);
    EXPECT_EQ(F64At(b, 8), 2.5);
    EXPECT_EQ(I32At(b, 16), 1);
    EXPECT_EQ(I32At(b, 20), 21);
    EXPECT_EQ(I32At(b, 24), 22);
    EXPECT_EQ(I32At(b, 28), 23);
    EXPECT_EQ(I32At(b, 32), 24);
    EXPECT_EQ(ENHANCE_DYNAMIC_PARAM().dRatio, 0.0) << "a new record lets the ratio be found";

    FILM_ADJUST_PARAM film;
    film.nExposure = -3, film.nContrast = -4, film.nTemperature = 1200, film.nSaturation = 6;
    film.nGrain = 7, film.nSharpness = -8;
    b = RecordBytes(film);
    ASSERT_EQ(b.size(), 28u);
    const int32_t filmWords[] = {-3, -4, 1200, 6, 7, -8};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(I32At(b, 4 + 4 * i), filmWords[i]);

    // Three colours of 8 bytes each follow the words, at 24, 32 and 40. Within a colour the order
    // is blue, green, red, alpha, so the mid-tone's red is at 32 + 4 = 36 and the shadow's alpha
    // at 24 + 6 = 30.
    TONE_MAKER_PARAM tone;
    tone.nGreyMix = 40;
    tone.nAmount = 20;
    tone.clrMidtone = CPixel16{1, 2, 3, 4};
    b = RecordBytes(tone);
    ASSERT_EQ(b.size(), 48u);
    EXPECT_EQ(I32At(b, 16), 40);
    EXPECT_EQ(I32At(b, 20), 20);
    EXPECT_EQ(U16At(b, 24), 15000) << "neutral shadow grey";
    EXPECT_EQ(U16At(b, 30), 65535);
    EXPECT_EQ(U16At(b, 32), 1);
    EXPECT_EQ(U16At(b, 36), 3) << "red of the mid-tone";
    EXPECT_EQ(U16At(b, 40), 50000);

    THRESHOLD_PARAM threshold;
    threshold.nMethod = 3, threshold.nThreshold = 44, threshold.nSoftness = 9, threshold.nNeighbourhood = 12;
    b = RecordBytes(threshold);
    ASSERT_EQ(b.size(), 20u);
    EXPECT_EQ(I32At(b, 4), 3);
    EXPECT_EQ(I32At(b, 8), 44);
    EXPECT_EQ(I32At(b, 12), 9);
    EXPECT_EQ(I32At(b, 16), 12);

    VISUAL_PARAM visual;
    visual.nContrast = -1, visual.nBrightness = 2, visual.nRed = 3, visual.nGreen = -4, visual.nBlue = 5;
    b = RecordBytes(visual);
    ASSERT_EQ(b.size(), 28u);
    // The final 50 is not assigned above: it is a default that must be stored along with the
    // fields that were set.
    const int32_t visualWords[] = {-1, 2, 3, -4, 5, 50};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(I32At(b, 4 + 4 * i), visualWords[i]);

    COLOR_CONTRAST_PARAM colourContrast;
    colourContrast.nAmount = 120;
    b = RecordBytes(colourContrast);
    ASSERT_EQ(b.size(), 8u);
    EXPECT_EQ(I32At(b, 4), 120);

    CURVE_PARAM curve;
    curve.nMode = 4;
    curve.nCount = CURVE_PARAM::kOneTable;
    // One element is enough although the count says 65536, because only the table's address is
    // compared and its contents are not read here.
    const uint16_t table[1] = {};
    curve.pTables = table;
    b = RecordBytes(curve);
    ASSERT_EQ(b.size(), 32u);
    EXPECT_EQ(I32At(b, 4), 4);
    EXPECT_EQ(I32At(b, 8), 65536);
    const uint16_t* stored;
    std::memcpy(&stored, b.data() + 16, sizeof stored);
    EXPECT_EQ(stored, table);
}

TEST(ToneRecords, ShortRecordsKeepTheDefaultsOfWhatTheyDoNotReach)
{
    COLOR_MIXER_PARAM mixer;
    // Every share becomes 7, a value no default has, so each share read back tells whether it came
    // from the bytes or from the constructor.
    for (int32_t* row : {mixer.rgRed, mixer.rgGreen, mixer.rgBlue, mixer.rgLuma})
        std::fill(row, row + 4, 7);
    mixer.nLumaMode = 1;
    // An older 24-byte layout reaches the red row only.
    COLOR_MIXER_PARAM got = Read<COLOR_MIXER_PARAM>(RecordBytes(mixer, 24));
    // The stored size of 24 is not taken over: after reading, the record carries its own full size
    // again.
    EXPECT_EQ(got.nSize, 72);
    EXPECT_EQ(got.nLumaMode, 1);
    EXPECT_EQ(got.rgRed[3], 7);
    EXPECT_EQ(got.rgGreen[1], 100);
    EXPECT_EQ(got.rgGreen[0], 0);
    EXPECT_EQ(got.rgLuma[0], 30);
    // A size that cuts through a row leaves the whole row at its default.
    got = Read<COLOR_MIXER_PARAM>(RecordBytes(mixer, 30));
    // The green row covers bytes 24 to 39. With 30 bytes its first share is complete, yet it stays
    // 0 and not 7, so a row is never a mix of stored and default shares.
    EXPECT_EQ(got.rgRed[0], 7);
    EXPECT_EQ(got.rgGreen[0], 0);
    EXPECT_EQ(got.rgGreen[1], 100);

    ENHANCE_DYNAMIC_PARAM dynamic;
    dynamic.dRatio = 3;
    dynamic.nMethod = 1;
    dynamic.nShadows = 40;
    dynamic.nHighlights = 40;
    // 24 bytes end just after the shadows at 20 to 23. The highlights at 24 were set to 40 but are
    // out of reach and read as 0.
    const ENHANCE_DYNAMIC_PARAM d = Read<ENHANCE_DYNAMIC_PARAM>(RecordBytes(dynamic, 24));
    EXPECT_EQ(d.dRatio, 3.0);
    EXPECT_EQ(d.nShadows, 40);
    EXPECT_EQ(d.nHighlights, 0);

    TONE_MAKER_PARAM tone;
    tone.nRedShare = 90;
    tone.nGreyMix = 50;
    tone.clrShadow = CPixel16{1, 1, 1, 1};
    const TONE_MAKER_PARAM t = Read<TONE_MAKER_PARAM>(RecordBytes(tone, 12));
    EXPECT_EQ(t.nRedShare, 90);
    EXPECT_EQ(t.nGreyMix, 0) << "a record without the grey mix changes nothing";
    EXPECT_EQ(t.clrShadow.g, 15000);

    // A caller's size beyond the record's own is read as the own size.
    FILM_ADJUST_PARAM film;
    film.nSharpness = 9;
    std::vector<uint8_t> longer = RecordBytes(film, 200);
    // The declared size is 200, so the buffer is brought to that length. Added bytes are 0xee,
    // which would stand out if they reached a field.
    longer.resize(200, 0xee);
    EXPECT_EQ(Read<FILM_ADJUST_PARAM>(longer).nSharpness, 9);
    EXPECT_EQ(Read<FILM_ADJUST_PARAM>(longer).nSize, 28);
}

TEST(ToneRecords, FieldsFromStoredStepsAreClampedToTheirRanges)
{
    const int32_t huge = std::numeric_limits<int32_t>::max();
    const int32_t tiny = std::numeric_limits<int32_t>::min();

    ENHANCE_DYNAMIC_PARAM dynamic;
    dynamic.nHighlights = -25;
    dynamic.nShadows = 500;
    dynamic.nFeather = tiny;
    // A NaN fails every comparison with a limit, so an ordinary clamp can let it pass; the reader
    // has to turn it into 0 as a separate case.
    dynamic.dRatio = std::nan("");
    ENHANCE_DYNAMIC_PARAM d = Read<ENHANCE_DYNAMIC_PARAM>(RecordBytes(dynamic));
    EXPECT_EQ(d.nHighlights, 0);
    EXPECT_EQ(d.nShadows, 100);
    EXPECT_EQ(d.nFeather, 0);
    EXPECT_EQ(d.dRatio, 0.0);
    dynamic.dRatio = 1e9;
    EXPECT_EQ(Read<ENHANCE_DYNAMIC_PARAM>(RecordBytes(dynamic)).dRatio, 8.0);

    COLOR_MIXER_PARAM mixer;
    mixer.rgRed[0] = huge;
    mixer.rgBlue[3] = tiny;
    // One past the limit of 200, to catch a bound that is off by one; the two extremes above check
    // both ends of the range.
    mixer.rgLuma[2] = 201;
    const COLOR_MIXER_PARAM m = Read<COLOR_MIXER_PARAM>(RecordBytes(mixer));
    EXPECT_EQ(m.rgRed[0], 200);
    EXPECT_EQ(m.rgBlue[3], -200);
    EXPECT_EQ(m.rgLuma[2], 200);

    struct Case {
        const char* field;
        int32_t got;
        int32_t want;
    };
    // Each record gets values outside the ranges of some fields, a few of them just past the
    // limit, such as -101 for a contrast that stops at -100. The two modes set to -3 and 77 are
    // the exception: they have no range and must come back unchanged.
    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = huge;
    bc.nContrast = -101;
    COLOR_ADJUST_PARAM adjust;
    adjust.nHue = 300;
    adjust.rgRange[3] = 70000;
    adjust.nRangeOffset = -5;
    adjust.nMode = -3;
    FILM_ADJUST_PARAM film;
    film.nExposure = 50;
    film.nContrast = 31;
    film.nTemperature = tiny;
    film.nGrain = -5;
    TONE_MAKER_PARAM tone;
    tone.nGreenShare = 150;
    tone.nAmount = -1;
    THRESHOLD_PARAM threshold;
    threshold.nThreshold = -1;
    threshold.nMethod = 77;
    VISUAL_PARAM visual;
    visual.nRed = 1000;
    visual.nStepSize = -4;
    COLOR_CONTRAST_PARAM colourContrast;
    colourContrast.nAmount = huge;

    const auto bcRead = Read<BRIGHTNESS_CONTRAST_PARAM>(RecordBytes(bc));
    const auto adjustRead = Read<COLOR_ADJUST_PARAM>(RecordBytes(adjust));
    const auto filmRead = Read<FILM_ADJUST_PARAM>(RecordBytes(film));
    const auto toneRead = Read<TONE_MAKER_PARAM>(RecordBytes(tone));
    const auto thresholdRead = Read<THRESHOLD_PARAM>(RecordBytes(threshold));
    const auto visualRead = Read<VISUAL_PARAM>(RecordBytes(visual));
    const auto contrastRead = Read<COLOR_CONTRAST_PARAM>(RecordBytes(colourContrast));
    const Case cases[] = {
        {"brightness", bcRead.nBrightness, 100},
        {"contrast", bcRead.nContrast, -100},
        {"hue", adjustRead.nHue, 100},
        {"range end", adjustRead.rgRange[3], 65535},
        {"range offset", adjustRead.nRangeOffset, 0},
        {"adjust mode (any value is a mode)", adjustRead.nMode, -3},
        {"film exposure", filmRead.nExposure, 20},
        {"film contrast", filmRead.nContrast, 30},
        {"film temperature", filmRead.nTemperature, -1500},
        {"film grain", filmRead.nGrain, 0},
        {"green share", toneRead.nGreenShare, 100},
        {"toning amount", toneRead.nAmount, 0},
        {"threshold", thresholdRead.nThreshold, 0},
        {"threshold method (any value is a method)", thresholdRead.nMethod, 77},
        {"red steps", visualRead.nRed, 100},
        {"step size", visualRead.nStepSize, 0},
        {"colour contrast", contrastRead.nAmount, 300},
    };
    // A mismatch does not stop the loop, so one run reports all the fields whose limits differ.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.field;
}
