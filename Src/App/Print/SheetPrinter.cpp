/*
 * Prints a sheet by walking the packed copies and drawing those whose sheet number matches. A
 * copy's prepared file is loaded, its rectangle is laid out in dots and mapped to page pixels, and
 * the picture is turned to match before the print manager draws it. SetSheets has to come first:
 * until then there are no pages.
 */
#include "SheetPrinter.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "PrintCopy.h"
#include "PrintManage.h"
#include "PrintPrepare.h"
#include "QuorinImage8.h"

namespace {

// Prepared copies are made at this many pixels per inch.
constexpr double kPrintPixelsPerInch = 300.0;

bool IsLandscape(int w, int h)
{
    return w > h;
}

bool IsPortrait(int w, int h)
{
    return w < h;
}

} // namespace

CSheetPrinter::CSheetPrinter(CPrintManage& manage, const CPrintPrepare& prepared)
    : m_manage(manage), m_prepared(prepared)
{
}

void CSheetPrinter::SetSheets(const std::vector<ONE_COPY*>* copies, int sheets)
{
    // The list is kept by pointer, not copied; a null list counts as zero sheets, so HasPage
    // refuses all pages.
    m_pCopies = copies;
    m_nSheets = copies ? sheets : 0;
}

// Accepts 1 to m_nSheets, while OnPrintPage takes 0 to m_nSheets - 1: the last of three sheets is
// 3 here and 2 there.
bool CSheetPrinter::HasPage(int page)
{
    return page >= 1 && page <= m_nSheets;
}

bool CSheetPrinter::OnPrintPage(int page, wxDC* dc)
{
    if (!m_pCopies || page < 0 || page >= m_nSheets)
        return false;
    // The first failing copy ends the sheet, with the copies before it already drawn; a sheet
    // without copies succeeds.
    for (const ONE_COPY* copy : *m_pCopies)
        if (copy->nPaper == page && !PrintCopy(*copy, dc))
            return false;
    return true;
}

bool CSheetPrinter::PrintCopy(const ONE_COPY& copy, wxDC* dc)
{
    if (!copy.pPhoto)
        return false;
    // The pixel size is part of the lookup and is truncated: a 4 x 6 inch copy asks for 1200 x
    // 1800.
    const wchar_t* file = m_prepared.FindFileInCache(copy.pPhoto->szPath, int(copy.dWidth * kPrintPixelsPerInch),
                                                     int(copy.dHeight * kPrintPixelsPerInch));
    CQuorinImage8 picture;
    if (!file || !picture.LoadFromData(file))
        return false;
    const wxRect rect = DotsToPixels(CopyInCell(copy), m_manage.m_nPhyX, m_manage.m_nPhyY,
                                     m_manage.GetPaperDotWidth(), m_manage.GetPaperDotHeight());
    if (rect.IsEmpty() || !TurnToShape(picture, rect.GetSize()))
        return false;
    m_manage.PrintPhotoByBitmap(&picture, rect, dc);
    return true;
}

wxRect CSheetPrinter::CopyInCell(const ONE_COPY& copy)
{
    int w = CPrintManage::InchToDot(copy.dWidth), h = CPrintManage::InchToDot(copy.dHeight);
    const wxRect& cell = copy.rcCell;
    if (w > cell.width || h > cell.height) {
        const bool turnedFits = h <= cell.width && w <= cell.height;
        // Scales to fit as stored and turned, compared without division:
        // cell.w / w against cell.w / h and so on.
        const auto scale = [&](int cw, int ch, int a, int b) { return std::min(double(cw) / a, double(ch) / b); };
        // A copy of 1500 x 1000 dots in a cell of 1000 x 1490 fits neither way. Turned it keeps
        // 0.99 of its size against 0.67, so the sides swap, and the block below reduces it to 993
        // x 1490.
        if (turnedFits || scale(cell.width, cell.height, h, w) > scale(cell.width, cell.height, w, h))
            std::swap(w, h);
        if (w > cell.width || h > cell.height) {
            // Cross-multiplied in 64 bits to find the tighter side without rounding or overflow.
            if (int64_t(cell.width) * h <= int64_t(cell.height) * w) {
                h = int(int64_t(h) * cell.width / w);
                w = cell.width;
            } else {
                w = int(int64_t(w) * cell.height / h);
                h = cell.height;
            }
        }
    }
    return wxRect(cell.x + (cell.width - w) / 2, cell.y + (cell.height - h) / 2, w, h);
}

wxRect CSheetPrinter::DotsToPixels(const wxRect& dots, int phyX, int phyY, int paperW, int paperH)
{
    if (paperW <= 0 || paperH <= 0)
        return wxRect();
    const auto map = [](int v, int phy, int paper) { return int(uint64_t(uint32_t(v)) * uint32_t(phy) / uint32_t(paper)); };
    // Edges are mapped, not widths, so that neighbours meet without gap or overlap. With 3000 dots
    // on 1000 pixels, dots 10 to 20 become pixels 3 to 6 and dots 20 to 30 become 6 to 10.
    const int left = map(dots.x, phyX, paperW), right = map(dots.x + dots.width, phyX, paperW);
    const int top = map(dots.y, phyY, paperH), bottom = map(dots.y + dots.height, phyY, paperH);
    return wxRect(left, top, right - left, bottom - top);
}

bool CSheetPrinter::TurnToShape(CQuorinImage8& picture, const wxSize& shape)
{
    const int w = int(picture.m_nWidth), h = int(picture.m_nHeight);
    // A square picture or a square rectangle needs no turn and counts as success.
    if (!((IsLandscape(w, h) && IsPortrait(shape.x, shape.y)) || (IsPortrait(w, h) && IsLandscape(shape.x, shape.y))))
        return true;
    CQuorinImage8 turned;
    if (!turned.Create(uint32_t(h), uint32_t(w)))
        return false;
    // Row r of the turned picture is column w - 1 - r, read top to bottom.
    const CPixel8* src = picture.GetBuffer();
    CPixel8* dst = turned.GetBuffer();
    for (int r = 0; r < w; ++r)
        for (int c = 0; c < h; ++c)
            dst[size_t(r) * h + c] = src[size_t(c) * w + (w - 1 - r)];
    picture.Swap(turned);
    return true;
}
