#pragma once
#include <cstdint>
#include <type_traits>

// The sample clamps of the program: a value limited to the range of an 8-bit
// or 16-bit sample. Reals are limited, then truncated toward zero; a NaN
// gives 0.
template <class T>
constexpr uint16_t ClampWord(T v)
{
    if constexpr (std::is_floating_point<T>::value)
        return uint16_t(v >= 65535 ? 65535 : (v > 0 ? v : 0));
    else
        return uint16_t(v < 0 ? 0 : (v > 65535 ? 65535 : v));
}

template <class T>
constexpr uint8_t ClampByte(T v)
{
    if constexpr (std::is_floating_point<T>::value)
        return uint8_t(v >= 255 ? 255 : (v > 0 ? v : 0));
    else
        return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}
