#include <gtest/gtest.h>

#include "CheckRational.h"

TEST(CheckRational, NumbersAndFractions)
{
    const struct {
        const wchar_t* text;
        bool ok;
        double value;
    } cases[] = {
        {L"1/4", true, 0.25},
        {L"-2", true, -2.0},
        {L"2.5", true, 2.5},
        {L"1/250", true, 0.004},
        {L"3/-4", true, -0.75},
        {L"10/4/9", true, 2.5},  // a second slash ends the denominator
        {L"12px", true, 12.0},   // read as far as it goes
        {L" 7", true, 7.0},      // a blank is not above '9'
        {L"/4", true, 0.0},      // no numerator reads as 0
        {L"1/0", false, 0},
        {L"1/0.000000001", false, 0},
        {L"1/x", false, 0},      // no denominator reads as 0
        {L"abc", false, 0},
        {L"", false, 0},
        {L"1e999", false, 0},    // not finite
        {L"-nan", false, 0},
    };
    for (const auto& c : cases) {
        double out = 99.0;
        EXPECT_EQ(CheckRational(c.text, &out), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(out, c.ok ? c.value : 99.0) << c.text;
    }
    double out = 0;
    EXPECT_FALSE(CheckRational(nullptr, &out));
}
