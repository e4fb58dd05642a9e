#include "Rational.h"

#include <cmath>

namespace {
// A fraction within this much of 1/e counts as 1/e.
constexpr double kUnitFractionSlack = 0.01;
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
