// Fuzzes the reader of layer records (image and text layers). The first byte
// picks the class; whatever reads must write again and read back the same
// fields, sizes and mask (a failure there is a finding, so it aborts).
#include <cstring>
#include <cwchar>

#include "LayerFactory.h"
#include "RecordFuzz.h"
#include "TextLayer.h"

namespace {

bool SameLayer(const COVLayer& a, const COVLayer& b)
{
    if (a.m_x != b.m_x || a.m_y != b.m_y || a.m_nOpacity != b.m_nOpacity || a.m_nBlendMode != b.m_nBlendMode ||
        a.m_bVisible != b.m_bVisible || a.m_bFloating != b.m_bFloating || a.m_nLayerID != b.m_nLayerID ||
        std::wcscmp(a.m_szName, b.m_szName) != 0 || a.m_Bmp.m_nWidth != b.m_Bmp.m_nWidth ||
        a.m_Bmp.m_nHeight != b.m_Bmp.m_nHeight || !a.m_Mask.GetBuffer() != !b.m_Mask.GetBuffer())
        return false;
    if (a.m_Mask.GetBuffer() && (a.m_Mask.m_nbyteSize != b.m_Mask.m_nbyteSize ||
                                 std::memcmp(a.m_Mask.GetBuffer(), b.m_Mask.GetBuffer(), a.m_Mask.m_nbyteSize)))
        return false;
    const CTextLayer* ta = dynamic_cast<const CTextLayer*>(&a);
    const CTextLayer* tb = dynamic_cast<const CTextLayer*>(&b);
    return !ta || (tb && std::wcscmp(ta->m_szText, tb->m_szText) == 0 &&
                   std::memcmp(&ta->m_TextSet, &tb->m_TextSet, sizeof(TEXT_SET)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned classID = data[0] & 1;
    wxFFile in;
    if (!OpenMemoryFile(in, data + 1, size - 1))
        return 0;
    wxSharedPtr<COVLayer> layer = CreateLayerByClassID(classID);
    if (!layer->Serialize(&in, true))
        return 0;
    MemoryOutFile out;
    if (!layer->Serialize(out.File(), false))
        std::abort();
    const std::string bytes = out.Take();
    wxFFile again;
    wxSharedPtr<COVLayer> back = CreateLayerByClassID(classID);
    if (!OpenMemoryFile(again, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ||
        !back->Serialize(&again, true) || !SameLayer(*layer, *back))
        std::abort();
    return 0;
}
