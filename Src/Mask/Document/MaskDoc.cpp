/*
 * Fills and empties the document of one extraction: Create copies the picture twice, PrepareMask
 * adds channels without pixels, and GetMark hands a channel out only once it has some.
 */
#include "MaskDoc.h"

bool CMaskDoc::Create(const CQuorinImage16* source)
{
    if (!source || !source->GetBuffer() || !m_Image.DuplicateFrom(source) || !m_SrcImage.DuplicateFrom(source)) {
        // Either copy may already have succeeded, so both are freed and no half-filled document
        // remains.
        m_Image.Free();
        m_SrcImage.Free();
        return false;
    }
    return true;
}

bool CMaskDoc::PrepareMask(int count)
{
    for (int i = 0; i < count; ++i)
        m_rgpChannels.push_back(std::make_shared<CChannel8>());
    return true;
}

void CMaskDoc::Free()
{
    wxMutexLocker lock(m_mutex);
    while (!m_rgpChannels.empty())
        m_rgpChannels.pop_back();
}

CChannel8* CMaskDoc::GetMark(int index) const
{
    if (index < 0 || index >= int(m_rgpChannels.size()) || !m_rgpChannels[size_t(index)])
        return nullptr;
    CChannel8* channel = m_rgpChannels[size_t(index)].get();
    return channel->GetBuffer() ? channel : nullptr;
}
