#pragma once
#include <cstdint>

// A fraction of two signed 32-bit numbers, numerator first; a denominator of
// 0 means that there is no value.
struct RATIONAL {
    int32_t numerator = 0;
    int32_t denominator = 0;
};
