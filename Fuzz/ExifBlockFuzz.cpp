// Fuzzes the EXIF readers: an APP1 block (first byte even) or a whole TIFF
// file (first byte odd) through the EXIF library into items and the record,
// and the record written back over the block.
#include <cstdlib>

#include "ExifFile.h"
#include "MetaData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    ExifData* exif = (data[0] & 1) ? ExifDataFromTiff(data + 1, size - 1) : ExifDataFromBytes(data + 1, size - 1);
    if (!exif)
        return 0;
    CMetaData meta;
    meta.SetExifData(exif);
    meta.UpdateExifFromMeta();
    if (!CMetaData::SetExifToImage(&meta.m_Info, meta.m_pExifData))
        std::abort();
    unsigned char* block = nullptr;
    unsigned int length = 0;
    exif_data_save_data(meta.m_pExifData, &block, &length);
    std::free(block);
    return 0;
}
