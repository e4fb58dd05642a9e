#include "Rational.h"

#include <climits>
#include <cmath>

namespace {
// A fraction within this much of 1/e counts as 1/e.
constexpr double kUnitFractionSlack = 0.01;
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

void RATIONAL::Optimize()
{
    if (numerator == 0 || denominator == 0)
        return;
    const double n = std::fabs(double(numerator)), d = std::fabs(double(denominator));
    if (n >= d)
        return;
    const double q = d / n;
    const double e = std::round(q);
    if (std::fabs(q - e) > kUnitFractionSlack)
        return;
    numerator = numerator < 0 ? -1 : 1;
    denominator = int32_t(denominator < 0 ? -e : e);
}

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
