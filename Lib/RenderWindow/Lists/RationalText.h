#pragma once
#include <cstdint>

#include <wx/string.h>

#include "Rational.h"

// How a fraction row shows a value: above 1 with one decimal ("10.0"), else
// the simplified fraction ("1/250"), "0" for a zero numerator or an unset
// fraction (zero denominator).
wxString RationalText(RATIONAL value);
// The same for a typed number: above 1 with one decimal, else the fraction
// with the denominator 10000, simplified (0.004 gives "1/250").
wxString RationalText(double value);
