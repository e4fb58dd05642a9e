#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Algorithm.h"
#include "ParamRecord.h"

class CKitImage;
class CQuorinImage8;

// The JPEG optimiser's call block: 4416 bytes, no size field. The same bytes
// are stored inside the JPEG save presets, so the layout is fixed. Bytes 4136
// to 4415 are the run-time part: image references that mean nothing in a
// file and are zero in every stored block.
struct JPEG_OPTIMIZE_PARAM {
    static constexpr size_t kPathLength = 1024;
    static constexpr size_t kRunTimeOffset = 4136;

    uint8_t byMark = 2;       // 2 in every block the program builds; not read
    uint8_t pad1[3] = {};
    int32_t nQuality = 90;    // the upper bound of the quality search; 0 is 100
    uint8_t byHQColor = 0;    // colour at full resolution: 0 no, 1 yes, 2 decide from the picture
    uint8_t byExif = 0;       // metadata the caller writes back: 0 none, 1 EXIF, 2 all
    uint8_t bAdpQTable = 0;   // derive a luminance table from the picture
    uint8_t bOptMore = 0;     // reduce small brightness DCT coefficients
    int32_t nBlur = 0;        // softening, percent of a smoothed copy mixed in
    uint8_t bySizeType = 0;   // resize to 1 a width, 2 a height, 3 a long side, 4 a pixel count
    uint8_t pad17[3] = {};
    int32_t nSizeValue = 0;   // that width, height, side or pixel count
    uint8_t byPolicy = 0;     // over the target: 0 keep, 1 shrink the picture, 2 lower the quality
    uint8_t pad25[3] = {};
    int32_t nTargetKB = 0;    // target size of the JPEG data in units of 1024 bytes
    uint8_t byAction = 0;     // kActionWrite, kActionTrial; 0 prepares only
    uint8_t pad33[3] = {};
    wchar_t szPath[kPathLength] = {}; // output path, UTF-32, zero-terminated
    uint8_t pad4132[4] = {};
    CQuorinImage8* pSource = nullptr;  // the caller's 8-bit picture, alive for the run
    CQuorinImage8* pWork = nullptr;    // receives the processed picture (after a trial, the decoded JPEG)
    CQuorinImage8* pSource2 = nullptr; // a second reference to the source; not read
    uint8_t reserved[256] = {};

    static constexpr uint8_t kActionWrite = 2;
    static constexpr uint8_t kActionTrial = 4;

    // Resize kind, policy and action keep any value: values outside their
    // lists mean "no resize", "no file" and "no trial".
    static constexpr auto Fields()
    {
        using P = JPEG_OPTIMIZE_PARAM;
        return std::make_tuple(
            ParamField(&P::byMark), ParamField(&P::pad1), ParamField(&P::nQuality, 0, 100),
            ParamField(&P::byHQColor, uint8_t(0), uint8_t(2)), ParamField(&P::byExif, uint8_t(0), uint8_t(2)),
            ParamField(&P::bAdpQTable, uint8_t(0), uint8_t(1)), ParamField(&P::bOptMore, uint8_t(0), uint8_t(1)),
            ParamField(&P::nBlur, 0, 100), ParamField(&P::bySizeType), ParamField(&P::pad17),
            ParamField(&P::nSizeValue, 0, INT32_MAX), ParamField(&P::byPolicy), ParamField(&P::pad25),
            ParamField(&P::nTargetKB, 0, INT32_MAX / 1024), ParamField(&P::byAction), ParamField(&P::pad33),
            ParamField(&P::szPath), ParamField(&P::pad4132), ParamField(&P::pSource), ParamField(&P::pWork),
            ParamField(&P::pSource2), ParamField(&P::reserved));
    }
};
static_assert(sizeof(wchar_t) == 4, "paths in stored blocks are UTF-32");
static_assert(sizeof(JPEG_OPTIMIZE_PARAM) == 4416, "the JPEG optimiser block is 4416 bytes");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, nQuality) == 4, "quality at 4");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, byHQColor) == 8, "colour at 8");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, byExif) == 9, "metadata at 9");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, bAdpQTable) == 10, "adaptive table at 10");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, bOptMore) == 11, "noise reduction at 11");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, nBlur) == 12, "softening at 12");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, bySizeType) == 16, "resize kind at 16");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, nSizeValue) == 20, "resize limit at 20");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, byPolicy) == 24, "policy at 24");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, nTargetKB) == 28, "target at 28");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, byAction) == 32, "action at 32");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, szPath) == 36, "path at 36");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, pSource) == JPEG_OPTIMIZE_PARAM::kRunTimeOffset, "source at 4136");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, pWork) == 4144, "working picture at 4144");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, pSource2) == 4152, "second source at 4152");
static_assert(offsetof(JPEG_OPTIMIZE_PARAM, reserved) == 4160, "reserved bytes at 4160");

