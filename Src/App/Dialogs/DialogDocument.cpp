/*
 * Finds a layer's pixels or position in a document, holding the document's lock for the lookup
 * only.
 */
#include "DialogDocument.h"

CQuorinImage16* CDialogDocument::CurLayerImage(COVDoc& doc)
{
    wxMutexLocker lock(doc.m_Lock);
    const wxSharedPtr<COVLayer> layer = doc.GetCurLayer();
    return layer && layer->m_Bmp.GetBuffer() ? &layer->m_Bmp : nullptr;
}

bool CDialogDocument::LayerPosition(COVDoc& doc, const CQuorinImage16* image, wxPoint* position)
{
    wxMutexLocker lock(doc.m_Lock);
    const int index = doc.GetLayerIndexByImage(image);
    // A negative index means that no layer owns the image; position is then left untouched.
    if (index < 0)
        return false;
    if (position)
        *position = wxPoint(doc.m_rgpLayers[size_t(index)]->m_x, doc.m_rgpLayers[size_t(index)]->m_y);
    return true;
}
