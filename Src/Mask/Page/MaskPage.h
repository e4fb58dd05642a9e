#pragma once
#include <atomic>
#include <functional>
#include <vector>

#include "MaskDoc.h"
#include "MaskHistory.h"
#include "MaskToolPage.h"
#include "MaskView.h"
#include "SButton.h"
#include "SStaticText.h"
#include "STabPage.h"
#include "SVerticalFrames.h"

class CMaskTool;
class CQuorinImage16;

// The common base of the extraction pages (inside/outside and chroma key):
// it owns the extraction document, its history, the mask view and the mask
// tool page, lays them out with the mode's parameter panel, runs the mode's
// matting job on the algorithm thread with a progress strip, routes tool
// selection, undoes and redoes on Control+Z and Control+Y, and ends the
// extraction through its finish or Cancel button by calling the finish
// callback (with the page, or with null after a confirmed cancel).
class CMaskPage : public CSTabPage {
public:
    // True lets the main window close the page.
    using FinishCallback = std::function<bool(CMaskPage*)>;
    enum : unsigned {
        kRightColumnID = 1,
        kFinishID = 2,
        kViewID = 3,
        kCancelID = 100,
        kStatusID = 101,
    };
    static constexpr int kColumnWidth = 250;
    static constexpr int kStatusHeight = 40;
    // The progress strip, from the page's right and bottom edges.
    static constexpr int kStripLeft = 245;
    static constexpr int kStripTop = 97;
    static constexpr int kStripWidth = 240;
    static constexpr int kStripHeight = 8;
    static constexpr unsigned kKeyY = 89;
    static constexpr unsigned kKeyZ = 90;

    explicit CMaskPage(const wchar_t* title);
    ~CMaskPage() override;

    // Before the page is created: keeps the callback, makes the document
    // from the image and creates the history file. False when either fails.
    bool PreCreate(const CQuorinImage16* image, FinishCallback callback);

    using CSprite::MoveSprite;
    void MoveSprite(int x, int y, int w, int h) override;
    bool OnCreate() override;
    bool RenderBaseLayer(unsigned now) override;
    void Free(bool all) override;
    void OnKeyDown(wxKeyEvent& event) override;
    // Hot keys reach only sprites that take the focus.
    bool AcceptFocus() override { return true; }
    bool ProcessMessage(SpriteMesPtr mes) override;

    // The mode adds its parameter panel to the right column.
    virtual void OnAddPage();
    // End of a matting run: result 0 shows "algorithmerror", a pending
    // request runs again, the view rebuilds.
    virtual void OnStepEnd(int step, int result);
    // The mode posts its matting job to the algorithm thread.
    virtual void OnPreview();
    // False refuses the tool.
    virtual bool OnSelectTool(CMaskTool* tool);
    // The channel at the working image's size, all 255 (everything may be
    // re-matted); false when it cannot be made.
    virtual bool BuildMatteAreaMap(CChannel8* map);

    // Makes the tool current (null: none); the current tool again turns it
    // off. False when the mode or the tool refuses.
    bool SelectTool(CMaskTool* tool);
    // Starts the mode's matting run, or aborts the running job and runs
    // again when its end arrives.
    void Preview();
    void SetShowMode(int mode) { m_view.SetShowMode(mode); }
    void SetProgress(int value);
    // Whether the working image's alpha differs from the source copy's.
    bool HaveModified() const;
    void ResetToolCheck();
    // Called before the main window closes the page: hot keys released, no
    // tool, the algorithm thread idle. Always true.
    bool OnClose();
    // The mode's controls follow a change of the marks.
    virtual void UpdateInterface() {}
    // What the marks add to the view's picture; asked before every rebuild.
    virtual void PrepareDisplay(MASK_DISPLAY*) {}
    // Copies src to dst, a backslash and the character after it becoming one
    // blank (tool names break their button captions that way); returns dst.
    static wchar_t* RemoveLines(const wchar_t* src, wchar_t* dst);

    // Tools that a panel of this page created, in creation order.
    void AddTool(CMaskTool* tool) { m_tools.push_back(tool); }
    const std::vector<CMaskTool*>& GetTools() const { return m_tools; }
    int GetProgress() const { return m_nProgress; }
    bool IsPending() const { return m_bPending; }
    const wchar_t* GetStatusText() const { return m_status.m_strText.c_str(); }

    // The page that started the extraction, for the finish callback.
    CSTabPage* m_pCallingPage = nullptr;
    CMaskDoc m_Doc;
    CMaskHistory m_History;
    CMaskView m_view;
    CMaskToolPage m_toolPage;
    CSVerticalFrames m_rightColumn;
    CSButton m_btnFinish;
    CSButton m_btnCancel;
    CSStaticText m_status;

private:
    // Asks the main window to close this page; true when it did.
    bool ClosePage();
    void DrawProgress();

    FinishCallback m_callback;
    bool m_bPending = false;
    std::atomic<int> m_nProgress{1};
    std::atomic<bool> m_bProgressChanged{false};
    std::vector<CMaskTool*> m_tools;
};
