/*
 * Splits the text at its first slash, reads both sides with wcstod and divides them, storing the
 * result only after the checks have passed.
 */
#include "CheckRational.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace {
constexpr double kSmallestDenominator = 1e-8;
} // namespace

bool CheckRational(const wchar_t* text, double* out)
{
    if (!text || !text[0] || text[0] > L'9' || !out)
        return false;
    const std::wstring all(text);
    const size_t slash = all.find(L'/');
    // wcstod gives 0 where it finds no number, so "/4" reads as 0, while "4/" gets a zero
    // denominator and is refused below.
    const double numerator = std::wcstod(all.substr(0, slash).c_str(), nullptr);
    double denominator = 1.0;
    if (slash != std::wstring::npos) {
        const size_t next = all.find(L'/', slash + 1);
        denominator = std::wcstod(all.substr(slash + 1, next == std::wstring::npos ? next : next - slash - 1).c_str(),
                                  nullptr);
    }
    if (std::fabs(denominator) < kSmallestDenominator)
        return false;
    // "1e999" or "-nan" read as numbers are no values.
    const double value = numerator / denominator;
    if (!std::isfinite(value))
        return false;
    *out = value;
    return true;
}
