/*
 * Keeps a strip of page titles beside a page area and switches between pages, with the work shared
 * between a GUI thread and a render thread. SetCurPage draws the old and the new page into two
 * pictures, raises bits in a flags word and blocks in WaitForSwitch. RenderBaseLayer reads the
 * flags and steps the strip and the fade, and EndAnimation clears the word and wakes the waiter.
 * The flags pass between the threads under m_animMutex. Painting, hit testing and scrolling all
 * take the title slots from GetPageTitlePos.
 */
#include "STabFrame.h"

#include <algorithm>
#include <chrono>

#include <wx/time.h>

#include "BasicImageResource.h"
#include "MemIDList.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"

namespace {
constexpr int kTitlePadding = 20;
constexpr int kTitleLeft = 8;
// Room for both scroll buttons: MoveSprite puts them 45 and 25 pixels from the right edge, each 20
// wide, which leaves 5 pixels free on either side of the pair.
constexpr int kTitleRightMargin = 50;
constexpr int kButtonSide = 20;
constexpr int kButtonTop = 6;
constexpr int kHighlightTop = 4;
constexpr int kHighlightHeight = 24;
// The page area lies this far below the top of a frame whose strip is on top.
constexpr int kPageTop = 34;
// How often a waiting switch puts the delivered frames on the screen.
constexpr long long kPaintSliceMs = 10;
// Where the background colour of a page picture is taken from the frame image.
constexpr int kBackgroundSample = 5;

// Keeping the low 32 bits makes the clock wrap after about 49.7 days, so RenderBaseLayer compares
// times by the sign of their difference.
uint32_t Now() { return uint32_t(wxGetUTCTimeMillis().GetValue()); }
} // namespace

CSTabFrame::CSTabFrame()
{
    // No animation has run: its span lies in the past, so the strip's
    // changes show at once until a switch animates.
    m_nStartTime = m_nEndTime = Now();
}

const CQuorinImage8* CSTabFrame::GetResFrame() { return &g_App.m_ImageResource.GetRoundFrameImage(); }

bool CSTabFrame::Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z)
{
    if (!CSprite::Create(parent, window, id, rect, z))
        return false;
    m_nTitleLeft = kTitleLeft;
    m_nTitleRight = rect.width - kTitleRightMargin;
    UpdateButtons();
    return true;
}

bool CSTabFrame::OnCreate()
{
    for (CSButton* b : {&m_scrollLeft, &m_scrollRight}) {
        const unsigned id = b == &m_scrollLeft ? kScrollLeftId : kScrollRightId;
        if (!b->Create(this, nullptr, id, wxRect(0, 0, kButtonSide, kButtonSide), 1, nullptr, nullptr, true))
            return false;
        m_children.push_back(b);
    }
    return CMessageSprite::OnCreate();
}

wxRect CSTabFrame::ComputePageArea() const
{
    const int w = m_rect.width, h = m_rect.height;
    // The height loses kPageTop rows whether or not the strip is on top: a frame 300 high gives a
    // page area of 266. A frame lower than 34 rows gives height 0, which RenderPageToBmp refuses.
    return wxRect(0, m_nStripBottom <= kStripHeight ? kPageTop : 0, w, std::max(h - kPageTop, 0));
}

void CSTabFrame::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    m_nTitleLeft = kTitleLeft;
    m_nTitleRight = w - kTitleRightMargin;
    m_scrollLeft.MoveSprite(w - 45, m_nStripTop + kButtonTop, kButtonSide, kButtonSide);
    m_scrollRight.MoveSprite(w - 25, m_nStripTop + kButtonTop, kButtonSide, kButtonSide);
    m_pageArea = ComputePageArea();
    for (CSTabPage* page : m_pages)
        page->MoveSprite(m_pageArea.x, m_pageArea.y, m_pageArea.width, m_pageArea.height);
    UpdateButtons();
    m_bRedrawAll = true;
}

