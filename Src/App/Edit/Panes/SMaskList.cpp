/*
 * Draws each row from a copy of its thumbnail that the list itself owns. AddMask stores the copy
 * before its row gets the raw pointer, and Clear resets the rows before it frees the copies, so
 * that order must stay.
 */
#include "SMaskList.h"

#include "BasicImageResource.h"
#include "QuorinApplication.h"

namespace {

constexpr int kTextColour = 0;
constexpr int kFrameColour = 2;
constexpr int kThumbBox = 5;
constexpr int kFrameSide = 42;
constexpr int kNameX = 50;
constexpr int kFull = 256;

} // namespace

void CSMaskList::Clear()
{
    ResetContents();
    wxMutexLocker lock(m_mutex);
    m_thumbs.clear();
}

bool CSMaskList::AddMask(const wchar_t* name, const CQuorinImage8& thumbnail)
{
    // An empty thumbnail still gets a row, with an image that has no buffer, so the caller's row
    // numbers stay in step; DrawItem then skips it.
    auto copy = std::make_unique<CQuorinImage8>();
    if (thumbnail.GetBuffer() && !copy->DuplicateFrom(&thumbnail))
        return false;
    CQuorinImage8* icon = copy.get();
    {
        wxMutexLocker lock(m_mutex);
        m_thumbs.push_back(std::move(copy));
    }
    return AddItem(name, icon) >= 0;
}

bool CSMaskList::DrawItem(int row)
{
    const TREE_ITEM_FLAT& item = m_rows[size_t(row)];
    CTreeNode* node = item.node;
    const int h = m_nRowHeight;
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    // With 50-pixel rows scrolled by 120, row 3 starts at 150 - 120 = 30.
    const int top = row * h - m_nScrollOffset;
    if (top >= H)
        return true;
    // The name's picture comes with the row table.
    if (top + h <= 0 || !node->m_pIcon || !node->m_pIcon->GetBuffer() || !node->m_nameBmp.GetBuffer())
        return false;
    const CQuorinImage8& thumb = *node->m_pIcon;
    CBasicImageResource::Rectangle(&m_canvas, wxRect(kThumbBox - 1, top + kThumbBox - 1, kFrameSide, kFrameSide),
                                   g_App.m_Skin.GetColor(kFrameColour), 255);
    // Centres the thumbnail in its box: one of 40 x 20 is drawn (40 - 20) / 2 = 10 pixels lower.
    CBasicImageResource::BlendImage(&m_canvas, &thumb, kThumbBox + (kThumbSide - int(thumb.m_nWidth)) / 2,
                                    top + kThumbBox + (kThumbSide - int(thumb.m_nHeight)) / 2, true, wxRect(), kFull);
    CBasicImageResource::BlendText(&m_canvas, &node->m_nameBmp, kNameX, top + kThumbBox,
                                   g_App.m_Skin.GetColor(kTextColour), wxRect(0, 0, W, H));
    return false;
}
