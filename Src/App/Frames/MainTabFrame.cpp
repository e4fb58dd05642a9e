/*
 * Adds wider tabs, an album button, a close button and file dropping to the tab strip of
 * CSTabFrame. The hovered tab's index, m_nHover, links two steps: OnMouseMove places the close
 * button by it, and ProcessMessage closes the page it names. The scroll target decides whether the
 * album button shows, and SetCurPage keeps the flag that OnDropFile obeys. Many overrides let the
 * base class work first and then adjust its result.
 */
#include "MainTabFrame.h"

#include <wx/filefn.h>

#include "BasicImageResource.h"
#include "EditWorkspace.h"
#include "ImageCodec.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {
constexpr int kGoAlbumX = 45;
constexpr int kGoAlbumY = 6;
constexpr int kGoAlbumWidth = 100;
constexpr int kGoAlbumHeight = 20;
constexpr int kCloseY = 8;
constexpr int kCloseFromTabEnd = 20;
constexpr int kTipY = 40;
} // namespace

bool CSMainTabFrame::IsAlbumPage(const CSTabPage* page)
{
    // Every bit of PAGE_ALBUM must be set here, while the edit and extraction tests accept any
    // shared bit. A null page is of no kind.
    return page && (page->m_nClassID & PAGE_ALBUM) == PAGE_ALBUM;
}

bool CSMainTabFrame::IsEditPage(const CSTabPage* page) { return page && (page->m_nClassID & PAGE_EDIT); }

bool CSMainTabFrame::IsExtractionPage(const CSTabPage* page)
{
    return page && (page->m_nClassID & PAGE_EXTRACTION);
}

bool CSMainTabFrame::Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z)
{
    if (!CSTabFrame::Create(parent, window, id, rect, z))
        return false;
    return CBasicImageResource::LoadSkinImage("maintabframe.png", m_frameImage);
}

bool CSMainTabFrame::OnCreate()
{
    if (!CSTabFrame::OnCreate())
        return false;
    const wchar_t* caption = g_App.m_StringTab.HaveString(L"Go Album") ? g_App.m_StringTab.Str("Go Album") : L"";
    if (!m_btnGoAlbum.Create(this, nullptr, kGoAlbumId, wxRect(kGoAlbumX, kGoAlbumY, kGoAlbumWidth, kGoAlbumHeight), 1,
                             caption, nullptr, false))
        return false;
    m_children.push_back(&m_btnGoAlbum);
    // Created at the origin and hidden; OnMouseMove gives it its place when an edit page's tab is
    // hovered.
    if (!m_btnCloseTab.Create(this, nullptr, kCloseTabId, wxRect(0, 0, kCloseSide, kCloseSide), 3, nullptr,
                              L"close.png", false))
        return false;
    m_btnCloseTab.ShowSprite(false);
    m_children.push_back(&m_btnCloseTab);
    return true;
}

void CSMainTabFrame::MoveSprite(int x, int y, int w, int h)
{
    CSTabFrame::MoveSprite(x, y, w, h);
    // The strip's ends follow the new width and are set before UpdateButtons runs. A frame 1000
    // wide gets a strip from 150 to 950.
    m_nTitleLeft = kStripLeft;
    m_nTitleRight = w - kStripRightMargin;
    UpdateButtons();
}

void CSMainTabFrame::GetPageTitlePos(int index, int* left, int* right)
{
    // The strip's own slots are title + 20 wide; these are title + 65.
    CSTabFrame::GetPageTitlePos(index, left, right);
    if (index < 0 || index >= int(m_pages.size()))
        return;
    // Each tab is 65 - 20 = 45 wider than the base makes it, and the tabs before it push it along.
    // Tab 2 moves its left end by 90 and its right end by 135, which is where tab 3 starts. Either
    // pointer may be null.
    const int wider = kTabPadding - kBasePadding;
    if (left)
        *left += wider * index;
    if (right)
        *right += wider * (index + 1);
}

void CSMainTabFrame::UpdateButtons()
{
    CSTabFrame::UpdateButtons();
    if (m_pages.empty() || !m_bAlbumButtonEnabled)
        return;
    int firstEnd = 0;
    GetPageTitlePos(0, nullptr, &firstEnd);
    // The first tab's end is compared with the scroll target, so the button appears once that tab
    // is scrolled out completely.
    m_btnGoAlbum.ShowSprite(m_nScrollTarget >= firstEnd);
}

bool CSMainTabFrame::SetCurPage(CSTabPage* page, bool force)
{
    if (!CSTabFrame::SetCurPage(page, force))
        return false;
    // Reached only when the base has accepted the page; a refused switch leaves dropping as it
    // was.
    m_bDropAllowed = !IsExtractionPage(page);
    m_bRedrawAll = true;
    return true;
}

