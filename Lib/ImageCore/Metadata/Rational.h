#pragma once
#include <cstdint>

// A fraction of two signed 32-bit numbers, numerator first; a denominator of
// 0 means that there is no value.
struct RATIONAL {
    int32_t numerator = 0;
    int32_t denominator = 0;

    // A fraction within 1% of 1/e for a whole e becomes exactly 1/e, signs
    // kept (10/30 becomes 1/3, 33/100 stays); others are left alone.
    void Optimize();
};
