#pragma once
#include <cstdint>
#include <ctime>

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

// A broken-down C time; milliseconds 0.
inline _SYSTEMTIME SystemTimeFromTm(const struct tm& t)
{
    _SYSTEMTIME s;
    s.wYear = uint16_t(t.tm_year + 1900);
    s.wMonth = uint16_t(t.tm_mon + 1);
    s.wDayOfWeek = uint16_t(t.tm_wday);
    s.wDay = uint16_t(t.tm_mday);
    s.wHour = uint16_t(t.tm_hour);
    s.wMinute = uint16_t(t.tm_min);
    s.wSecond = uint16_t(t.tm_sec);
    return s;
}

// A date and time from its fields; day of week and milliseconds 0.
inline _SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    _SYSTEMTIME s;
    s.wYear = uint16_t(year);
    s.wMonth = uint16_t(month);
    s.wDay = uint16_t(day);
    s.wHour = uint16_t(hour);
    s.wMinute = uint16_t(minute);
    s.wSecond = uint16_t(second);
    return s;
}
