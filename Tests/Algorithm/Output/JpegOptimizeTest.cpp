/*
 * Runs CJpegOptimize on seeded noisy pictures and checks its single steps as well as whole runs. A
 * run needs a parameter block that names a source picture and a work picture, and m_pParam must
 * point to it before DoAlgorithm is called. The resized or filtered picture ends up in the work
 * picture, the chosen quality, trial size and quantization table in the object, and the JPEG at
 * szPath if the write flag is set. CoreSize and SaveJpegFile encode the same pictures directly and
 * serve as the yardstick.
 */
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/string.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "../EngineFixture.h"
#include "FileBytes.h"
#include "ImageCodec.h"
#include "JpegHeaderFacts.h"
#include "JpegOptimize.h"
#include "QuorinImage8.h"
#include "TempFolder.h"

namespace {

// Smooth gradients with seeded noise: sizes grow steadily with the quality.
void NoisyPicture(CQuorinImage8& img, unsigned w, unsigned h, unsigned seed = 7, int noise = 40)
{
    img.Create(w, h);
    // The generator starts afresh from the seed on every call, so two calls with equal arguments
    // give the same picture. The comparisons between runs depend on it.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-noise, noise);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const auto v = [&](int base) { return uint8_t(std::clamp(base + d(rng), 0, 255)); };
            // The braces fix the order of the three calls of v, so the noise is drawn for b, g and
            // r in turn; in a call with parentheses the order would be open.
            img.GetRow(y)[x] = CPixel8{v(int(x * 255 / w)), v(int(y * 255 / h)), v(128), 255};
        }
}

// A block on these two pictures, the other settings at their defaults.
JPEG_OPTIMIZE_PARAM Block(CQuorinImage8& src, CQuorinImage8& work)
{
    JPEG_OPTIMIZE_PARAM p;
    // The block keeps only pointers, so both pictures must outlive every run that uses it.
    p.pSource = &src;
    p.pWork = &work;
    return p;
}

void SetPath(JPEG_OPTIMIZE_PARAM& p, const wxString& path)
{
    // wcsncpy adds no terminator when the path fills the whole count, so a path of that length
    // needs the element after the copied ones to be zero already.
    std::wcsncpy(p.szPath, path.wc_str(), JPEG_OPTIMIZE_PARAM::kPathLength - 1);
}

// The size of an encoding through the image core's own memory writer.
uint32_t CoreSize(const CQuorinImage8& img, int quality)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // The writer hands over a buffer that the caller must delete. A failed encoding gives size 0,
    // which makes the size assertions on the noisy picture fail instead of passing by chance.
    if (!CImageCodec::SaveJpegFileMem(&data, &size, &img, quality))
        return 0;
    delete[] data;
    return size;
}

} // namespace

TEST(JpegOptimizeTest, BlockFieldsLieAtTheirStoredOffsets)
{
    JPEG_OPTIMIZE_PARAM p;
    // The four bytes all differ, so a swapped byte order or a shifted field would show.
    p.nQuality = 0x11223344;
    p.byHQColor = 1;
    p.byExif = 2;
    p.bAdpQTable = 1;
    p.bOptMore = 1;
    p.nBlur = 0x55;
    p.bySizeType = 3;
    p.nSizeValue = 0x01020304;
    p.byPolicy = 2;
    p.nTargetKB = 0x0A0B0C0D;
    p.byAction = 6;
    p.szPath[0] = L'/';
    // This value needs more than 16 bits, so finding it whole at offset 40, four bytes after the
    // first character, shows that each path character takes four bytes.
    p.szPath[1] = 0x1F600;
    uint8_t b[4416];
    std::memcpy(b, &p, sizeof b);
    const auto u32 = [&b](size_t at) { return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); };
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(u32(4), 0x11223344u);
    EXPECT_EQ(b[8], 1);
    EXPECT_EQ(b[9], 2);
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(b[11], 1);
    EXPECT_EQ(u32(12), 0x55u);
    EXPECT_EQ(b[16], 3);
    EXPECT_EQ(u32(20), 0x01020304u);
    EXPECT_EQ(b[24], 2);
    EXPECT_EQ(u32(28), 0x0A0B0C0Du);
    // byAction is read as a full 32-bit value, so the three bytes after the lowest one must be
    // zero.
    EXPECT_EQ(u32(32), 6u);
    EXPECT_EQ(u32(36), uint32_t('/'));
    EXPECT_EQ(u32(40), 0x1F600u);
    // A new block's run-time part is all zero.
    const JPEG_OPTIMIZE_PARAM fresh;
    uint8_t f[4416];
    std::memcpy(f, &fresh, sizeof f);
    // The run-time part spans bytes 4136 to 4415, which makes 280, and any padding within it has
    // to be zero too.
    EXPECT_EQ(std::count(f + 4136, f + 4416, 0), 280);
}

