/*
 * Holds what the editing tools share: identity, panel, and pixel copies between a layer's own
 * coordinates and the document's. Layer pixel (x, y) lies at document (x + m_x, y + m_y), and the
 * mappings clip to the overlap of both rectangles before copying. CreateMappedLayerImage lifts a
 * layer onto a canvas-sized image, and CopyMappedImageToLayer brings such an image back. Document,
 * history and page are reached through m_pEditView, so without a view the getters give null and
 * Deselect does nothing.
 */
#include "Tool.h"

#include <algorithm>
#include <cstring>

#include "Channel8.h"
#include "EditPage.h"
#include "EditView.h"
#include "OVDoc.h"
#include "OVLayer.h"
#include "PanelSprite.h"
#include "QuorinImage16.h"
#include "QuorinMemory.h"

CTool::CTool() = default;

CTool::~CTool() = default;

bool CTool::Create(unsigned id, CQuorinImage8* icon, const wchar_t* name)
{
    // Checked before anything is stored, so a refused call leaves the former id, icon and name in
    // place.
    if (!icon || !icon->GetBuffer())
        return false;
    m_nID = id;
    m_pIcon = icon;
    CopyCut(m_szName, kNameLength, name);
    return true;
}

void CTool::FreePanel()
{
    // Deleted while its window still exists: a panel forgets itself in its
    // window when it goes.
    if (m_pPanel)
        m_pPanel->Free(true);
    m_pPanel.reset();
}

bool CTool::MapMaskToLayer(const wxSharedPtr<COVLayer>& layer, CChannel8* out, const CChannel8* docMask)
{
    const CQuorinImage16& bmp = layer->m_Bmp;
    if (!out->Create(bmp.m_nWidth, bmp.m_nHeight))
        return false;
    // Cleared first, because the copy below writes just the overlap; without a mask, or with one
    // that misses the layer, this zero channel is the result.
    std::memset(out->GetBuffer(), 0, out->m_nbyteSize);
    if (!docMask || !docMask->GetBuffer())
        return true;
    // The layer's rows and columns that lie on the mask.
    const int x0 = std::max(0, -layer->m_x), x1 = std::min(int(bmp.m_nWidth), int(docMask->m_nWidth) - layer->m_x);
    const int y0 = std::max(0, -layer->m_y), y1 = std::min(int(bmp.m_nHeight), int(docMask->m_nHeight) - layer->m_y);
    // An empty overlap must stop here: a negative x1 - x0 would turn into a huge size_t in the
    // memcpy. An empty row range needs no test, as the loop then does not run.
    if (x0 >= x1)
        return true;
    for (int y = y0; y < y1; ++y)
        std::memcpy(out->GetRow(unsigned(y)) + x0, docMask->GetRow(unsigned(y + layer->m_y)) + x0 + layer->m_x,
                    size_t(x1 - x0));
    return true;
}

bool CTool::CreateMappedLayerImage(const wxSharedPtr<COVLayer>& layer, CQuorinImage16* out) const
{
    COVDoc* doc = m_pEditView ? m_pEditView->GetDocument() : nullptr;
    if (!doc || !layer)
        return false;
    // Held until return, so the membership test and the pixel copy happen under one lock. The
    // layer is looked up by its bitmap's address.
    wxMutexLocker docLock(doc->m_Lock);
    if (doc->GetLayerIndexByImage(&layer->m_Bmp) < 0)
        return false;
    const wxSize canvas = doc->m_sizeCavas;
    if (canvas.x <= 0 || canvas.y <= 0 || !out->Create(unsigned(canvas.x), unsigned(canvas.y)))
        return false;
    std::memset(static_cast<void*>(out->GetBuffer()), 0, out->m_nbyteSize);
    const CQuorinImage16& bmp = layer->m_Bmp;
    const int x0 = std::max(0, layer->m_x), x1 = std::min(canvas.x, layer->m_x + int(bmp.m_nWidth));
    const int y0 = std::max(0, layer->m_y), y1 = std::min(canvas.y, layer->m_y + int(bmp.m_nHeight));
    if (x0 >= x1)
        return true;
    for (int y = y0; y < y1; ++y)
        std::copy_n(bmp.GetRow(unsigned(y - layer->m_y)) + (x0 - layer->m_x), x1 - x0, out->GetRow(unsigned(y)) + x0);
    return true;
}

bool CTool::CopyMappedImageToLayer(const wxSharedPtr<COVLayer>& layer, const CQuorinImage16* image)
{
    const int w = int(image->m_nWidth), h = int(image->m_nHeight);
    // The bounding box of the image's pixels that are not transparent.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const CPixel16* row = image->GetRow(unsigned(y));
        for (int x = 0; x < w; ++x)
            if (row[x].a != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    wxMutexLocker lock(layer->m_Lock);
    // The layer can grow but not shrink. Example: a 20 x 20 layer at (10, 10) and image pixels
    // over x 5..14, y 25..39 give the rectangle (5, 10) sized 25 x 30.
    wxRect rect(layer->m_x, layer->m_y, int(layer->m_Bmp.m_nWidth), int(layer->m_Bmp.m_nHeight));
    if (right >= 0)
        rect.Union(wxRect(left, top, right - left + 1, bottom - top + 1));
    CQuorinImage16 bmp;
    if (!bmp.Create(unsigned(rect.width), unsigned(rect.height)))
        return false;
    std::memset(static_cast<void*>(bmp.GetBuffer()), 0, bmp.m_nbyteSize);
    // GetRight and GetBottom name the last pixel inside, so one is added to get an exclusive end.
    const int x0 = std::max(0, rect.x), x1 = std::min(w, rect.GetRight() + 1);
    const int y0 = std::max(0, rect.y), y1 = std::min(h, rect.GetBottom() + 1);
    for (int y = y0; x0 < x1 && y < y1; ++y)
        std::copy_n(image->GetRow(unsigned(y)) + x0, x1 - x0, bmp.GetRow(unsigned(y - rect.y)) + (x0 - rect.x));
    // Bitmap and position change together under the layer's lock, and only after the new bitmap is
    // filled; a failed Create leaves the layer untouched.
    layer->m_Bmp.Swap(bmp);
    layer->m_x = rect.x;
    layer->m_y = rect.y;
    return true;
}

wxRect CTool::MapRectToLayer(const wxSharedPtr<COVLayer>& layer, const wxRect& docRect)
{
    // Example: for a 100 x 80 layer at (50, 40), the document rectangle (30, 60, 50, 100) becomes
    // (0, 20, 30, 60).
    const int w = int(layer->m_Bmp.m_nWidth), h = int(layer->m_Bmp.m_nHeight);
    const int left = std::max(0, docRect.x - layer->m_x), top = std::max(0, docRect.y - layer->m_y);
    const int right = std::min(w, docRect.x + docRect.width - layer->m_x);
    const int bottom = std::min(h, docRect.y + docRect.height - layer->m_y);
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

COVDoc* CTool::GetDocument() const { return m_pEditView ? m_pEditView->GetDocument() : nullptr; }

COVHistory* CTool::GetHistory() const
{
    CSEditPage* page = m_pEditView ? m_pEditView->GetEditPage() : nullptr;
    // Points into the page, so it is valid only as long as the page is.
    return page ? &page->m_history : nullptr;
}

void CTool::Deselect()
{
    if (CSEditPage* page = m_pEditView ? m_pEditView->GetEditPage() : nullptr)
        page->SelectTool(nullptr);
}
