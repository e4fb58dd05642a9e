/*
 * Replays a stored list of steps on a copy of the source image. Play walks the list, PlayStep
 * picks the algorithm for each step type, and the Process functions decode the steps whose stored
 * data needs more than a plain record. Each step reads `result` and writes `temp`, and Play swaps
 * the two after a success, so one step's output is the next one's input. Play also sets the
 * progress range that RunStep passes on. Once the list is done the outcome is blended with the
 * untouched source, so the source must stay unchanged until then. A nested scheme runs in a second
 * player one level deeper.
 */
#include "AutomationScheme.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "AddSomething.h"
#include "AutoLevel.h"
#include "AutoSchemeSteps.h"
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
#include "HelpPool.h"
#include "ImageSize.h"
#include "ParamRecord.h"
#include "NoiseReduction.h"
#include "PurpleFringe.h"
#include "QuorinImage16.h"
#include "ResEnhance.h"
#include "Rotate.h"
#include "Sharpen.h"
#include "SimpleTransform.h"
#include "SketchSim.h"
#include "SkinClean.h"
#include "Threshold.h"
#include "ToneMaker.h"
#include "WhiteBalance.h"

namespace {

// Progress weight of step types 1 to 35 (index 0 unused).
constexpr int kStepWeight[36] = {0,  8,  2,  2,  2,  2,  0,  0,  15, 0,  15, 0,   15, 5,  5,  15, 0,  0,
                                 5,  8,  15, 15, 5,  5,  25, 35, 35, 35, 40, 80,  40, 15, 120, 0, 25, 40};

// Algorithms whose runs draw from a seed that can be fixed.
template <class A, class = void>
struct HasSeed : std::false_type {};
// Chosen when a call of SetSeed with a 64-bit value compiles for A, so RunWith finds the seeded
// algorithms without a list of their names.
template <class A>
struct HasSeed<A, std::void_t<decltype(std::declval<A&>().SetSeed(uint64_t()))>> : std::true_type {};

// A record is 132 values of two bytes each. The length checks below count in this unit.
constexpr int kPackedCurve = CCurveFactory::kRecordSize * 2;  // 264 bytes

// Expands the packed curve at `bytes` (possibly unaligned) into 65,536 entries.
void ExpandCurve(const uint8_t* bytes, uint16_t* curve)
{
    // The copy gives the factory aligned 16-bit values. In a curve step the first curve starts at
    // byte 1, where a direct 16-bit read would be misaligned.
    uint16_t knots[CCurveFactory::kRecordSize];
    std::memcpy(knots, bytes, sizeof knots);
    CCurveFactory factory;
    factory.DecompressCurve(curve, knots);
}

} // namespace

int CAutomationScheme::GetStepRefProg(int type)
{
    // The range test guards the table index. Types 36 to 40 replay as well but weigh 0, so their
    // start and end progress come out equal.
    return type >= 1 && type <= 35 ? kStepWeight[type] : 0;
}

// The 64-bit elements align the buffer, so a parameter structure can be read straight from it,
// which the stored bytes alone do not promise.
CAutomationScheme::RECORD CAutomationScheme::StepRecord(const AUTO_STEP& step, bool bSized)
{
    RECORD record{};
    const uint32_t n = std::min<uint32_t>(step.len, sizeof record);
    // memcpy needs valid pointers even for zero bytes, so a step without data skips it and yields
    // an all-zero record.
    if (n)
        std::memcpy(record.data(), step.Data(), n);
    // The size field is the first 16-bit value. A step with 12 stored bytes that claims 20 is cut
    // to 12, and one with a single byte gets size 0 because the field itself is incomplete. Pass
    // false for data that starts with something else, or its first two bytes may be changed.
    if (bSized) {
        uint16_t size = 0;
        std::memcpy(&size, record.data(), sizeof size);
        size = uint16_t(std::min<uint32_t>(size, n >= 2 ? n : 0));
        std::memcpy(record.data(), &size, sizeof size);
    }
    return record;
}