TEST(JpegOptimizeTest, ForwardDctMatchesTheStandardFormula)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> d(0, 255);
    int checked = 0;
    for (int round = 0; round < 20; ++round) {
        int block[64];
        for (int& v : block)
            v = round == 0 ? 200 : d(rng);
        short coefficients[64];
        CDct(block, coefficients, 8);
        // F(u, v) = 1/4 C(u) C(v) sum f(x, y) cos((2x+1)u pi/16) cos((2y+1)v pi/16)
        for (int j = 0; j < 64; ++j) {
            // CDct delivers its coefficients in zigzag order. kNaturalOrder turns position j into
            // 8 * v + u, which gives the frequencies for the formula.
            const int k = CJpegOptimize::kNaturalOrder[j], v = k / 8, u = k % 8;
            double sum = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    sum += block[8 * y + x] * std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
            const double expected = 0.25 * (u ? 1 : M_SQRT1_2) * (v ? 1 : M_SQRT1_2) * sum;
            EXPECT_NEAR(coefficients[j], expected, 1.0) << "round " << round << " index " << j;
            ++checked;
        }
        if (round == 0) {
            // The samples enter without the usual level shift of 128: a flat block gives 64 * 200
            // / 8 = 1600. A DC value divided by 8 is therefore the mean grey of the block.
            EXPECT_EQ(coefficients[0], 1600); // eight times the mean of 200
        }
        unsigned char back[64];
        // idct takes the same zigzag order that CDct produces. Rounding on both ways may cost one
        // grey level.
        idct(coefficients, back, 8);
        for (int i = 0; i < 64; ++i)
            EXPECT_NEAR(back[i], block[i], 1) << "round " << round << " pixel " << i;
    }
    EXPECT_EQ(checked, 20 * 64);
}

TEST(JpegOptimizeTest, NoiseReductionMovesCoefficientsTowardZero)
{
    struct Case {
        short dc;
        int index;
        short before;
        short after;
    };
    // Steps worked out by hand: DC 2040 is level 255, b = 127/128, b^3 =
    // 0.97676, so index 1 moves by trunc(4 * 0.977) = 3 and index 63 by
    // trunc(7.937 * 4 * 0.977) = 31; DC 0 gives b = 1/2, b^3 = 1/8, steps
    // trunc(sqrt(i) / 2); DC 1024 (level 128) moves nothing.
    const Case cases[] = {
        {2040, 1, 10, 7},   {2040, 1, -10, -7}, {2040, 63, 40, 9}, {2040, 63, -20, 0},
        {2040, 1, 2, 0},    {0, 1, 5, 5},       {0, 4, 5, 4},      {0, 63, -5, -2},
        {1024, 63, 17, 17}, {1032, 1, 5, 5},
    };
    for (const Case& c : cases) {
        short coefficients[64] = {};
        coefficients[0] = c.dc;
        coefficients[c.index] = c.before;
        // Every listed step follows from trunc(4 * sqrt(i) * b^3), where b grows with the distance
        // of the block's mean from grey 128. A step larger than the coefficient stops at zero and
        // never changes the sign: at DC 2040 the step for index 63 is 31, so 40 becomes 9 but -20
        // becomes 0. DC 1032 is level 129, whose b of 1/128 leaves a step of 0.
        CJpegOptimize::QuantBlock(coefficients);
        EXPECT_EQ(coefficients[c.index], c.after) << "dc " << c.dc << " index " << c.index;
        // The DC term sets the strength of the reduction and is itself left alone, so the block
        // keeps its mean brightness.
        EXPECT_EQ(coefficients[0], c.dc);
    }
}

