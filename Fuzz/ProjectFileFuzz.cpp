// Fuzzes the reader of project files. Whatever opens must be written again
// and read back to the same document and records (a failure there is a
// finding, so it aborts).
#include <cstring>
#include <cwchar>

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

bool SameDocument(const COVDoc& a, const COVDoc& b)
{
    if (a.m_sizeCavas != b.m_sizeCavas || a.m_nCurLayer != b.m_nCurLayer || std::wcscmp(a.m_szName, b.m_szName) != 0 ||
        a.m_rgpLayers.size() != b.m_rgpLayers.size() || a.m_rgpSelMasks.size() != b.m_rgpSelMasks.size())
        return false;
    for (size_t i = 0; i < a.m_rgpLayers.size(); ++i) {
        const COVLayer& la = *a.m_rgpLayers[i];
        const COVLayer& lb = *b.m_rgpLayers[i];
        if (la.m_nClassID != lb.m_nClassID || la.m_Bmp.m_nbyteSize != lb.m_Bmp.m_nbyteSize ||
            la.m_Mask.m_nbyteSize != lb.m_Mask.m_nbyteSize)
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
        !CProjectFile::Read(&again, &back, &backMeta, &backCount, nullptr) || !SameDocument(doc, back) ||
        backCount != meta.m_Items.size() || !SameItems(meta, backMeta))
        std::abort();
    return 0;
}
