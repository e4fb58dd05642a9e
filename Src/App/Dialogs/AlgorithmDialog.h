#pragma once
#include <atomic>
#include <functional>

#include <wx/gdicmn.h>

#include "DialogSprite.h"

class COVHistory;
class IEditedDocument;

// The base of the modal dialogs that run an image algorithm on the global
// algorithm thread and show its progress. A subclass reads its controls into
// its parameter record and calls g_AThread->DoAlgorithm in OnPreview, and
// asks for a run with Preview(): a request while the thread is busy aborts
// the running job and runs again when its completion arrives, so the latest
// request wins. The dialog is the thread's receiver from Preview until OK or
// cancel, both of which leave the thread idle and without a receiver.
class CAlgorithmDialog : public CDialogSprite {
public:
    // The program-wide message box (text, icon, button set, check box).
    using MessageBox = int (*)(const wxString& text, int icon, int buttons, bool check);
    // Runs the full-size work of an OK on the calling thread and gives its
    // result; the program's shows the busy indicator meanwhile.
    using FinalRun = std::function<bool(const std::function<bool()>& work)>;

    CAlgorithmDialog();
    ~CAlgorithmDialog() override;

    bool RenderBaseLayer(unsigned now) override;
    bool ProcessMessage(SpriteMesPtr mes) override;
    // Aborts the run, waits until the thread is idle, clears the receiver,
    // then cancels.
    void OnCancel() override;
    // Waits until the thread is idle, clears the receiver, then OK.
    bool OnOK() override;
    // The edited document and, while recording is on, its history.
    bool OnInitDialog() override;

    // Starts the algorithm; empty in the base.
    virtual void OnPreview() {}
    // A finished step: ok = 0 shows "algorithmerror"; a pending request
    // runs now.
    virtual void OnStepEnd(int step, int ok);
    // Draws the bar into the canvas.
    virtual void DrawProgress();
    // The document of the current edit page; null when none is current.
    virtual IEditedDocument* GetDocument();

    // Runs the algorithm now, or after the running job (aborted) ends.
    void Preview();
    // Clamps to 0..100 and marks the bar for redrawing when it changed;
    // returns the clamped value.
    int SetProgress(int percent);
    int GetProgress() const { return m_nProgress; }
    bool IsPendingPreview() const { return m_bPendingPreview; }
    // Fits the dialog into the main tab frame's area (without a main window,
    // the whole window's) less the margin (half of it at top and bottom); the
    // close button goes to (7, 1), 31 x 31.
    void MovMax(int margin);
    void SetMessageBox(MessageBox box) { m_pMessageBox = box; }
    // Tests make the full-size run fail through it.
    void SetFinalRun(FinalRun run) { m_finalRun = std::move(run); }

    // The bar in dialog coordinates: wider than high runs left to right,
    // else bottom up; width 0 draws none.
    wxRect m_rcProgress;
    IEditedDocument* m_pDoc = nullptr;
    // The current edit page's history (borrowed), where the dialog records
    // its step; null without an edit page or with recording off.
    COVHistory* m_pHistory = nullptr;
    // Cleared by a dialog whose work records no step of its own.
    bool m_bRecordHistory = true;

protected:
    // Makes this dialog the algorithm thread's receiver (or clears it).
    void SetReceiver(bool on);
    void WaitIdleAndRelease(bool abort);
    bool RunFinal(const std::function<bool()>& work) { return m_finalRun(work); }

    bool m_bPendingPreview = false;
    std::atomic<int> m_nProgress{0};
    std::atomic<bool> m_bProgressChanged{false};
    MessageBox m_pMessageBox = nullptr;
    FinalRun m_finalRun;
};