TEST(JpegOptimizeTest, AdaptiveTableFollowsTheMeans)
{
    CJpegOptimize opt;
    CQuorinImage8 src, work;
    NoisyPicture(src, 7, 7);
    JPEG_OPTIMIZE_PARAM p = Block(src, work);
    p.bAdpQTable = 1;
    // A picture under 8 x 8 has no whole block: every mean is 0.
    opt.m_pParam = &p;
    ASSERT_TRUE(opt.DoAlgorithm());
    EXPECT_EQ(opt.m_rgAdaptiveTable[0], 16u);
    // A mean of 0 leads to the cap of 255, while the DC entry keeps its standard 16.
    for (int j = 1; j < 64; ++j)
        EXPECT_EQ(opt.m_rgAdaptiveTable[j], 255u) << j;

    // Equal means: entry j is the standard value at j over the distance of
    // the zigzag position j from the DC term, rounded: 11/1, 10/1, 16/2,
    // 24/sqrt(2) = 16.97, 99/sqrt(98) = 10.0.
    int64_t means[64];
    std::fill(means, means + 64, 50);
    // GetOptQTable works from the means passed in and rebuilds the member table on each call, so
    // no further run is needed here.
    opt.GetOptQTable(means);
    EXPECT_EQ(opt.m_rgAdaptiveTable[0], 16u);
    EXPECT_EQ(opt.m_rgAdaptiveTable[1], 11u);
    EXPECT_EQ(opt.m_rgAdaptiveTable[2], 10u);
    EXPECT_EQ(opt.m_rgAdaptiveTable[3], 8u);
    EXPECT_EQ(opt.m_rgAdaptiveTable[4], 17u);
    EXPECT_EQ(opt.m_rgAdaptiveTable[63], 10u);
    // A rare frequency gets a coarse step, capped at 255.
    means[1] = 1;
    // Entry 1 would become 11 * 50 / 1 = 550 and is cut to 255, the largest step a baseline JPEG
    // table can hold in one byte.
    opt.GetOptQTable(means);
    EXPECT_EQ(opt.m_rgAdaptiveTable[1], 255u);
    means[1] = 10;
    opt.GetOptQTable(means); // 11 * 50 / 10 = 55
    EXPECT_EQ(opt.m_rgAdaptiveTable[1], 55u);
}

