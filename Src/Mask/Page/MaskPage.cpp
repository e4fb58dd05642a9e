/*
 * Builds the page's controls, lays them out against its size and turns messages into calls on the
 * document, the history and the algorithm thread. PreCreate has to run before creation, because
 * OnCreate hands the document to the view and records the first history step. A matting run goes
 * from Preview to OnPreview; its messages come back through ProcessMessage, which feeds
 * SetProgress and OnStepEnd. The page's own canvas is painted in RenderBaseLayer, steered by
 * m_bRedrawAll and m_bProgressChanged.
 */
#include "MaskPage.h"

#include <algorithm>
#include <cstring>

#include "AlgorithmThread.h"
#include "EditWorkspace.h"
#include "MaskTool.h"
#include "OrvaneDlg.h"
#include "QuorinApplication.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"

namespace {
constexpr int kChildZ = 2;
constexpr int kToolPagePriority = 5;
// Room for the tool page's rows of items.
constexpr int kToolPageHeight = 130;
constexpr int kFinishWidth = 154;
constexpr int kCancelWidth = 75;
constexpr int kButtonHeight = 80;

// Null while there is no main dialog, so callers test the result before using it.
IEditWorkspace* Workspace()
{
    auto* main = COrvaneDlg::Get();
    return main ? main->GetWorkspace() : nullptr;
}
} // namespace

CMaskPage::CMaskPage(const wchar_t* title) : CSTabPage(title), m_toolPage(L"")
{
    m_nClassID |= PAGE_EXTRACTION;
}

CMaskPage::~CMaskPage()
{
    // The thread never keeps a receiver that is gone.
    if (g_AThread) {
        // Compared and cleared under the lock that Preview sets it under, and only if it is still
        // this page: another page may have registered since.
        std::lock_guard<std::recursive_mutex> lock(g_AThread->m_mutexNotify);
        if (g_AThread->m_pNotifySprite == this)
            g_AThread->m_pNotifySprite = nullptr;
    }
}

bool CMaskPage::PreCreate(const CQuorinImage16* image, FinishCallback callback)
{
    m_callback = std::move(callback);
    // The document comes first because the history is created on it.
    if (!m_Doc.Create(image) || !m_History.Create(&m_Doc))
        return false;
    // Lets the undo, redo and finish buttons follow the history. The handler holds a plain this,
    // and the history that keeps it is a member of the same page.
    m_History.SetChangeHandler([this] { m_toolPage.UpdateInterface(); });
    return true;
}

