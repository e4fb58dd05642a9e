// Fuzzes the kit's JPEG decoder (and its encoder on what decodes).
#include "KitFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzKitDecode(data, size, KIT_FORMAT_JPG, false);
    std::vector<uint8_t> turned;
    CKitImage::LosslessJpegRotate(data, size, 1 + int(size % 3), turned);
    return 0;
}
