#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Algorithm.h"
#include "ParamRecord.h"
#include "Pixel.h"

// Parameter record of the toning, 48 bytes, stored in history steps and
// schemes. A record too short to hold the grey mix and the amount leaves the
// image unchanged.
struct TONE_MAKER_PARAM {
    uint16_t nSize = sizeof(TONE_MAKER_PARAM);
    uint8_t rgReserved[2] = {};
    int32_t nRedShare = 31;    // percent of red in the grey, 0 to 100
    int32_t nGreenShare = 60;
    int32_t nBlueShare = 9;
    int32_t nGreyMix = 0;      // percent each pixel moves toward its grey
    int32_t nAmount = 0;       // percent each channel moves toward its curve
    CPixel16 clrShadow{15000, 15000, 15000, 65535};
    CPixel16 clrMidtone{32768, 32768, 32768, 65535};
    CPixel16 clrHighlight{50000, 50000, 50000, 65535};

    static constexpr auto Fields()
    {
        using P = TONE_MAKER_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved), ParamField(&P::nRedShare, 0, 100),
                               ParamField(&P::nGreenShare, 0, 100), ParamField(&P::nBlueShare, 0, 100),
                               ParamField(&P::nGreyMix, 0, 100), ParamField(&P::nAmount, 0, 100),
                               ParamField(&P::clrShadow), ParamField(&P::clrMidtone), ParamField(&P::clrHighlight));
    }
};
static_assert(sizeof(TONE_MAKER_PARAM) == 48, "the stored record is 48 bytes");
static_assert(offsetof(TONE_MAKER_PARAM, nRedShare) == 4 && offsetof(TONE_MAKER_PARAM, nGreyMix) == 16 &&
                  offsetof(TONE_MAKER_PARAM, nAmount) == 20 && offsetof(TONE_MAKER_PARAM, clrShadow) == 24 &&
                  offsetof(TONE_MAKER_PARAM, clrMidtone) == 32 && offsetof(TONE_MAKER_PARAM, clrHighlight) == 40,
              "stored offsets");

// Toning: each pixel is moved toward a grey mixed from its channels, then
// each channel toward its own curve, which tints shadows, mid-tones and
// highlights after three reference colours. Row tasks.
class CToneMaker : public CAlgorithm {
public:
    CToneMaker();
    ~CToneMaker() override;

    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    // Builds the red, green and blue curves from the colours of m_param;
    // false when memory runs out.
    bool PrepareCurve();
    // The curves PrepareCurve built (red, green, blue, 65,536 entries each),
    // or null.
    const uint16_t* GetCurve() const { return m_pCurves.get(); }
    // A value scaled by a factor; above 1 the gain fades out toward white.
    static int GetValueChange(int value, double factor);

    TONE_MAKER_PARAM m_param;

private:
    std::unique_ptr<uint16_t[]> m_pCurves;
};