wxRect CSTabFrame::GetFocusRectangle()
{
    const wxRect r(m_nTitleLeft - 8, m_nStripTop + 2, m_nTitleRight - m_nTitleLeft + 16,
                   m_nStripBottom - m_nStripTop - 4);
    return ClientToTop(r);
}

int CSTabFrame::IndexOf(const CSTabPage* page) const
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : int(it - m_pages.begin());
}

CSTabPage* CSTabFrame::GetPage(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

CSTabPage* CSTabFrame::GetCurPage() const { return GetPage(m_nCurrent); }

// Adds up the slots before the page, each as wide as its title plus 20. Titles 60 and 80 wide get
// the slots 0 to 80 and 80 to 180, so neighbours share an edge. Scrolling is not included, and
// either pointer may be null.
void CSTabFrame::GetPageTitlePos(int index, int* left, int* right)
{
    if (index < 0) {
        if (left)
            *left = -1;
        if (right)
            *right = -1;
        return;
    }
    if (index >= int(m_pages.size()))
        return;
    int l = 0;
    for (int i = 0; i < index; ++i)
        l += int(m_pages[size_t(i)]->m_titleBmp.m_nWidth) + kTitlePadding;
    if (left)
        *left = l;
    if (right)
        *right = l + kTitlePadding + int(m_pages[size_t(index)]->m_titleBmp.m_nWidth);
}

// Judges by the wanted scroll position, not the one shown. With title bounds 8 and 250 and a
// target of 30, the view ends at row pixel 250 + 30 - 8 = 272, so a last title ending at 300 calls
// for the right button once there are more than two pages.
void CSTabFrame::UpdateButtons()
{
    const int target = m_nScrollTarget;
    m_scrollLeft.ShowSprite(target > 0);
    int lastRight = 0;
    GetPageTitlePos(int(m_pages.size()) - 1, nullptr, &lastRight);
    m_scrollRight.ShowSprite(m_pages.size() > 2 && m_nTitleRight + target - m_nTitleLeft < lastRight);
}

// The flag bit makes RenderBaseLayer run its closing step too, which lands the highlight and
// updates the scroll buttons; the dirty mark alone would only repaint the strip.
void CSTabFrame::UpdateTitleBar()
{
    m_bTitleDirty = true;
    RaiseAnimFlags(kAnimStrip);
}

uint32_t CSTabFrame::GetAnimFlags() const
{
    wxMutexLocker lock(m_animMutex);
    return m_nAnimFlags;
}

void CSTabFrame::RaiseAnimFlags(uint32_t bits)
{
    wxMutexLocker lock(m_animMutex);
    m_nAnimFlags |= bits;
}

// Clears both bits, so a pending strip change ends together with a switch. The word changes under
// the mutex, so WaitForSwitch cannot miss the signal between its test and its wait.
void CSTabFrame::EndAnimation()
{
    wxMutexLocker lock(m_animMutex);
    m_nAnimFlags = 0;
    m_animCondition.Broadcast();
}

int CSTabFrame::AddPage(CSTabPage* page)
{
    wxASSERT_MSG(page, "__null != pPage");
    if (!page)
        return -1;
    const int existing = IndexOf(page);
    if (existing >= 0)
        return existing;
    m_pageArea = ComputePageArea();
    if (!page->Create(this, nullptr, unsigned(m_nNextPageId++), m_pageArea, kPageZ))
        return -1;
    {
        wxMutexLocker lock(m_mutex);
        m_pages.push_back(page);
        m_children.push_back(page);
    }
    if (m_pages.size() == 1) {
        SetCurPage(page, false);
    } else {
        page->ShowSprite(false);
        UpdateTitleBar();
    }
    return int(m_pages.size()) - 1;
}

bool CSTabFrame::RenderPageToBmp(CQuorinImage8* image, CSTabPage* page)
{
    // The window's frame lock first, as the render thread takes it: the
    // page's widgets may reach for it while they draw (a button's tip).
    if (m_pTopWnd)
        m_pTopWnd->Lock(true);
    // Declared before the locker on m_mutex, so on every return that mutex is released first and
    // the window's lock last.
    struct Unlock {
        CRenderWindow* window;
        ~Unlock()
        {
            if (window)
                window->Lock(false);
        }
    } unlock{m_pTopWnd};
    wxMutexLocker lock(m_mutex);
    const wxRect area = m_pageArea;
    if (area.width <= 0 || area.height <= 0 || !image->Create(unsigned(area.width), unsigned(area.height)))
        return false;
    CPixel8 background{0, 0, 0, 255};
    const CQuorinImage8* frame = GetResFrame();
    if (frame && frame->GetBuffer() && frame->m_nWidth > unsigned(kBackgroundSample)
        && frame->m_nHeight > unsigned(kBackgroundSample))
        background = frame->GetRow(kBackgroundSample)[kBackgroundSample];
    std::fill_n(image->GetBuffer(), image->m_nTotalPixel, background);
    page->OnRender(0);
    page->MergeBlock(image, 0, 0, area.width, area.height, false, area);
    page->FreeBmpIfInvisible();
    return true;
}

void CSTabFrame::UpdateTabArea()
{
    m_bTabAreaDirty = true;
    if (m_pages.size() < 2)
        return;
    wxMutexLocker lock(m_animMutex);
    if (!(m_nAnimFlags & kAnimSwitch)) {
        m_nStartTime = Now();
        m_nEndTime = m_nStartTime + kSwitchMs;
        m_nAnimFlags |= kAnimSwitch;
        m_nFadeWeight = kFadeStart;
    }
    wxASSERT_MSG(m_fromPage.GetBuffer() || m_toPage.GetBuffer(), "m_FromPage.GetBuffer() || m_ToPage.GetBuffer()");
}

// Tests the flags again on each round, so a signal sent while the mutex was free for painting is
// not lost. It waits for the whole word to become 0, the strip's bit included.
void CSTabFrame::WaitForSwitch()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSwitchWaitMs);
    IRenderWindowHost* host = m_pTopWnd ? m_pTopWnd->GetHost() : nullptr;
    m_animMutex.Lock();
    while (m_nAnimFlags != 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // The render thread drew no frame in time (it is stopped or not
            // ready): the switch goes on without its animation.
            m_nAnimFlags = 0;
            break;
        }
        m_animCondition.WaitTimeout(static_cast<unsigned long>(std::min<long long>(left.count(), kPaintSliceMs)));
        // The screen is painted by this thread, which waits here: the frames
        // of the cross-fade are put up as they come.
        if (host) {
            // The mutex must be free while painting, or the render thread would stall on the flags
            // and could not end the animation.
            m_animMutex.Unlock();
            host->PaintDeliveredPicture();
            m_animMutex.Lock();
        }
    }
    m_animMutex.Unlock();
}

