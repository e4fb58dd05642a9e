/*
 * Runs a list of tone algorithms over one photo-like image with 0, 1 and 8 helpers and demands the
 * same bytes each time, so dividing the work must never show in the picture. Cases wraps each
 * setting in a Run, which hides the algorithm's type and parameter behind one call taking source
 * and destination. Each call builds a new algorithm, so nothing carries over between helper
 * counts. The curve cases only point into the tables owned by the test, which must therefore
 * outlive the list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AutoLevel.h"
#include "BrightnessContrast.h"
#include "ColorAdjust.h"
#include "ColorContrast.h"
#include "ColorMixer.h"
#include "Curve.h"
#include "EnhanceDynamic.h"
#include "FilmAdjust.h"
#include "HSBCurve.h"
#include "SpotMetering.h"
#include "Threshold.h"
#include "ToneFixture.h"
#include "ToneMaker.h"
#include "Visual.h"
#include "WhiteBalance.h"

namespace {

using Run = std::function<bool(CQuorinImage16& src, CQuorinImage16& dst)>;

// Captures the parameter by value, so the caller may go on changing its record for the next case.
// The record reaches the algorithm as an untyped pointer, so the compiler can't notice a Param
// that doesn't belong to Algorithm.
template <class Algorithm, class Param>
Run Queued(Param param)
{
    return [param](CQuorinImage16& src, CQuorinImage16& dst) {
        Algorithm algorithm;
        return RunAlgorithm(algorithm, &src, &dst, &param);
    };
}

struct Case {
    std::string name;
    Run run;
};

// The vector must stay alive and keep its size while the returned cases are in use: copying
// CURVE_PARAM copies the pointer, not the tables.
std::vector<Case> Cases(const std::vector<uint16_t>& tables)
{
    std::vector<Case> cases;
    CURVE_PARAM curve;
    curve.nCount = int32_t(tables.size());
    curve.pTables = tables.data();
    curve.nMode = CURVE_PARAM::MODE_RED;
    cases.push_back({"curve, three tables", Queued<CCurve>(curve)});
    curve.nMode = CURVE_PARAM::MODE_LUMA;
    cases.push_back({"curve on the luma", Queued<CCurve>(curve)});
    // Only a bare pointer is passed here, without a count, so nothing in this call tells the
    // algorithm how long the tables are.
    cases.push_back({"hue curves", [&tables](CQuorinImage16& src, CQuorinImage16& dst) {
                         CHSBCurve hsb;
                         return RunAlgorithm(hsb, &src, &dst, tables.data());
                     }});

    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = 30;
    bc.nContrast = -40;
    cases.push_back({"brightness and contrast", Queued<CBrightnessContrast>(bc)});
    COLOR_MIXER_PARAM mixer;
    mixer.rgRed[1] = 30;
    mixer.rgBlue[3] = -10;
    cases.push_back({"channel mixer", Queued<CColorMixer>(mixer)});
    // The red and blue shares set above stay in force for this case too.
    mixer.nLumaMode = 1;
    cases.push_back({"luma mixer", Queued<CColorMixer>(mixer)});
    COLOR_ADJUST_PARAM adjust;
    adjust.nHue = 20;
    adjust.nSaturation = 40;
    adjust.nLightness = -30;
    adjust.nHueRange = 1;
    const int32_t range[4] = {5000, 15000, 30000, 45000};
    std::copy(range, range + 4, adjust.rgRange);
    cases.push_back({"hue, saturation, lightness in a range", Queued<CColorAdjust>(adjust)});
    // The hue, saturation, lightness and range values remain in the record; the mode and the two
    // colour amounts are added to them.
    adjust.nMode = 1;
    adjust.nRed = 30;
    adjust.nBlue = -20;
    cases.push_back({"colour balance in a range", Queued<CColorAdjust>(adjust)});
    COLOR_CONTRAST_PARAM colourContrast;
    colourContrast.nAmount = 150;
    cases.push_back({"colour contrast", Queued<CColorContrast>(colourContrast)});

    // The two automatic level cases call their methods directly, since these take their amount as
    // an argument and not through a parameter record.
    cases.push_back({"automatic levels", [](CQuorinImage16& src, CQuorinImage16& dst) {
                         CAutoLevel levels;
                         return levels.AutoLevel(&src, &dst, 2.0);
                     }});
    cases.push_back({"automatic contrast", [](CQuorinImage16& src, CQuorinImage16& dst) {
                         CAutoLevel levels;
                         return levels.AutoContrast16(&src, &dst, 2);
                     }});
    cases.push_back({"automatic white balance", Queued<CWhiteBalance>(CPixel16{0, 0, 0, 1})});
    cases.push_back({"spot metering", Queued<CSpotMetering>(CPixel16{9000, 12000, 15000, 1})});

    TONE_MAKER_PARAM tone;
    tone.nGreyMix = 70;
    tone.nAmount = 60;
    tone.clrShadow = CPixel16{20000, 15000, 9000, 65535};
    tone.clrHighlight = CPixel16{45000, 50000, 52000, 65535};
    cases.push_back({"toning", Queued<CToneMaker>(tone)});
    VISUAL_PARAM visual;
    visual.nContrast = 1;
    visual.nBrightness = -2;
    visual.nGreen = 1;
    cases.push_back({"variations", Queued<CVisual>(visual)});

    FILM_ADJUST_PARAM film;
    film.nExposure = 3;
    film.nContrast = -20;
    film.nTemperature = 600;
    film.nSaturation = 25;
    film.nGrain = 40;
    film.nSharpness = 35;
    // Queued has no place to fix a seed, so the film cases use lambdas of their own. Without a
    // fixed seed the grain could differ from run to run and the comparison would fail for a reason
    // unrelated to helpers.
    cases.push_back({"film look in row tasks", [film](CQuorinImage16& src, CQuorinImage16& dst) {
                         CAFilmAdjust adjust;
                         adjust.FixGrainSeed(11);
                         return RunAlgorithm(adjust, &src, &dst, &film);
                     }});
    // A positive contrast takes the dynamic range lift, which needs the whole image, where the
    // negative one above can work in row tasks. The earlier lambda holds its own copy and keeps
    // -20.
    film.nContrast = 15;
    cases.push_back({"film look with the lift", [film](CQuorinImage16& src, CQuorinImage16& dst) {
                         CAFilmAdjust adjust;
                         adjust.FixGrainSeed(11);
                         return RunAlgorithm(adjust, &src, &dst, &film);
                     }});

    for (int method = 0; method < 3; ++method) {
        ENHANCE_DYNAMIC_PARAM dynamic;
        dynamic.nMethod = method;
        dynamic.nShadows = 55;
        dynamic.nHighlights = 35;
        dynamic.nFeather = 15;
        dynamic.nContrast = 40;
        cases.push_back({"dynamic range, method " + std::to_string(method), Queued<CEnhanceDynamic>(dynamic)});
    }
    // The adaptive method is left to the threshold tests, which compare it across helper counts
    // themselves.
    for (int method : {THRESHOLD_PARAM::METHOD_FIXED, THRESHOLD_PARAM::METHOD_DIFFUSION,
                       THRESHOLD_PARAM::METHOD_HALFTONE}) {
        THRESHOLD_PARAM threshold;
        threshold.nMethod = method;
        threshold.nSoftness = 20;
        cases.push_back({"black and white, method " + std::to_string(method),
                         [threshold](CQuorinImage16& src, CQuorinImage16& dst) {
                             CThreshold t;
                             t.FixJitterSeed(4);
                             return RunAlgorithm(t, &src, &dst, &threshold);
                         }});
    }
    return cases;
}

} // namespace

TEST(ToneHelpers, EveryAlgorithmGivesTheSameBytesForAnyNumberOfHelpers)
{
    // Large enough to be cut into row tasks whenever helpers exist.
    CQuorinImage16 src;
    FillPhoto(src, 1200, 800);
    std::vector<uint16_t> tables(3 * 65536);
    // Three tables of 65,536 entries follow each other: a falling line, a rise from 16,384 and a
    // flatter rise from 20,000. None overflows 16 bits: the second ends at 49,151 + 16,384 =
    // 65,535, the third at 32,767 + 20,000 = 52,767.
    for (size_t i = 0; i < tables.size(); ++i) {
        const int v = int(i & 0xffff);
        tables[i] = uint16_t(i < 65536 ? 65535 - v : (i < 2 * 65536 ? (v * 3) / 4 + 16384 : v / 2 + 20000));
    }
    for (const Case& c : Cases(tables)) {
        CQuorinImage16 results[3];
        const int helpers[3] = {0, 1, 8};
        for (int k = 0; k < 3; ++k) {
            // Declared inside the loop, so one set of helpers is gone before the next is made.
            ScopedHelpers scoped(helpers[k]);
            ASSERT_TRUE(c.run(src, results[k])) << c.name << " with " << helpers[k] << " helpers";
        }
        // An algorithm that merely copied its source would pass the comparisons below without
        // proving anything.
        EXPECT_FALSE(SameBytes(src, results[0])) << c.name << " changed nothing";
        EXPECT_TRUE(SameBytes(results[0], results[1])) << c.name << ": 0 and 1 helpers";
        EXPECT_TRUE(SameBytes(results[0], results[2])) << c.name << ": 0 and 8 helpers";
    }
}
