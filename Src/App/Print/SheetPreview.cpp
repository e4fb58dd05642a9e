/*
 * Draws the packed sheets side by side in a scrolling strip. The constructor fixes the scale and
 * the number of sheets in view; FirstPageFor picks the sheet the strip should start at, EaseScroll
 * moves a position towards it step by step, and Draw paints whatever position it is handed,
 * placing each copy's thumbnail with the cell geometry of CSheetPrinter.
 */
#include "SheetPreview.h"

#include <algorithm>
#include <cmath>

#include "BasicImageResource.h"
#include "FastResample.h"
#include "PrintCopy.h"
#include "SheetPrinter.h"

namespace {

const CPixel8 kBlack{0, 0, 0, 255};
const CPixel8 kSheet{230, 230, 230, 255};
const CPixel8 kWhite{255, 255, 255, 255};
const CPixel8 kRed{0, 0, 255, 255};
constexpr int kBarHeight = 5;
constexpr int kFaintAlpha = 64;

} // namespace

CSheetPreview::CSheetPreview(int paperDotsW, int paperDotsH, const wxRect& area) : m_rcPreview(area)
{
    if (paperDotsW <= 0 || paperDotsH <= 0 || area.height <= 0)
        return;
    // The height alone sets the scale: 2500 dots in 500 pixels give 0.2, so a paper 2000 dots wide
    // is drawn 400 wide.
    m_dScale = double(area.height) / paperDotsH;
    m_nSheetW = int(paperDotsW * m_dScale);
    m_nSheetH = int(paperDotsH * m_dScale);
    m_nPagesInView = std::max(1, area.width / (m_nSheetW + kGap));
    const int rest = area.width - m_nPagesInView * (m_nSheetW + kGap);
    if (rest > 0) {
        // Both margins get the same whole number of pixels. A rest of 7 moves x by 3 and takes 6
        // off the width.
        m_rcPreview.x += rest / 2;
        m_rcPreview.width -= rest / 2 * 2;
    }
}

bool CSheetPreview::EaseScroll(double& position, int firstPage)
{
    if (std::fabs(position - firstPage) <= 0.01)
        return false;
    // Halves the distance on each call: from 0 towards 1 it gives 0.5, 0.75, 0.875, 0.9375 and
    // then exactly 1. The snap matters because Draw compares the position with the first page for
    // equality.
    const double mean = (position + firstPage) / 2;
    position = std::fabs(mean - firstPage) < 0.05 ? double(firstPage) : mean;
    return true;
}

int CSheetPreview::FirstPageFor(int page, int pagesInView, int sheets)
{
    // With 3 in view of 10, page 4 gives 3 and page 8 gives 7, the last full view. Negative
    // results, as with fewer sheets than places, become 0.
    const int first = page + pagesInView - 1 >= sheets ? sheets - pagesInView : page - 1;
    return std::max(0, first);
}

void CSheetPreview::Draw(CQuorinImage8* canvas, const std::vector<ONE_COPY*>& copies, int sheets,
                         const STATE& state) const
{
    CBasicImageResource::FillSolidRect(canvas, m_rcPreview, kBlack, 255);
    if (sheets <= 0 || m_nSheetW <= 0)
        return;
    const int alpha = state.bPreparing ? kFaintAlpha : 255;
    int i = int(state.dScrollPos);
    // The fraction of the position shifts the strip left: at 1.25 with a step of 400, sheet 1
    // starts 100 pixels before the edge.
    int x = m_rcPreview.x - int((m_nSheetW + kGap) * (state.dScrollPos - i));
    const int right = m_rcPreview.GetRight() + 1;
    const bool gliding = state.dScrollPos != state.nFirstPage;
    for (; i < sheets && i < state.nFirstPage + m_nPagesInView + 2; ++i, x += m_nSheetW + kGap) {
        // A sheet cut by the right edge shows only during the glide.
        if (x > right || (!gliding && x + m_nSheetW > right))
            break;
        const wxRect sheet(x, m_rcPreview.y, m_nSheetW, m_nSheetH);
        // Only the fill uses the clipped rectangle. Copies are placed from the unclipped sheet, so
        // they keep their position while it slides out.
        const wxRect shown = sheet.Intersect(m_rcPreview);
        const bool printing = i == state.nPrintingPage;
        CBasicImageResource::FillSolidRect(canvas, shown, printing ? kWhite : kSheet, alpha);
        for (const ONE_COPY* copy : copies)
            if (copy->nPaper == i)
                DrawCopy(canvas, sheet, *copy, alpha);
        if (printing)
            CBasicImageResource::FillSolidRect(
                canvas, wxRect(shown.x, shown.GetBottom() + 1 - kBarHeight, shown.width, kBarHeight), kRed, alpha);
    }
}

void CSheetPreview::DrawCopy(CQuorinImage8* canvas, const wxRect& sheet, const ONE_COPY& copy, int alpha) const
{
    const CQuorinImage8* thumb = copy.pPhoto ? &copy.pPhoto->Thumb : nullptr;
    if (!thumb || !thumb->GetBuffer())
        return;
    const wxRect dots = CSheetPrinter::CopyInCell(copy);
    const int left = int(dots.x * m_dScale), top = int(dots.y * m_dScale);
    // Scales both edges and subtracts, so copies that touch in dots also touch in pixels; scaling
    // the width by itself could leave gaps.
    const int w = int((dots.x + dots.width) * m_dScale) - left, h = int((dots.y + dots.height) * m_dScale) - top;
    if (w <= 0 || h <= 0)
        return;
    // A thumbnail of the other shape is scaled to the turned size, then
    // turned into the rectangle.
    const bool turn = (thumb->m_nWidth > thumb->m_nHeight && w < h) || (thumb->m_nWidth < thumb->m_nHeight && w > h);
    // A 120 x 80 thumbnail for a 40 x 60 rectangle is scaled to 60 x 40 before turning.
    CQuorinImage8 scaled;
    if (!FastSubSampleResize(thumb, &scaled, turn ? h : w, turn ? w : h, 2, wxRect()) ||
        !CSheetPrinter::TurnToShape(scaled, wxSize(w, h)))
        return;
    CBasicImageResource::BlendImage(canvas, &scaled, sheet.x + left, sheet.y + top, false, m_rcPreview,
                                    alpha == 255 ? 256 : alpha);
}