bool CSTabFrame::SetCurPage(CSTabPage* page, bool force)
{
    const int i = IndexOf(page);
    if (i < 0)
        return false;
    if (!m_bSwitchEnabled && !force)
        return false;
    if (i == m_nCurrent)
        return true;
    {
        wxMutexLocker lock(m_mutex);
        m_toPage.Free();
    }
    // Asked before the old page is touched, so a page that refuses leaves the old one current and
    // its memory as it was.
    if (!page->RecoverMemory())
        return false;
    const int old = m_nCurrent;
    CSTabPage* oldPage = GetPage(old);
    {
        wxMutexLocker lock(m_mutex);
        m_fromPage.Free();
    }
    const bool animate = g_bAnimation;
    if (oldPage) {
        // The picture must be taken before SaveMemory, after which the old page may have nothing
        // left to draw.
        if (animate && !RenderPageToBmp(&m_fromPage, oldPage)) {
            wxMutexLocker lock(m_mutex);
            m_fromPage.Free();
        }
        oldPage->SaveMemory();
    }
    m_nPrevious = old;
    m_nCurrent = i;
    // A picture of the new page is only of use beside one of the old.
    if (animate && m_fromPage.GetBuffer() && !RenderPageToBmp(&m_toPage, page)) {
        wxMutexLocker lock(m_mutex);
        m_toPage.Free();
    }
    UpdateTitleBar();
    // Animation needs both pictures; if one failed, or there was no old page, the switch completes
    // without waiting.
    if (m_fromPage.GetBuffer() && m_toPage.GetBuffer()) {
        m_bSwitchBackward = i < old;
        m_bSwitchRefresh = true;
        UpdateTabArea();
        WaitForSwitch();
        // The pictures served this switch only.
        wxMutexLocker lock(m_mutex);
        m_fromPage.Free();
        m_toPage.Free();
    }
    // The render thread hides the old page while it animates; without it
    // (no animation, or it never drew) the switch hides it here.
    if (oldPage)
        oldPage->ShowSprite(false);
    // Comes after the wait, because RenderBaseLayer hides every visible page in each frame of a
    // running switch.
    page->ShowSprite(true);
    // The parent is not told when a page becomes current with none before it. The message carries
    // the address of the page's entry in m_pages, so a receiver must read through it to get the
    // page pointer.
    if (oldPage) {
        PostMessage(SMES_REFRESH, 0, 0, this);
        PostToParent(SMES_PAGE_CHANGED, unsigned(i), reinterpret_cast<long long>(&m_pages[size_t(i)]), this);
    }
    page->AfterChangeToCurPage();
    return true;
}