TEST(JpegOptimizeTest, ResizeKindsGiveTheirSizes)
{
    struct Case {
        unsigned w, h;
        uint8_t kind;
        int limit;
        unsigned outW, outH;
    };
    // Kind 1 limits the width, 2 the height, 3 the longer side and 4 the number of pixels; 0 and 9
    // change nothing. For kind 2, 400 * 100 / 300 = 133.3 gives 133. For kind 4, 1200 pixels make
    // 40 x 30. No side falls below 10: 400 x 30 at 600 pixels scales by 0.2236 to about 89 x 6.7,
    // and the height is raised to 10.
    const Case cases[] = {
        {400, 300, 1, 80, 80, 60},   {400, 300, 1, 400, 400, 300}, {400, 300, 2, 100, 133, 100},
        {400, 300, 3, 200, 200, 150}, {300, 400, 3, 200, 150, 200}, {400, 300, 4, 1200, 40, 30},
        {400, 300, 4, 1, 10, 10},    {400, 300, 0, 5, 400, 300},   {400, 300, 9, 5, 400, 300},
        {400, 30, 4, 600, 89, 10},
    };
    for (const Case& c : cases) {
        CQuorinImage8 src, work;
        NoisyPicture(src, c.w, c.h);
        JPEG_OPTIMIZE_PARAM p = Block(src, work);
        p.bySizeType = c.kind;
        p.nSizeValue = c.limit;
        CJpegOptimize opt;
        opt.m_pParam = &p;
        ASSERT_TRUE(opt.DoAlgorithm()) << int(c.kind) << " " << c.limit;
        EXPECT_EQ(work.m_nWidth, c.outW) << int(c.kind) << " " << c.limit;
        EXPECT_EQ(work.m_nHeight, c.outH) << int(c.kind) << " " << c.limit;
    }
}

TEST(JpegOptimizeTest, ColourDecisionLooksAtChromaDetail)
{
    CQuorinImage8 flat;
    flat.Create(64, 64);
    // Without any change of colour there is no chroma detail to lose.
    std::fill(flat.GetBuffer(), flat.GetBuffer() + 64 * 64, CPixel8{90, 120, 150, 255});
    EXPECT_FALSE(CJpegOptimize::NeedHighQualityColor(&flat));
    CQuorinImage8 tiny;
    tiny.Create(3, 40);
    // With only 3 columns the answer is true although no pixels were drawn, whereas a null picture
    // gives false at the end.
    EXPECT_TRUE(CJpegOptimize::NeedHighQualityColor(&tiny));
    // Alternate red and green columns: chroma changes at every pixel.
    CQuorinImage8 stripes;
    stripes.Create(64, 64);
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            stripes.GetRow(y)[x] = x % 2 ? CPixel8{0, 200, 0, 255} : CPixel8{0, 0, 200, 255};
    EXPECT_TRUE(CJpegOptimize::NeedHighQualityColor(&stripes));
    EXPECT_FALSE(CJpegOptimize::NeedHighQualityColor(nullptr));
}

TEST(JpegOptimizeTest, QualitySearchFindsTheHighestQualityThatFits)
{
    TempFolder dir;
    CQuorinImage8 src;
    NoisyPicture(src, 384, 256);
    // This makes sure that the last case really cannot be met, even at quality 1.
    ASSERT_GT(CoreSize(src, 1), 1024u) << "the picture must not fit 1 KB at any quality";
    const uint32_t at60 = CoreSize(src, 60), at61 = CoreSize(src, 61);
    // The middle case needs a gap between the two sizes to place its target in.
    ASSERT_LT(at60, at61);
    struct Case {
        const char* what;
        int64_t targetBytes;
        int chosen; // -1: check against the core's own encodings
        bool ok;
    };
    const Case cases[] = {
        {"a target above the first trial: no search", 10 << 20, 0, true},
        {"a target between two qualities", (at60 + at61) / 2, -1, true},
        {"a target no quality reaches", 1024, 1, false},
    };
    for (const Case& c : cases) {
        CQuorinImage8 work;
        JPEG_OPTIMIZE_PARAM p = Block(src, work);
        p.nQuality = 90;
        p.byPolicy = 2;
        // The target is cut to whole KB and may fall below the size at quality 60. That is why the
        // middle case names no fixed quality and is checked against real encodings.
        p.nTargetKB = int32_t(c.targetBytes / 1024);
        p.byAction = JPEG_OPTIMIZE_PARAM::kActionWrite;
        const wxString out = dir.Path() + "out.jpg";
        // The cases share one path, so the file of an earlier case must go, or a run that writes
        // nothing would seem to have written it.
        if (wxFileExists(out)) {
            ASSERT_TRUE(wxRemoveFile(out));
        }
        SetPath(p, out);
        CJpegOptimize opt;
        opt.m_pParam = &p;
        EXPECT_EQ(opt.DoAlgorithm(), c.ok) << c.what;
        const std::vector<uint8_t> file = FileBytes(out);
        const int64_t target = int64_t(p.nTargetKB) * 1024;
        if (!c.ok) {
            EXPECT_EQ(opt.GetFailure(), CJpegOptimize::kTargetMissed) << c.what;
            EXPECT_EQ(opt.m_nChosenQuality, c.chosen) << c.what;
            EXPECT_TRUE(file.empty()) << c.what << ": nothing may be written";
            continue;
        }
        ASSERT_FALSE(file.empty()) << c.what;
        EXPECT_EQ(file.size(), opt.m_nTrialSize) << c.what;
        if (c.chosen >= 0) {
            // A chosen quality of 0 means that the first trial at nQuality 90 already fitted and
            // no search took place.
            EXPECT_EQ(opt.m_nChosenQuality, c.chosen) << c.what;
            EXPECT_EQ(file.size(), CoreSize(src, 90)) << c.what;
            continue;
        }
        const int q = opt.m_nChosenQuality;
        EXPECT_LE(int64_t(CoreSize(src, q)), target) << c.what;
        // Fitting alone would also hold for a needlessly low quality; only the next quality being
        // too large shows that q is the highest.
        EXPECT_GT(int64_t(CoreSize(src, q + 1)), target) << c.what << ": quality " << q + 1 << " fits too";
        EXPECT_EQ(file.size(), CoreSize(src, q)) << c.what;
    }
}

