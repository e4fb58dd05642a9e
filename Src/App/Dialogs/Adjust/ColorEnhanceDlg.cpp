/*
 * Supplies the three variants of the comparison: each step number selects a record and an
 * algorithm, run on the reduced copy for previews and on the full layer for the final step. The
 * single amount is scaled differently for each variant. The final run writes to a separate result
 * image, and OnRealOK records the step and closes.
 */
#include "ColorEnhanceDlg.h"

#include "AlgorithmThread.h"
#include "EditedDocument.h"
#include "HisHead.h"
#include "OVHistory.h"
#include "QuorinApplication.h"

namespace {

// The caption of each variant's step.
constexpr const char* kStepKeys[CCompareDlg::kViews] = {nullptr, "ColorContrasty", "SaturateImprove", "PaintRGB"};

} // namespace

void* CColorEnhanceDlg::FillRecord(int variant, int amount)
{
    switch (variant) {
    case 1:
        // Each case starts from a fresh record, so just the field set below differs from the
        // defaults. An amount of 50 gives 20 here, 25 for variant 2 and 150 for variant 3.
        m_film = FILM_ADJUST_PARAM{};
        m_film.nSaturation = amount * 40 / 100;
        return &m_film;
    case 2:
        m_adjust = COLOR_ADJUST_PARAM{};
        m_adjust.nSaturation = amount / 2;
        return &m_adjust;
    case 3:
        m_contrast = COLOR_CONTRAST_PARAM{};
        m_contrast.nAmount = amount * 3;
        return &m_contrast;
    default:
        return nullptr;
    }
}

CAlgorithm* CColorEnhanceDlg::Algorithm(int variant)
{
    switch (variant) {
    case 1:
        return &m_filmAlgorithm;
    case 2:
        return &m_adjustAlgorithm;
    case 3:
        return &m_contrastAlgorithm;
    default:
        return nullptr;
    }
}

void CColorEnhanceDlg::StartPreview(int step)
{
    if (!g_AThread)
        return;
    if (step == kFinalStep) {
        if (m_nSelect == 0) {
            // The unchanged picture: nothing to do.
            OnCancel();
            return;
        }
        CQuorinImage16* layer = m_pDoc ? m_pDoc->GetCurLayerImage() : nullptr;
        if (!layer) {
            FinalFailed();
            return;
        }
        // The record of the last preview, at the amount the user saw.
        void* record = FillRecord(m_nSelect, Amount());
        SetReceiver(true);
        g_AThread->DoAlgorithm(Algorithm(m_nSelect), layer, &m_result, record, kFinalStep);
        return;
    }
    void* record = FillRecord(step, Amount());
    // A step without a variant has no record, and nothing is started.
    if (!record)
        return;
    SetReceiver(true);
    // The input is image 0 for each variant, so the effects do not build on one another.
    g_AThread->DoAlgorithm(Algorithm(step), &m_images[0], &m_images[step], record, step);
}

void CColorEnhanceDlg::OnRealOK()
{
    // The worker must be idle before the document is marked and the history copy is taken.
    if (g_AThread)
        g_AThread->WaitWhileBusy();
    if (m_pDoc)
        m_pDoc->SetModified();
    if (m_bRecordHistory && m_pHistory)
        m_pHistory->Backup(HIS_DOCUMENT, -1, g_App.m_StringTab.Str(kStepKeys[m_nSelect]), false, 0, nullptr, 0);
    CAlgorithmDialog::OnOK();
}
