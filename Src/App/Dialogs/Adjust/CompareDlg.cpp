/*
 * Runs a chain of previews on reduced copies of the layer, then one full-size run of the variant
 * chosen. A slider change leads to OnPreview, which starts step 1, and each successful OnStepEnd
 * starts the next step until the last view is done. OnOK blocks further previews, waits for the
 * worker and starts the final step. Its result is copied to the layer in OnStepEnd, and just then
 * does OnRealOK get its turn.
 */
#include "CompareDlg.h"

#include <algorithm>

#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "EditedDocument.h"
#include "ImageSize.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "WaitCursor.h"

namespace {

constexpr int kChildZ = 2;
constexpr int kCheckZ = 3;
constexpr int kMargin = 50;
constexpr const char* kNameKeys[CCompareDlg::kViews] = {"Original", "ColorContrasty", "SaturateImprove",
                                                         "PaintRGB"};

} // namespace

CCompareDlg::CCompareDlg() = default;

CCompareDlg::~CCompareDlg() = default;

// Keeps the proportions and never enlarges: 4000 x 3000 becomes 1280 x 960. For a very thin
// picture such as 10000 x 5 the short side truncates to 0 and is raised to 1.
wxSize CCompareDlg::PreviewSize(int width, int height)
{
    if (width <= kPreviewSide && height <= kPreviewSide)
        return wxSize(width, height);
    if (width >= height)
        return wxSize(kPreviewSide, std::max(1, height * kPreviewSide / width));
    return wxSize(std::max(1, width * kPreviewSide / height), kPreviewSide);
}

// Splits the area between title and buttons into four cells with margins. A dialog of 1000 x 800
// gives views of 450 x 330 at x = 30 and 520, y = 50 and 410.
void CCompareDlg::ViewRects(wxSize dialog, wxRect (&views)[kViews])
{
    const wxRect area(10, 35, dialog.x - 20, dialog.y - 70 - 10);
    const int w2 = area.width / 2, h2 = area.height / 2;
    const wxSize view(w2 - 40, h2 - 30);
    const int left = area.x + 20, right = area.x + w2 + 20;
    const int top = area.y + 15, bottom = area.y + h2 + 15;
    views[0] = wxRect(wxPoint(left, top), view);
    views[1] = wxRect(wxPoint(right, top), view);
    views[2] = wxRect(wxPoint(left, bottom), view);
    views[3] = wxRect(wxPoint(right, bottom), view);
}

bool CCompareDlg::OnInitDialog()
{
    if (!CAlgorithmDialog::OnInitDialog() || !m_pDoc)
        return false;
    // The dialog takes its final size first, because the positions below are computed from m_rect.
    MovMax(kMargin);
    const int W = m_rect.width, H = m_rect.height;
    SetTitle(g_App.m_StringTab.Str("dlgVividColor"));
    if (CMessageSprite* ok = GetDlgItem(kIDOK))
        ok->MoveSprite(W / 2 - 110, H - 35, 100, 25);
    if (CMessageSprite* cancel = GetDlgItem(kIDCancel))
        cancel->MoveSprite(W / 2 + 10, H - 35, 100, 25);
    if (!m_label.Create(this, nullptr, kLabelId, wxRect(30, H - 38, 70, 23), kChildZ,
                        g_App.m_StringTab.Str("dlgAmount"), 0, 0)
        || !m_slider.Create(this, nullptr, kSliderId, wxRect(100, H - 35, 200, CSliderSprite::kHeight), kChildZ))
        return false;
    m_slider.SetRange(0, 100, 0, 1, nullptr);
    {
        // The child list is changed under the mutex; the same is done for the views and the check
        // mark below.
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_label);
        m_children.push_back(&m_slider);
    }
    const wxRect area(10, 35, W - 20, H - 80);
    // The progress bar takes the bottom five rows of the view area: GetBottom is the last row
    // inside, so it starts four above.
    m_rcProgress = wxRect(area.x, area.GetBottom() - 4, area.width, 5);
    wxRect rects[kViews];
    ViewRects(m_rect.GetSize(), rects);
    for (int i = 0; i < kViews; ++i) {
        if (!m_views[i].Create(this, nullptr, kFirstViewId + unsigned(i), rects[i], kChildZ))
            return false;
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_views[i]);
    }
    // The views must exist by now, since PrepareImage hands them their pictures. The preview asked
    // for at the end in turn needs the images filled here.
    if (!UnderWaitCursor([this] { return PrepareImage(); }))
        return false;
    m_checkImage.Free();
    if (!m_checkImage.LoadFile(CBasicImageResource::GetSkinPath("bigcheck.png"))
        || !m_check.Create(this, nullptr, kCheckId, wxRect(0, 0, kCheckSide, kCheckSide), kCheckZ))
        return false;
    // The overlay points at the member image and does not own it, so Free has to clear this
    // pointer first.
    m_check.m_pImage = &m_checkImage;
    {
        wxMutexLocker lock(m_mutex);
        // The check mark has a higher z value than the views, as it lies over the chosen one.
        m_children.push_back(&m_check);
    }
    for (CSPicView& view : m_views) {
        view.m_bReportClicks = true;
        view.m_cursor = wxCursor(wxCURSOR_HAND);
    }
    UpdateSelect();
    // Its change asks for the first preview.
    m_slider.SetValue(50, true);
    return true;
}