TEST(JpegOptimizeTest, TrialModeAndShrinkingWriteNothingOrFit)
{
    TempFolder dir;
    const wxString out = dir.Path() + "out.jpg";
    CQuorinImage8 src, work;
    NoisyPicture(src, 256, 192);
    JPEG_OPTIMIZE_PARAM p = Block(src, work);
    p.byPolicy = 2;
    p.nTargetKB = 10;
    // Both flags are set, and the trial flag wins over the write flag.
    p.byAction = JPEG_OPTIMIZE_PARAM::kActionWrite | JPEG_OPTIMIZE_PARAM::kActionTrial;
    SetPath(p, out);
    CJpegOptimize opt;
    opt.m_pParam = &p;
    ASSERT_TRUE(opt.DoAlgorithm());
    EXPECT_GT(opt.m_nChosenQuality, 0);
    EXPECT_LE(opt.m_nTrialSize, 10u * 1024);
    EXPECT_FALSE(wxFileExists(out)) << "a trial writes nothing";

    // Policy 1 shrinks the picture to reach the target where policy 2 lowers the quality. The
    // object is reused on purpose: m_nChosenQuality was above 0 after the first run and must be
    // back at 0 after this one.
    p.byPolicy = 1;
    p.byAction = JPEG_OPTIMIZE_PARAM::kActionWrite;
    ASSERT_TRUE(opt.DoAlgorithm());
    const std::vector<uint8_t> file = FileBytes(out);
    // The limit is nine tenths of the target, 9216 bytes.
    EXPECT_LT(file.size(), size_t(0.9 * 10 * 1024));
    const JpegHeaderFacts facts = ReadJpegHeaderFacts(file);
    EXPECT_LT(facts.width, 256u);
    EXPECT_EQ(facts.width, work.m_nWidth);
    EXPECT_EQ(opt.m_nChosenQuality, 0);
}

