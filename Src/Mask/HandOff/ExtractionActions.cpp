#include "ExtractionActions.h"

#include "Channel8.h"
#include "HelpPool.h"
#include "OVDoc.h"
#include "OVLayer.h"
#include "QuorinImage16.h"

bool CExtractionActions::StoreMask(const CQuorinImage16* image, CChannel8* mask)
{
    if (!image || !mask || !image->GetBuffer() || !mask->Create(image->m_nWidth, image->m_nHeight))
        return false;
    const unsigned W = image->m_nWidth;
    return CHelpPool::RunRowBands(int(image->m_nHeight), size_t(W), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const CPixel16* p = image->GetRow(unsigned(y));
            uint8_t* m = mask->GetRow(unsigned(y));
            for (unsigned x = 0; x < W; ++x)
                m[x] = uint8_t(p[x].a >> 8);
        }
        return true;
    });
}

bool CExtractionActions::OnDeleteOutSide(COVDoc* doc, const CQuorinImage16* result)
{
    if (!doc || !result)
        return false;
    wxMutexLocker docLock(doc->m_Lock);
    const wxSharedPtr<COVLayer> layer = doc->GetCurLayer();
    if (!layer || layer->m_Bmp.m_nTotalPixel != result->m_nTotalPixel || !result->GetBuffer())
        return false;
    {
        wxMutexLocker lock(layer->m_Lock);
        CQuorinImage16 copy;
        if (!copy.DuplicateFrom(result))
            return false;
        layer->m_Bmp.Swap(copy);
    }
    layer->OptimizeFloat();
    doc->m_bModified = true;
    return true;
}

wxSharedPtr<COVLayer> CExtractionActions::OnSplitToLayer(COVDoc* doc, const CQuorinImage16* result, bool cut,
                                                          const wchar_t* name)
{
    if (!doc || !result || !result->GetBuffer())
        return wxSharedPtr<COVLayer>();
    wxMutexLocker docLock(doc->m_Lock);
    const wxSharedPtr<COVLayer> previous = doc->GetCurLayer();
    if (!previous || previous->m_Bmp.m_nTotalPixel != result->m_nTotalPixel)
        return wxSharedPtr<COVLayer>();
    // Kept to put the layer back when the new one cannot be made.
    CQuorinImage16 before;
    if (cut) {
        wxMutexLocker lock(previous->m_Lock);
        if (!before.DuplicateFrom(&previous->m_Bmp))
            return wxSharedPtr<COVLayer>();
        CPixel16* p = previous->m_Bmp.GetBuffer();
        const CPixel16* r = result->GetBuffer();
        for (uint32_t i = 0; i < result->m_nTotalPixel; ++i)
            p[i].a = uint16_t(65535 - r[i].a);
    }
    const auto restore = [&] {
        if (cut) {
            wxMutexLocker lock(previous->m_Lock);
            previous->m_Bmp.Swap(before);
        }
    };
    const size_t count = doc->m_rgpLayers.size();
    const int current = doc->m_nCurLayer;
    if (!doc->AddImageLayer(result, name, -1)) {
        restore();
        return wxSharedPtr<COVLayer>();
    }
    const wxSharedPtr<COVLayer> added = doc->GetCurLayer();
    if (!added || !added->OptimizeFloat()) {
        if (doc->m_rgpLayers.size() > count)
            doc->DeleteLayer(int(doc->m_rgpLayers.size()) - 1);
        doc->SetCurLayer(current);
        restore();
        return wxSharedPtr<COVLayer>();
    }
    doc->m_bModified = true;
    return previous;
}