bool CAutomationScheme::DoAlgorithm()
{
    CQuorinImage16* src = m_pSrcImage;
    if (!src || !src->GetBuffer() || !m_pDstImage)
        return false;
    // The result grows apart from the source, which the final blend reads.
    CQuorinImage16 result;
    // The copy also serves as the outcome when there is nothing to play.
    if (!result.DuplicateFrom(src))
        return false;
    const bool ok = Play(&result);
    if (ok)
        Blend(&result);
    // This also happens after a failed or aborted run: the destination then holds the unblended
    // image of the steps done so far, and only the return value tells the difference.
    m_pDstImage->Swap(result);
    return ok;
}

bool CAutomationScheme::Play(CQuorinImage16* result)
{
    // The parameter travels as an untyped pointer, so a caller must store exactly a
    // CAutoSchemeSteps pointer there. Without one, or with a scheme marked unchanged, the run
    // succeeds and leaves the copy as it is.
    const auto* scheme = static_cast<const CAutoSchemeSteps*>(m_pParam);
    if (!scheme || scheme->m_bUnchanged)
        return true;
    // Starting at 1 keeps the divisions valid when no step has a weight, and it leaves the last
    // step just short of 100. Steps of types 18 and 19 weigh 5 and 8, so the total is 14 and their
    // ranges are 0 to 35 and 35 to 92.
    int total = 1;
    for (const auto& step : scheme->m_rgSteps)
        total += GetStepRefProg(step->type);
    int done = 0;
    CQuorinImage16 temp;
    for (const auto& step : scheme->m_rgSteps) {
        // After a swap `temp` holds the previous step's input. It must be emptied here, or the
        // buffer test below would take that old image for the output of a step that wrote nothing.
        temp.Free();
        const int weight = GetStepRefProg(step->type);
        m_nStepStart = done * 100 / total;
        m_nStepEnd = (done + weight) * 100 / total;
        const bool ok = PlayStep(*step, result, &temp);
        done += weight;
        SetProgress(done * 100 / total);
        if (!ok)
            return false;
        // A step may succeed without filling `temp`; the image then passes unchanged to the next
        // step.
        if (temp.GetBuffer())
            result->Swap(temp);
        // A scheme cut short is not a finished result: a batch must not
        // save it as done.
        if (AssertAbort())
            return false;
    }
    return true;
}

// Gives the algorithm the range Play computed for the current step. `param` is passed as a bare
// pointer, so whatever it points to, including tables reached through it, must live until this
// returns; the callers keep it in local variables.
template <class Algorithm>
bool CAutomationScheme::RunStep(Algorithm& algorithm, CQuorinImage16* result, CQuorinImage16* temp, void* param)
{
    algorithm.SetProgressInfo(this, m_nStepStart, m_nStepEnd);
    algorithm.m_pSrcImage = result;
    algorithm.m_pDstImage = temp;
    algorithm.m_pParam = param;
    return algorithm.DoAlgorithm();
}

