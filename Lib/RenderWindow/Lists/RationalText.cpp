#include "RationalText.h"

#include <climits>
#include <cmath>

namespace {
// Typed numbers become fractions of this denominator before simplifying.
constexpr int32_t kTypedDenominator = 10000;

wxString FractionText(RATIONAL r)
{
    if (r.numerator == 0)
        return "0";
    r.Optimize();
    return wxString::Format("%d/%d", r.numerator, r.denominator);
}
} // namespace

wxString RationalText(RATIONAL value)
{
    // An unset fraction (rows show it as unknown).
    if (value.denominator == 0)
        return "0";
    if (double(value.numerator) / value.denominator > 1)
        return wxString::Format("%.1f", double(value.numerator) / value.denominator);
    return FractionText(value);
}

wxString RationalText(double value)
{
    // Rounded half away from zero, so that -2 stays -2 and not -1.9999; a
    // number too large for the fraction shows as a decimal.
    const double scaled = std::round(value * kTypedDenominator);
    if (value > 1 || scaled <= double(INT_MIN))
        return wxString::Format("%.1f", value);
    return FractionText(RATIONAL{int32_t(scaled), kTypedDenominator});
}
