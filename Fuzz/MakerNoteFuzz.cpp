// Fuzzes the maker-note reader that recovers ISO speeds. The first byte says
// whether the record already has an ISO, which must then stay.
#include <cstdlib>

#include "MetaData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > INT32_MAX)
        return 0;
    CMetaData meta;
    const bool hasIso = data[0] & 1;
    if (hasIso)
        meta.m_Info.nISO = 321;
    meta.ParseMakerNote(data + 1, int(size - 1));
    if (hasIso && meta.m_Info.nISO != 321)
        std::abort();
    return 0;
}
