/*
 * Checks that a format string is accepted when its conversions agree with a list of argument
 * letters, and that a fallback is used otherwise. FormatMatches gives the verdict, and
 * CheckedFormat returns either the given format or the fallback according to the same kind of
 * match.
 */
#include <gtest/gtest.h>

#include "FormatCheck.h"

TEST(FormatCheck, ConversionsMustMatchTheArgumentsInOrder)
{
    struct Case {
        const wchar_t* format;
        // One letter per argument, in order: i pairs with the int conversions, l with %ld, f with
        // %f and %lf, s with %s.
        const char* expected;
        bool ok;
    } cases[] = {
        {L"Enter a value from %d to %d (now %d)", "iii", true},
        {L"from %d to %d", "iii", false},         // too few conversions
        {L"%d %d %d %d", "iii", false},           // too many
        {L"%s to %d", "ii", false},               // a string where an int is passed
        {L"%5.2f x %-8.3lf", "ff", true},
        {L"%f", "i", false},
        {L"%ld", "i", false},                     // long read from an int
        {L"%ld", "l", true},
        {L"%x%X%o%u%c%i", "iiiiii", true},
        {L"100%% done: %s", "s", true},
        {L"%*d", "ii", false},                    // width from the arguments
        {L"%1$d", "i", false},                    // positional
        {L"%n", "i", false},
        {L"%p", "i", false},
        {L"50%", "", false},                      // lone percent at the end
        {L"plain text", "", true},
        {L"%Lf", "f", false},
        {L"%hd", "i", true},
        {L"%ls", "s", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatMatches(c.format, c.expected), c.ok);
    }
    // A null format is a mismatch, not a crash.
    EXPECT_FALSE(FormatMatches(nullptr, "i"));
}

TEST(FormatCheck, CheckedFormatFallsBackOnMismatch)
{
    const wchar_t* fallback = L"%d..%d";
    EXPECT_STREQ(CheckedFormat(L"[%d, %d]", "ii", fallback), L"[%d, %d]");
    // %s meets the first i, so the whole format is replaced, although its %d would fit.
    EXPECT_STREQ(CheckedFormat(L"[%s, %d]", "ii", fallback), fallback);
    EXPECT_STREQ(CheckedFormat(nullptr, "ii", fallback), fallback);
}
