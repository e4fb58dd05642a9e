/*
 * Builds and caches the scaled picture that a list shows for an item. The source is the item's own
 * image or, while that has no buffer, the placeholder; it is read under both loader locks because
 * a loader may be writing it. The cache is then finished outside the locks, with a border for own
 * images only.
 */
#include "ListItem.h"

#include <algorithm>

#include "FastResample.h"
#include "HelpLoaderLocks.h"

CListItem::~CListItem() { CListItem::Free(); }

void CListItem::Free() { m_extraImages.clear(); }

CQuorinImage8* CListItem::GetThumbnail(int size, bool crop)
{
    if (size <= 0)
        return nullptr;
    if (m_thumbCache.GetBuffer() && int(std::max(m_thumbCache.m_nWidth, m_thumbCache.m_nHeight)) == size)
        return &m_thumbCache;

    bool own;
    {
        CHelpLoaderLocks locks;
        own = m_image.GetBuffer() != nullptr;
        const CQuorinImage8* source = own ? &m_image : m_pPlaceholder;
        if (!source || !source->GetBuffer())
            return nullptr;
        const int w = int(source->m_nWidth), h = int(source->m_nHeight);
        const int larger = std::max(w, h), smaller = std::min(w, h);
        bool done;
        // Pictures are never enlarged, so the result can be smaller than the requested size.
        if (size >= larger) {
            done = m_thumbCache.DuplicateFrom(source);
        } else if (crop && size < smaller) {
            // The centred square of the source: 300 x 200 gives the 200 x 200 area starting at x =
            // 50.
            const wxRect square(w > h ? (w - h) / 2 : 0, h > w ? (h - w) / 2 : 0, smaller, smaller);
            done = FastSubSampleResize(source, &m_thumbCache, size, size, 2, square);
        } else {
            // Keeps the proportions: 300 x 200 at size 100 becomes 100 x 66. The minimum of 1
            // keeps very narrow pictures from shrinking to nothing.
            const int other = std::max(size * smaller / larger, 1);
            done = FastSubSampleResize(source, &m_thumbCache, w >= h ? size : other, w >= h ? other : size, 2,
                                       wxRect());
        }
        if (!done) {
            m_thumbCache.Free();
            return nullptr;
        }
    }
    if (own) {
        // A lighter one-pixel border sets the photo off the frame.
        const unsigned W = m_thumbCache.m_nWidth, H = m_thumbCache.m_nHeight;
        auto lighten = [](CPixel8& p) {
            // Moves each channel a quarter of the way to white: 0 becomes 64, and 255 stays 255
            // without overflowing.
            p.b = uint8_t((3 * p.b + 256) / 4);
            p.g = uint8_t((3 * p.g + 256) / 4);
            p.r = uint8_t((3 * p.r + 256) / 4);
        };
        for (unsigned y = 0; y < H; ++y) {
            CPixel8* row = m_thumbCache.GetRow(y);
            if (y == 0 || y == H - 1) {
                std::for_each(row, row + W, lighten);
            } else {
                lighten(row[0]);
                // In an image one pixel wide both edges are the same pixel, which must not be
                // lightened twice.
                if (W > 1)
                    lighten(row[W - 1]);
            }
        }
    }
    return &m_thumbCache;
}
