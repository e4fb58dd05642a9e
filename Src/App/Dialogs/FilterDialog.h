#pragma once
#include <cstdint>
#include <functional>

#include <wx/gdicmn.h>

#include "Algorithm.h"
#include "AlgorithmDialog.h"
#include "Channel8.h"
#include "FilterSession.h"
#include "PanelSprite.h"
#include "QuorinImageList.h"
#include "SMenu.h"
#include "SPicView.h"

class COVDoc;

// The frame of the adjustment and effect dialogs. The subclass's layout
// gives its controls a column on the left; the frame fills the rest of the
// main tab frame with the before and after views (or shrinks to the column
// so that the edit page shows the layer itself), a view-mode panel with the
// blend and mask buttons, and a vertical progress bar. The algorithm reads
// the session's untouched copy and writes the current layer in place; every
// finished preview is blended over the copy and limited to the mask.
//
// A subclass: calls CFilterDialog::OnInitDialog first and ends its own with
// Preview(); in OnPreview runs its algorithm on g_AThread with GetSource(),
// GetDestination() and step 0; previews again on its own control messages;
// in OnOK keeps the current result and closes through CloseWithStep with
// its record (or calls CFilterDialog::OnOK and, when that closed the dialog,
// Backup).
class CFilterDialog : public CAlgorithmDialog {
public:
    enum : unsigned {
        kApplyId = 1049,
        kPanelId = 10000,
        kViewBeforeItem = 10001,
        kViewAfterItem = 10002,
        kViewSideItem = 10003,
        kViewStackItem = 10004,
        kViewDocumentItem = 10005,
        kBlendItem = 10006,
        kMaskItem = 10007,
        kBeforeViewId = 10011,
        kAfterViewId = 10012,
        kMaskMenuId = 10013,
        // Mask menu commands.
        kMaskWhole = 100,
        kMaskSelection = 101,
        kFirstSavedMask = 9001,
        kLastSavedMask = 9098,
    };
    enum : int { kModeBefore = 0, kModeAfter = 1, kModeSide = 2, kModeStack = 3, kModeDocument = 4 };
    // History step type of every filter step.
    static constexpr int kHistoryType = 12;
    // Icons of the mask item with and without a mask.
    static constexpr size_t kIconMaskSet = 6;
    static constexpr size_t kIconNoMask = 7;

    CFilterDialog();
    ~CFilterDialog() override;

    bool RenderBaseLayer(unsigned now) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Stops the run and brings the layer back as it was before the dialog,
    // across any number of Applies.
    void OnCancel() override;
    // Keeps the layer as the last preview left it.
    bool OnOK() override;
    bool OnInitDialog() override;
    void Free(bool all) override;

    // Step 0 ended well with no request after it: the layer shows the
    // settings of the last run.
    void OnStepEnd(int step, int ok) override;
    // Called after a successful Apply; empty here.
    virtual void ResetParameters() {}
    // Makes the current result the new starting point (the first Apply
    // writes the untouched layer into the backup file first).
    virtual void OnApply();

    // Binds the current layer of the document (null: no destination, no
    // mask). False when the copy of the layer cannot be made.
    bool SetDoc(IEditedDocument* doc) { return m_session.SetDoc(doc); }
    bool SetIO(const CQuorinImage16* source, CQuorinImage16* destination, const CChannel8* mask)
    {
        return m_session.SetIO(source, destination, mask);
    }
    void SetViewMode(int mode);
    int GetViewMode() const { return m_nViewMode; }
    // Opens the blend dialog; a changed mode or opacity previews again.
    void OnBlendingMode();
    void PopMenuMask();
    // Chooses the mask by menu command (whole image, selection, saved
    // selection); false for another command or a saved selection that
    // cannot be expanded.
    bool ChooseMask(unsigned command);
    // Records the history step of the dialog: type 12 on the current layer,
    // automatable only when the filter alone made the result. Nothing with
    // recording off or without a history; false when the step cannot be
    // written.
    bool Backup(const wchar_t* captionKey, unsigned stepId, const void* record, unsigned short length);
    // OK with the dialog's step, written while the dialog is still open: a
    // step that cannot be written is told ("unexpect") and leaves the dialog
    // open with its result (Cancel still brings the layer back), so that no
    // change stays on the layer that the history cannot undo.
    bool CloseWithStep(const wchar_t* captionKey, unsigned stepId, const void* record, unsigned short length);
    // The same with the step written by `writeStep` (false when it could not
    // be written).
    bool CloseAfterStep(const std::function<bool()>& writeStep);

    // What the algorithm reads and writes.
    CQuorinImage16* GetSource() { return &m_session.Source(); }
    CQuorinImage16* GetDestination() const { return m_session.GetDestination(); }
    CFilterSession& Session() { return m_session; }
    int GetSavedMaskIndex() const { return m_nSavedMask; }

    // The layout's size before the dialog was maximised; the subclass's
    // controls live in a column of this width.
    wxSize m_sizeLayout;
    CPanelSprite m_panel;
    CSPicView m_viewBefore;
    CSPicView m_viewAfter;
    wxRect m_rcView;
    CQuorinImageList m_icons;
    CSMenu m_menuMask;

protected:
    // Queues the preview run of the algorithm with the record (step 0).
    void RunPreview(CAlgorithm* algorithm, void* record);
    // Before a result is kept (OK, Apply): waits for the thread; when the
    // layer does not show the current settings yet (a request still
    // waiting, a failed or aborted run), `fill` makes the record from them
    // and the algorithm runs with it on this thread, finished as a preview.
    // When that fails the layer shows the untouched copy again, the user is
    // told ("algorithmerror") and the answer is false.
    bool KeepCurrentResult(CAlgorithm* algorithm, const std::function<void*()>& fill);
    // Places OK, Cancel and Apply at the bottom of the control column.
    void PlaceButtons();
    bool CreatePanel();
    bool CreateViews();
    void EnableApply(bool enable);
    void ShowMaskIcon();
    // The document changed so that the edit view redraws.
    void DocumentChanged();
    // The untouched layer changed (Apply): the before view shows it again.
    void SourceChanged();

    CFilterSession m_session;
    int m_nViewMode = -1;
    int m_nSavedMask = -1;
    CChannel8 m_savedMask;
    bool m_bResultCurrent = false;
};

// Fills a mask menu: the whole image (ticked without a mask), the current
// selection when it holds pixels (ticked when it is the mask), and after a
// separator one item per saved selection (the one at savedIndex ticked).
void PrepareMaskMenu(CSMenu* menu, const CChannel8* current, IEditedDocument* doc, int savedIndex);
