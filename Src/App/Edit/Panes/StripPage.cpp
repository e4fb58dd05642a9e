/*
 * Builds a pane's list and button strip as its children and keeps them laid out: the strip has a
 * fixed width at the left and the list takes the rest.
 */
#include "StripPage.h"

#include <algorithm>

#include "BasicImageResource.h"

namespace {
constexpr int kChildZ = 2;
} // namespace

bool CSStripPage::CreateStripAndList(CSTree& list)
{
    const int w = m_rect.width, h = m_rect.height;
    // A pane narrower than the strip still gives the list a width of 1: 20 - 30 would be negative.
    if (!list.Create(this, nullptr, kListId, wxRect(kStripWidth, 0, std::max(w - kStripWidth, 1), h), kChildZ))
        return false;
    m_children.push_back(&list);
    m_pList = &list;
    m_icons.Free();
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("layertool.png").wc_str(), kIconCell))
        return false;
    if (!m_strip.Create(this, nullptr, kStripId, wxRect(0, 0, kStripWidth, h), kChildZ))
        return false;
    m_children.push_back(&m_strip);
    m_strip.m_bOpaque = false;
    return true;
}

void CSStripPage::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    // The pointer is null until CreateStripAndList has made the list.
    if (m_pList)
        m_pList->MoveSprite(kStripWidth, 0, std::max(w - kStripWidth, 1), h);
    m_strip.MoveSprite(0, 0, kStripWidth, h);
    UpdateRectangle(wxRect(), true);
}
