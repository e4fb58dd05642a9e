/*
 * Writes five-pixel seeds into one of two mark channels and takes them back in reverse order. Each
 * mouse move over a loaded picture looks up the marks below the pointer and leaves the answer in
 * m_bAllowed, which the next click obeys; before the first such move, clicks are refused. m_seeds
 * is the undo stack, and the pixels are changed under the document's mutex.
 */
#include "InjectTool.h"

#include <algorithm>
#include <cstring>

#include "MaskDoc.h"
#include "MaskPage.h"
#include "MaskView.h"

namespace {
// The pixel and its neighbours right, left, above and below.
struct OFFSET {
    int dx, dy;
};
constexpr OFFSET kCross[] = {{0, 0}, {1, 0}, {-1, 0}, {0, -1}, {0, 1}};

wxPoint Clamped(wxPoint p, unsigned w, unsigned h)
{
    // Needs w and h of at least 1, since std::clamp is undefined when the upper limit is below the
    // lower. In a width of 10, x -3 becomes 0 and x 12 becomes 9.
    return wxPoint(std::clamp(p.x, 0, int(w) - 1), std::clamp(p.y, 0, int(h) - 1));
}
} // namespace

bool CInjectTool::OnEnterTool()
{
    if (m_pView) {
        m_nSavedMode = m_pView->GetShowMode();
        m_pView->SetShowMode(0);
    }
    // Seeds of an earlier visit stay in the channel but can no longer be taken back.
    m_seeds.clear();
    return true;
}

void CInjectTool::OnLeaveTool()
{
    // Restores only if mode 0 is still set, so a mode chosen while the tool was active is kept.
    if (m_pView && m_pView->GetShowMode() == 0)
        m_pView->SetShowMode(m_nSavedMode);
}

bool CInjectTool::OnMouseMove(wxMouseEvent&, bool, wxPoint, wxPoint current)
{
    if (!m_pDoc || m_nTargetChannel >= m_pDoc->GetChannelCount())
        return false;
    if (m_pDoc->GetChannelCount() < 2 || !m_pDoc->m_rgpChannels[0] || !m_pDoc->m_rgpChannels[1] ||
        !m_pDoc->m_Image.GetBuffer()) {
        SetCursor(kFreeCursor);
        return false;
    }
    const wxPoint p = Clamped(ScreenToLogic(current), m_pDoc->m_Image.m_nWidth, m_pDoc->m_Image.m_nHeight);
    const CChannel8* inside = m_pDoc->GetMark(CMaskDoc::kInside);
    const CChannel8* outside = m_pDoc->GetMark(CMaskDoc::kOutside);
    // A missing channel or a point outside it gives -1, which matches neither 255 nor 0 and so
    // counts as unmarked.
    const auto at = [&](const CChannel8* c) {
        return c && unsigned(p.x) < c->m_nWidth && unsigned(p.y) < c->m_nHeight ? int(c->GetRow(unsigned(p.y))[p.x])
                                                                                 : -1;
    };
    const bool marked = at(inside) == 255 || at(outside) == 0;
    m_bAllowed = !marked;
    SetCursor(marked ? kMarkedCursor : kFreeCursor);
    return true;
}

bool CInjectTool::OnButtonDown(bool left, wxPoint point, wxMouseEvent&)
{
    if (!m_pDoc || m_nTargetChannel >= m_pDoc->GetChannelCount() || !m_pDoc->m_rgpChannels[size_t(m_nTargetChannel)] ||
        !m_bAllowed)
        return false;
    CChannel8& channel = *m_pDoc->m_rgpChannels[size_t(m_nTargetChannel)];
    const unsigned W = m_pDoc->m_Image.m_nWidth, H = m_pDoc->m_Image.m_nHeight;
    if (!W || !H)
        return false;
    wxMutexLocker lock(m_pDoc->m_mutex);
    if (!channel.GetBuffer()) {
        if (!channel.Create(W, H))
            return false;
        // Channel 1 is empty at 255, so a zero fill would mark the whole picture as background.
        std::memset(channel.GetBuffer(), EmptyValue(), channel.m_nbyteSize);
        m_pDoc->m_bRefresh = 1;
        if (CMaskPage* page = m_pView ? m_pView->m_pPage : nullptr)
            page->UpdateInterface();
    }
    if (channel.m_nWidth != W || channel.m_nHeight != H)
        return false;
    if (left) {
        const wxPoint p = ScreenToLogic(point);
        const CQuorinImage16& source = m_pDoc->m_SrcImage;
        CQuorinImage16& work = m_pDoc->m_Image;
        for (const OFFSET& d : kCross) {
            const wxPoint at(p.x + d.dx, p.y + d.dy);
            const wxPoint c = Clamped(at, W, H);
            // At the border an arm folds back: for a seed at x 0, the left arm (-1, y) lands on
            // the centre and repeats its value.
            channel.GetRow(unsigned(c.y))[c.x] = SeedValue();
            // The seed shows the photo as it is there.
            if (at == c && source.GetBuffer() && source.m_nWidth == W && source.m_nHeight == H)
                work.GetRow(unsigned(c.y))[c.x] = source.GetRow(unsigned(c.y))[c.x];
        }
        m_seeds.push_back(p);
    } else if (!m_seeds.empty()) {
        const wxPoint p = m_seeds.back();
        m_seeds.pop_back();
        for (const OFFSET& d : kCross) {
            // Clamped as in the left click, so the same pixels are reached, border seeds included.
            const wxPoint c = Clamped(wxPoint(p.x + d.dx, p.y + d.dy), W, H);
            channel.GetRow(unsigned(c.y))[c.x] = EmptyValue();
        }
    }
    m_pDoc->m_bRefresh = 1;
    return true;
}