void CSTabFrame::RemovePage(CSTabPage* page)
{
    const int i = IndexOf(page);
    if (i < 0)
        return;
    const bool wasCurrent = i == m_nCurrent;
    int switchedTo = -1;
    if (wasCurrent && i > 0) {
        const int count = int(m_pages.size());
        // The page shown before is preferred; without a usable one the page just before this one
        // takes over. The switch is forced because a removal must work while switching is turned
        // off.
        const int target = m_nPrevious >= 0 && m_nPrevious != i && m_nPrevious < count ? m_nPrevious : i - 1;
        if (SetCurPage(m_pages[size_t(target)], true))
            switchedTo = target;
    } else if (i < m_nCurrent) {
        --m_nCurrent;
    }
    {
        wxMutexLocker lock(m_mutex);
        m_pages.erase(m_pages.begin() + i);
        page->m_bDeleteMe = true;
        page->m_bAutoDelete = true;
        page->m_bClosing = true;
        if (const uint32_t id = page->m_nMemID.exchange(0))
            g_MemID.InvalidMemory(id);
        m_children.erase(std::remove(m_children.begin(), m_children.end(), page), m_children.end());
    }
    // The target was numbered before the erase: with page 1 removed and page 3 taking over, the
    // current page now has index 2.
    if (switchedTo > i)
        --m_nCurrent;
    // The first page removed while current (or a current page whose
    // neighbour refused to take over) hands over to the page now at its place.
    if (wasCurrent && switchedTo < 0) {
        // Without the -1, SetCurPage could find the new page's index equal to the old one and
        // return without showing it. It also means there is no old page, so this switch is not
        // animated.
        m_nCurrent = -1;
        if (!m_pages.empty())
            SetCurPage(m_pages[size_t(std::min(i, int(m_pages.size()) - 1))], true);
    }
    UpdateTitleBar();
}

void CSTabFrame::Free(bool all)
{
    CSprite::Free(all);
    wxMutexLocker lock(m_mutex);
    m_pages.clear();
    m_fromPage.Free();
    m_toPage.Free();
}

