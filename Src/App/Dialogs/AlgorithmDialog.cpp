/*
 * Ties a dialog to the global algorithm thread: it starts runs, takes their progress and
 * completion as messages and draws the bar. Preview starts a run through OnPreview or, while a
 * completion is due, aborts and sets m_bPendingPreview; the completion then reaches OnStepEnd
 * through ProcessMessage, which starts the waiting run. Several requests made meanwhile become one
 * run, since the flag holds no count. Progress passes through atomic fields that the drawing code
 * reads. Closing waits for the thread before the receiver is cleared.
 */
#include "AlgorithmDialog.h"

#include <algorithm>

#include "AlgorithmThread.h"
#include "EditWorkspace.h"
#include "MessageCodes.h"
#include "OrvaneDlg.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "WaitCursor.h"

namespace {
constexpr int kCloseX = 7;
constexpr int kCloseY = 1;
constexpr int kCloseSide = 31;
// Where the bar's background grey is taken from the frame picture.
constexpr int kFrameSample = 5;
// Weighted brightness in integers, with weights 3, 6 and 1 of 10 for red, green and blue.
int Grey(CPixel8 p) { return (p.b + 3 * p.r + 6 * p.g) / 10; }
IEditWorkspace* Workspace()
{
    auto* main = COrvaneDlg::Get();
    return main ? main->GetWorkspace() : nullptr;
}
} // namespace

CAlgorithmDialog::CAlgorithmDialog()
    : m_finalRun([](const std::function<bool()>& work) { return UnderWaitCursor(work); })
{
}

CAlgorithmDialog::~CAlgorithmDialog()
{
    // A dialog never stays the receiver of a thread that outlives it.
    if (g_AThread) {
        std::lock_guard<std::recursive_mutex> lock(g_AThread->m_mutexNotify);
        // Another dialog may be the receiver by now, and its registration must stay.
        if (g_AThread->m_pNotifySprite == this)
            g_AThread->m_pNotifySprite = nullptr;
    }
}

void CAlgorithmDialog::SetReceiver(bool on)
{
    if (!g_AThread)
        return;
    std::lock_guard<std::recursive_mutex> lock(g_AThread->m_mutexNotify);
    g_AThread->m_pNotifySprite = on ? this : nullptr;
}

IEditedDocument* CAlgorithmDialog::GetDocument()
{
    IEditWorkspace* workspace = Workspace();
    return workspace ? workspace->GetCurEditingDoc() : nullptr;
}

bool CAlgorithmDialog::OnInitDialog()
{
    m_pDoc = GetDocument();
    IEditWorkspace* workspace = m_bRecordHistory ? Workspace() : nullptr;
    m_pHistory = workspace ? workspace->GetCurHistory() : nullptr;
    return true;
}

void CAlgorithmDialog::Preview()
{
    UpdateData(true);
    if (!g_AThread)
        return;
    // A request waits for a completion still due; once it has been posted
    // the run is over and the request queues its own.
    if (g_AThread->m_bCompletionDue) {
        m_bPendingPreview = true;
        g_AThread->Abort();
        return;
    }
    // The receiver is set before the run starts, so that the run's messages have somewhere to go
    // from the beginning.
    SetReceiver(true);
    OnPreview();
}

int CAlgorithmDialog::SetProgress(int percent)
{
    const int value = std::clamp(percent, 0, 100);
    // exchange stores the new value and gives the old one in a single step, so the bar is marked
    // only for a real change: 40 after 40 causes no redraw.
    if (m_nProgress.exchange(value) != value)
        m_bProgressChanged = true;
    return value;
}

bool CAlgorithmDialog::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_ALGORITHM) {
        // Progress is a signed percentage; from ALGORITHM_END on it is a
        // step's completion.
        const long long value = static_cast<long long>(mes->wparam);
        if (value < ALGORITHM_END) {
            SetProgress(int(std::max(value, -1LL)));
        } else {
            OnStepEnd(int(value - ALGORITHM_END), int32_t(mes->lparam));
            SetProgress(0);
        }
    }
    return CDialogSprite::ProcessMessage(mes);
}