bool CMaskPage::OnCreate()
{
    if (!CSTabPage::OnCreate())
        return false;
    const int w = m_rect.width, h = m_rect.height;
    m_view.SetInterface(&m_Doc, &m_History);
    m_view.SetPage(this);
    // The sizes given at creation are provisional and clamped to at least one pixel; the
    // MoveSprite call further down sets the final layout.
    if (!m_view.Create(this, nullptr, kViewID, wxRect(0, 0, std::max(w - kColumnWidth, 1), std::max(h - 40, 1)),
                       kChildZ))
        return false;
    // Each child joins the list only after its Create succeeded, so a failure part way leaves no
    // half-made child in it.
    m_children.push_back(&m_view);
    m_view.MoveSprite(0, 0, m_view.m_rect.width, m_view.m_rect.height);
    m_view.FindBestFit();
    if (!m_rightColumn.Create(this, nullptr, kRightColumnID,
                              wxRect(std::max(w - kColumnWidth, 0), 0, kColumnWidth, std::max(h - 100, 1)), kChildZ))
        return false;
    m_children.push_back(&m_rightColumn);
    // The right column exists by now, so a mode's override can add its panel to it.
    OnAddPage();
    // Set before the column takes the page: the tool page registers its brushes with the owner
    // while it is created, and does so only if it has one.
    m_toolPage.SetOwner(this);
    m_toolPage.SetName(g_App.m_StringTab.Str("pagemaskgeneraltool"));
    if (m_rightColumn.AddPage(&m_toolPage, kToolPagePriority, kToolPageHeight) < 0)
        return false;
    if (!m_btnFinish.Create(this, nullptr, kFinishID, wxRect(0, 0, kFinishWidth, kButtonHeight), kChildZ,
                            g_App.m_StringTab.Str("maskreturn"), L"ok.png", false))
        return false;
    m_btnFinish.EnableButton(false);
    m_children.push_back(&m_btnFinish);
    if (!m_btnCancel.Create(this, nullptr, kCancelID, wxRect(0, 0, kCancelWidth, kButtonHeight), kChildZ,
                            g_App.m_StringTab.Str("Cancel"), nullptr, false))
        return false;
    m_children.push_back(&m_btnCancel);
    if (!m_status.Create(this, nullptr, kStatusID, wxRect(0, 0, std::max(w - kColumnWidth, 1), kStatusHeight), kChildZ,
                         L"", 0, 0))
        return false;
    m_children.push_back(&m_status);
    // Both buttons were created at 0, 0 and get their real place here, once all children exist.
    MoveSprite(m_rect.x, m_rect.y, m_rect.width, m_rect.height);
    if (m_pTopWnd) {
        m_pTopWnd->RegisterHotkey(this, kKeyZ, false, false, true);
        m_pTopWnd->RegisterHotkey(this, kKeyY, false, false, true);
    }
    m_History.Backup(CMaskHistory::kReset, g_App.m_StringTab.Str("start"));
    m_toolPage.UpdateInterface();
    return true;
}

// A page of 1000 by 700 gives a view of 750 by 660 with the status line below it at y 660, and a
// column at x 750 that is 600 high. The buttons start at y 615, Finish at x 755 and Cancel at x
// 916. That leaves y 600 to 615 free for the progress strip, which DrawProgress puts at y 603.
void CMaskPage::MoveSprite(int x, int y, int w, int h)
{
    CSTabPage::MoveSprite(x, y, w, h);
    m_view.MoveSprite(0, 0, std::max(w - kColumnWidth, 1), std::max(h - kStatusHeight, 1));
    m_status.MoveSprite(0, h - kStatusHeight, std::max(w - kColumnWidth, 1), kStatusHeight);
    m_rightColumn.MoveSprite(w - kColumnWidth, 0, kColumnWidth, std::max(h - 100, 1));
    m_btnFinish.MoveSprite(w - 245, h - 85, kFinishWidth, kButtonHeight);
    m_btnCancel.MoveSprite(w - 84, h - 85, kCancelWidth, kButtonHeight);
    m_bRedrawAll = true;
}

void CMaskPage::OnAddPage() {}

void CMaskPage::OnPreview() {}

bool CMaskPage::OnSelectTool(CMaskTool*) { return true; }

bool CMaskPage::BuildMatteAreaMap(CChannel8* map)
{
    if (!map || !m_Doc.m_Image.GetBuffer() || !map->Create(m_Doc.m_Image.m_nWidth, m_Doc.m_Image.m_nHeight))
        return false;
    std::memset(map->GetBuffer(), 255, map->m_nbyteSize);
    return true;
}

// The text "Free\nPaint", with a literal backslash and n, becomes "Free Paint". The output is
// never longer than the input, so dst needs room for src and its terminator. A null src gives an
// empty string.
wchar_t* CMaskPage::RemoveLines(const wchar_t* src, wchar_t* dst)
{
    wchar_t* out = dst;
    for (const wchar_t* p = src; p && *p; ++p) {
        if (*p == L'\\') {
            *out++ = L' ';
            // A backslash at the very end has no partner; going on would step over the terminator.
            if (!p[1])
                break;
            ++p;
        } else {
            *out++ = *p;
        }
    }
    *out = 0;
    return dst;
}