// Draws one frame: the background if all is redrawn, then the strip, then the page area. It works
// on one snapshot of the flags, so the closing step still runs in the frame in which RedrawTabPart
// has already cleared the shared word.
bool CSTabFrame::RenderBaseLayer(unsigned now)
{
    CSprite::RenderBaseLayer(now);
    if (!m_canvas.GetBuffer())
        return false;
    bool drawn = false;
    uint32_t flags, start, end;
    {
        wxMutexLocker lock(m_animMutex);
        flags = m_nAnimFlags;
        start = m_nStartTime;
        end = m_nEndTime;
    }
    if (m_bRedrawAll) {
        CBasicImageResource::ExpandImage(&m_canvas, GetResFrame(), 0, 0);
        m_bTitleDirty = true;
        m_bTabAreaDirty = true;
        UpdateRectangle(wxRect(), true);
        if (m_bSwitchRefresh && !(flags & kAnimSwitch)) {
            m_bSwitchRefresh = false;
            if (CSTabPage* current = GetCurPage())
                current->PostMessage(SMES_REFRESH, 0, 0, this);
        }
        drawn = true;
    }
    if ((flags & kAnimStrip) || m_bTitleDirty) {
        // How far the last animation has run, 0..256.
        int weight = 256;
        // A span of 0, as the constructor sets it, keeps the weight at 256. With a span of 2500
        // ms, 625 ms gives 625 * 256 / 2500 = 64. A frame time before the start counts as 0.
        if (const uint32_t span = end - start) {
            const int32_t elapsed = int32_t(now - start);
            weight = elapsed <= 0 ? 0 : int(std::min<uint64_t>(uint32_t(elapsed), span) * 256 / span);
        }
        RedrawTitlePart(weight);
        m_bTitleDirty = false;
        drawn = true;
    }
    if (flags & kAnimSwitch) {
        for (CSTabPage* page : m_pages) {
            if (page->m_bVisible)
                page->ShowSprite(false);
        }
        RedrawTabPart();
        drawn = true;
    } else if (m_bTabAreaDirty) {
        RedrawTabPart();
        drawn = true;
    }
    m_bTabAreaDirty = false;
    // An animation ends once its time is up or its last fade step was drawn
    // (also in the frame that drew it, so that the highlight lands exactly).
    if (flags && (int32_t(now - end) >= 0 || m_nFadeWeight > 254)) {
        // After a completed fade the weight stays at 255, so a later strip change on its own also
        // ends in its first frame.
        EndAnimation();
        RedrawTitlePart(255);
        UpdateButtons();
    }
    return drawn;
}

// Clears the strip, moves highlight and scroll position, then draws the highlight and the titles
// over it. The weight only chooses between easing and landing: below 255 half the remaining way is
// covered, from 255 on all of it.
void CSTabFrame::RedrawTitlePart(int weight)
{
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    if (m_nStripBottom > H || m_nStripTop < 0 || m_nTitleLeft < 1)
        return;
    const int left = m_nTitleLeft, right = std::min(m_nTitleRight, W);
    for (int y = m_nStripTop; y < m_nStripBottom; ++y) {
        CPixel8* row = m_canvas.GetRow(unsigned(y));
        std::fill(row + left, row + std::max(right, left), row[left - 1]);
    }
    UpdateRectangle(wxRect(0, m_nStripTop, W, m_nStripBottom - m_nStripTop), true);

    int l = -1, r = -1;
    GetPageTitlePos(m_nCurrent, &l, &r);
    const int target = m_nScrollTarget;
    if (weight < 255) {
        // Integer halving never covers the last pixel: from 0 toward 80 it goes 40, 60, 70, 75,
        // 77, 78, 79 and stays there. The call with 255 closes the gap.
        m_nHighlightStart += (l - m_nHighlightStart) / 2;
        m_nHighlightEnd += (r - m_nHighlightEnd) / 2;
        m_nScrollOffset += (target - m_nScrollOffset) / 2;
    } else {
        m_nHighlightStart = l;
        m_nHighlightEnd = r;
        m_nScrollOffset = target;
    }
    const wxRect clip(left, m_nStripTop, std::max(right - left, 0), m_nStripBottom - m_nStripTop);
    // Without a current page both ends land on -1, so the width is 0 and no highlight is drawn.
    const int hw = std::abs(m_nHighlightEnd - m_nHighlightStart);
    CQuorinImage8 highlight;
    if (hw > 0 && highlight.Create(unsigned(hw), kHighlightHeight)
        && CBasicImageResource::ExpandImage(&highlight, &g_App.m_ImageResource.GetTabTitleBk(), 0, 0))
        CBasicImageResource::BlendImage(&m_canvas, &highlight,
                                        left + std::min(m_nHighlightStart, m_nHighlightEnd) - m_nScrollOffset,
                                        m_nStripTop + kHighlightTop, false, clip, 256);

    for (int i = 0; i < int(m_pages.size()); ++i) {
        const CQuorinImage8& title = m_pages[size_t(i)]->m_titleBmp;
        if (!title.GetBuffer())
            continue;
        int sl = 0;
        GetPageTitlePos(i, &sl, nullptr);
        const int tw = int(title.m_nWidth), th = int(title.m_nHeight);
        const int x0 = left + sl + kTitlePadding / 2 - m_nScrollOffset;
        const int y0 = m_nStripTop + (kStripHeight - th) / 2;
        for (int ty = std::max(0, clip.y - y0); ty < th && y0 + ty < clip.GetBottom() + 1; ++ty) {
            const CPixel8* s = title.GetRow(unsigned(ty));
            CPixel8* d = m_canvas.GetRow(unsigned(y0 + ty));
            // Skips the columns scrolled out to the left: with left at 8 and x0 at -32, drawing
            // starts with title column 40.
            for (int tx = std::max(0, left - x0); tx < tw && x0 + tx < right; ++tx) {
                const int a = s[tx].a;
                CPixel8& c = d[x0 + tx];
                c.b = uint8_t((s[tx].b * a + c.b * (256 - a)) / 256);
                c.g = uint8_t((s[tx].g * a + c.g * (256 - a)) / 256);
                c.r = uint8_t((s[tx].r * a + c.r * (256 - a)) / 256);
                c.a = 255;
            }
        }
    }
}

