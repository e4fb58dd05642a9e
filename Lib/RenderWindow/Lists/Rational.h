#pragma once
#include <cstdint>

#include <wx/string.h>

// A fraction as EXIF stores exposure times, apertures and the like.
struct RATIONAL {
    int32_t numerator = 0;
    int32_t denominator = 0;

    // A fraction within 1% of 1/e for a whole e becomes exactly 1/e, signs
    // kept (10/30 becomes 1/3, 33/100 stays); others are left alone.
    void Optimize();
};

// How a fraction row shows a value: above 1 with one decimal ("10.0"), else
// the simplified fraction ("1/250"), "0" for a zero numerator or an unset
// fraction (zero denominator).
wxString RationalText(RATIONAL value);
// The same for a typed number: above 1 with one decimal, else the fraction
// with the denominator 10000, simplified (0.004 gives "1/250").
wxString RationalText(double value);
