/*
 * Prepares a picture for JPEG output and, if asked, makes it meet a size target. DoAlgorithm
 * resizes and softens the source into the caller's work picture, optionally reduces its fine
 * detail block by block, encodes it on trial and saves the file. The steps pass results on through
 * members: DynamicQuant must fill the adaptive table before an encoding uses it, and TestJpegSave
 * sets the trial size and table choice from which the size controls start. During the trials a
 * separate candidate keeps the pixels to encode, while the work picture receives the decoded
 * result.
 */
#include "JpegOptimize.h"

#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "HelpPool.h"
#include "ImageCodec.h"
#include "ImageSize.h"
#include "KitImage.h"
#include "PatternProcess.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"

const unsigned CJpegOptimize::kStdLumaTable[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};

// Maps a zigzag position to row * 8 + column: entry 2 is 8, row 1 and column 0. CDct and idct both
// use it, so they stay inverse to each other in order.
const int CJpegOptimize::kNaturalOrder[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

namespace {

// The softening kernel: a small bell with the centre weighted most.
constexpr int kSoftenKernel[25] = {
    1, 2, 2, 2, 1, 2, 4, 4, 4, 2, 2, 4, 8, 4, 2, 2, 4, 4, 4, 2, 1, 2, 2, 2, 1,
};
// The sum of the kernel, so even areas keep their brightness.
constexpr int kSoftenDivisor = 68;

// The sharpness setting of the resizer for a reduction from oldWidth to
// newWidth: more for small reductions, a fixed amount past half size.
int ResizeSharpen(int newWidth, int oldWidth)
{
    // From 2000 to 1500 the formula gives 17; at exactly half it reaches 30, where the fixed
    // amount takes over without a jump.
    if (newWidth * 2 < oldWidth)
        return 30;
    return int((1.0 - double(newWidth) / oldWidth) * 50 + 5);
}

} // namespace

bool CJpegOptimize::AdvancedResize8(const CQuorinImage16* source16, int sourceWidth, CQuorinImage8* out, int width,
                                    int height)
{
    // CheckSize can arrive here with a side of 0: a 3000 x 2 picture limited to a width of 1000
    // gets a height of 2 * 1000 / 3000 = 0.
    if (width < 1 || height < 1)
        return false;
    CImageSize size;
    size.m_param.nWindow = 75;
    size.m_param.nSharpen = ResizeSharpen(width, sourceWidth);
    CQuorinImage16 sized;
    return size.AdvancedResize(source16, &sized, width, height) && sized.To8BitWithDither(out, 1);
}

bool CJpegOptimize::CheckSize()
{
    const CQuorinImage8* src = m_param.pSource;
    // 64-bit, so the products of sides and limit below do not overflow.
    const int64_t W = src->m_nWidth, H = src->m_nHeight, L = m_param.nSizeValue;
    int64_t w = W, h = H;
    // The limit applies to the width, the height, the longer side or the pixel count; a picture
    // already within it keeps its size. With type 1 and a limit of 1000, 4000 x 3000 becomes 1000
    // x 750.
    switch (m_param.bySizeType) {
    case 1:
        if (L < W)
            w = L, h = H * L / W;
        break;
    case 2:
        if (L < H)
            w = L * W / H, h = L;
        break;
    case 3:
        if (L < std::max(W, H)) {
            if (W >= H)
                w = L, h = H * L / W;
            else
                w = W * L / H, h = L;
        }
        break;
    case 4:
        if (L < W * H) {
            // The pixel count grows with the square of the scale: 12 million pixels limited to 3
            // million give 0.5. Neither side may fall below 10, which can change the proportions
            // of a thin picture.
            const double x = std::sqrt(double(L) / double(W * H));
            w = std::max<int64_t>(10, int64_t(W * x));
            h = std::max<int64_t>(10, int64_t(H * x));
        }
        break;
    default:
        break;
    }
    // An unchanged size is copied, which avoids a needless resampling.
    if (w == W && h == H)
        return m_param.pWork->DuplicateFrom(src);
    CQuorinImage16 source16;
    return source16.From8Bit(src, 1) && AdvancedResize8(&source16, int(W), m_param.pWork, int(w), int(h));
}

bool CJpegOptimize::Blur()
{
    const int f = m_param.nBlur;
    if (f <= 0)
        return true;
    CQuorinImage8* work = m_param.pWork;
    // The filter needs its own target, since each result depends on neighbours that must still be
    // unfiltered.
    CQuorinImage8 blurred;
    CPatternProcess pattern;
    if (!blurred.Create(work->m_nWidth, work->m_nHeight) ||
        !pattern.SetPattern(kSoftenKernel, kSoftenDivisor, 5, 5, 2, 2) || !pattern.Apply(work, &blurred, 0, -1))
        return false;
    const int W = int(work->m_nWidth), H = int(work->m_nHeight);
    // The border keeps its pixels.
    return CHelpPool::RunRowBands(H, size_t(W) * H * 4, [&](int from, int to) {
        for (int y = std::max(from, 1); y < std::min(to, H - 1); ++y) {
            CPixel8* p = work->GetRow(unsigned(y));
            const CPixel8* b = blurred.GetRow(unsigned(y));
            // f is the percentage of the blurred picture: 100 and a blurred 60 at f = 25 give 90.
            // Values above 100 would turn the other weight negative.
            for (int x = 1; x < W - 1; ++x) {
                p[x].b = uint8_t((p[x].b * (100 - f) + b[x].b * f) / 100);
                p[x].g = uint8_t((p[x].g * (100 - f) + b[x].g * f) / 100);
                p[x].r = uint8_t((p[x].r * (100 - f) + b[x].r * f) / 100);
            }
        }
        return true;
    });
}

void CJpegOptimize::QuantBlock(short* coefficients)
{
    // Coefficient 0 is eight times the block's mean, so level is the mean brightness. Coefficient
    // 0 itself is not changed, which preserves that mean.
    const int level = coefficients[0] / 8;
    // The reduction grows with the distance from mid-grey, and faster on the bright side. At the
    // last coefficient a mean of 228 gives a step of 15, a mean of 28 a step of 1, and a mean of
    // 128 none.
    const double b = coefficients[0] > 1031 ? (level - 128) / 128.0 : (128 - level) / 256.0;
    const double cube = b * b * b;
    for (int i = 1; i < 64; ++i) {
        const int step = int(std::sqrt(double(i)) * 4 * cube);
        short& c = coefficients[i];
        // Values move toward 0 and stop there; a reduction never flips a sign.
        if (c > 0)
            c = short(std::max(0, c - step));
        else if (c < 0)
            c = short(std::min(0, c + step));
    }
}

bool CJpegOptimize::DynamicQuant()
{
    CQuorinImage8* work = m_param.pWork;
    // Only whole 8 x 8 blocks are measured and changed; left-over columns and rows at the right
    // and bottom are skipped.
    const int bx = int(work->m_nWidth / 8), by = int(work->m_nHeight / 8);
    int64_t sums[64] = {};
    std::mutex sumLock;
    const bool reduce = m_param.bOptMore != 0;
    // Block rows are independent; the integer sums add up the same in any order.
    const bool ok = CHelpPool::RunRowBands(by, size_t(bx) * by * 64 * 40, [&](int from, int to) {
        // Each band adds up privately and takes the lock once at its end, so the helpers do not
        // contend for every block.
        int64_t bandSums[64] = {};
        int block[64];
        short coefficients[64];
        unsigned char luma[64];
        for (int row = from; row < to; ++row)
            for (int col = 0; col < bx; ++col) {
                // Reads the luma from r, so the work picture must already be in YUV; DoAlgorithm
                // converts it before this call and back afterwards.
                for (int y = 0; y < 8; ++y) {
                    const CPixel8* p = work->GetRow(unsigned(row * 8 + y)) + col * 8;
                    for (int x = 0; x < 8; ++x)
                        block[8 * y + x] = p[x].r;
                }
                CDct(block, coefficients, 8);
                if (reduce) {
                    QuantBlock(coefficients);
                    idct(coefficients, luma, 8);
                    for (int y = 0; y < 8; ++y) {
                        CPixel8* p = work->GetRow(unsigned(row * 8 + y)) + col * 8;
                        for (int x = 0; x < 8; ++x)
                            p[x].r = luma[8 * y + x];
                    }
                }
                // Measured after QuantBlock, so the adaptive table suits the picture as it will be
                // encoded.
                for (int j = 1; j < 64; ++j)
                    bandSums[j] += std::abs(int(coefficients[j]));
            }
        std::lock_guard<std::mutex> lock(sumLock);
        for (int j = 0; j < 64; ++j)
            sums[j] += bandSums[j];
        return true;
    });
    if (!ok)
        return false;
    SetProgress(40);
    int64_t means[64] = {};
    const int64_t blocks = int64_t(bx) * by;
    // Whole-number division: a mean below 1 becomes 0, which GetOptQTable answers with the
    // coarsest step.
    for (int j = 1; j < 64 && blocks > 0; ++j)
        means[j] = sums[j] / blocks;
    GetOptQTable(means);
    return true;
}

void CJpegOptimize::GetOptQTable(const int64_t* means)
{
    // The first entry keeps its standard value, as the loops below start at 1.
    std::copy(kStdLumaTable, kStdLumaTable + 64, m_rgAdaptiveTable);
    if (!m_param.bAdpQTable)
        return;
    int64_t A = 0;
    for (int j = 1; j < 64; ++j)
        A = std::max(A, means[j]);
    for (int j = 1; j < 64; ++j) {
        // A frequency that never occurs costs nothing at the coarsest step;
        // this also settles the picture without any block (all means 0).
        if (means[j] == 0) {
            m_rgAdaptiveTable[j] = 255;
            continue;
        }
        const int k = kNaturalOrder[j];
        // The distance from the constant term in the frequency plane. It is at least 1 for j from
        // 1 on, so the division below is defined.
        const double d = std::sqrt(double((k / 8) * (k / 8) + (k % 8) * (k % 8)));
        // Weak frequencies get coarser steps: at j = 1 with a standard value of 11, a largest mean
        // of 200 and an own mean of 100, the step is 22. The limits keep it between 1 and 255.
        const double v = std::min(255.0, double(kStdLumaTable[j]) * double(A) / (double(means[j]) * d));
        m_rgAdaptiveTable[j] = std::max(1u, unsigned(v + 0.5));
    }
}

bool CJpegOptimize::Encode(CKitImage& kit, int quality, bool adaptive, std::vector<uint8_t>& out)
{
    ++m_nEncodeCount;
    if (m_param.byHQColor == 1 && quality != 0)
        quality += 100;
    bool subsample = true;
    // JpegQuality also fills `subsample`, so it has to run before the next call.
    kit.SetJpegQuality(CImageCodec::JpegQuality(quality, 0, &subsample));
    kit.SetJpegSubsampling(subsample);
    kit.SetJpegLumaTable(adaptive ? m_rgAdaptiveTable : nullptr);
    // The size must fit in 32 bits because TestSave returns it as such, with 0 meaning failure.
    return kit.Encode(out, KIT_FORMAT_JPG) && !out.empty() && out.size() <= UINT32_MAX;
}

uint32_t CJpegOptimize::TestSave(const CQuorinImage8* src, CQuorinImage8* dst, int quality, bool adaptive,
                                 bool decode)
{
    CKitImage kit;
    std::vector<uint8_t> bytes;
    if (!src || !CImageCodec::BmpToImg(src, &kit) || !Encode(kit, quality, adaptive, bytes))
        return 0;
    // Without `decode`, dst is not touched.
    if (decode && !CImageCodec::DecodeJpegMem(bytes.data(), uint32_t(bytes.size()), dst))
        return 0;
    return uint32_t(bytes.size());
}

bool CJpegOptimize::TestJpegSave(CQuorinImage8* candidate)
{
    CQuorinImage8* work = m_param.pWork;
    m_byPlainTable = 1;
    m_nTrialSize = TestSave(candidate, work, m_param.nQuality, false, true);
    if (m_nTrialSize == 0)
        return false;
    if (!m_param.bAdpQTable)
        return true;
    CQuorinImage8 adaptiveResult;
    // Decoded into a picture of its own, so the plain result in the work picture survives if it
    // turns out smaller.
    const uint32_t adaptiveSize = TestSave(candidate, &adaptiveResult, m_param.nQuality, true, true);
    if (adaptiveSize == 0)
        return false;
    // On equal sizes the plain table stays. The swap keeps the work picture in step with the trial
    // size.
    if (adaptiveSize < m_nTrialSize) {
        m_byPlainTable = 0;
        m_nTrialSize = adaptiveSize;
        work->Swap(adaptiveResult);
    }
    return true;
}

bool CJpegOptimize::QualiySizeControl(CQuorinImage8* candidate)
{
    const int64_t target = int64_t(m_param.nTargetKB) * 1024;
    const bool adaptive = UseAdaptive();
    CKitImage kit;
    if (!CImageCodec::BmpToImg(candidate, &kit))
        return false;
    std::vector<uint8_t> bytes;
    // Halves the quality range until the highest one that fits is found. From 90, if 50 is the
    // highest that fits, it tries 45, 67, 56, 50, 53, 51 and 50 again. `best` starts at 1 because
    // FinalSave reads a chosen quality of 0 as none chosen.
    int lo = 0, hi = m_param.nQuality, best = 1;
    for (int step = 0;; ++step) {
        const int mid = (lo + hi) / 2;
        if (!Encode(kit, mid, adaptive, bytes))
            return false;
        SetProgress(std::min(99, 80 + 3 * step));
        if (int64_t(bytes.size()) <= target) {
            best = std::max(best, mid);
            // Nothing untried is left between mid and hi, so the search ends here.
            if (mid >= hi - 1)
                break;
            lo = mid;
        } else {
            // Quality 0 was just tried and is still too large.
            if (lo + hi < 2)
                break;
            hi = mid;
        }
    }
    // The last bytes may belong to another quality, so the chosen one is encoded again and decoded
    // into the work picture.
    m_nTrialSize = TestSave(candidate, m_param.pWork, best, adaptive, true);
    if (m_nTrialSize == 0)
        return false;
    m_nChosenQuality = best;
    // Even the lowest quality may be too large: that is no success.
    if (int64_t(m_nTrialSize) > target) {
        m_failure = kTargetMissed;
        return false;
    }
    SetProgress(100);
    return true;
}

bool CJpegOptimize::ImageSizeControl(CQuorinImage8* candidate)
{
    // Aims at nine tenths of the target: 100 KB gives a goal of 92160 bytes.
    const int64_t goal = int64_t(0.9 * m_param.nTargetKB * 1024);
    const CQuorinImage8* src = m_param.pSource;
    CQuorinImage8* work = m_param.pWork;
    // Each round resizes from the source again, so the losses of earlier rounds do not add up.
    CQuorinImage16 source16;
    if (!source16.From8Bit(src, 1))
        return false;
    while (int64_t(m_nTrialSize) >= goal) {
        // The file size is taken to follow the pixel count, so a trial four times the goal halves
        // both sides. The cap of 0.9 still takes off about a tenth of each side when the trial is
        // barely too large.
        const double g = std::min(0.9, std::sqrt(double(goal) / double(m_nTrialSize)));
        const int w = int(work->m_nWidth * g + 0.5), h = int(work->m_nHeight * g + 0.5);
        // A picture shrunk to nothing has not reached the target.
        if (w < 1 || h < 1) {
            m_failure = kTargetMissed;
            return false;
        }
        if (!AdvancedResize8(&source16, int(src->m_nWidth), candidate, w, h))
            return false;
        m_nTrialSize = TestSave(candidate, work, m_param.nQuality, false, true);
        if (m_nTrialSize == 0)
            return false;
        if (AssertAbort()) {
            m_failure = kAborted;
            return false;
        }
    }
    // These rounds encoded with the plain table even if TestJpegSave had preferred the adaptive
    // one, so the saved file has to use it too.
    m_byPlainTable = 1;
    SetProgress(100);
    return true;
}

bool CJpegOptimize::FinalSave(const CQuorinImage8* candidate)
{
    // The trial flag overrides the write flag. Having nothing to write counts as success.
    if ((m_param.byAction & JPEG_OPTIMIZE_PARAM::kActionTrial) || !(m_param.byAction & JPEG_OPTIMIZE_PARAM::kActionWrite) ||
        m_param.szPath[0] == 0)
        return true;
    // A chosen quality of 0 means that no quality search ran, so the caller's setting applies.
    int quality = m_nChosenQuality >= 1 ? m_nChosenQuality : m_param.nQuality;
    if (m_param.byHQColor == 1 && quality != 0)
        quality += 100;
    wchar_t path[JPEG_OPTIMIZE_PARAM::kPathLength];
    std::copy(m_param.szPath, m_param.szPath + JPEG_OPTIMIZE_PARAM::kPathLength, path);
    // Ends the copy even if the caller's array is filled to its last character.
    path[JPEG_OPTIMIZE_PARAM::kPathLength - 1] = 0;
    if (CImageCodec::GetImageType(path) != IMAGE_TYPE_JPEG)
        return false;
    CKitImage kit;
    if (!CImageCodec::BmpToImg(candidate, &kit))
        return false;
    kit.SetXDPI(72);
    kit.SetYDPI(72);
    bool subsample = true;
    kit.SetJpegQuality(CImageCodec::JpegQuality(quality, 2, &subsample));
    kit.SetJpegSubsampling(subsample);
    kit.SetJpegLumaTable(UseAdaptive() ? m_rgAdaptiveTable : nullptr);
    ++m_nEncodeCount;
    return kit.Save(wxString(path).fn_str(), KIT_FORMAT_JPG);
}

bool CJpegOptimize::DoAlgorithm()
{
    ReadFixedParamRecord(m_param, m_pParam);
    m_nChosenQuality = 0;
    m_nEncodeCount = 0;
    // Set in advance, so a plain failure needs no code of its own; steps with a more exact reason
    // overwrite it.
    m_failure = kStepFailed;
    const CQuorinImage8* src = m_param.pSource;
    // Work and source must be different pictures, because ImageSizeControl reads the source again
    // after the work picture has been changed.
    if (!src || !src->GetBuffer() || !m_param.pWork || m_param.pWork == src || !CheckSize())
        return false;
    // Setting 2 lets the source decide. It is settled here, since the encoding steps only test for
    // 1.
    if (m_param.byHQColor == 2)
        m_param.byHQColor = NeedHighQualityColor(src) ? 1 : 0;
    SetProgress(10);
    if (!Blur())
        return false;
    SetProgress(20);
    // A run stopped before its trial encodings has done nothing it could
    // report as a result.
    if (AssertAbort()) {
        m_failure = kAborted;
        return false;
    }
    if (m_param.bOptMore || m_param.bAdpQTable) {
        m_param.pWork->ToYUV();
        const bool ok = DynamicQuant();
        // Converted back before the result is checked, so a failed step does not leave the work
        // picture in YUV.
        m_param.pWork->ToRGB();
        if (!ok)
            return false;
    }
    SetProgress(60);
    if (AssertAbort()) {
        m_failure = kAborted;
        return false;
    }
    // With neither a file nor a trial wanted, the prepared work picture is the result.
    if (!(m_param.byAction & (JPEG_OPTIMIZE_PARAM::kActionWrite | JPEG_OPTIMIZE_PARAM::kActionTrial))) {
        m_failure = kNone;
        SetProgress(100);
        return true;
    }
    CQuorinImage8 candidate;
    // The copy is needed because the trial overwrites the work picture with its decoded JPEG.
    if (!candidate.DuplicateFrom(m_param.pWork) || !TestJpegSave(&candidate))
        return false;
    const int64_t target = int64_t(m_param.nTargetKB) * 1024;
    // Policy 0 accepts any size. Otherwise policy 1 shrinks the picture and policy 2 lowers the
    // quality.
    if (m_param.byPolicy != 0 && target < int64_t(m_nTrialSize)) {
        bool ok;
        switch (m_param.byPolicy) {
        case 1:
            ok = ImageSizeControl(&candidate);
            break;
        case 2:
            ok = QualiySizeControl(&candidate);
            break;
        default:
            // A block from elsewhere with a policy no one knows: no file.
            m_failure = kUnknownPolicy;
            return false;
        }
        if (!ok)
            return false;
    }
    if (!FinalSave(&candidate))
        return false;
    m_failure = kNone;
    SetProgress(100);
    return true;
}

bool CJpegOptimize::NeedHighQualityColor(const CQuorinImage8* image)
{
    if (!image || !image->GetBuffer())
        return false;
    const int W = int(image->m_nWidth), H = int(image->m_nHeight);
    if (W < 4 || H < 4)
        return true;
    // Converted in a copy, as the caller's picture must not change.
    CQuorinImage8 yuv;
    if (!yuv.DuplicateFrom(image))
        return false;
    yuv.ToYUV();
    std::atomic<int64_t> count{0};
    // The number of even rows y for which y + 2 still exists: a height of 10 gives 4 rows, 0 to 6.
    const int evenRows = (H - 2 + 1) / 2;
    CHelpPool::RunRowBands(evenRows, size_t(W) * H, [&](int from, int to) {
        int64_t bandCount = 0;
        for (int r = from; r < to; ++r) {
            const int y = 2 * r;
            const CPixel8* row = yuv.GetRow(unsigned(y));
            const CPixel8* next = yuv.GetRow(unsigned(y + 1));
            const CPixel8* below = yuv.GetRow(unsigned(y + 2));
            for (int x = 0; x < W - 2; x += 2) {
                // Tests how well a colour sample can be rebuilt from the neighbours on either
                // side, as happens when colour is stored at half resolution. Neighbours of 100 and
                // 140 around a 60 give an error of 60, which is above 20 and counts.
                const auto err = [](int a, int b, int mid) { return std::abs((a + b) / 2 - mid); };
                const int e = std::max({err(row[x].b, row[x + 2].b, row[x + 1].b),
                                        err(row[x].g, row[x + 2].g, row[x + 1].g),
                                        err(row[x].b, below[x].b, next[x].b), err(row[x].g, below[x].g, next[x].g)});
                bandCount += e > 20;
            }
        }
        count += bandCount;
        return true;
    });
    // The threshold grows with the picture: 4000 x 3000 needs more than 6010 such places, and the
    // constant 10 keeps a few stray pixels from deciding for a small one.
    return count.load() > int64_t(W) * H / 2000 + 10;
}