void CAlgorithmDialog::OnStepEnd(int, int ok)
{
    // A run aborted for a newer request has not failed.
    if (ok == 0 && !m_bPendingPreview) {
        const wchar_t* text =
            g_App.m_StringTab.HaveString(L"algorithmerror") ? g_App.m_StringTab.Str("algorithmerror") : L"";
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
    }
    if (m_bPendingPreview) {
        // Cleared before the run starts, so a request made from within OnPreview can set it again.
        m_bPendingPreview = false;
        SetReceiver(true);
        OnPreview();
    }
    SetRedrawFlag();
}

// OK lets a running job finish and cancel aborts it. In both cases the receiver is cleared only
// once the thread is idle.
void CAlgorithmDialog::WaitIdleAndRelease(bool abort)
{
    if (!g_AThread)
        return;
    if (abort)
        g_AThread->Abort();
    g_AThread->WaitWhileBusy();
    SetReceiver(false);
}

bool CAlgorithmDialog::OnOK()
{
    WaitIdleAndRelease(false);
    return CDialogSprite::OnOK();
}

void CAlgorithmDialog::OnCancel()
{
    WaitIdleAndRelease(true);
    CDialogSprite::OnCancel();
}

void CAlgorithmDialog::MovMax(int margin)
{
    auto* main = COrvaneDlg::Get();
    wxRect r;
    if (main) {
        const CSMainTabFrame& tabs = main->m_TabFrame;
        r = tabs.ClientToTop(wxRect(0, 0, tabs.m_rect.width, tabs.m_rect.height));
    } else if (m_pTopWnd) {
        // A window of its own without the main tab frame: all of it.
        r = wxRect(wxPoint(0, 0), m_pTopWnd->GetCanvasSize());
    } else {
        return;
    }
    r.x += margin;
    r.width -= 2 * margin;
    r.y += margin / 2;
    r.height -= 2 * (margin / 2);
    MoveSprite(r);
    m_closeButton.MoveSprite(kCloseX, kCloseY, kCloseSide, kCloseSide);
}

bool CAlgorithmDialog::RenderBaseLayer(unsigned now)
{
    const bool drawn = CDialogSprite::RenderBaseLayer(now);
    // A redrawn face has lost the bar as well.
    if (m_bProgressChanged || drawn) {
        DrawProgress();
        return true;
    }
    return drawn;
}

void CAlgorithmDialog::DrawProgress()
{
    const wxRect r = m_rcProgress;
    if (r.width <= 0 || !m_canvas.GetBuffer())
        return;
    // The loops below write pixels without a check of their own, so a bar that is not wholly
    // inside the canvas is not drawn at all.
    if (r.x < 0 || r.y < 0 || r.height <= 0 || r.GetRight() >= int(m_canvas.m_nWidth)
        || r.GetBottom() >= int(m_canvas.m_nHeight))
        return;
    int g0 = 0;
    if (m_frameImage.GetBuffer() && m_frameImage.m_nWidth > kFrameSample && m_frameImage.m_nHeight > kFrameSample)
        g0 = Grey(m_frameImage.GetRow(kFrameSample)[kFrameSample]);
    const int g1 = Grey(g_App.m_Skin.GetColor(0));
    const int progress = m_nProgress;
    // t is the weight of the skin colour out of 256 and grows along the bar from 64 to 192; each
    // fifth line gets half, and lines past the progress get 0, the plain background. With length
    // 200 and progress 50, k = 99 gives 63 + 64 = 127, k = 100 gives 128 halved to 64, and k = 101
    // gives 0. The length is never 0, as empty bars have returned above.
    auto shade = [&](int k, int length) {
        int t = 128 * k / length + 64;
        if (k % 5 == 0)
            t /= 2;
        if (k > length * progress / 100)
            t = 0;
        return uint8_t(((256 - t) * g0 + t * g1) >> 8);
    };
    if (r.width > r.height) {
        for (int k = 0; k < r.width; ++k) {
            const uint8_t g = shade(k, r.width);
            for (int y = r.y; y <= r.GetBottom(); ++y) {
                CPixel8& p = m_canvas.GetRow(unsigned(y))[r.x + k];
                p.r = p.g = p.b = g;
            }
        }
    } else {
        for (int row = 0; row < r.height; ++row) {
            const uint8_t g = shade(r.height - row, r.height);
            CPixel8* p = m_canvas.GetRow(unsigned(r.y + row)) + r.x;
            for (int x = 0; x < r.width; ++x, ++p)
                p->r = p->g = p->b = g;
        }
    }
    m_bProgressChanged = false;
    UpdateRectangle(r, true);
}
