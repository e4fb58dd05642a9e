/*
 * Extends the layer's record and copying with the typed text and its settings. Both overrides run
 * the base class first and stop when it fails.
 */
#include "TextLayer.h"

#include <cstring>

#include "RecordFile.h"

CTextLayer::CTextLayer()
{
    m_nClassID = LAYER_CLASS_TEXT;
}

bool CTextLayer::Serialize(wxFFile* file, bool load)
{
    if (!COVLayer::Serialize(file, load))
        return false;
    CRecordFile io(file);
    if (!load) {
        // All 1025 places are written, used or not, so the text takes a fixed 4100 bytes.
        for (wchar_t c : m_szText)
            io.PutU32(uint32_t(c));
        WriteTextSet(io, m_TextSet);
        return io.Ok();
    }
    for (wchar_t& c : m_szText)
        c = wchar_t(io.U32());
    m_szText[kTextLength - 1] = 0;
    if (!ReadTextSet(io, m_TextSet)) {
        Free();
        return false;
    }
    return true;
}

bool CTextLayer::DuplicateFrom(const COVLayer* other)
{
    if (!COVLayer::DuplicateFrom(other))
        return false;
    const CTextLayer* text = other->m_nClassID == LAYER_CLASS_TEXT ? dynamic_cast<const CTextLayer*>(other) : nullptr;
    // An image layer as source leaves the text and settings here unchanged.
    if (text && text != this) {
        std::memcpy(m_szText, text->m_szText, sizeof m_szText);
        m_TextSet = text->m_TextSet;
    }
    return true;
}
