// Fuzzes the kit's TGA decoder (and its encoder on what decodes).
#include "KitFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzKitDecode(data, size, KIT_FORMAT_TGA, true);
    return 0;
}
