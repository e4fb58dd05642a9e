/*
 * Builds a tile image, frame first and icon on top, and hands it to the ordinary panel as the
 * item's icon.
 */
#include "MetroPanel.h"

#include "BasicImageResource.h"
#include "QuorinApplication.h"

bool CMetroPanel::AddMetroItem(unsigned id, wxRect rect, unsigned char kind, const CQuorinImage8* icon,
                               const wchar_t* tip)
{
    const auto& cells = g_App.m_ImageResource.GetIconList().m_images;
    // Three pixels a side is the least that leaves a tile of 1 x 1 after the border is taken off.
    if (cells.size() <= kTileCell || rect.width < 3 || rect.height < 3)
        return false;
    CQuorinImage8 tile;
    if (!tile.Create(unsigned(rect.width - 2), unsigned(rect.height - 2))
        || !CBasicImageResource::ExpandImage(&tile, cells[kTileCell], 0, 0))
        return false;
    if (icon && icon->GetBuffer())
        CBasicImageResource::BlendImage(&tile, icon, (int(tile.m_nWidth) - int(icon->m_nWidth)) / 2,
                                        (int(tile.m_nHeight) - int(icon->m_nHeight)) / 2, true, wxRect(), 256);
    // AddItem duplicates the tile, so the local image may go.
    return AddItem(id, rect, kind, nullptr, tip, &tile);
}
