#pragma once
#include <wx/string.h>

#include "MetaData.h"

// The GPS position of a photo's EXIF record as the EXIF dialog shows it and
// hands it to a web map.
namespace GpsPosition {

// The web-map service the map button opens.
constexpr const char* kMapService = "https://maps.google.com/maps";

// Whether the record holds a position: a latitude reference letter and a
// degrees part with a denominator above 0.
bool Has(const CMetaData::EXIF_INFO& info);
// Degrees + minutes / 60 + seconds / 3600; a part whose denominator is 0
// counts as 0.
double Degrees(const RATIONAL dms[3]);
// "N 48*51'30.120\"": the letter, whole degrees and minutes (rounded), the
// seconds with three decimals.
wxString Format(uint32_t letter, const RATIONAL dms[3]);
// The map address "<service>?q=<lat><N|S>,<lon><E|W>" with both values
// unsigned and written with a decimal point whatever the locale. Empty
// unless the record has a position and both letters are one of N, S, E
// and W (the letters come from the file and go into the address).
wxString MapAddress(const CMetaData::EXIF_INFO& info, const wxString& service = kMapService);

} // namespace GpsPosition
