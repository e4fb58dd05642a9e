#pragma once
#include "QuorinImage8.h"
#include "SButton.h"
#include "STabFrame.h"

class IEditWorkspace;

// The main window's page container: one tab per open page (the album page
// first in the normal mode, then edit and extraction pages), a "Go Album"
// button for when the album's tab has scrolled away, a close button on the
// hovered tab of an edit page, the edit view's preview as a tip over tabs of
// edit pages that are not current, and files dropped onto the frame opened
// in new edit pages.
class CSMainTabFrame : public CSTabFrame {
public:
    static constexpr unsigned kGoAlbumId = 10;
    static constexpr unsigned kCloseTabId = 11;
    // The strip starts here and ends this far from the right edge.
    static constexpr int kStripLeft = 150;
    static constexpr int kStripRightMargin = 50;
    // A tab is as wide as its title plus this.
    static constexpr int kTabPadding = 65;
    // What the strip's own slots add to a title.
    static constexpr int kBasePadding = 20;
    static constexpr int kCloseSide = 16;
    // Rectangles reaching into this margin take part in composition.
    static constexpr int kEdgeMargin = 10;

    // The pages' services: opening dropped files, closing pages, previews.
    void SetWorkspace(IEditWorkspace* workspace) { m_pWorkspace = workspace; }

    bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z) override;
    const CQuorinImage8* GetResFrame() override { return &m_frameImage; }
    bool OnCreate() override;
    using CSTabFrame::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    void GetPageTitlePos(int index, int* left, int* right) override;
    void UpdateButtons() override;
    bool SetCurPage(CSTabPage* page, bool force) override;
    bool InValidRectangle(wxRect r) override;
    void Free(bool all) override;
    void OnMouseMove(wxPoint p, wxMouseEvent& event) override;
    void OnLossMouseCapture() override {}
    bool ProcessMessage(SpriteMesPtr mes) override;
    bool OnDropFile(wxPoint p, const wxArrayString& files) override;

    // Takes a page out; with three or more pages, the album page first and
    // the page no extraction page, the album page becomes the one to return
    // to.
    void RemovePage(CSTabPage* page);
    // Hides and disables "Go Album" (the modes without an album page).
    void RemoveAlbumPageButton();

    static bool IsAlbumPage(const CSTabPage* page);
    static bool IsEditPage(const CSTabPage* page);
    static bool IsExtractionPage(const CSTabPage* page);

    CQuorinImage8 m_frameImage;
    CSButton m_btnGoAlbum;
    CSButton m_btnCloseTab;
    bool m_bAlbumButtonEnabled = true;
    // Files may be dropped (no extraction page is current).
    bool m_bDropAllowed = true;

private:
    IEditWorkspace* m_pWorkspace = nullptr;
};