bool CAutomationScheme::PlayStep(const AUTO_STEP& step, CQuorinImage16* result, CQuorinImage16* temp)
{
    const uint16_t type = step.type;
    // The record is a local copy that an algorithm may write to without touching the scheme. The
    // Process functions get the step itself instead, because the zero-filled record no longer
    // shows how many bytes were really stored.
    RECORD record = StepRecord(step, true);
    void* param = record.data();
    switch (type) {
    case STEP_FILM:
        return RunWith<CAFilmAdjust>(result, temp, param);
    case STEP_ROTATE_RIGHT:
    case STEP_ROTATE_LEFT:
    case STEP_FLIP_HORIZON:
    case STEP_FLIP_VERTICAL: {
        // These four transforms work in place, so `temp` must hold the image before they start.
        if (!temp->DuplicateFrom(result))
            return false;
        CSimpleTransform t;
        switch (type) {
        case STEP_ROTATE_RIGHT:
            return t.RotateRight(temp);
        case STEP_ROTATE_LEFT:
            return t.RotateLeft(temp);
        case STEP_FLIP_HORIZON:
            return t.FlipHorizon(temp);
        default:
            return t.FlipVertical(temp);
        }
    }
    case STEP_ROTATE:
        return RunWith<CRotate>(result, temp, param);
    case STEP_BARREL:
        return RunWith<CBarrelDistort>(result, temp, param);
    case STEP_IMAGE_SIZE:
        return ProcessImageSize(result, temp, step);
    case STEP_AUTO_LEVEL:
    case STEP_AUTO_CONTRAST: {
        CAutoLevel a;
        // Automatic levels are called by name and not through RunStep, so the progress range is
        // set by hand.
        a.SetProgressInfo(this, m_nStepStart, m_nStepEnd);
        // The first stored byte selects the linear form; without data the display form runs. The
        // clip is fixed at 2 per mille, which is 2,000 pixels of a million.
        const bool sixteen = step.len && step.Data()[0] != 0;
        if (type == STEP_AUTO_LEVEL)
            return sixteen ? a.AutoLevel16(result, temp, 2) : a.AutoLevel(result, temp, 2);
        return sixteen ? a.AutoContrast16(result, temp, 2) : a.AutoContrast(result, temp, 2);
    }
    case STEP_WHITE_BALANCE: {
        // The step's stored data is ignored here and eight zero bytes are passed in its place.
        uint8_t automatic[8] = {};
        return RunWith<CWhiteBalance>(result, temp, automatic);
    }
    case STEP_BRIGHTNESS:
        return RunWith<CBrightnessContrast>(result, temp, param);
    case STEP_COLOR_MIXER:
        return RunWith<CColorMixer>(result, temp, param);
    case STEP_COLOR_ADJUST:
        return RunWith<CColorAdjust>(result, temp, param);
    case STEP_TONING:
        return RunWith<CToneMaker>(result, temp, param);
    case STEP_CURVE:
        return ProcessCurve(result, temp, step);
    case STEP_HSB_CURVE:
        return ProcessHSBCurve(result, temp, step);
    case STEP_BLACK_WHITE:
        return RunWith<CThreshold>(result, temp, param);
    case STEP_DETAIL:
    case STEP_GAUSS_BLUR: {
        // A radius that is not a number fails the step; a huge one is cut.
        double radius = 0;
        // The radius is a double at offset 0, hence the record without size correction. Fewer than
        // eight stored bytes are completed with zeros, and no data at all gives radius 0.
        std::memcpy(&radius, StepRecord(step, false).data(), sizeof radius);
        if (!std::isfinite(radius))
            return false;
        // This must follow the finite test, because clamp would let a value that is not a number
        // through. Negative radii become 0.
        radius = std::clamp(radius, 0.0, type == STEP_DETAIL ? 100.0 : 1000.0);
        if (type == STEP_DETAIL)
            return RunWith<CResEnhance>(result, temp, &radius);
        return RunWith<CGaussBlur>(result, temp, &radius);
    }
    case STEP_SHARPEN:
        return ProcessSharpen(result, temp, step);
    case STEP_DIFFUSE_GLOW:
        return RunWith<CDiffuseFilter>(result, temp, param);
    case STEP_NOISE_REDUCTION:
        return RunWith<CNoiseReduction>(result, temp, param);
    case STEP_HAZE:
        return RunWith<CDefog>(result, temp, param);
    case STEP_GRADUATED:
        return RunWith<CGradientFilter>(result, temp, param);
    case STEP_HALFTONE:
        return RunWith<CDescreen>(result, temp, param);
    case STEP_PURPLE_FRINGE:
        return RunWith<CPurpleFringe>(result, temp, param);
    case STEP_DYNAMIC_RANGE:
        return RunWith<CEnhanceDynamic>(result, temp, param);
    case STEP_NESTED:
        return ProcessNested(result, temp, step);
    case STEP_SKIN:
        return RunWith<CSkinClean>(result, temp, param);
    case STEP_CHROMAKEY:
        return RunWith<CChromakey>(result, temp, param);
    case STEP_AGEING:
        return RunWith<CAddSomething>(result, temp, param);
    case STEP_SKETCH:
        return RunWith<CSketchSim>(result, temp, param);
    default:
        // Unknown types and the steps that cannot be replayed.
        return false;
    }
}

