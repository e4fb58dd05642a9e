/*
 * Runs one algorithm on an image behind a modal progress box and keeps either the finished result
 * or the old pixels. OnInitDialog settles the target and backs it up before the run starts;
 * OnPreview then gives the algorithm thread the backup as source and the target as destination.
 * OnStepEnd limits a good result to the selection or puts the backup back after a failure, and
 * OnCancel puts it back as well. With no target, the algorithm gets no images and there is nothing
 * to mask or restore.
 */
#include "ProgDlg.h"

#include "AlgorithmThread.h"
#include "Channel8.h"
#include "EditedDocument.h"
#include "QuorinApplication.h"

namespace {
constexpr int kBarX = 10;
constexpr int kBarY = 40;
constexpr int kBarWidth = 280;
constexpr int kBarHeight = 20;
constexpr int kCloseX = 7;
constexpr int kCloseY = 1;
constexpr int kCloseSide = 31;
} // namespace

void ApplySelection(CQuorinImage16* target, const CQuorinImage16& before, const CChannel8& mask, wxSize canvas,
                    wxPoint offset)
{
    // Both images are walked with the same row and column indices, so their sizes must agree.
    if (!target || !target->GetBuffer() || !before.GetBuffer() || target->m_nWidth != before.m_nWidth
        || target->m_nHeight != before.m_nHeight)
        return;
    if (!mask.GetBuffer() || int(mask.m_nWidth) != canvas.x || int(mask.m_nHeight) != canvas.y)
        return;
    const int w = int(before.m_nWidth), h = int(before.m_nHeight);
    for (int r = 0; r < h; ++r) {
        // Layer rows are shifted into canvas rows. With offset.y = -5, rows 0 to 4 lie off the
        // canvas and keep the result, and row 5 reads mask row 0.
        const int y = offset.y + r;
        if (y < 0 || y >= canvas.y)
            continue;
        CPixel16* out = target->GetRow(unsigned(r));
        const CPixel16* old = before.GetRow(unsigned(r));
        const uint8_t* m = mask.GetBuffer() + size_t(y) * mask.m_nWidth;
        for (int c = 0; c < w; ++c) {
            const int x = offset.x + c;
            if (x < 0 || x >= canvas.x)
                continue;
            const int a = m[x];
            if (a == 255)
                continue;
            if (a == 0) {
                out[c] = old[c];
                continue;
            }
            // Works in int, since the difference can be negative. Result 1000, old value 2000 and
            // mask 128 give 1000 + 127 * 1000 / 255 = 1498.
            auto mix = [a](int result, int was) { return uint16_t(result + (255 - a) * (was - result) / 255); };
            out[c].b = mix(out[c].b, old[c].b);
            out[c].g = mix(out[c].g, old[c].g);
            out[c].r = mix(out[c].r, old[c].r);
        }
    }
}

// Only the pointers are stored: algorithm, parameters, title and image must stay alive until the
// box has closed.
CProgDlg::CProgDlg(CAlgorithm* algorithm, void* params, const wchar_t* title, CQuorinImage16* image)
    : m_pAlgorithm(algorithm), m_pParams(params), m_pTitle(title), m_pImage(image)
{
}

bool CProgDlg::OnInitDialog()
{
    if (!CAlgorithmDialog::OnInitDialog())
        return false;
    const wxRect layout = m_rect;
    MoveSprite(layout.x + layout.width / 2 - kWidth / 2, layout.y + layout.height / 2 - 40, kWidth, kHeight);
    m_closeButton.MoveSprite(kCloseX, kCloseY, kCloseSide, kCloseSide);
    // The run's end closes the box, so the layout's two buttons are hidden.
    for (unsigned id : {unsigned(kIDOK), unsigned(kIDCancel)})
        if (CMessageSprite* control = GetDlgItem(id))
            control->ShowSprite(false);
    m_rcProgress = wxRect(kBarX, kBarY, kBarWidth, kBarHeight);
    if (m_pTitle) {
        m_titleBmp.Free();
        if (!g_App.m_ImageResource.StringToBitmap(m_pTitle, &m_titleBmp, nullptr, 0, kTitleMaxWidth, nullptr, true))
            return false;
    }
    // An image given by the caller wins over the document's current layer.
    m_pTarget = m_pImage;
    if (!m_pTarget && m_pDoc)
        m_pTarget = m_pDoc->GetCurLayerImage();
    // The copy must exist before Preview, because the run reads from it and a failed run is undone
    // with it. If it cannot be made, the target has not been touched yet.
    if (m_pTarget && !m_backup.DuplicateFrom(m_pTarget))
        return false;
    Preview();
    return true;
}

void CProgDlg::OnPreview()
{
    if (!g_AThread)
        return;
    if (m_pTarget)
        g_AThread->DoAlgorithm(m_pAlgorithm, &m_backup, m_pTarget, m_pParams, 0);
    else
        g_AThread->DoAlgorithm(m_pAlgorithm, nullptr, nullptr, m_pParams, 0);
}

void CProgDlg::ApplyMask(const CChannel8* mask)
{
    // If the run changed the number of pixels, the backup no longer matches and the result stays
    // unmasked.
    if (!m_pTarget || !mask || !m_pDoc || m_pTarget->m_nTotalPixel != m_backup.m_nTotalPixel)
        return;
    wxPoint offset(0, 0);
    m_pDoc->GetLayerPosition(m_pTarget, &offset);
    ApplySelection(m_pTarget, m_backup, *mask, m_pDoc->GetCanvasSize(), offset);
}

void CProgDlg::RestoreTarget()
{
    if (m_pTarget && m_backup.GetBuffer())
        m_pTarget->DuplicateFrom(&m_backup);
}

void CProgDlg::OnStepEnd(int, int ok)
{
    if (ok) {
        if (m_pDoc) {
            const CChannel8* selection = m_pDoc->GetSelection();
            // Masking comes before the box closes, so whoever waits on DoModal finds the finished
            // image.
            if (selection && selection->GetBuffer())
                ApplyMask(selection);
            m_pDoc->SetModified();
        }
        // The base version is named because this class's own OnOK refuses to close.
        CAlgorithmDialog::OnOK();
    } else {
        RestoreTarget();
        CAlgorithmDialog::OnCancel();
    }
}

void CProgDlg::OnCancel()
{
    // The base aborts the run first; pixels put back before that could be overwritten by the
    // algorithm.
    CAlgorithmDialog::OnCancel();
    RestoreTarget();
}

bool ProgressBox(CAlgorithm* algorithm, void* params, const wchar_t* title, CQuorinImage16* image)
{
    wxCHECK_MSG(algorithm, false, "ProgressBox needs an algorithm");
    CProgDlg box(algorithm, params, title, image);
    if (!box.Create("IDD_DLG_OKCANCEL", wxRect()))
        return false;
    return box.DoModal() == CDialogSprite::kIDOK;
}
