#pragma once
#include "AlgorithmDialog.h"
#include "QuorinImage16.h"

class CAlgorithm;
class CChannel8;

// Keeps an algorithm's result only inside the selection: `target` holds the
// result, `before` the image as it was, both of one size; the target lies at
// `offset` on a canvas of `canvas` size, and `mask` covers that canvas (255
// keeps the result, 0 gives back the whole pixel as it was, other values mix
// blue, green and red as result + (255 - m) * (before - result) / 255 with
// the result's alpha). Pixels outside the canvas keep the result; a mask of
// another size changes nothing.
void ApplySelection(CQuorinImage16* target, const CQuorinImage16& before, const CChannel8& mask, wxSize canvas,
                    wxPoint offset);

// The small modal box of ProgressBox: it runs the algorithm once on the
// algorithm thread, shows its progress and closes by itself when it ends.
class CProgDlg : public CAlgorithmDialog {
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 70;
    static constexpr int kTitleMaxWidth = 200;

    CProgDlg(CAlgorithm* algorithm, void* params, const wchar_t* title, CQuorinImage16* image);

    bool OnInitDialog() override;
    void OnPreview() override;
    // Success: the selection is applied and the box closes with OK; failure:
    // the target is put back and the box closes with cancel.
    void OnStepEnd(int step, int ok) override;
    // The user cancels: the run is aborted and the target put back.
    void OnCancel() override;
    // Return does nothing: only the run's end closes the box with OK, so a
    // result is never kept without its selection or a failed one kept at all.
    bool OnOK() override { return false; }
    // The edited document's selection over the target.
    void ApplyMask(const CChannel8* mask);

    CQuorinImage16* GetTarget() const { return m_pTarget; }

private:
    void RestoreTarget();

    CAlgorithm* m_pAlgorithm;
    void* m_pParams;
    const wchar_t* m_pTitle;
    CQuorinImage16* m_pImage;
    CQuorinImage16 m_backup;
    CQuorinImage16* m_pTarget = nullptr;
};

// Runs the algorithm on the image in place (null: the current layer of the
// edited document; none either: on what the caller gave the algorithm) under
// a modal progress box titled `title`. True when the run succeeded; the
// result is then limited to the document's selection. False when the box
// could not be made, the run failed or the user cancelled; the image is then
// as it was.
bool ProgressBox(CAlgorithm* algorithm, void* params, const wchar_t* title, CQuorinImage16* image);
