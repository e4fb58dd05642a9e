#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Algorithm.h"
#include "BandRandom.h"
#include "ParamRecord.h"

class CChannel8;
class CQuorinImage8;
class CQuorinImage16;

// Call block of the starlight effect, 40 bytes without a size field; it
// holds an address, so it is never stored.
struct STARLIGHT_PARAM {
    int32_t nRadius = 32;           // star radius in pixels of the full picture
    int32_t nIntensity = 50;        // the light is added with intensity / 10
    int32_t nHighlight = 50;        // 0 to 100: more means smaller suppression windows, more stars
    uint8_t rgReserved1[4] = {};
    double dRotation = 0;           // of the star shape, radians
    uint8_t bRainbow = 0;           // not 0: colours the star by distance from its centre
    uint8_t rgReserved2[7] = {};
    const CChannel8* pStar = nullptr;  // the star shape; the caller's, alive for the run

    static constexpr auto Fields()
    {
        using P = STARLIGHT_PARAM;
        return std::make_tuple(ParamField(&P::nRadius, 1, 64), ParamField(&P::nIntensity, 0, 100),
                               ParamField(&P::nHighlight, 0, 100), ParamField(&P::rgReserved1),
                               ParamField(&P::dRotation, -1000.0, 1000.0), ParamField(&P::bRainbow),
                               ParamField(&P::rgReserved2), ParamField(&P::pStar));
    }
};
static_assert(sizeof(STARLIGHT_PARAM) == 40, "the call block is 40 bytes");
static_assert(offsetof(STARLIGHT_PARAM, dRotation) == 16 && offsetof(STARLIGHT_PARAM, bRainbow) == 24 &&
                  offsetof(STARLIGHT_PARAM, pStar) == 32,
              "block offsets");

// Adds star-shaped glints to the small bright highlights of a photo, like a
// star filter on a lens: isolated bright spots are found on a reduced copy, a
// turned star shape tinted by each spot's colour is stamped onto a light
// layer of full size, and the layer is added to the picture. The spots'
// brightness is jittered by a generator seeded anew for every run (SetSeed
// fixes it) and drawn per row. Alpha is the source's.
//
// m_pSrcImage: the photo; m_pDstImage: the result; m_pParam: a
// STARLIGHT_PARAM (a missing star shape fails the run).
class CStarlight : public CAlgorithm {
public:
    struct CANDIDATE {
        uint16_t x;  // full-picture column
        uint16_t y;  // full-picture row
        uint8_t strength;
    };

    bool DoAlgorithm() override;

    // The spots of the reduced copy, positions scaled to the full picture.
    bool GetStars(CQuorinImage16* reduced);
    // The sum of every spot's stars.
    bool GetBlendingLayer(CQuorinImage16* layer);
    // Adds the light of one star, tinted by the source colour at (x, y), to
    // the layer rows [rowFrom, rowTo).
    void PutOneStar(CQuorinImage16* layer, int x, int y, int strength, const CQuorinImage8* star, int rowFrom,
                    int rowTo);
    void Blend(const CQuorinImage16* layer);

    void SetSeed(uint64_t seed);

    STARLIGHT_PARAM m_param;
    std::vector<CANDIDATE> m_rgStars;

private:
    CRunSeed m_runSeed;
    uint64_t m_nSeed = 0;  // of the run in progress
};
