/*
 * Turns the degree, minute and second fractions of an EXIF position into decimal degrees, display
 * text and a map address. Part does the division of each fraction, so a zero denominator counts as
 * 0 in all three.
 */
#include "GpsPosition.h"

#include <cmath>

namespace GpsPosition {
namespace {

double Part(const RATIONAL& r)
{
    // Both numbers become double first, so -2^31 / -1 gives 2^31 instead of overflowing.
    return r.denominator == 0 ? 0.0 : double(r.numerator) / double(r.denominator);
}

bool IsHemisphere(uint32_t letter, char a, char b)
{
    return letter == uint32_t(a) || letter == uint32_t(b);
}

} // namespace

bool Has(const CMetaData::EXIF_INFO& info)
{
    return info.nLatitudeRef != 0 && info.latitude[0].denominator > 0;
}

double Degrees(const RATIONAL dms[3])
{
    return Part(dms[0]) + Part(dms[1]) / 60.0 + Part(dms[2]) / 3600.0;
}

wxString Format(uint32_t letter, const RATIONAL dms[3])
{
    // A part from a broken file reaches 2^31 (-2^31 / -1), past an int.
    const long degrees = long(Part(dms[0]) + 0.5);
    const long minutes = long(Part(dms[1]) + 0.5);
    return wxString::Format("%c %ld*%ld'", wxUniChar(letter), degrees, minutes) +
           wxString::FromCDouble(Part(dms[2]), 3) + "\"";
}

wxString MapAddress(const CMetaData::EXIF_INFO& info, const wxString& service)
{
    if (!Has(info) || !IsHemisphere(info.nLatitudeRef, 'N', 'S') || !IsHemisphere(info.nLongitudeRef, 'E', 'W'))
        return wxString();
    // The letter carries the direction, so the sign is dropped: 48, 51 and 30.12 with N give
    // 48.858367N.
    return service + "?q=" + wxString::FromCDouble(std::fabs(Degrees(info.latitude)), 6) +
           wxUniChar(info.nLatitudeRef) + "," + wxString::FromCDouble(std::fabs(Degrees(info.longitude)), 6) +
           wxUniChar(info.nLongitudeRef);
}

} // namespace GpsPosition