void CSMainTabFrame::RemovePage(CSTabPage* page)
{
    // Set before the base takes the page out. The count still includes the leaving page, so at
    // least two pages remain.
    if (m_pages.size() >= 3 && IsAlbumPage(m_pages[0]) && !IsExtractionPage(page))
        m_nPrevious = 0;
    CSTabFrame::RemovePage(page);
}

void CSMainTabFrame::RemoveAlbumPageButton()
{
    m_btnGoAlbum.ShowSprite(false);
    m_btnGoAlbum.EnableButton(false);
    // Without this flag the next UpdateButtons could show the button again.
    m_bAlbumButtonEnabled = false;
}

void CSMainTabFrame::Free(bool all)
{
    m_frameImage.Free();
    CSTabFrame::Free(all);
}

bool CSMainTabFrame::InValidRectangle(wxRect r)
{
    if (GetAnimFlags() != 0)
        return true;
    if (!m_canvas.GetBuffer())
        return false;
    const int w = m_rect.width, h = m_rect.height;
    // GetRight and GetBottom are the last pixels inside. In a frame 800 wide, a rectangle ending
    // at pixel 790 counts and one ending at 789 does not.
    return r.x < kEdgeMargin || r.GetRight() >= w - kEdgeMargin || r.GetBottom() >= h - kEdgeMargin
           || r.y < m_nStripBottom + kEdgeMargin;
}

void CSMainTabFrame::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    const int before = m_nHover;
    CSTabFrame::OnMouseMove(p, event);
    // Moves within one tab end here, so button and tip are only handled when the hovered tab
    // changes.
    if (m_nHover == before)
        return;
    if (m_btnCloseTab.IsVisible(false)) {
        m_btnCloseTab.ShowSprite(false);
        if (m_pTopWnd)
            m_pTopWnd->HideTip();
    }
    CSTabPage* page = GetPage(m_nHover);
    if (!IsEditPage(page))
        return;
    int start = 0, end = 0;
    GetPageTitlePos(m_nHover, &start, &end);
    // Title positions are measured along the unscrolled strip. A tab ending at 300 with the strip
    // scrolled by 100 puts the button at 300 + 150 - 100 - 20 = 330.
    m_btnCloseTab.MoveSprite(end + kStripLeft - m_nScrollOffset - kCloseFromTabEnd, kCloseY, kCloseSide, kCloseSide);
    m_btnCloseTab.ShowSprite(true);
    if (page == GetCurPage() || !m_pWorkspace || !m_pTopWnd)
        return;
    const CQuorinImage8* preview = m_pWorkspace->GetPagePreview(page);
    if (preview && preview->GetBuffer()) {
        const wxPoint at = ClientToTop(wxPoint(start + kStripLeft - m_nScrollOffset, kTipY));
        m_pTopWnd->ShowTipAt(at.x, at.y, preview);
    }
}

bool CSMainTabFrame::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_BUTTON && mes->wparam == kCloseTabId) {
        CSTabPage* page = GetPage(m_nHover);
        if (page && !IsAlbumPage(page) && m_pWorkspace) {
            m_pWorkspace->OnClosePage(page);
            m_pWorkspace->OnEditPageChanged();
            if (m_pTopWnd)
                m_pTopWnd->HideTip();
        }
        m_btnCloseTab.ShowSprite(false);
        // Closing a page can shift the indexes; with no tab hovered, the next move onto a tab
        // counts as a change and places the button anew.
        m_nHover = -1;
    } else if (mes->code == SMES_BUTTON && mes->wparam == kGoAlbumId) {
        if (!m_pages.empty() && m_nCurrent != 0) {
            SetCurPage(m_pages[0], false);
            m_nScrollTarget = 0;
            UpdateTitleBar();
        }
    }
    return CSTabFrame::ProcessMessage(mes);
}

bool CSMainTabFrame::OnDropFile(wxPoint p, const wxArrayString& files)
{
    // Drops over a child sprite, or while an extraction page is current, are left to the base
    // class.
    if (GetSpriteUnderCursor(p) || !m_bDropAllowed)
        return CSTabFrame::OnDropFile(p, files);
    for (const wxString& path : files) {
        // A folder named like a picture is no picture.
        if (wxDirExists(path) || CImageCodec::GetImageType(path.wc_str()) == IMAGE_TYPE_UNKNOWN)
            continue;
        if (m_pWorkspace)
            m_pWorkspace->DevelopFile(path);
    }
    // The drop counts as handled even when none of the files was a picture.
    return true;
}
