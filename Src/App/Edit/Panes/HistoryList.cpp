/*
 * Paints one history row into the list's canvas: icon, caption and, under the pointer, an
 * underline. A caption is rendered once into its node's bitmap, before the row's visibility is
 * tested, and later draws reuse it as a coverage mask, so one bitmap serves both the normal and
 * the dimmed colour. The result is true just for a row that starts below the canvas; a drawn row,
 * one above the canvas and a failed caption give false.
 */
#include "HistoryList.h"

#include <algorithm>

#include "BasicImageResource.h"
#include "QuorinApplication.h"

namespace {

constexpr int kTextColour = 0;
constexpr int kDimTextColour = 1;
constexpr int kCaptionX = 20;
constexpr int kFull = 256;
constexpr int kHalf = 128;

} // namespace

bool CSHistoryList::DrawItem(int row)
{
    const TREE_ITEM_FLAT& item = m_rows[size_t(row)];
    CTreeNode* node = item.node;
    if (!node->m_nameBmp.GetBuffer()) {
        const wchar_t* text = node->GetName();
        if (!g_App.m_ImageResource.StringToBitmap(text ? text : L"", &node->m_nameBmp, nullptr,
                                                  CBasicImageResource::GetDefaultFontSize()))
            return false;
    }
    const int h = m_nRowHeight;
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const int top = row * h - m_nScrollOffset;
    if (top >= H)
        return true;
    if (top + h <= 0)
        return false;
    const int x = item.level * kIndent;
    // Steps that redo would bring back are dimmed.
    const bool redo = m_nCurrent >= 0 && row > m_nCurrent;
    const CPixel8 colour = g_App.m_Skin.GetColor(redo ? kDimTextColour : kTextColour);
    if (node->m_pIcon && node->m_pIcon->GetBuffer())
        CBasicImageResource::BlendImage(&m_canvas, node->m_pIcon, x, top + (h - int(node->m_pIcon->m_nHeight)) / 2,
                                        true, wxRect(), redo ? kHalf : kFull);
    // The caption's coverage mixes the text colour into the canvas.
    const CQuorinImage8& name = node->m_nameBmp;
    const int left = x + kCaptionX, nameTop = top + (h - int(name.m_nHeight)) / 2;
    for (int y = std::max(0, nameTop); y < std::min(H, nameTop + int(name.m_nHeight)); ++y) {
        const CPixel8* from = name.GetRow(unsigned(y - nameTop));
        CPixel8* to = m_canvas.GetRow(unsigned(y));
        for (int cx = std::max(0, left); cx < std::min(W, left + int(name.m_nWidth)); ++cx) {
            // Coverage 128 over a canvas value of 200 with text value 40 gives (200 * 128 + 40 *
            // 128) / 256 = 120.
            const int c = from[cx - left].a;
            CPixel8& p = to[cx];
            p.b = uint8_t((p.b * (256 - c) + colour.b * c) / 256);
            p.g = uint8_t((p.g * (256 - c) + colour.g * c) / 256);
            p.r = uint8_t((p.r * (256 - c) + colour.r * c) / 256);
            p.a = std::max(p.a, uint8_t(c));
        }
    }
    // The row under the pointer gets an underline, unless it is selected.
    if (row == m_nHover && row != m_nSelected && top + h - 1 < H) {
        // The underline takes the midpoint between the caption's colour and skin colour 5, so it
        // follows the dimming too.
        const CPixel8 bg = g_App.m_Skin.GetColor(5);
        const CPixel8 line{uint8_t((colour.b + bg.b) / 2), uint8_t((colour.g + bg.g) / 2),
                           uint8_t((colour.r + bg.r) / 2), 255};
        std::fill(m_canvas.GetRow(unsigned(top + h - 1)) + std::max(0, left),
                  m_canvas.GetRow(unsigned(top + h - 1)) + std::min(W, left + int(name.m_nWidth)), line);
    }
    return false;
}
