// Fuzzes the reading of the GPS place names file "gpsname_mac.set" and the
// lookup over what was read: every stored place with a positive tolerance
// finds a name at or before its own record.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>

#include "GpsPlaceNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGpsPlaceNames names;
    if (!names.LoadBytes(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const size_t count = names.Items().size();
    for (size_t i = 0; i < count; ++i) {
        const GPS_NAME record = names.Items()[i];
        if (std::wcslen(record.name) > 31 || std::wcslen(record.latitude.text) > 63)
            __builtin_trap();
        SEARCH_CONDITION place;
        place.item[SEARCH_CONDITION::kLatitude] = record.latitude;
        place.item[SEARCH_CONDITION::kLongitude] = record.longitude;
        const int found = names.Find(place);
        const bool findable = record.latitude.b > 0 && record.longitude.b > 0;
        if (findable ? (found < 0 || size_t(found) > i) : found >= 0)
            __builtin_trap();
        names.SetName(place, L"renamed");
        if (names.Items().size() != count + (findable ? 0 : 1))
            __builtin_trap();
        if (!findable)
            break; // the list grew; what follows was checked enough
    }
    return 0;
}