void CSTabFrame::RedrawTabPart()
{
    UpdateRectangle(m_pageArea, true);
    // Asked again instead of using the frame's snapshot, because WaitForSwitch may have given up
    // and cleared the word meanwhile.
    if (!(GetAnimFlags() & kAnimSwitch))
        return;
    const wxRect area = m_pageArea;
    const bool from = m_fromPage.GetBuffer() != nullptr;
    const bool to = m_toPage.GetBuffer() != nullptr;
    const bool widthFits = (from && int(m_fromPage.m_nWidth) == area.width) || (to && int(m_toPage.m_nWidth) == area.width);
    const bool heightFits =
        (from && int(m_fromPage.m_nHeight) == area.height) || (to && int(m_toPage.m_nHeight) == area.height);
    if ((!from && !to) || !widthFits || !heightFits) {
        EndAnimation();
        m_fromPage.Free();
        m_toPage.Free();
        m_bTabAreaDirty = false;
        return;
    }
    // The pictures go over in page-list order: going back from page 2 to page 0, the incoming one
    // comes first. DrawAnimation reads m_bSwitchBackward again to tell which one fades out.
    if (from && to) {
        if (m_bSwitchBackward)
            DrawAnimation(&m_toPage, &m_fromPage, area);
        else
            DrawAnimation(&m_fromPage, &m_toPage, area);
    } else if (to) {
        DrawFadeOfOne(m_toPage, m_nFadeWeight);
    } else {
        DrawFadeOfOne(m_fromPage, 255 - m_nFadeWeight);
    }
    // The weights drawn are 64, 96, 128, 160, 192 and 224; the next sum, 256, passes the limit and
    // becomes 255, so a full fade takes six frames.
    m_nFadeWeight += kFadeStep;
    if (m_nFadeWeight >= 253) {
        m_nFadeWeight = 255;
        // Must follow the drawing, because the woken switch frees both pictures.
        EndAnimation();
    }
}

// The strength is a share of 256 over black: at the first weight, 64, a channel of 200 fades in as
// 50, and a page fading out, at 255 - 64 = 191, shows it as 149.
void CSTabFrame::DrawFadeOfOne(const CQuorinImage8& image, int strength)
{
    const wxRect area = m_pageArea;
    const int w = std::min({area.width, int(image.m_nWidth), int(m_canvas.m_nWidth) - area.x});
    const int h = std::min({area.height, int(image.m_nHeight), int(m_canvas.m_nHeight) - area.y});
    for (int y = 0; y < h; ++y) {
        const CPixel8* s = image.GetRow(unsigned(y));
        CPixel8* d = m_canvas.GetRow(unsigned(area.y + y)) + area.x;
        for (int x = 0; x < w; ++x)
            d[x] = CPixel8{uint8_t(s[x].b * strength / 256), uint8_t(s[x].g * strength / 256),
                           uint8_t(s[x].r * strength / 256), 255};
    }
}

