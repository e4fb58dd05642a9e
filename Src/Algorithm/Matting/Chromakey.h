#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Algorithm.h"
#include "Channel16.h"
#include "ParamRecord.h"
#include "Pixel.h"
#include "QuorinImage16.h"

// Parameter block of the chroma key: 360 bytes, little-endian, stored byte for
// byte as the data of an automation step.
struct CHROMAKEY_PARAM {
    uint16_t nSize = 360;
    uint8_t rgReserved1[6] = {};
    CPixel16 rgSamples[10] = {};  // backdrop picks; the first nSampleCount are used
    uint8_t nSampleCount = 0;     // 0 to 10
    uint8_t nReserved2 = 0;
    uint16_t nHueBelow = 2000;    // hue width below a pick's hue (16-bit hue units)
    uint16_t nHueAbove = 2000;    // hue width above it
    uint8_t nSatMix = 0;          // percent: 0 absolute colourfulness, 100 relative to lightness
    uint8_t nEdgeRefine = 2;      // border refinement radius in pixels, 0 off; also the task overlap
    uint8_t nReflection = 0;      // strength of the colour-cast removal from the picks, 0 off
    uint8_t nFeather = 0;         // feather radius in pixels, 0 off
    uint8_t rgReserved3[2] = {};
    uint32_t nSchemeFlag = 0;     // 1 in a stored step: re-pick the key in each photo, apply rgCurve
    uint8_t rgCurve[256] = {};    // mask-level curve: output level per 8-bit input level

    static constexpr auto Fields()
    {
        using P = CHROMAKEY_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved1), ParamField(&P::rgSamples),
                               ParamField(&P::nSampleCount, 0, 10), ParamField(&P::nReserved2),
                               ParamField(&P::nHueBelow), ParamField(&P::nHueAbove), ParamField(&P::nSatMix, 0, 100),
                               ParamField(&P::nEdgeRefine, 0, 8), ParamField(&P::nReflection, 0, 100),
                               ParamField(&P::nFeather, 0, 8), ParamField(&P::rgReserved3),
                               ParamField(&P::nSchemeFlag, 0, 1), ParamField(&P::rgCurve));
    }
};
static_assert(sizeof(CHROMAKEY_PARAM) == 360, "the stored block is 360 bytes");
static_assert(offsetof(CHROMAKEY_PARAM, rgSamples) == 8 && offsetof(CHROMAKEY_PARAM, nSampleCount) == 88 &&
                  offsetof(CHROMAKEY_PARAM, nHueBelow) == 90 && offsetof(CHROMAKEY_PARAM, nSatMix) == 94 &&
                  offsetof(CHROMAKEY_PARAM, nFeather) == 97 && offsetof(CHROMAKEY_PARAM, nSchemeFlag) == 100 &&
                  offsetof(CHROMAKEY_PARAM, rgCurve) == 104,
              "stored offsets");

// Cuts a subject out of a photo shot before a coloured backdrop. The darkest
// backdrop pick is the key; for a colourful key the alpha comes from how
// strongly each pixel shows the key's hue, the key's colour cast is taken out
// of the subject, the border is refined against local object and backdrop
// colours, optionally feathered, and relaxed along the colour structure. A key
// too grey to key on raises the grey-key flag and is matted inside/outside
// from regions found automatically.
//
// m_pSrcImage: the photo; m_pDstImage: the result (rebuilt from the photo);
// m_pParam: a CHROMAKEY_PARAM.
class CChromakey : public CAlgorithm {
public:
    // String-table key of the message the page shows once for a grey key.
    static constexpr const wchar_t* kGreyKeyMessage = L"badchromakeycolor";

    CChromakey();
    ~CChromakey();

    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    // Too grey to key on: with g = (B + 6G + 3R) / 10, the components' distance
    // from g sums to less than 1000 (8000 for the wide test).
    static bool IsBadChromakeyColor(const CPixel16& colour);
    static bool IsBadChromakeyColor_Wide(const CPixel16& colour);

    // Set by the last run when its key colour was too grey.
    bool IsGreyKey() const { return m_bGreyKey != 0; }
    const CPixel16& GetKeyColor() const { return m_clrKey; }

protected:
    void RePickColor();
    bool PrepareCurve();
    bool DesatAlphaEstimate();
    bool Process(ALGORITHM_TASK* task);
    bool RefineBorder(ALGORITHM_TASK* task);
    bool LaplacianOptimize();
    void ApplyCurve();
    bool CoarseMatteNonColor();

    CHROMAKEY_PARAM m_param;
    CPixel16 m_clrKey = {};
    uint8_t m_bGreyKey = 0;
    CChannel16 m_chEstimate;
    std::unique_ptr<int32_t[]> m_pAlphaSquare;  // i * i / 65536
    std::unique_ptr<uint16_t[]> m_pHueWeight;   // by 16-bit hue
    std::unique_ptr<uint16_t[]> m_pCurves;      // red, green, blue; 65536 each
};
