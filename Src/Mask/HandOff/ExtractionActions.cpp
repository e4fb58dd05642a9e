/*
 * Applies a finished cut-out to a document, taking the object from the alpha of the result image.
 * The methods share no state, and those that replace a layer or document prepare the new data in a
 * copy first, so that a failed step can leave the old data in place. Where both locks are held,
 * the document's is taken before the layer's. No history is recorded here; the caller does that
 * after a success.
 */
#include "ExtractionActions.h"

#include <algorithm>

#include "Channel8.h"
#include "ChannelOP.h"
#include "HelpPool.h"
#include "ImageInpainting.h"
#include "OVDoc.h"
#include "OVLayer.h"
#include "QuorinImage16.h"

bool CExtractionActions::StoreMask(const CQuorinImage16* image, CChannel8* mask)
{
    if (!image || !mask || !image->GetBuffer() || !mask->Create(image->m_nWidth, image->m_nHeight))
        return false;
    const unsigned W = image->m_nWidth;
    // Each band writes only its own mask rows, so bands need no lock between them. The shift drops
    // the low byte: alpha 65535 gives 255, 32768 gives 128, and anything below 256 gives 0.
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
        // The copy is made before the layer is touched, so running out of memory changes nothing.
        // After the swap it holds the old pixels and frees them on leaving the block.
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
        // Only alpha changes, to the complement of the result's: 65535 becomes 0, 0 becomes 65535
        // and a soft edge of 16384 becomes 49151. One index serves both buffers because the pixel
        // counts were compared above.
        for (uint32_t i = 0; i < result->m_nTotalPixel; ++i)
            p[i].a = uint16_t(65535 - r[i].a);
    }
    const auto restore = [&] {
        if (cut) {
            wxMutexLocker lock(previous->m_Lock);
            previous->m_Bmp.Swap(before);
        }
    };
    // Both values are read before the layer is added, for the way back. With 3 layers before and 4
    // after, a failed crop deletes index 3, makes the old index current again and then restores
    // the alpha.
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

bool CExtractionActions::SmartExtend(CQuorinImage16* image, const CChannel8* mask)
{
    if (!image || !mask || !mask->GetBuffer() || mask->m_nWidth != image->m_nWidth ||
        mask->m_nHeight != image->m_nHeight)
        return false;
    const uint8_t* m = mask->GetBuffer();
    // A mask of zeros marks no object, so there is no place to fill and the image stays as it is.
    if (std::none_of(m, m + mask->m_nbyteSize, [](uint8_t v) { return v != 0; }))
        return false;
    // The fill reads from this copy while it writes into the caller's image, so pixels already
    // filled do not become its source. The copy, the grown mask and the parameters are passed by
    // address and must live until DoAlgorithm returns.
    CQuorinImage16 copy;
    CChannel8 source, grown;
    if (!copy.DuplicateFrom(image) || !source.DuplicateFrom(mask))
        return false;
    CChannelOP op;
    if (!op.Expand(&source, &grown, 2) || !grown.GetBuffer())
        return false;
    CImageInpainting fill;
    INPAINT_PARAM param;
    param.pArea = &grown;
    param.nBlockSize = 32;
    param.nExtendMode = 1;
    param.nReserved = 1;
    param.nFeatherArea = 0;
    fill.m_pSrcImage = &copy;
    fill.m_pDstImage = image;
    fill.m_pParam = &param;
    return fill.DoAlgorithm();
}

int CExtractionActions::OnChangeBack(COVDoc* doc, const CQuorinImage16* result, bool keepMask, const wchar_t* path,
                                     const wchar_t* name)
{
    if (!doc || !result || !path)
        return 0;
    // The new document is put together apart from the open one, which is overwritten only by the
    // last step. Every earlier return therefore leaves it untouched.
    COVDoc back;
    if (!back.LoadFromFlatFile(path))
        return 0;
    {
        wxMutexLocker lock(doc->m_Lock);
        const wxSharedPtr<COVLayer> current = doc->GetCurLayer();
        if (current && current->m_szName[0])
            name = current->m_szName;
    }
    if (!back.AddImageLayer(result, name, -1))
        return 0;
    if (keepMask) {
        const wxSize canvas = back.m_sizeCavas;
        const wxSharedPtr<COVLayer> object = back.GetCurLayer();
        if (!object || !back.m_Channel.Create(unsigned(canvas.x), unsigned(canvas.y)))
            return 0;
        // The layer can be smaller than the canvas or lie off its origin, so canvas positions are
        // shifted into the layer. With the layer at (100, 50), canvas pixel (120, 60) reads column
        // 20 of row 10; positions outside the rectangle get 0.
        const wxRect place = object->GetRangeRect();
        for (int y = 0; y < canvas.y; ++y) {
            uint8_t* row = back.m_Channel.GetRow(unsigned(y));
            for (int x = 0; x < canvas.x; ++x)
                row[x] = place.Contains(x, y)
                             ? uint8_t(object->m_Bmp.GetRow(unsigned(y - place.y))[x - place.x].a >> 8)
                             : 0;
        }
    }
    wxMutexLocker lock(doc->m_Lock);
    return doc->DuplicateFrom(&back) ? 1 : 0;
}