void CSTabFrame::DrawAnimation(const CQuorinImage8* first, const CQuorinImage8* second, wxRect area)
{
    const CQuorinImage8* outgoing = m_bSwitchBackward ? second : first;
    const CQuorinImage8* incoming = m_bSwitchBackward ? first : second;
    wxASSERT_MSG(area.width == int(incoming->m_nWidth) && area.height == int(outgoing->m_nHeight),
                 "w == pIncoming->m_nWidth&&h == pFade->m_nHeight");
    // A page area that changed size during the switch is drawn only where
    // both pictures reach.
    const int w = std::min({area.width, int(incoming->m_nWidth), int(outgoing->m_nWidth),
                            int(m_canvas.m_nWidth) - area.x});
    const int h = std::min({area.height, int(incoming->m_nHeight), int(outgoing->m_nHeight),
                            int(m_canvas.m_nHeight) - area.y});
    // The two shares add up to 255, so each result fits a byte: at weight 64, old 100 and new 200
    // give (100 * 191 + 200 * 64) / 255 = 125.
    const int wt = m_nFadeWeight;
    for (int y = 0; y < h; ++y) {
        const CPixel8* o = outgoing->GetRow(unsigned(y));
        const CPixel8* n = incoming->GetRow(unsigned(y));
        CPixel8* d = m_canvas.GetRow(unsigned(area.y + y)) + area.x;
        for (int x = 0; x < w; ++x)
            d[x] = CPixel8{uint8_t((o[x].b * (255 - wt) + n[x].b * wt) / 255),
                           uint8_t((o[x].g * (255 - wt) + n[x].g * wt) / 255),
                           uint8_t((o[x].r * (255 - wt) + n[x].r * wt) / 255), 255};
    }
}

int CSTabFrame::GetTabUnderPoint(wxPoint p)
{
    if (!(m_nStripTop < p.y && p.y < m_nStripBottom))
        return -1;
    // Uses the shown offset and not the target, so hits match the screen while the strip still
    // scrolls.
    const int shift = m_nTitleLeft - m_nScrollOffset;
    for (int i = 0; i < int(m_pages.size()); ++i) {
        int l = 0, r = 0;
        GetPageTitlePos(i, &l, &r);
        // A slot scrolled wholly out of sight collapses to one point, which the strict comparison
        // below never matches. The column where two slots meet belongs to neither.
        l = std::clamp(l + shift, m_nTitleLeft, m_nTitleRight);
        r = std::clamp(r + shift, m_nTitleLeft, m_nTitleRight);
        if (l < p.x && p.x < r)
            return i;
    }
    return -1;
}

void CSTabFrame::MoveTabTitle(bool toStart)
{
    if (m_pages.size() < 2)
        return;
    int total = 0;
    GetPageTitlePos(int(m_pages.size()) - 1, nullptr, &total);
    const int before = m_nScrollTarget;
    int target = before;
    for (int i = 0; i < int(m_pages.size()); ++i) {
        int l = 0, r = 0;
        GetPageTitlePos(i, &l, &r);
        if (toStart) {
            // Goes back to the start of the slot that contains the target or ends at it: with
            // slots 0 to 80 and 80 to 180, a target of 100 becomes 80 and one of 80 becomes 0.
            if (l < target && target <= r)
                target = l;
            continue;
        }
        if (total <= target + (m_nTitleRight - m_nTitleLeft))
            break;
        // The target may advance in several rounds: with slots ending at 80, 180 and 260 and 150
        // pixels visible, it goes from 0 to 80 to 180, where 180 + 150 passes 260 and the test
        // above stops.
        if (l <= target && target < r)
            target = r;
        else if (target <= l)
            break;
    }
    m_nScrollTarget = target;
    // A changed target has its buttons updated when RenderBaseLayer ends the animation; an
    // unchanged one starts none, so they are updated here.
    if (target != before)
        UpdateTitleBar();
    else
        UpdateButtons();
}

