/*
 * Plays schemes through CAutomationScheme and compares the picture with one made without the
 * player. Photo paints the source, and Direct or DirectSeeded runs an algorithm on it for the
 * expected picture. The same settings go as stored bytes through OneStep and PlayScheme, and
 * SameBytes compares the two. EveryBuiltStep supplies the pairs of stored bytes and direct call
 * for the broadest test; the others cover blending, size fitting, failing steps, nesting, progress
 * and aborting. Where grain or texture is involved, both sides must be given kSeed before they
 * run, or equal settings would not give equal bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>

#include "AddSomething.h"
#include "AutoLevel.h"
#include "BarrelDistort.h"
#include "BrightnessContrast.h"
#include "Chromakey.h"
#include "ColorAdjust.h"
#include "ColorMixer.h"
#include "Curve.h"
#include "CurveFactory.h"
#include "Defog.h"
#include "Descreen.h"
#include "DiffuseFilter.h"
#include "EnhanceDynamic.h"
#include "FilmAdjust.h"
#include "GaussBlur.h"
#include "GradientFilter.h"
#include "HSBCurve.h"
#include "ImageSize.h"
#include "MessageCodes.h"
#include "NoiseReduction.h"
#include "PurpleFringe.h"
#include "ResEnhance.h"
#include "Rotate.h"
#include "SchemeFixture.h"
#include "Sharpen.h"
#include "SimpleTransform.h"
#include "SketchSim.h"
#include "SkinClean.h"
#include "TempFolder.h"
#include "Threshold.h"
#include "ToneMaker.h"
#include "WhiteBalance.h"

namespace {

// Other numbers here depend on this size: the height 22 in the image size case, the chroma-key
// sample at column 45 of row 33, and the number of pixels visited in the strength test. Work them
// out again if it changes.
constexpr unsigned kW = 48;
constexpr unsigned kH = 36;
// The seed of the steps with grain or texture, in the player and directly.
constexpr uint64_t kSeed = 0x5EED;

// A photo-like picture: a green backdrop around a warm subject, with
// gradients, so every algorithm has something to change.
void Photo(CQuorinImage16& img)
{
    // The limits are exclusive, so the subject covers x 15 to 33 and y 9 to 27. The largest
    // channel value is 45000 + 150 * (33 + 27) = 54000, so no gradient wraps in 16 bits. The
    // gradients also make the picture asymmetric, so a missing or doubled flip or turn shows.
    FillWith(img, kW, kH, [](int x, int y) {
        const bool subject = x > 14 && x < 34 && y > 8 && y < 28;
        if (subject)
            return CPixel16{uint16_t(9000 + 300 * y), uint16_t(20000 + 200 * x), uint16_t(45000 + 150 * (x + y)),
                            65535};
        return CPixel16{uint16_t(6000 + 50 * x), uint16_t(40000 + 100 * y), uint16_t(5000 + 40 * x), 65535};
    });
}

// Makes the expected picture with a fresh algorithm object, so nothing carries over from an
// earlier run. The parameter is untyped: the compiler cannot tell whether the record belongs to
// this Algorithm, so the caller must pair them correctly.
template <class Algorithm>
bool Direct(CQuorinImage16& src, CQuorinImage16& dst, void* param)
{
    Algorithm a;
    return RunOn(a, &src, &dst, param);
}

// Like Direct, for algorithms that have SetSeed. The seed is set before the run and equals the one
// the player is given, so both draw the same grain.
template <class Algorithm>
bool DirectSeeded(CQuorinImage16& src, CQuorinImage16& dst, void* param)
{
    Algorithm a;
    a.SetSeed(kSeed);
    return RunOn(a, &src, &dst, param);
}

// A stored record followed by a packed curve.
template <class Record>
std::vector<uint8_t> WithCurve(const Record& r, size_t size, const std::vector<uint16_t>& packed)
{
    // The resize cuts the record to the wanted size or pads it with zeros, and only then are the
    // first two bytes overwritten with that size, low byte first: 40 becomes 40, 0. The curve
    // follows directly, so it starts at the offset the record states. The packed vector must hold
    // at least 132 values, as 264 bytes are read from it.
    std::vector<uint8_t> v = RecordBytes(r);
    v.resize(size);
    v[0] = uint8_t(size);
    v[1] = uint8_t(size >> 8);
    const auto* b = reinterpret_cast<const uint8_t*>(packed.data());
    v.insert(v.end(), b, b + 264);
    return v;
}

// The packed form of a gamma-like curve, and the table it expands to.
std::vector<uint16_t> PackedCurve(double gamma)
{
    // For a positive gamma the ends stay at 0 and 65535 and only the values between move: with
    // 0.6, the middle input 32768 rises to about 43,200. A gamma of 0 would lift the black end
    // too, since pow(0, 0) is 1.
    std::vector<uint16_t> table(65536), packed(CCurveFactory::kRecordSize);
    for (int i = 0; i < 65536; ++i)
        table[size_t(i)] = uint16_t(std::lround(65535 * std::pow(i / 65535.0, gamma)));
    CCurveFactory factory;
    factory.CompressCurve(table.data(), packed.data());
    return packed;
}

// The expected pictures use the table that comes out of the packed form, not the one PackedCurve
// started from. The player has only the packed bytes, so whatever packing changes in the curve
// must be in both runs.
std::vector<uint16_t> Expanded(const std::vector<uint16_t>& packed)
{
    std::vector<uint16_t> table(65536);
    CCurveFactory factory;
    factory.DecompressCurve(table.data(), packed.data());
    return table;
}

// Copies the bytes as they lie in memory, so numbers keep the byte order of the machine running
// the test.
std::vector<uint8_t> Bytes(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

// One step to play, with an independent way to get its picture. The type and data go into the
// scheme; the name only labels failures.
struct PlayCase {
    const char* name;
    uint16_t type;
    std::vector<uint8_t> data;
    // Called after EveryBuiltStep has returned, so the lambdas must capture their records and
    // curves by value. A captured reference would dangle.
    std::function<bool(CQuorinImage16&, CQuorinImage16&)> direct;
};

// Each entry pairs the bytes a scheme stores with a direct call using equal settings. Some types
// appear more than once because a byte or size inside their data selects a different path. A new
// entry also needs the count in EveryBuiltStepPlaysLikeItsAlgorithm raised.
std::vector<PlayCase> EveryBuiltStep()
{
    std::vector<PlayCase> cases;
    // The transforms change an image in place, so the source is first duplicated into the
    // destination and the member function is applied to the copy. If duplicating fails, the
    // operation is skipped and the case reports false.
    auto transform = [](bool (CSimpleTransform::*op)(CQuorinImage16*)) {
        return [op](CQuorinImage16& s, CQuorinImage16& d) {
            CSimpleTransform t;
            return d.DuplicateFrom(&s) && (t.*op)(&d);
        };
    };
    FILM_ADJUST_PARAM film;
    film.nExposure = 5;
    film.nSaturation = 20;
    // The lambda is mutable because Direct takes a non-const pointer, and a captured copy would
    // otherwise be const. The same holds for the other cases that pass their captured record.
    cases.push_back({"film", 1, RecordBytes(film), [film](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CAFilmAdjust>(s, d, &film);
                     }});
    cases.push_back({"turn right", 2, {}, transform(&CSimpleTransform::RotateRight)});
    cases.push_back({"turn left", 3, {}, transform(&CSimpleTransform::RotateLeft)});
    cases.push_back({"mirror", 4, {}, transform(&CSimpleTransform::FlipHorizon)});
    cases.push_back({"upside down", 5, {}, transform(&CSimpleTransform::FlipVertical)});
    ROTATE_PARAM rot;
    rot.dAngle = 0.3;
    cases.push_back({"rotate", 8, RecordBytes(rot), [rot](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CRotate>(s, d, &rot);
                     }});
    BARREL_PARAM barrel;
    barrel.dStrength = 0.2;
    cases.push_back({"barrel", 10, RecordBytes(barrel), [barrel](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CBarrelDistort>(s, d, &barrel);
                     }});
    IMAGESIZE_PARAM size;
    size.nWidth = 30;
    size.nMethod = 3;
    // In a stored record this field carries the fit mode. Only the width is set here, so the
    // player has to derive the height from the picture, while the direct call below is given both
    // sides outright.
    size.nReserved40 = CAutomationScheme::FIT_WIDTH;
    cases.push_back({"image size", 12, RecordBytes(size), [](CQuorinImage16& s, CQuorinImage16& d) {
                         IMAGESIZE_PARAM p;
                         p.nWidth = 30;
                         p.nHeight = 22;  // 36 * 30 / 48 = 22.5, truncated
                         p.nMethod = 3;
                         return Direct<CImageSize>(s, d, &p);
                     }});
    // Types 13 and 14 hold a single byte: 0 is expected to play as the plain call and 1 as the one
    // ending in 16.
    const uint8_t zero = 0, one = 1;
    cases.push_back({"levels 8", 13, Bytes(&zero, 1), [](CQuorinImage16& s, CQuorinImage16& d) {
                         return CAutoLevel().AutoLevel(&s, &d, 2);
                     }});
    cases.push_back({"levels 16", 13, Bytes(&one, 1), [](CQuorinImage16& s, CQuorinImage16& d) {
                         return CAutoLevel().AutoLevel16(&s, &d, 2);
                     }});
    cases.push_back({"contrast 8", 14, Bytes(&zero, 1), [](CQuorinImage16& s, CQuorinImage16& d) {
                         return CAutoLevel().AutoContrast(&s, &d, 2);
                     }});
    cases.push_back({"contrast 16", 14, Bytes(&one, 1), [](CQuorinImage16& s, CQuorinImage16& d) {
                         return CAutoLevel().AutoContrast16(&s, &d, 2);
                     }});
    // The stored data of the white balance is not read: the automatic choice.
    const uint64_t given = 0x0000800040002000ull;
    cases.push_back({"white balance", 15, Bytes(&given, 8), [](CQuorinImage16& s, CQuorinImage16& d) {
                         uint8_t automatic[8] = {};
                         return Direct<CWhiteBalance>(s, d, automatic);
                     }});
    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = 20;
    bc.nContrast = 10;
    cases.push_back({"brightness", 18, RecordBytes(bc), [bc](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CBrightnessContrast>(s, d, &bc);
                     }});
    COLOR_MIXER_PARAM mixer;
    mixer.rgRed[0] = 80;
    mixer.rgRed[1] = 20;
    cases.push_back({"mixer", 19, RecordBytes(mixer), [mixer](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CColorMixer>(s, d, &mixer);
                     }});
    COLOR_ADJUST_PARAM adjust;
    adjust.nHue = 10;
    adjust.nSaturation = 20;
    cases.push_back({"hue", 20, RecordBytes(adjust), [adjust](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CColorAdjust>(s, d, &adjust);
                     }});
    TONE_MAKER_PARAM toning;
    toning.nAmount = 50;
    cases.push_back({"toning", 21, RecordBytes(toning), [toning](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CToneMaker>(s, d, &toning);
                     }});
    // Three different gammas, so that curves played in the wrong order or one curve used for all
    // channels would change the picture.
    const std::vector<uint16_t> c1 = PackedCurve(0.6), c2 = PackedCurve(1.4), c3 = PackedCurve(0.9);
    {
        // The data is a mode byte and then one packed curve, 1 + 264 = 265 bytes.
        std::vector<uint8_t> data{0};
        const auto b = Bytes(c1.data(), 264);
        data.insert(data.end(), b.begin(), b.end());
        cases.push_back({"one curve", 22, data, [c1](CQuorinImage16& s, CQuorinImage16& d) {
                             // The parameter only points at the table, so the vector must stay
                             // alive until Direct returns.
                             const std::vector<uint16_t> t = Expanded(c1);
                             CURVE_PARAM p;
                             p.nMode = CURVE_PARAM::MODE_RGB;
                             p.nCount = 65536;
                             p.pTables = t.data();
                             return Direct<CCurve>(s, d, &p);
                         }});
    }
    // A mode the curve does not know leaves the image as it is.
    cases.push_back({"unknown curve mode", 22, {7}, [](CQuorinImage16& s, CQuorinImage16& d) {
                         CURVE_PARAM p;
                         p.nMode = 7;
                         return Direct<CCurve>(s, d, &p);
                     }});
    // The expanded tables lie end to end, 3 * 65536 = 196,608 values, in the same order as the
    // packed curves in the stored data.
    std::vector<uint16_t> three;
    for (const auto* c : {&c1, &c2, &c3}) {
        const std::vector<uint16_t> t = Expanded(*c);
        three.insert(three.end(), t.begin(), t.end());
    }
    {
        // Mode byte 2 is followed by all three packed curves, 1 + 3 * 264 = 793 bytes.
        std::vector<uint8_t> data{2};
        for (const auto* c : {&c1, &c2, &c3}) {
            const auto b = Bytes(c->data(), 264);
            data.insert(data.end(), b.begin(), b.end());
        }
        cases.push_back({"three curves", 22, data, [three](CQuorinImage16& s, CQuorinImage16& d) {
                             CURVE_PARAM p;
                             p.nMode = CURVE_PARAM::MODE_GREEN;
                             p.nCount = 3 * 65536;
                             p.pTables = three.data();
                             return Direct<CCurve>(s, d, &p);
                         }});
        // The HSL step stores the same three curves without a mode byte, so dropping the first
        // byte leaves its 792 bytes. This must come after the three-curve case, which has already
        // copied the full data.
        data.erase(data.begin());
        cases.push_back({"hsl curves", 23, data, [three](CQuorinImage16& s, CQuorinImage16& d) {
                             // The captured vector is const inside this lambda and Direct wants a
                             // non-const pointer, hence the cast.
                             return Direct<CHSBCurve>(s, d, const_cast<uint16_t*>(three.data()));
                         }});
    }
    // Sharpen: the record, then at the offset of its size the gain curve.
    SHARPEN_PARAM sharp;
    sharp.dRadius = 1.5;
    sharp.nAmount = 60;
    // The stored data is 40 + 264 = 304 bytes, with the curve at offset 40. The direct run gets
    // the same curve through pCurve, which is set here because a pointer cannot come from stored
    // bytes.
    cases.push_back({"sharpen", 25, WithCurve(sharp, 40, c2), [sharp, c2](CQuorinImage16& s, CQuorinImage16& d) {
                         const std::vector<uint16_t> t = Expanded(c2);
                         SHARPEN_PARAM p = sharp;
                         p.pCurve = t.data();
                         return Direct<CSharpen>(s, d, &p);
                     }});
    // Here the record states 16 bytes, so the curve starts at offset 16 and the data is 280 bytes
    // long. A reader that assumed 40 would take curve bytes for settings and look for the curve in
    // the wrong place.
    cases.push_back({"sharpen, older short record", 25, WithCurve(sharp, 16, c3),
                     [sharp, c3](CQuorinImage16& s, CQuorinImage16& d) {
                         const std::vector<uint16_t> t = Expanded(c3);
                         SHARPEN_PARAM p;  // the amount beyond the 16 bytes keeps its default
                         p.dRadius = sharp.dRadius;
                         p.pCurve = t.data();
                         return Direct<CSharpen>(s, d, &p);
                     }});
    THRESHOLD_PARAM bw;
    bw.nThreshold = 45;
    bw.nSoftness = 10;
    cases.push_back({"black and white", 24, RecordBytes(bw), [bw](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CThreshold>(s, d, &bw);
                     }});
    // Types 26 and 27 store a bare double of 8 bytes instead of a struct.
    double detail = 1.5, blur = 2.0;
    cases.push_back({"detail", 26, Bytes(&detail, 8), [detail](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CResEnhance>(s, d, &detail);
                     }});
    cases.push_back({"blur", 27, Bytes(&blur, 8), [blur](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CGaussBlur>(s, d, &blur);
                     }});
    ENHANCE_DYNAMIC_PARAM dyn;
    dyn.nShadows = 40;
    dyn.nHighlights = 20;
    cases.push_back({"dynamic range", 35, RecordBytes(dyn), [dyn](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CEnhanceDynamic>(s, d, &dyn);
                     }});
    DIFFUSE_PARAM glow;
    glow.nHighlight = 30;
    cases.push_back({"diffuse glow", 28, RecordBytes(glow), [glow](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CDiffuseFilter>(s, d, &glow);
                     }});
    NOISE_REDUCTION_PARAM noise;
    noise.nAmount = 40;
    cases.push_back({"noise reduction", 29, RecordBytes(noise), [noise](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CNoiseReduction>(s, d, &noise);
                     }});
    DEFOG_PARAM haze;
    haze.nAmount = 70;
    cases.push_back({"haze", 30, RecordBytes(haze), [haze](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CDefog>(s, d, &haze);
                     }});
    GRADIENT_PARAM grad;
    grad.nAngle = 30;
    cases.push_back({"graduated", 31, RecordBytes(grad), [grad](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CGradientFilter>(s, d, &grad);
                     }});
    DESCREEN_PARAM screen;
    screen.nPattern = 0;
    cases.push_back({"halftone", 32, RecordBytes(screen), [screen](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CDescreen>(s, d, &screen);
                     }});
    PURPLE_FRINGE_PARAM fringe;
    cases.push_back({"purple fringe", 34, RecordBytes(fringe), [fringe](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CPurpleFringe>(s, d, &fringe);
                     }});
    // The texture is drawn from the seed, so this case and the ageing one go through DirectSeeded.
    SKIN_CLEAN_PARAM skin;
    skin.nAddTexture = 1;
    cases.push_back({"skin", 37, RecordBytes(skin), [skin](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return DirectSeeded<CSkinClean>(s, d, &skin);
                     }});
    AGEING_PARAM age;
    age.nNoise = 40;
    age.nScratch = 30;
    age.nDarkCorner = 50;
    cases.push_back({"ageing", 39, RecordBytes(age), [age](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return DirectSeeded<CAddSomething>(s, d, &age);
                     }});
    SKETCH_PARAM sketch;
    cases.push_back({"sketch", 40, RecordBytes(sketch), [sketch](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CSketchSim>(s, d, &sketch);
                     }});
    // The chroma-key page's batch: a scheme of one step holding its record.
    CQuorinImage16 photo;
    // The key colours are taken from the picture the test will play, so they really occur in it.
    // Both samples, at column 2 of row 2 and column 45 of row 33, lie on the backdrop outside the
    // subject.
    Photo(photo);
    CHROMAKEY_PARAM key;
    key.rgSamples[0] = photo.GetRow(2)[2];
    key.rgSamples[1] = photo.GetRow(33)[45];
    key.nSampleCount = 2;
    cases.push_back({"chroma key", 38, RecordBytes(key), [key](CQuorinImage16& s, CQuorinImage16& d) mutable {
                         return Direct<CChromakey>(s, d, &key);
                     }});
    return cases;
}

// Uses EXPECT because a fatal ASSERT can only stand in a function that returns void. If adding
// fails, the test is marked failed but still goes on with a scheme lacking the step.
CAutoSchemeSteps OneStep(uint16_t type, const std::vector<uint8_t>& data)
{
    CAutoSchemeSteps scheme;
    EXPECT_TRUE(scheme.AddStep(type, data.data(), uint32_t(data.size())));
    return scheme;
}

// Scheme, player and both output images are new for each case, so no case can pass on what an
// earlier one left behind.
TEST(SchemePlayTest, EveryBuiltStepPlaysLikeItsAlgorithm)
{
    ScopedHelpers helpers(2);
    CQuorinImage16 src;
    Photo(src);
    int checked = 0;
    for (const PlayCase& c : EveryBuiltStep()) {
        CQuorinImage16 expected, out;
        ASSERT_TRUE(c.direct(src, expected)) << c.name;
        CAutoSchemeSteps scheme = OneStep(c.type, c.data);
        CAutomationScheme player;
        // Set for every case, though only those using DirectSeeded have a seeded expected picture.
        player.SetSeed(kSeed);
        ASSERT_TRUE(PlayScheme(player, &scheme, src, out)) << c.name;
        EXPECT_TRUE(SameBytes(out, expected)) << c.name;
        ++checked;
    }
    // Guards against cases dropping out of the list unnoticed, which the loop alone would not
    // show.
    EXPECT_EQ(checked, 37);
}

// The second step must work on the output of the first. The expected picture is built in the same
// order: brightness from the source, then the turn on that result, which makes 48 x 36 into 36 x
// 48.
TEST(SchemePlayTest, StepsFollowOneAnother)
{
    ScopedHelpers helpers(2);
    CQuorinImage16 src, mid, expected, out;
    Photo(src);
    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = -30;
    ASSERT_TRUE(Direct<CBrightnessContrast>(src, mid, &bc));
    ASSERT_TRUE(expected.DuplicateFrom(&mid));
    ASSERT_TRUE(CSimpleTransform().RotateLeft(&expected));
    CAutoSchemeSteps scheme;
    ASSERT_TRUE(scheme.AddStep(18, &bc, sizeof bc));
    // A step without settings is added with a null pointer and length 0.
    ASSERT_TRUE(scheme.AddStep(3, nullptr, 0));
    CAutomationScheme player;
    player.m_nStrength = 40;  // the size changed: no blend
    ASSERT_TRUE(PlayScheme(player, &scheme, src, out));
    EXPECT_TRUE(SameBytes(out, expected));
}

// The strength is a percentage: each colour is (result * strength + source * (100 - strength)) /
// 100. The full-strength picture comes from a direct run, so the expected values do not depend on
// the player.
TEST(SchemePlayTest, StrengthBlendsTheResultWithTheSource)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, full, out;
    Photo(src);
    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = 50;
    ASSERT_TRUE(Direct<CBrightnessContrast>(src, full, &bc));
    CAutoSchemeSteps scheme = OneStep(18, RecordBytes(bc));
    // At 0 the colours must equal the source, and 99 is the highest value that still mixes in some
    // of it.
    for (int strength : {0, 50, 99}) {
        CAutomationScheme player;
        player.m_nStrength = strength;
        ASSERT_TRUE(PlayScheme(player, &scheme, src, out));
        int checked = 0;
        // Rows 0 to 35 in steps of 7 and columns 0 to 45 in steps of 5 give 6 * 10 = 60 pixels,
        // above the 40 demanded after the loop.
        for (unsigned y = 0; y < kH; y += 7)
            for (unsigned x = 0; x < kW; x += 5, ++checked) {
                const CPixel16 s = At(src, int(x), int(y)), r = At(full, int(x), int(y)), o = At(out, int(x), int(y));
                // Integer division truncates, so the player must round down as well. For strength
                // 99, source 20000 and result 30001, the sum 2,990,099 gives 29900. The sum is at
                // most 65535 * 100, which fits an int.
                ASSERT_EQ(o.g, (r.g * strength + s.g * (100 - strength)) / 100) << strength << " at " << x << ',' << y;
                ASSERT_EQ(o.b, (r.b * strength + s.b * (100 - strength)) / 100);
                // Alpha is taken from the result and not blended.
                ASSERT_EQ(o.a, r.a);
            }
        EXPECT_GT(checked, 40);
    }
    // Strength 50 on one pixel, worked out by hand: 20000 and 30001 give 25000.
    CQuorinImage16 one, brighter;
    FillWith(one, 1, 1, [](int, int) { return CPixel16{20000, 20000, 20000, 65535}; });
    ASSERT_TRUE(Direct<CBrightnessContrast>(one, brighter, &bc));
    CAutomationScheme player;
    player.m_nStrength = 50;
    ASSERT_TRUE(PlayScheme(player, &scheme, one, out));
    EXPECT_EQ(out.GetRow(0)[0].g, (20000 + brighter.GetRow(0)[0].g) / 2);
}

// A null scheme, one without steps and one marked unchanged must all succeed and give the source.
// The unchanged scheme holds a right turn on purpose: if it were played, the picture would have
// other dimensions.
TEST(SchemePlayTest, EmptyOrUnchangedSchemesGiveACopy)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, out;
    Photo(src);
    CAutoSchemeSteps empty, unchanged = OneStep(2, {});
    unchanged.m_bUnchanged = true;
    // The cast gives all three list entries the same type; with a bare nullptr the type of the
    // list could not be deduced.
    for (CAutoSchemeSteps* s : {&empty, &unchanged, static_cast<CAutoSchemeSteps*>(nullptr)}) {
        CAutomationScheme player;
        player.m_nStrength = 30;
        ASSERT_TRUE(PlayScheme(player, s, src, out));
        EXPECT_TRUE(SameBytes(out, src));
    }
}

// Fits 1 and 2 keep one stored side and scale the other: 300 * 80 / 400 = 60. Fit 3 gives the
// longer stored side to the longer side of the picture. Fit 4 keeps the stored area, 80 * 60 =
// 4,800 pixels, in the proportions of the picture, so swapping the stored sides changes nothing.
// Fit 5 ignores the proportions.
TEST(SchemePlayTest, ImageSizeFitsTheStoredSize)
{
    ScopedHelpers helpers(0);
    // The stored width and height are W and H, and fit goes into nReserved40. A 0 marks the side
    // that the fit does not use.
    struct Case {
        int32_t fit, W, H;
        unsigned w, h;            // current image
        unsigned outW, outH;      // worked out by hand
    } cases[] = {
        {1, 80, 0, 400, 300, 80, 60},     // to width
        {2, 0, 60, 400, 300, 80, 60},     // to height
        {3, 50, 80, 400, 300, 80, 60},    // long side 80 on a landscape photo
        {3, 50, 80, 300, 400, 60, 80},    // and on a portrait one
        {4, 80, 60, 400, 300, 80, 60},    // 4,800 pixels in the same proportions
        {4, 60, 80, 400, 300, 80, 60},
        {5, 33, 44, 400, 300, 33, 44},    // as stored
    };
    int checked = 0;
    for (const Case& c : cases) {
        CQuorinImage16 src, out;
        FillTagged(src, c.w, c.h);
        IMAGESIZE_PARAM p;
        p.nWidth = c.W;
        p.nHeight = c.H;
        p.nReserved40 = c.fit;
        CAutoSchemeSteps scheme = OneStep(12, RecordBytes(p));
        CAutomationScheme player;
        ASSERT_TRUE(PlayScheme(player, &scheme, src, out)) << "fit " << c.fit;
        EXPECT_EQ(out.m_nWidth, c.outW) << "fit " << c.fit;
        EXPECT_EQ(out.m_nHeight, c.outH) << "fit " << c.fit;
        // A thumbnail keeps its size.
        CAutomationScheme thumbnails;
        thumbnails.m_bThumbnail = true;
        ASSERT_TRUE(PlayScheme(thumbnails, &scheme, src, out));
        EXPECT_TRUE(SameBytes(out, src));
        ++checked;
    }
    EXPECT_EQ(checked, 7);
}

// Holds the bytes of a whole file rather than a step, so each case passes through Load before it
// is played.
struct FailCase {
    const char* name;
    std::string bytes;  // the scheme file
};

// Damaged and hostile steps fail the run; the result is the image as the
// steps before them left it, here the source.
TEST(SchemePlayTest, HostileStepsFailTheRun)
{
    // Every file is well formed as a list of records, and the fault lies inside the one record it
    // holds. Loading must therefore succeed, and the player has to refuse the step.
    ScopedHelpers helpers(0);
    TempFolder dir;
    const wxString self = dir.Path() + "self.ovscm";
    const wxString a = dir.Path() + "a.ovscm", b = dir.Path() + "b.ovscm";
    dir.Write("self.ovscm", SchemeBytes().PathRecord(self.ToStdWstring()).Str());
    dir.Write("a.ovscm", SchemeBytes().PathRecord(b.ToStdWstring()).Str());
    // This file starts with a valid right turn before it names the other scheme. The output must
    // still equal the source, so a nested scheme that fails must not leave its earlier steps in
    // the picture.
    dir.Write("b.ovscm", SchemeBytes().U32(6).U16(2).U32(0).PathRecord(a.ToStdWstring()).Str());
    IMAGESIZE_PARAM huge;
    huge.nWidth = 100000;
    huge.nHeight = 10;
    huge.nReserved40 = 5;
    IMAGESIZE_PARAM noFit;
    noFit.nWidth = 10;
    // At this width the 48 x 36 source would need a height of 36 * 60000 / 48 = 45000.
    IMAGESIZE_PARAM tall;
    tall.nWidth = 60000;  // fits, but the height it asks for does not
    tall.nReserved40 = CAutomationScheme::FIT_WIDTH;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 132 values of 16 bits are the 264 bytes of one packed curve.
    const std::vector<uint16_t> curve(132, 1000);
    // Full data would be 40 + 264 = 304 bytes. Removing the last one leaves 303, so the curve ends
    // one byte past the data.
    std::vector<uint8_t> sharpenShort = WithCurve(SHARPEN_PARAM{}, 40, curve);
    sharpenShort.pop_back();
    // The lengths are chosen to fall just short of what a step needs. One curve takes 265 bytes
    // but gets 200, mode 1 needs three curves but has one, and the HSL data holds 528 bytes, two
    // curves of three. The cut path has 6 bytes, one 32-bit character and half of another.
    const FailCase cases[] = {
        {"type 6", SchemeBytes().Record(6, nullptr, 0).Str()},
        {"type 41", SchemeBytes().Record(41, nullptr, 0).Str()},
        {"type 0", SchemeBytes().Record(0, nullptr, 0).Str()},
        {"one curve cut short", SchemeBytes().U32(6 + 200).U16(22).U32(200).U8(0).Raw(curve.data(), 199).Str()},
        {"three curves in one", SchemeBytes().U32(6 + 265).U16(22).U32(265).U8(1).Raw(curve.data(), 264).Str()},
        {"curve without data", SchemeBytes().Record(22, nullptr, 0).Str()},
        {"hsl curves cut short", SchemeBytes().U32(6 + 528).U16(23).U32(528).Raw(curve.data(), 264).Raw(curve.data(), 264).Str()},
        {"huge image size", SchemeBytes().Record(12, &huge, 48).Str()},
        {"image size without fit", SchemeBytes().Record(12, &noFit, 48).Str()},
        {"image size too tall", SchemeBytes().Record(12, &tall, 48).Str()},
        {"image size record cut short", SchemeBytes().Record(12, &huge, 12).Str()},
        {"sharpen curve beyond the data", SchemeBytes().Record(25, sharpenShort.data(), uint32_t(sharpenShort.size())).Str()},
        {"sharpen record claiming 65,535 bytes", SchemeBytes().U32(6 + 304).U16(25).U32(304).U16(0xFFFF).Fill(302, 0).Str()},
        {"sharpen without data", SchemeBytes().Record(25, nullptr, 0).Str()},
        {"blur of no number", SchemeBytes().Record(27, &nan, 8).Str()},
        {"scheme naming itself", SchemeBytes().PathRecord(self.ToStdWstring()).Str()},
        {"schemes naming each other", SchemeBytes().PathRecord(a.ToStdWstring()).Str()},
        {"unterminated path", SchemeBytes().PathRecord(self.ToStdWstring(), false).Str()},
        {"path cut inside a character", SchemeBytes().U32(6 + 6).U16(36).U32(6).U32(L'x').U16(0).Str()},
        {"empty path", SchemeBytes().PathRecord(L"").Str()},
        {"missing scheme", SchemeBytes().PathRecord((dir.Path() + "none.ovscm").ToStdWstring()).Str()},
        {"a device as scheme", SchemeBytes().PathRecord(L"/dev/zero").Str()},
    };
    CQuorinImage16 src;
    Photo(src);
    int checked = 0;
    for (const FailCase& c : cases) {
        const wxString file = dir.Write("case.ovscm", c.bytes);
        CAutoSchemeSteps scheme;
        // Loading and the step count are asserted first, so that the failure expected below comes
        // from playing the step and not from reading the file.
        ASSERT_TRUE(scheme.Load(file.wc_str())) << c.name;
        ASSERT_EQ(scheme.m_rgSteps.size(), 1u) << c.name;
        CAutomationScheme player;
        CQuorinImage16 out;
        EXPECT_FALSE(PlayScheme(player, &scheme, src, out)) << c.name;
        EXPECT_TRUE(SameBytes(out, src)) << c.name;
        ++checked;
    }
    EXPECT_EQ(checked, 22);
}

// Type 7 cannot be played and stands between two flips. The first flip must remain in the output
// and the run must stop there: if the mirror after it were still applied, the picture would differ
// from the expected one.
TEST(SchemePlayTest, AFailedStepKeepsTheStepsBefore)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, expected, out;
    Photo(src);
    ASSERT_TRUE(expected.DuplicateFrom(&src));
    ASSERT_TRUE(CSimpleTransform().FlipVertical(&expected));
    CAutoSchemeSteps scheme = OneStep(5, {});
    ASSERT_TRUE(scheme.AddStep(7, nullptr, 0));
    ASSERT_TRUE(scheme.AddStep(4, nullptr, 0));
    CAutomationScheme player;
    EXPECT_FALSE(PlayScheme(player, &scheme, src, out));
    EXPECT_TRUE(SameBytes(out, expected));
}

// The inner scheme changes the brightness and the outer one then mirrors. Both effects in the
// output show that the nested steps were played and that the outer scheme went on afterwards with
// their result.
TEST(SchemePlayTest, NestedSchemePlaysItsSteps)
{
    ScopedHelpers helpers(0);
    TempFolder dir;
    BRIGHTNESS_CONTRAST_PARAM bc;
    bc.nBrightness = 25;
    const wxString inner = dir.Write("inner.ovscm", SchemeBytes().Record(18, &bc, sizeof bc).Str());
    CQuorinImage16 src, expected, out;
    Photo(src);
    ASSERT_TRUE(Direct<CBrightnessContrast>(src, expected, &bc));
    ASSERT_TRUE(CSimpleTransform().FlipHorizon(&expected));
    const wxString outer = dir.Write("outer.ovscm", SchemeBytes().PathRecord(inner.ToStdWstring()).Record(4, nullptr, 0).Str());
    CAutoSchemeSteps scheme;
    ASSERT_TRUE(scheme.Load(outer.wc_str()));
    CAutomationScheme player;
    ASSERT_TRUE(PlayScheme(player, &scheme, src, out));
    EXPECT_TRUE(SameBytes(out, expected));
}

// Each step's share of the progress is its weight over the total of all weights plus 1. That extra
// 1 keeps the last step below 100 %.
TEST(SchemePlayTest, ProgressAdvancesByStepWeights)
{
    ScopedHelpers helpers(0);
    RecordingReceiver receiver;
    helpers.Thread().SetNotifySprite(&receiver);
    CQuorinImage16 src, out;
    Photo(src);
    // Weights 2 and 35 of a total 1 + 2 + 35 = 38: the turn ends at
    // 200 / 38 = 5 %, the sharpening, which reports within 5 to 97, at
    // 3,700 / 38 = 97 %.
    CAutoSchemeSteps scheme = OneStep(2, {});
    // Gamma 1.0 gives a straight curve. The pixels are not checked here, only the messages the run
    // sends.
    const std::vector<uint8_t> sharpen = WithCurve(SHARPEN_PARAM{}, 40, PackedCurve(1.0));
    ASSERT_TRUE(scheme.AddStep(25, sharpen.data(), uint32_t(sharpen.size())));
    CAutomationScheme player;
    ASSERT_TRUE(PlayScheme(player, &scheme, src, out));
    // The receiver is a local declared after helpers and so is destroyed first. It must be
    // detached, or the thread would keep a pointer to a dead object.
    helpers.Thread().SetNotifySprite(nullptr);
    std::vector<int> progress;
    for (const auto& m : receiver.Take())
        if (m.code == SMES_ALGORITHM)
            progress.push_back(int(m.wparam));
    // Fatal, because front and back below need a filled vector. With two or more entries they are
    // also separate messages.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), 5);
    EXPECT_EQ(progress.back(), 97);
    // Equal neighbours count as sorted, so a repeated value passes but a step back does not.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // Types without a weight of their own give 0, including the nested scheme 36 and the chroma
    // key 38, which can be played. Numbers outside the range, such as -1 and 41, must give 0 as
    // well.
    struct Weight {
        int type, weight;
    } weights[] = {{1, 8}, {2, 2}, {6, 0}, {8, 15}, {12, 15}, {24, 25}, {25, 35}, {29, 80}, {32, 120},
                   {33, 0}, {35, 40}, {36, 0}, {38, 0}, {0, 0}, {-1, 0}, {41, 0}};
    for (const Weight& w : weights)
        EXPECT_EQ(CAutomationScheme::GetStepRefProg(w.type), w.weight) << w.type;
}

// The abort is requested before the run starts, yet the first turn is still completed. The output
// is turned once, 36 x 48, while two turns would restore 48 x 36. The run returns false even
// though the picture it leaves is whole.
TEST(SchemePlayTest, AnAbortReportsTheSchemeUnfinished)
{
    ScopedHelpers helpers(0);
    CQuorinImage16 src, out, turned;
    Photo(src);
    ASSERT_TRUE(turned.DuplicateFrom(&src));
    ASSERT_TRUE(CSimpleTransform().RotateRight(&turned));
    CAutoSchemeSteps scheme = OneStep(2, {});
    ASSERT_TRUE(scheme.AddStep(2, nullptr, 0));
    // As on the algorithm thread during a job: the request is seen.
    helpers.Thread().m_bRunning = true;
    helpers.Thread().Abort();
    CAutomationScheme player;
    EXPECT_FALSE(PlayScheme(player, &scheme, src, out));
    EXPECT_TRUE(SameBytes(out, turned)) << "the run stops after the step under way";
    // The running flag was raised by hand above, so it is lowered by hand, after CheckAbort has
    // been called with the flag still set.
    helpers.Thread().CheckAbort(true);
    helpers.Thread().m_bRunning = false;
}

} // namespace
