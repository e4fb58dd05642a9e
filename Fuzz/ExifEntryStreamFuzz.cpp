// Fuzzes the reader of the metadata entry stream of project files and the
// record it fills: whatever loads must write again and load back the same
// items, and the record must make an EXIF block that serialises (a failure
// there is a finding, so it aborts).
#include <cstring>

#include "MetaData.h"
#include "RecordFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxFFile in;
    if (!OpenMemoryFile(in, data, size))
        return 0;
    CMetaData meta;
    if (!meta.Serialize(&in, true))
        std::abort();
    MemoryOutFile out;
    if (!meta.Serialize(out.File(), false))
        std::abort();
    const std::string bytes = out.Take();
    CMetaData back;
    wxFFile again;
    if (!bytes.empty()) {
        if (!OpenMemoryFile(again, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ||
            !back.Serialize(&again, true))
            std::abort();
    }
    if (back.m_Items.size() != meta.m_Items.size())
        std::abort();
    for (size_t i = 0; i < meta.m_Items.size(); ++i) {
        const CMetaDataItem &a = *meta.m_Items[i], &b = *back.m_Items[i];
        if (a.m_nTag != b.m_nTag || a.m_nSize != b.m_nSize || std::memcmp(a.GetValue(), b.GetValue(), a.m_nSize))
            std::abort();
    }
    ExifData* exif = exif_data_new();
    if (!CMetaData::SetExifToImage(&meta.m_Info, exif))
        std::abort();
    unsigned char* block = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &block, &length);
    std::free(block);
    exif_data_unref(exif);
    return 0;
}
