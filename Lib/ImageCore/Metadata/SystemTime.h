#pragma once
#include <cstdint>

// A broken-down date and time; a year of 0 means that there is none.
struct _SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0; // 1 to 12
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};
