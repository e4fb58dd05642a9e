#pragma once
#include <cstddef>
#include <cstdint>

#include "Algorithm.h"
#include "ParamRecord.h"

// Parameter record of the tone curve, 32 bytes. It carries the address of the
// caller's tables, so it lives in memory only: stored steps keep the mode and
// the packed tables instead.
struct CURVE_PARAM {
    enum : int32_t {
        // One table on blue, green and red.
        MODE_RGB = 0,
        // Three tables, red, green, blue, each on its own channel.
        MODE_RED = 1,
        MODE_GREEN = 2,
        MODE_BLUE = 3,
        // One table on the luma of the luma/chroma form.
        MODE_LUMA = 4,
    };
    static constexpr int32_t kOneTable = 65536;
    static constexpr int32_t kThreeTables = 3 * 65536;

    uint16_t nSize = sizeof(CURVE_PARAM);
    uint8_t rgReserved1[2] = {};
    int32_t nMode = MODE_RGB;       // any other mode leaves the image unchanged
    int32_t nCount = 0;             // entries behind pTables
    uint8_t rgReserved2[4] = {};
    const uint16_t* pTables = nullptr;  // the caller's, alive for the run
    uint8_t rgReserved3[8] = {};

    static constexpr auto Fields()
    {
        using P = CURVE_PARAM;
        return std::make_tuple(ParamField(&P::rgReserved1), ParamField(&P::nMode), ParamField(&P::nCount),
                               ParamField(&P::rgReserved2), ParamField(&P::pTables), ParamField(&P::rgReserved3));
    }
};
static_assert(sizeof(CURVE_PARAM) == 32, "the record is 32 bytes");
static_assert(offsetof(CURVE_PARAM, nMode) == 4 && offsetof(CURVE_PARAM, nCount) == 8 &&
                  offsetof(CURVE_PARAM, pTables) == 16,
              "offsets callers fill");

// Tone curves: every pixel mapped through 65,536-entry tables, in row tasks.
// A record whose entry count does not cover the tables its mode reads fails
// the run instead of reading beyond them.
class CCurve : public CAlgorithm {
public:
    bool DoAlgorithm() override;
    bool DoProcess(ALGORITHM_TASK* task) override;

    CURVE_PARAM m_param;
};