void CSTabFrame::OnMouseMove(wxPoint p, wxMouseEvent& event)
{
    if (CSprite* child = GetSpriteUnderCursor(p)) {
        static_cast<CMessageSprite*>(child)->OnMouseMove(child->ParentToClient(p), event);
        ReleaseMouseCapture();
        return;
    }
    if (!m_bSwitchEnabled)
        return;
    const int tab = GetTabUnderPoint(p);
    if (tab >= 0)
        SetMouseCapture();
    else
        ReleaseMouseCapture();
    // Moves within one title stop here, so the strip is redrawn only when the pointer reaches
    // another title or leaves them.
    if (tab != m_nHover) {
        m_nHover = tab;
        OnSetCursor(p);
        UpdateTitleBar();
    }
}

void CSTabFrame::OnLButtonDown(wxPoint p, wxMouseEvent& event)
{
    if (CSprite* child = GetSpriteUnderCursor(p)) {
        static_cast<CMessageSprite*>(child)->OnLButtonDown(child->ParentToClient(p), event);
        return;
    }
    if (m_bSwitchEnabled)
        m_nPressed = GetTabUnderPoint(p);
}

void CSTabFrame::OnLButtonUp(wxPoint p, wxMouseEvent& event)
{
    if (CSprite* child = GetSpriteUnderCursor(p)) {
        static_cast<CMessageSprite*>(child)->OnLButtonUp(child->ParentToClient(p), event);
        return;
    }
    const int pressed = m_nPressed;
    m_nPressed = -1;
    // Press and release must hit the same title. The equality also proves that the index still
    // fits m_pages, should pages have gone in between.
    if (!m_bSwitchEnabled || pressed < 0 || GetTabUnderPoint(p) != pressed)
        return;
    SetCurPage(m_pages[size_t(pressed)], false);
    ReleaseMouseCapture();
    if (m_pTopWnd)
        m_pTopWnd->AddClickWave();
}

bool CSTabFrame::OnSetCursor(wxPoint p)
{
    if (CSprite* child = GetSpriteUnderCursor(p)) {
        ReleaseMouseCapture();
        return static_cast<CMessageSprite*>(child)->OnSetCursor(child->ParentToClient(p));
    }
    if (!m_bSwitchEnabled)
        return false;
    const int tab = GetTabUnderPoint(p);
    if (tab < 0 || tab == m_nCurrent)
        return false;
    if (m_pTopWnd && m_pTopWnd->GetHost())
        m_pTopWnd->GetHost()->SetStockCursor(wxCURSOR_HAND);
    return true;
}

void CSTabFrame::OnKeyDown(wxKeyEvent& event)
{
    if (!m_bSwitchEnabled || m_pages.empty())
        return;
    int next = m_nCurrent;
    switch (event.GetKeyCode()) {
    case WXK_RIGHT:
    case WXK_DOWN:
        ++next;
        break;
    case WXK_LEFT:
    case WXK_UP:
        --next;
        break;
    default:
        return;
    }
    // The ends do not wrap round: Right on the last page leaves it current and does nothing.
    next = std::clamp(next, 0, int(m_pages.size()) - 1);
    if (next != m_nCurrent)
        SetCurPage(m_pages[size_t(next)], false);
}

bool CSTabFrame::ProcessMessage(SpriteMesPtr mes)
{
    // The sender is tested beside the id, and the message goes on to the base class in either
    // case.
    if (mes->code == SMES_BUTTON && (mes->sender == &m_scrollLeft || mes->sender == &m_scrollRight)) {
        if (mes->wparam == kScrollLeftId)
            MoveTabTitle(true);
        else if (mes->wparam == kScrollRightId)
            MoveTabTitle(false);
    }
    return CMessageSprite::ProcessMessage(mes);
}