// Forward 8 x 8 DCT of the JPEG standard at true scale (the DC term is eight
// times the block mean; no level shift), by the accurate integer method with
// 13-bit constants. The block is 64 ints read with rowStride between rows;
// the coefficients come out in zigzag order.
void CDct(const int* block, short* coefficients, int rowStride);
// The matching inverse: coefficients in zigzag order into bytes (limited to
// 0..255) written with rowStride between rows.
void idct(const short* coefficients, unsigned char* block, int rowStride);

// Prepares an 8-bit picture for saving as JPEG and saves it: reduces it to a
// width, height, long side or pixel count, softens it, reduces brightness
// noise in the DCT domain, derives a luminance table from the picture's own
// coefficients, chooses full-resolution colour, and meets a target size by
// shrinking the picture or by a binary search of the quality. Every trial
// encoding is made in memory; the file is written only at the end (through a
// temporary file beside it).
//
// m_pParam is the caller's JPEG_OPTIMIZE_PARAM; the block's two images are
// used, not the algorithm's own. A run ends false, writing nothing, when a
// step fails, when an abort was requested before the trial encodings, and
// when no quality or size reaches the target; GetFailure tells which.
class CJpegOptimize : public CAlgorithm {
public:
    enum FAILURE { kNone, kStepFailed, kAborted, kTargetMissed, kUnknownPolicy };

    bool DoAlgorithm() override;

    // Whether the picture needs colour at full resolution: counts the places
    // where the chroma differs from the mean of its neighbours two pixels
    // apart by more than 20. Pictures under 4 pixels a side need it.
    static bool NeedHighQualityColor(const CQuorinImage8* image);

    // One trial encoding of src at quality (plus 100 with full-resolution
    // colour, the quality 0 excepted), with the adaptive table if asked;
    // with decode the JPEG is decoded into dst. Its size in bytes, 0 on
    // failure.
    uint32_t TestSave(const CQuorinImage8* src, CQuorinImage8* dst, int quality, bool adaptive, bool decode);

    // Noise reduction of one block's coefficients (zigzag order).
    static void QuantBlock(short* coefficients);
    // The adaptive luminance table (natural order) from the means of the
    // absolute coefficients by zigzag index.
    void GetOptQTable(const int64_t* means);

    const JPEG_OPTIMIZE_PARAM& GetParam() const { return m_param; }
    FAILURE GetFailure() const { return m_failure; }
    // 1 when the plain tables won the trial, 0 when the adaptive one did.
    uint8_t m_byPlainTable = 1;
    // Size in bytes of the last trial encoding.
    uint32_t m_nTrialSize = 0;
    // The quality the size control chose; 0 when none was chosen.
    int m_nChosenQuality = 0;
    // Encodings made by the last run (trials, search steps and the file).
    int m_nEncodeCount = 0;
    // The adaptive luminance table in natural order, as the encoder takes it.
    unsigned m_rgAdaptiveTable[64] = {};

    // The standard luminance table (natural order) and the zigzag order.
    static const unsigned kStdLumaTable[64];
    static const int kNaturalOrder[64];

private:
    bool CheckSize();
    bool Blur();
    bool DynamicQuant();
    bool TestJpegSave(CQuorinImage8* candidate);
    bool ImageSizeControl(CQuorinImage8* candidate);
    bool QualiySizeControl(CQuorinImage8* candidate);
    bool FinalSave(const CQuorinImage8* candidate);

    // Resizes the 8-bit picture through the advanced resizer.
    static bool AdvancedResize8(const CQuorinImage16* source16, int sourceWidth, CQuorinImage8* out, int width,
                                int height);
    // Encodes a prepared kit picture at the program's quality convention.
    bool Encode(CKitImage& kit, int quality, bool adaptive, std::vector<uint8_t>& out);
    bool UseAdaptive() const { return m_param.bAdpQTable && m_byPlainTable == 0; }

    JPEG_OPTIMIZE_PARAM m_param;
    FAILURE m_failure = kNone;
};