bool CCompareDlg::PrepareImage()
{
    CQuorinImage16* layer = m_pDoc ? m_pDoc->GetCurLayerImage() : nullptr;
    if (!layer || !layer->GetBuffer())
        return false;
    const wxSize size = PreviewSize(int(layer->m_nWidth), int(layer->m_nHeight));
    // A layer that already fits is copied unchanged, which avoids a needless resampling.
    if (size != wxSize(int(layer->m_nWidth), int(layer->m_nHeight))) {
        CImageSize sizer;
        if (!sizer.BicubicResize(layer, &m_images[0], size.x, size.y, CImageSize::kCubicB, CImageSize::kCubicC))
            return false;
    } else if (!m_images[0].DuplicateFrom(layer)) {
        return false;
    }
    // The variants start as copies of the original, so each view has a picture of the right size
    // before its result is ready.
    for (int i = 1; i < kViews; ++i)
        if (!m_images[i].DuplicateFrom(&m_images[0]))
            return false;
    for (int i = 0; i < kViews; ++i)
        m_views[i].SetBitmap(&m_images[i], g_App.m_StringTab.Str(kNameKeys[i]), true);
    return true;
}

void CCompareDlg::UpdateSelect()
{
    const wxRect chosen = m_views[m_nSelect].m_rect;
    m_check.MoveSprite(wxRect(chosen.x + 30, chosen.y + 60, kCheckSide, kCheckSide));
    SetRedrawFlag();
    UpdateRectangle(wxRect(), true);
}

// The raw slider value is divided by its scale to give the amount; the lower bound of 1 prevents a
// division by zero.
int CCompareDlg::Amount() const { return m_slider.GetValue() / std::max(1, m_slider.GetScale()); }

bool CCompareDlg::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_SLIDER:
        // Once the full-size run has begun, slider changes no longer ask for previews.
        if (mes->sender == &m_slider && !m_bFinal)
            Preview();
        break;
    case SMES_PICTURE_VIEW:
        for (int i = 0; i < kViews; ++i) {
            if (mes->sender != &m_views[i])
                continue;
            // A status other than a change of the view counts as choosing it.
            if (mes->wparam != CSPicView::kStatusChanged) {
                m_nSelect = i;
                UpdateSelect();
            } else {
                // Zoom and position go to the other three views; the sender is left out because it
                // already has them.
                for (CSPicView& other : m_views)
                    if (&other != &m_views[i])
                        other.CopyStatusFromOtherView(&m_views[i]);
            }
        }
        break;
    default:
        break;
    }
    return CAlgorithmDialog::ProcessMessage(mes);
}

void CCompareDlg::OnPreview() { StartPreview(1); }

void CCompareDlg::OnStepEnd(int step, int ok)
{
    // A newer amount restarts the chain from its first step.
    const bool restarted = m_bPendingPreview;
    // The flag is read before this call, since the base may start the waiting preview and clear
    // it. Going on with the old chain as well would start two runs.
    CAlgorithmDialog::OnStepEnd(step, ok);
    if (step == kFinalStep) {
        if (!ok) {
            FinalFailed();
            return;
        }
        CQuorinImage16* layer = m_pDoc ? m_pDoc->GetCurLayerImage() : nullptr;
        // The full-size result reaches the layer just here, after a successful run, so a failed
        // run leaves the picture as it was.
        if (!layer || !layer->DuplicateFrom(&m_result)) {
            FinalFailed();
            return;
        }
        OnRealOK();
        return;
    }
    // Valid preview steps are 1 to 3, which also index the views; other numbers end here.
    if (step < 1 || step >= kViews)
        return;
    m_views[step].SetRedrawFlag();
    // Step 1 starts 2 and step 2 starts 3; after 3 the next number would be 4, equal to kViews,
    // and the chain ends. A failure, a restart or OK stops it earlier.
    if (ok && !restarted && !m_bFinal && step + 1 < kViews)
        StartPreview(step + 1);
}

void CCompareDlg::FinalFailed()
{
    // The base has told the user; the layer was never touched.
    m_bFinal = false;
    if (CMessageSprite* ok = GetDlgItem(kIDOK))
        ok->m_bEnabled = true;
}

bool CCompareDlg::OnOK()
{
    // A second OK during the full-size run is ignored, so the run is not started twice.
    if (m_bFinal)
        return false;
    // Both flags are set before the wait, so a preview step ending meanwhile neither continues the
    // chain nor starts a pending one.
    m_bFinal = true;
    m_bPendingPreview = false;
    if (CMessageSprite* ok = GetDlgItem(kIDOK))
        ok->m_bEnabled = false;
    // The worker must finish its preview before it is given the final run.
    if (g_AThread)
        g_AThread->WaitWhileBusy();
    StartPreview(kFinalStep);
    // False keeps the dialog open; closing is left to OnRealOK once the result has arrived.
    return false;
}

void CCompareDlg::Free(bool all)
{
    // The pointer is cleared before the image is freed, so the overlay cannot draw from released
    // memory.
    m_check.m_pImage = nullptr;
    m_checkImage.Free();
    CAlgorithmDialog::Free(all);
}
