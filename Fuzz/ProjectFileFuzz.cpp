// Fuzzes the reader of project files. Whatever opens must be written again
// and read back to the same document and records (a failure there is a
// finding, so it aborts).
#include <cstring>
#include <cwchar>

#include "DocumentFuzz.h"
#include "MetaData.h"
#include "OVDoc.h"
#include "ProjectFile.h"
#include "RecordFuzz.h"

namespace {

bool SameItems(const CMetaData& a, const CMetaData& b)
{
    if (a.m_Items.size() != b.m_Items.size())
        return false;
    for (size_t i = 0; i < a.m_Items.size(); ++i) {
        const CMetaDataItem& x = *a.m_Items[i];
        const CMetaDataItem& y = *b.m_Items[i];
        if (x.m_nTag != y.m_nTag || x.m_nType != y.m_nType || x.m_nFormat != y.m_nFormat ||
            x.m_nSize != y.m_nSize || std::memcmp(x.GetValue(), y.GetValue(), x.m_nSize) != 0)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxFFile in;
    if (!OpenMemoryFile(in, data, size))
        return 0;
    COVDoc doc;
    CMetaData meta;
    uint32_t count = 0;
    if (!CProjectFile::Read(&in, &doc, &meta, &count, nullptr))
        return 0;
    // Records are read only when the count says some follow; the count
    // written again is that of the records read.
    MemoryOutFile out;
    if (!CProjectFile::Write(out.File(), &doc, &meta, nullptr))
        std::abort();
    const std::string bytes = out.Take();
    wxFFile again;
    COVDoc back;
    CMetaData backMeta;
    uint32_t backCount = 0;
    if (!OpenMemoryFile(again, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ||
        !CProjectFile::Read(&again, &back, &backMeta, &backCount, nullptr) || !SameDocument(doc, back, true) ||
        backCount != meta.m_Items.size() || !SameItems(meta, backMeta))
        std::abort();
    return 0;
}