TEST(JpegOptimizeTest, WrittenFileUsesTheWinningTable)
{
    TempFolder dir;
    const wxString plainPath = dir.Path() + "plain.jpg", corePath = dir.Path() + "core.jpg";
    CQuorinImage8 src, work;
    NoisyPicture(src, 160, 120);
    JPEG_OPTIMIZE_PARAM p = Block(src, work);
    p.nQuality = 50;
    p.byAction = JPEG_OPTIMIZE_PARAM::kActionWrite;
    SetPath(p, plainPath);
    CJpegOptimize opt;
    opt.m_pParam = &p;
    ASSERT_TRUE(opt.DoAlgorithm());
    // Without the adaptive table the file is the image core's JPEG at 72 dpi.
    ASSERT_TRUE(CImageCodec::SaveJpegFile(corePath.wc_str(), &src, 50, 72));
    // The comparison is byte for byte, so headers and resolution must agree as well as the image
    // data.
    EXPECT_EQ(FileBytes(plainPath), FileBytes(corePath));

    // With it, the file carries the table that won the trial (quality 50
    // leaves a table unscaled).
    for (uint8_t reduce : {0, 1}) {
        p.bAdpQTable = 1;
        p.bOptMore = reduce;
        ASSERT_TRUE(opt.DoAlgorithm());
        const std::vector<uint8_t> file = FileBytes(plainPath);
        EXPECT_EQ(file.size(), opt.m_nTrialSize);
        const JpegHeaderFacts facts = ReadJpegHeaderFacts(file);
        // The trial may be won by the standard table, whose entry 2 is 10, or by the adaptive one;
        // m_byPlainTable tells which, and the file must carry the same.
        EXPECT_EQ(unsigned(facts.quant2), opt.m_byPlainTable ? 10u : opt.m_rgAdaptiveTable[2]);
    }
}

TEST(JpegOptimizeTest, AbortBeforeTheTrialIsNotDone)
{
    ScopedHelpers helpers(0);
    TempFolder dir;
    const wxString out = dir.Path() + "out.jpg";
    CQuorinImage8 src, work;
    NoisyPicture(src, 64, 64);
    JPEG_OPTIMIZE_PARAM p = Block(src, work);
    p.byAction = JPEG_OPTIMIZE_PARAM::kActionWrite;
    SetPath(p, out);
    // As on the algorithm thread while the user changes a setting.
    helpers.Thread().m_bRunning = true;
    // The stop request is raised before the run starts. The run must report kAborted, not another
    // failure, and leave no file although the write flag is set.
    helpers.Thread().Abort();
    CJpegOptimize opt;
    opt.m_pParam = &p;
    EXPECT_FALSE(opt.DoAlgorithm());
    EXPECT_EQ(opt.GetFailure(), CJpegOptimize::kAborted);
    EXPECT_FALSE(wxFileExists(out));
}

TEST(JpegOptimizeTest, SameResultForAnyNumberOfHelpers)
{
    std::vector<std::vector<uint8_t>> results;
    for (int n : {0, 1, 8}) {
        ScopedHelpers helpers(n);
        CQuorinImage8 src, work;
        // Neither 333 nor 251 is a multiple of 8, so the picture has incomplete blocks at its
        // edges and rows that do not divide evenly among helpers.
        NoisyPicture(src, 333, 251);
        JPEG_OPTIMIZE_PARAM p = Block(src, work);
        p.nBlur = 40;
        p.bOptMore = 1;
        p.bAdpQTable = 1;
        p.byHQColor = 2;
        CJpegOptimize opt;
        opt.m_pParam = &p;
        ASSERT_TRUE(opt.DoAlgorithm());
        // The result is gathered as raw bytes: the whole work picture, then the table, then the
        // byHQColor value after the run. A difference in any of them makes the vectors unequal.
        std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(work.GetBuffer()),
                                   reinterpret_cast<const uint8_t*>(work.GetBuffer()) + work.m_nbyteSize);
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(opt.m_rgAdaptiveTable),
                     reinterpret_cast<const uint8_t*>(opt.m_rgAdaptiveTable + 64));
        bytes.push_back(opt.GetParam().byHQColor);
        results.push_back(std::move(bytes));
    }
    // The entries follow the order 0, 1, 8, so the run without helpers is the yardstick for the
    // other two.
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}
