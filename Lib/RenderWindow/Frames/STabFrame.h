#pragma once
#include <atomic>
#include <vector>

#include <wx/thread.h>

#include "MessageSprite.h"
#include "SButton.h"
#include "STabPage.h"

// The tabbed container: a 32-row strip of page titles and an area in which
// exactly one page shows. A switch asks the incoming page to take back its
// memory and the outgoing one to give it up; with animations on it
// cross-fades from a picture of the old page to one of the new, drawn by the
// render thread while the switching GUI thread waits. The strip highlights
// the current title, scrolls when the titles do not fit and switches pages on
// clicks and arrow keys.
class CSTabFrame : public CMessageSprite {
public:
    // Bits of the animation flags word.
    enum : uint32_t { kAnimStrip = 0x1, kAnimSwitch = 0x2 };
    enum : unsigned { kScrollLeftId = 2, kScrollRightId = 3 };
    static constexpr int kStripHeight = 32;
    static constexpr int kFirstPageId = 1000;
    static constexpr int kPageZ = 2;
    // The longest a switch animation runs, and how long the switching thread
    // waits for it before it goes on without the render thread.
    static constexpr unsigned kSwitchMs = 2500;
    static constexpr unsigned kSwitchWaitMs = 3000;
    // Fade weights of an animated switch: the first, the step per frame.
    static constexpr int kFadeStart = 64;
    static constexpr int kFadeStep = 32;

    CSTabFrame();

    // The picture stretched over the frame as its background.
    virtual const CQuorinImage8* GetResFrame();
    // Makes the page current; true when it is (or already was). False for a
    // page not in the frame, while switching is off (unless forced), or when
    // the page refuses to take back its memory.
    virtual bool SetCurPage(CSTabPage* page, bool force);
    virtual bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z);
    // The title slot of a page in title-row pixels; a negative index gives
    // -1 and -1, an index past the end leaves both untouched.
    virtual void GetPageTitlePos(int index, int* left, int* right);
    // Shows each scroll button exactly when it can scroll.
    virtual void UpdateButtons();
    // One frame of a switch: the two page pictures in page-list order.
    virtual void DrawAnimation(const CQuorinImage8* first, const CQuorinImage8* second, wxRect area);

    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    wxRect GetFocusRectangle() override;
    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    void Free(bool all) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonDown(wxPoint p, wxMouseEvent& event) override;
    void OnLButtonUp(wxPoint p, wxMouseEvent& event) override;
    void OnKeyDown(wxKeyEvent& event) override;
    bool OnSetCursor(wxPoint p) override;
    bool AcceptFocus() override { return true; }
    bool ProcessMessage(SpriteMesPtr mes) override;

    // Creates the page in the page area and appends it; the first page
    // becomes current. The index, or -1 when the page cannot be created. A
    // page already in the frame only returns its index.
    int AddPage(CSTabPage* page);
    // Takes the page out and marks it as going; the caller frees and deletes
    // it. The current page, when removed, hands over to the page current
    // before it, else to its neighbour.
    void RemovePage(CSTabPage* page);
    CSTabPage* GetCurPage() const;
    int GetCurIndex() const { return m_nCurrent; }
    int GetPageCount() const { return int(m_pages.size()); }
    CSTabPage* GetPage(int index) const;
    // Marks the strip for redrawing.
    void UpdateTitleBar();
    // The page whose title is under p (frame coordinates), or -1.
    int GetTabUnderPoint(wxPoint p);
    // Scrolls the title row one title toward its start, or toward its end
    // until the last title fits.
    void MoveTabTitle(bool toStart);
    // Starts the page animation of a switch.
    void UpdateTabArea();
    // The page drawn into an image of the page area's size over the
    // background colour; false when the image cannot be made.
    bool RenderPageToBmp(CQuorinImage8* image, CSTabPage* page);
    uint32_t GetAnimFlags() const;

    // While false only a forced SetCurPage switches, and titles ignore the
    // pointer and the keys.
    std::atomic<bool> m_bSwitchEnabled{true};
    int m_nNextPageId = kFirstPageId;
    std::atomic<int> m_nCurrent{-1};
    int m_nPrevious = -1;
    int m_nTitleLeft = 8;
    int m_nTitleRight = 0;
    // Pixels of the title row wanted scrolled out to the left, and shown.
    std::atomic<int> m_nScrollTarget{0};
    int m_nScrollOffset = 0;
    // The current title's highlight in title-row pixels, as shown.
    int m_nHighlightStart = -1;
    int m_nHighlightEnd = -1;
    std::atomic<bool> m_bTitleDirty{false};
    std::atomic<bool> m_bTabAreaDirty{false};
    CSButton m_scrollLeft;
    CSButton m_scrollRight;
    // Set by an animated switch; the next full redraw refreshes the page.
    std::atomic<bool> m_bSwitchRefresh{false};
    int m_nStripTop = 0;
    int m_nStripBottom = kStripHeight;
    int m_nHover = -1;
    int m_nPressed = -1;
    // The pictures of an animated switch, under the sprite's mutex.
    CQuorinImage8 m_fromPage;
    CQuorinImage8 m_toPage;
    int m_nFadeWeight = kFadeStart;
    // The new page lies before the old one.
    bool m_bSwitchBackward = false;
    wxRect m_pageArea;
    // Not owned; every page is also a child. Changed under the sprite's
    // mutex.
    std::vector<CSTabPage*> m_pages;

protected:
    // Ends an animation: the flags word becomes 0 and waiting switches go on.
    void EndAnimation();
    // Sets bits of the flags word.
    void RaiseAnimFlags(uint32_t bits);
    wxRect ComputePageArea() const;
    int IndexOf(const CSTabPage* page) const;

private:
    void RedrawTitlePart(int weight);
    void RedrawTabPart();
    // A single page picture faded from or to black.
    void DrawFadeOfOne(const CQuorinImage8& image, int strength);
    // Blocks until the render thread ended the switch animation, at most
    // kSwitchWaitMs; then the animation counts as ended.
    void WaitForSwitch();

    // Guards the flags word between the switching thread and the render
    // thread; the condition wakes the switch when the animation ends.
    mutable wxMutex m_animMutex;
    wxCondition m_animCondition{m_animMutex};
};