bool CAutomationScheme::ProcessImageSize(CQuorinImage16* result, CQuorinImage16* temp, const AUTO_STEP& step)
{
    if (m_bThumbnail)
        return temp->DuplicateFrom(result);
    // The defaults are method 1 and zero at offsets 36 and 40.
    IMAGESIZE_PARAM p;
    // The padded record is used because a step may store fewer bytes than the structure holds.
    const RECORD stored = StepRecord(step, true);
    ReadParamRecord(p, stored.data());
    // A scheme resizes the image only, never a document.
    p.pDoc = nullptr;
    p.nSize = sizeof p;
    // The fits multiply two sides before dividing, and 65,535 times 65,535 no longer fits 32 bits.
    const int64_t w = result->m_nWidth, h = result->m_nHeight;
    int64_t W = p.nWidth, H = p.nHeight;
    switch (p.nReserved40) {
    case FIT_NONE:
        return false;
    case FIT_WIDTH:
        // A 4000 by 3000 image fitted to width 1000 gets height 3000 * 1000 / 4000 = 750. A width
        // that is not positive gives 0, which the range test below rejects.
        H = W > 0 ? h * W / w : 0;
        break;
    case FIT_HEIGHT:
        W = H > 0 ? w * H / h : 0;
        break;
    case FIT_LONG_SIDE: {
        // The larger stored side becomes the image's longer side, whichever way the image lies: a
        // 3000 by 4000 image with 1000 by 800 stored becomes 750 by 1000.
        const int64_t L = std::max(W, H);
        if (w > h) {
            W = L;
            H = h * L / w;
        } else {
            H = L;
            W = w * L / h;
        }
        break;
    }
    case FIT_PIXELS: {
        // The stored pixel count in the current proportions.
        if (W <= 0 || H <= 0)
            return false;
        // The root turns a ratio of areas into a ratio of sides. For a 4000 by 1000 image and 1000
        // by 1000 stored it is 0.5, which gives 2000 by 500, again a million pixels.
        const double scale = std::sqrt(double(W) * double(H) / (double(w) * double(h)));
        W = std::llround(double(w) * scale);
        H = std::llround(double(h) * scale);
        break;
    }
    // Other modes take the stored sides as they are, whatever the proportions.
    default:
        break;
    }
    // Tested after the fit, since the computed side can leave the range too: a 10000 by 10 image
    // fitted to width 500 would get height 0. Passing it also makes the 32-bit casts below exact.
    if (W < 1 || H < 1 || W > kMaxSide || H > kMaxSide)
        return false;
    p.nWidth = int32_t(W);
    p.nHeight = int32_t(H);
    CImageSize a;
    return RunStep(a, result, temp, &p);
}

template <class Algorithm>
bool CAutomationScheme::RunWith(CQuorinImage16* result, CQuorinImage16* temp, void* param)
{
    Algorithm a;
    // Decided at compile time, so algorithms without SetSeed still compile. Without a fixed seed
    // the algorithm keeps its own.
    if constexpr (HasSeed<Algorithm>::value) {
        if (m_bSeed)
            a.SetSeed(m_nSeed);
    }
    return RunStep(a, result, temp, param);
}

bool CAutomationScheme::ProcessSharpen(CQuorinImage16* result, CQuorinImage16* temp, const AUTO_STEP& step)
{
    if (step.len < 2)
        return false;
    const uint8_t* data = step.Data();
    // The record's own size field is also the offset of the curve. With size 40 the curve fills
    // bytes 40 to 303, so at least 304 bytes must be stored.
    const uint32_t size = uint32_t(data[0] | data[1] << 8);
    // The curve must lie inside the stored data.
    if (uint64_t(size) + kPackedCurve > step.len)
        return false;
    SHARPEN_PARAM p;
    ReadParamRecord(p, data);
    std::unique_ptr<uint16_t[]> curve(new (std::nothrow) uint16_t[CCurveFactory::kCurveSize]);
    if (!curve)
        return false;
    ExpandCurve(data + size, curve.get());
    // Set after the record is read, so that the pointer comes from this run and never from stored
    // bytes. The table must outlive RunStep.
    p.pCurve = curve.get();
    p.nSize = sizeof p;
    CSharpen a;
    return RunStep(a, result, temp, &p);
}

