/*
 * Gives each print copy a sheet and a cell by halving free rectangles. The free areas of all
 * sheets and the sheet count persist between ArrangementCopy calls; Arrange resets both and then
 * feeds the copies in, so a later single call continues filling the same sheets.
 */
#include "SheetPacking.h"

#include <algorithm>

#include "PaperPresets.h"
#include "PrintCopy.h"
#include "PrintManage.h"

namespace {

int ShorterSide(const wxRect& r)
{
    return std::min(r.width, r.height);
}

int LongerSide(const wxRect& r)
{
    return std::max(r.width, r.height);
}

} // namespace

CSheetPacking::CSheetPacking(int paperDotsW, int paperDotsH, double paperInchW, double paperInchH)
    : m_nPW(paperDotsW), m_nPH(paperDotsH), m_dPaperW(paperInchW), m_dPaperH(paperInchH)
{
}

int CSheetPacking::Arrange(std::vector<ONE_COPY*>& copies)
{
    m_nSheets = 0;
    m_rgBlanks.clear();
    for (ONE_COPY* copy : copies) {
        copy->nPaper = -1;
        copy->rcCell = wxRect();
    }
    // A stable sort gives the same sheets on every arrangement of the same
    // copies.
    std::stable_sort(copies.begin(), copies.end(), [](const ONE_COPY* a, const ONE_COPY* b) {
        return a->dWidth * a->dHeight > b->dWidth * b->dHeight;
    });
    for (ONE_COPY* copy : copies)
        ArrangementCopy(*copy);
    return m_nSheets;
}

bool CSheetPacking::ArrangementCopy(ONE_COPY& copy)
{
    // Leaves before a sheet is opened, so an oversized copy does not use up a sheet number.
    if (!CPaperPresets::Fits(copy.dWidth, copy.dHeight, m_dPaperW, m_dPaperH))
        return false;
    std::stable_sort(m_rgBlanks.begin(), m_rgBlanks.end(), [](const BLANK_AREA& a, const BLANK_AREA& b) {
        return ShorterSide(a.rcArea) < ShorterSide(b.rcArea);
    });
    const int w = CPrintManage::InchToDot(copy.dWidth), h = CPrintManage::InchToDot(copy.dHeight);
    const int longer = std::max(w, h), shorter = std::min(w, h);
    const auto holds = [&](const wxRect& r) {
        // Sides are compared by length, not direction. A 4 x 6 inch copy is 1016 x 1524 dots, so
        // an area 1600 wide and 1011 high still holds it.
        return LongerSide(r) >= longer - kTolerance && ShorterSide(r) >= shorter - kTolerance;
    };
    auto taken = std::find_if(m_rgBlanks.begin(), m_rgBlanks.end(),
                              [&](const BLANK_AREA& b) { return holds(b.rcArea); });
    BLANK_AREA area;
    if (taken != m_rgBlanks.end()) {
        // Copied first, because erasing invalidates the iterator.
        area = *taken;
        m_rgBlanks.erase(taken);
    } else {
        area = {m_nSheets++, wxRect(0, 0, m_nPW, m_nPH)};
    }
    wxRect cell = area.rcArea;
    // On 2032 x 2540 dots, a 1016 x 1524 copy takes the 2032 x 1270 half and frees the other. The
    // next half, 1016 x 1270, is too short, so halving stops.
    for (;;) {
        wxRect half = cell, rest = cell;
        if (cell.width > cell.height) {
            half.width = cell.width / 2;
            rest.x = cell.x + half.width;
            // The remainder takes the odd dot: 1271 splits into 635 and 636.
            rest.width = cell.width - half.width;
        } else {
            half.height = cell.height / 2;
            rest.y = cell.y + half.height;
            rest.height = cell.height - half.height;
        }
        if (!holds(half) || ShorterSide(half) < kMinSide)
            break;
        if (ShorterSide(rest) > kMinSide)
            m_rgBlanks.push_back({area.nPaper, rest});
        cell = half;
    }
    copy.nPaper = area.nPaper;
    copy.rcCell = cell;
    return true;
}