bool CMaskPage::SelectTool(CMaskTool* tool)
{
    // The mode is asked about the tool as requested, before a second click on the current tool
    // turns the request into null.
    if (!OnSelectTool(tool))
        return false;
    if (tool && tool == m_view.GetTool())
        tool = nullptr;
    // A refusal by the view returns before the check marks and the status text are touched.
    if (!m_view.SelectTool(tool))
        return false;
    ResetToolCheck();
    if (tool) {
        // Set before OnEnterTool, so the tool can already reach the document and the view there.
        tool->m_pDoc = &m_Doc;
        tool->m_pView = &m_view;
        if (!tool->OnEnterTool()) {
            m_view.SelectTool(nullptr);
            m_status.SetText(L"");
            return false;
        }
        tool->CheckTool(true);
        std::vector<wchar_t> line(CMaskTool::kNameChars);
        m_status.SetText(RemoveLines(tool->GetName(), line.data()));
    } else {
        m_status.SetText(L"");
    }
    return true;
}

void CMaskPage::ResetToolCheck()
{
    for (CMaskTool* tool : m_tools)
        tool->CheckTool(false);
}

void CMaskPage::Preview()
{
    if (!g_AThread)
        return;
    // A job whose end is still due is aborted, and m_bPending makes OnStepEnd call Preview again.
    // Several requests made while waiting collapse into one new run.
    if (g_AThread->m_bCompletionDue) {
        m_bPending = true;
        g_AThread->Abort();
        return;
    }
    {
        // The lock covers just the change of receiver and is released before OnPreview posts the
        // job.
        std::lock_guard<std::recursive_mutex> lock(g_AThread->m_mutexNotify);
        g_AThread->m_pNotifySprite = this;
    }
    OnPreview();
}

void CMaskPage::SetProgress(int value)
{
    const int v = std::clamp(value, 0, 100);
    // The exchange stores the new value and returns the old one in a single step, so the flag is
    // raised only when the number changes.
    if (m_nProgress.exchange(v) != v)
        m_bProgressChanged = true;
}