// Byte 0 is the mode and packed curves follow from byte 1. The RGB and luma modes need one curve,
// 265 bytes in all. The modes from red to blue need all three even though they name a single
// channel, 793 bytes in all.
bool CAutomationScheme::ProcessCurve(CQuorinImage16* result, CQuorinImage16* temp, const AUTO_STEP& step)
{
    if (step.len < 1)
        return false;
    const uint8_t* data = step.Data();
    const uint8_t mode = data[0];
    CURVE_PARAM p;
    p.nMode = mode;
    std::unique_ptr<uint16_t[]> tables;
    const bool three = mode >= CURVE_PARAM::MODE_RED && mode <= CURVE_PARAM::MODE_BLUE;
    const bool one = mode == CURVE_PARAM::MODE_RGB || mode == CURVE_PARAM::MODE_LUMA;
    if (three || one) {
        const int curves = three ? 3 : 1;
        // The curves must be present in the stored data, not only in the
        // zeros after it.
        if (step.len < uint32_t(1 + curves * kPackedCurve))
            return false;
        tables.reset(new (std::nothrow) uint16_t[size_t(curves) * CCurveFactory::kCurveSize]);
        if (!tables)
            return false;
        for (int i = 0; i < curves; ++i)
            ExpandCurve(data + 1 + i * kPackedCurve, tables.get() + size_t(i) * CCurveFactory::kCurveSize);
        p.nCount = curves * CCurveFactory::kCurveSize;
        p.pTables = tables.get();
    }
    // Modes outside both groups get here with the table fields at their defaults.
    CCurve a;
    return RunStep(a, result, temp, &p);
}

// Unlike a curve step this one has no mode byte: three packed curves fill bytes 0 to 791. The
// algorithm receives the bare address of the three expanded tables, laid end to end.
bool CAutomationScheme::ProcessHSBCurve(CQuorinImage16* result, CQuorinImage16* temp, const AUTO_STEP& step)
{
    if (step.len < uint32_t(3 * kPackedCurve))
        return false;
    std::unique_ptr<uint16_t[]> tables(new (std::nothrow) uint16_t[3 * size_t(CCurveFactory::kCurveSize)]);
    if (!tables)
        return false;
    for (int i = 0; i < 3; ++i)
        ExpandCurve(step.Data() + i * kPackedCurve, tables.get() + size_t(i) * CCurveFactory::kCurveSize);
    CHSBCurve a;
    return RunStep(a, result, temp, tables.get());
}

bool CAutomationScheme::ProcessNested(CQuorinImage16* result, CQuorinImage16* temp, const AUTO_STEP& step)
{
    // The outermost player is at depth 0, so players down to depth 8 may run. Testing before the
    // load ends a chain of files that name each other.
    if (m_nNesting >= kMaxNesting)
        return false;
    std::wstring path;
    if (!CAutoSchemeSteps::NestedPath(step, path))
        return false;
    CAutoSchemeSteps nested;
    if (!nested.Load(path.c_str()))
        return false;
    // A separate player keeps its own progress range and depth, so this one's stay valid for the
    // steps that follow. Its strength is 100 because the outermost player blends the whole outcome
    // once. The seed is handed down so that nested steps repeat as well.
    CAutomationScheme player;
    player.m_nNesting = m_nNesting + 1;
    player.m_nStrength = 100;
    player.m_bThumbnail = false;
    player.m_nSeed = m_nSeed;
    player.m_bSeed = m_bSeed;
    return RunStep(player, result, temp, &nested);
}

void CAutomationScheme::Blend(CQuorinImage16* result) const
{
    const CQuorinImage16* src = m_pSrcImage;
    const int s = std::clamp(m_nStrength, 0, 100);
    // A result of another size has no matching source pixels, so it is kept in full whatever the
    // strength.
    if (s >= 100 || result->m_nWidth != src->m_nWidth || result->m_nHeight != src->m_nHeight ||
        !result->m_nTotalPixel)
        return;
    const unsigned W = src->m_nWidth;
    // Each band writes only its own rows of the result and reads the source, so no lock is needed.
    CHelpPool::RunRowBands(int(src->m_nHeight), size_t(W) * src->m_nHeight, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            CPixel16* r = result->GetRow(unsigned(y));
            const CPixel16* o = src->GetRow(unsigned(y));
            for (unsigned x = 0; x < W; ++x) {
                // With strength 25, a result of 1000 over a source of 200 gives (25000 + 15000) /
                // 100 = 400. The sum stays below 6.6 million and fits an int. Alpha keeps the
                // result's value.
                r[x].b = uint16_t((r[x].b * s + o[x].b * (100 - s)) / 100);
                r[x].g = uint16_t((r[x].g * s + o[x].g * (100 - s)) / 100);
                r[x].r = uint16_t((r[x].r * s + o[x].r * (100 - s)) / 100);
            }
        }
        return true;
    });
}