void CMaskPage::OnStepEnd(int, int result)
{
    if (result == 0)
        QuorinMessageBox(g_App.m_StringTab.Str("algorithmerror"), MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
    // Cleared before the call, because Preview sets it again if a completion is still due;
    // clearing it afterwards would lose that request.
    if (m_bPending) {
        m_bPending = false;
        Preview();
    }
    m_Doc.m_bRefresh = 1;
    m_bRedrawAll = true;
}

bool CMaskPage::HaveModified() const
{
    const CQuorinImage16& work = m_Doc.m_Image;
    const CQuorinImage16& src = m_Doc.m_SrcImage;
    if (!work.GetBuffer())
        return false;
    // A missing source or another size counts as modified, which also keeps the loop below within
    // the rows of both images.
    if (!src.GetBuffer() || src.m_nWidth != work.m_nWidth || src.m_nHeight != work.m_nHeight)
        return true;
    for (unsigned y = 0; y < work.m_nHeight; ++y) {
        const CPixel16* a = work.GetRow(y);
        const CPixel16* b = src.GetRow(y);
        for (unsigned x = 0; x < work.m_nWidth; ++x) {
            // Colour differences do not count. The scan ends at the first differing alpha, so it
            // takes longest when nothing has changed.
            if (a[x].a != b[x].a)
                return true;
        }
    }
    return false;
}

bool CMaskPage::OnClose()
{
    if (m_pTopWnd)
        m_pTopWnd->UnRegisterHotkey(this);
    SelectTool(nullptr);
    if (g_AThread) {
        // The wait after the abort makes sure that no job is still running when the caller takes
        // the page down.
        g_AThread->Abort();
        g_AThread->WaitWhileBusy();
    }
    return true;
}

bool CMaskPage::ClosePage()
{
    IEditWorkspace* workspace = Workspace();
    if (!workspace)
        return false;
    OnClose();
    return workspace->OnClosePage(this);
}

bool CMaskPage::ProcessMessage(SpriteMesPtr mes)
{
    if (mes->code == SMES_ALGORITHM) {
        // One message carries two things: a wparam below ALGORITHM_END is a percentage, while
        // ALGORITHM_END + 2 with lparam 1 means that step 2 ended with result 1.
        if (mes->wparam >= ALGORITHM_END) {
            OnStepEnd(int(mes->wparam - ALGORITHM_END), int(mes->lparam));
            m_nProgress = 0;
            // Set directly instead of through SetProgress, so it is raised even if the progress
            // was already 0.
            m_bProgressChanged = true;
        } else {
            SetProgress(int(mes->wparam));
        }
    } else if (mes->code == SMES_BUTTON && mes->wparam == kFinishID) {
        // A callback that returns false keeps the page open. Once the page has closed, the message
        // is not passed on to the base class.
        if (m_callback && m_callback(this) && ClosePage())
            return true;
    } else if (mes->code == SMES_BUTTON && mes->wparam == kCancelID) {
        // The order matters: without a callback no question is asked, and the callback gets its
        // null only after a Yes.
        if (m_callback &&
            QuorinMessageBox(g_App.m_StringTab.Str("cancelmatwar"), MSGBOX_ICON_QUESTION, MSGBOX_YESNO, false) ==
                MSGBOX_ID_YES &&
            m_callback(nullptr) && ClosePage())
            return true;
    }
    return CSTabPage::ProcessMessage(mes);
}

void CMaskPage::OnKeyDown(wxKeyEvent& event)
{
    if (!event.ControlDown())
        return;
    if (event.GetKeyCode() == int(kKeyY))
        m_History.Redo();
    else if (event.GetKeyCode() == int(kKeyZ))
        m_History.Undo();
}

bool CMaskPage::RenderBaseLayer(unsigned)
{
    if (!m_canvas.GetBuffer())
        return false;
    if (m_bRedrawAll) {
        std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, g_App.m_Skin.GetColor(5));
        UpdateRectangle(wxRect(), true);
        return true;
    }
    if (!m_bProgressChanged)
        return false;
    DrawProgress();
    return true;
}

void CMaskPage::DrawProgress()
{
    const int W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    const wxRect strip(W - kStripLeft, H - kStripTop, kStripWidth, kStripHeight);
    // Clipped to the canvas, so a page smaller than the strip is not written outside its rows.
    const wxRect shown = strip.Intersect(wxRect(0, 0, W, H));
    if (shown.IsEmpty())
        return;
    const CPixel8 back = g_App.m_Skin.GetColor(5);
    const CPixel8 bar = g_App.m_Skin.GetColor(2);
    // Read once, so the range test and the width use the same value even if the progress changes
    // meanwhile.
    const int progress = m_nProgress;
    // With the strip at x 755, a progress of 50 ends the bar at 755 + 50 * 240 / 100 = 875.
    // Progress 0 draws no bar.
    const int right = progress >= 1 && progress <= 100 ? strip.x + progress * kStripWidth / 100 : strip.x;
    // GetBottom and GetRight name the last row and column inside the rectangle, hence the + 1.
    for (int y = shown.y; y < shown.GetBottom() + 1; ++y) {
        CPixel8* row = m_canvas.GetRow(unsigned(y));
        // Every fifth canvas column stays in the back colour, which cuts the bar into blocks four
        // pixels wide.
        for (int x = shown.x; x < shown.GetRight() + 1; ++x)
            row[x] = x < right && x % 5 != 4 ? bar : back;
    }
    UpdateRectangle(strip, true);
}

void CMaskPage::Free(bool all)
{
    if (all) {
        // Has to come before the list is cleared, since the option panels are reached through it.
        for (CMaskTool* tool : m_tools) {
            if (CSprite* option = tool->GetPropertyPanel())
                option->Free(true);
        }
    }
    m_tools.clear();
    CSTabPage::Free(all);
}
