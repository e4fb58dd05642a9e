/*
 * Gives filter dialogs their before and after views, view modes, mask choice, blending, and the
 * Apply, OK and Cancel logic. Changes of mask or blending ask for a preview; its run writes to the
 * destination image, and the end message lets m_session finish the result and refreshes the view.
 * m_bResultCurrent records whether that result matches the controls, so that KeepCurrentResult can
 * skip a second run before Apply or OK. Work that replaces pixels waits for the algorithm thread
 * first.
 */
#include "FilterDialog.h"

#include <algorithm>
#include <cstring>

#include "AlgorithmThread.h"
#include "BasicImageResource.h"
#include "EditedDocument.h"
#include "FilterBlendDlg.h"
#include "GlobalData.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "QuorinApplication.h"
#include "RecoverFromMaskList.h"
#include "RenderWindow.h"
#include "SButton.h"
#include "SMessageDlg.h"

namespace {

constexpr int kChildZ = 2;
constexpr int kMenuZ = 201;
constexpr int kIconCell = 16;
constexpr int kItemSide = 20;
// Where the panel's background grey is taken from the frame picture.
constexpr int kFrameSample = 5;
constexpr uint8_t kGuideGrey = 80;
// A disabled button is drawn faded.
constexpr int kDisabledAlpha = 96;

// kOnEditPage: the document is the current edit page's, so the page can
// show the layer in place.
enum ItemCondition { kAlways, kOnEditPage, kWithDocument, kWithMasks };

struct VIEW_ITEM {
    unsigned id;
    int y;
    unsigned char kind;
    const char* tip;
    size_t icon;
    ItemCondition condition;
};

constexpr unsigned char kCheckKind = 2;
constexpr unsigned char kPushKind = 1;

// The first five ids must follow the order of the view modes, since SetViewMode and ProcessMessage
// convert between them by adding or subtracting kViewBeforeItem. The mask item's 140 is also the
// height at which PopMenuMask opens its menu.
constexpr VIEW_ITEM kViewItems[] = {
    {CFilterDialog::kViewBeforeItem, 0, kCheckKind, "viewBefore", 0, kAlways},
    {CFilterDialog::kViewAfterItem, 20, kCheckKind, "viewAfter", 1, kAlways},
    {CFilterDialog::kViewSideItem, 40, kCheckKind, "viewCompH", 3, kAlways},
    {CFilterDialog::kViewStackItem, 60, kCheckKind, "viewCompV", 2, kAlways},
    {CFilterDialog::kViewDocumentItem, 80, kCheckKind, "viewPreview", 4, kOnEditPage},
    {CFilterDialog::kBlendItem, 120, kPushKind, "viewBlendMode", 5, kWithDocument},
    {CFilterDialog::kMaskItem, 140, kPushKind, "viewMask", CFilterDialog::kIconMaskSet, kWithMasks},
};

// A selection without a pixel buffer counts as none, so callers need only test for null.
const CChannel8* SelectionWithPixels(IEditedDocument* doc)
{
    const CChannel8* selection = doc ? doc->GetSelection() : nullptr;
    return selection && selection->GetBuffer() ? selection : nullptr;
}

size_t SavedMaskCount(IEditedDocument* doc)
{
    COVDoc* ov = doc ? doc->GetOVDoc() : nullptr;
    return ov ? ov->m_rgpSelMasks.size() : 0;
}

} // namespace

// The menu is emptied and rebuilt on each call, so it follows the document's present selection and
// saved masks. The check mark goes by pointer for the whole picture and the selection, but by
// index for saved masks, whose pixels are an expanded copy.
void PrepareMaskMenu(CSMenu* menu, const CChannel8* current, IEditedDocument* doc, int savedIndex)
{
    if (!menu)
        return;
    menu->Free(false);
    auto& text = g_App.m_StringTab;
    menu->AddMenuItemI(L"A", CFilterDialog::kMaskWhole, text.Str("menuMaskSelAll"), nullptr, nullptr, nullptr,
                       wxITEM_CHECK);
    menu->CheckItem(CFilterDialog::kMaskWhole, current == nullptr);
    if (const CChannel8* selection = SelectionWithPixels(doc)) {
        menu->AddMenuItemI(L"C", CFilterDialog::kMaskSelection, text.Str("menuMaskSelCur"), nullptr, nullptr,
                           nullptr, wxITEM_CHECK);
        menu->CheckItem(CFilterDialog::kMaskSelection, current == selection);
    }
    COVDoc* ov = doc ? doc->GetOVDoc() : nullptr;
    if (!ov || ov->m_rgpSelMasks.empty())
        return;
    menu->AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
    // Masks beyond the reserved id range are not listed; both ends of the range count, hence the +
    // 1.
    const size_t count =
        std::min(ov->m_rgpSelMasks.size(), size_t(CFilterDialog::kLastSavedMask - CFilterDialog::kFirstSavedMask + 1));
    for (size_t i = 0; i < count; ++i) {
        const unsigned id = CFilterDialog::kFirstSavedMask + unsigned(i);
        // The extra zeroed element ends the name, because wcsncpy writes no terminator when the
        // source fills the whole length.
        wchar_t name[SEL_MASK::kNameLength + 1] = {};
        std::wcsncpy(name, ov->m_rgpSelMasks[i]->szName, SEL_MASK::kNameLength);
        menu->AddMenuItemI(nullptr, id, name, nullptr, nullptr, nullptr, wxITEM_CHECK);
        menu->CheckItem(id, current != nullptr && int(i) == savedIndex);
    }
}

CFilterDialog::CFilterDialog() { m_bFadeOutOnClose = false; }

CFilterDialog::~CFilterDialog() = default;

// The order matters: the layout size is saved before the dialog grows, the rectangles are computed
// from the new size, and the panel and views must exist before SetViewMode moves and checks them.
bool CFilterDialog::OnInitDialog()
{
    if (!CAlgorithmDialog::OnInitDialog())
        return false;
    m_sizeLayout = m_rect.GetSize();
    if (!SetDoc(GetDocument()))
        return false;
    MovMax(0);
    const int W = m_rect.width, H = m_rect.height, L = m_sizeLayout.x;
    // The views need room beside the control column.
    if (L >= W - 100)
        return false;
    PlaceButtons();
    // With a layout 240 wide in a dialog of 1000, the views start at 275 and are 720 wide, which
    // leaves 5 pixels at the right edge.
    m_rcView = wxRect(L + 35, 35, W - L - 40, H - 40);
    m_rcProgress = wxRect(L + 5, 250, 15, H - 300);
    if (!CreatePanel() || !CreateViews())
        return false;
    if (!m_menuMask.Create(nullptr, m_pTopWnd, kMaskMenuId, wxRect(0, 0, 100, 100), kMenuZ))
        return false;
    SetViewMode(kModeAfter);
    // Nothing has been previewed yet; the end of a run enables Apply.
    EnableApply(false);
    // Under a visible layer the bottom layer's result only shows in place,
    // on the edit page that holds it.
    IEditedDocument* doc = m_session.GetDoc();
    if (COVDoc* ov = doc && doc == CAlgorithmDialog::GetDocument() ? doc->GetOVDoc() : nullptr) {
        // The layer list is read under the document's lock.
        wxMutexLocker lock(ov->m_Lock);
        if (ov->m_nCurLayer == 0 && ov->m_rgpLayers.size() > 1 && ov->m_rgpLayers[1]->m_bVisible)
            SetViewMode(kModeDocument);
    }
    return true;
}

void CFilterDialog::PlaceButtons()
{
    const int y = m_rect.height - 40;
    if (CMessageSprite* ok = GetDlgItem(kIDOK))
        ok->MoveSprite(5, y, 60, 25);
    if (CMessageSprite* cancel = GetDlgItem(kIDCancel))
        cancel->MoveSprite(70, y, 90, 25);
    if (CMessageSprite* apply = GetDlgItem(kApplyId)) {
        auto* button = dynamic_cast<CSButton*>(apply);
        const int length = button ? int(std::wcslen(button->m_szCaption)) : 0;
        // Captions under six characters get a fixed 70; longer ones get 10 pixels a character, so
        // eight give 80.
        apply->MoveSprite(165, y, length < 6 ? 70 : 10 * length, 25);
    }
}

bool CFilterDialog::CreatePanel()
{
    const int L = m_sizeLayout.x;
    if (!m_panel.Create(this, nullptr, kPanelId, wxRect(L + 10, 50, 20, 170), kChildZ))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_panel);
    }
    if (m_frameImage.m_nWidth > kFrameSample && m_frameImage.m_nHeight > kFrameSample) {
        const CPixel8 p = m_frameImage.GetRow(kFrameSample)[kFrameSample];
        // A weighted grey with green counting most: r 100, g 200, b 50 gives (50 + 300 + 1200) /
        // 10 = 155.
        m_panel.m_nBackgroundGrey = uint8_t((p.b + 3 * p.r + 6 * p.g) / 10);
    }
    m_icons.Free();
    // Checked once here, so that the fixed icon numbers in the table and in ShowMaskIcon stay
    // inside the list.
    if (!m_icons.Create(CBasicImageResource::GetSkinPath("viewmode.png").wc_str(), kIconCell)
        || m_icons.m_images.size() <= kIconNoMask)
        return false;
    IEditedDocument* doc = m_session.GetDoc();
    // The mask button appears only if there is a selection with pixels or at least one saved mask
    // to choose.
    const bool masks = SelectionWithPixels(doc) || SavedMaskCount(doc) > 0;
    const bool onPage = doc && doc == CAlgorithmDialog::GetDocument();
    for (const VIEW_ITEM& item : kViewItems) {
        if ((item.condition == kWithDocument && !doc) || (item.condition == kOnEditPage && !onPage)
            || (item.condition == kWithMasks && !masks))
            continue;
        if (!m_panel.AddItem(item.id, wxRect(0, item.y, kItemSide, kItemSide), item.kind, nullptr,
                             g_App.m_StringTab.Str(item.tip), m_icons.m_images[item.icon]))
            return false;
    }
    ShowMaskIcon();
    return true;
}

bool CFilterDialog::CreateViews()
{
    if (!m_viewBefore.Create(this, nullptr, kBeforeViewId, m_rcView, kChildZ)
        || !m_viewAfter.Create(this, nullptr, kAfterViewId, m_rcView, kChildZ))
        return false;
    {
        wxMutexLocker lock(m_mutex);
        m_children.push_back(&m_viewBefore);
        m_children.push_back(&m_viewAfter);
    }
    m_viewBefore.ShowSprite(false);
    // The views are given the two images once; later changes of the pixels are shown by setting a
    // redraw flag.
    m_viewBefore.SetBitmap(GetSource(), g_App.m_StringTab.Str("viewBefore"), true);
    m_viewAfter.SetBitmap(GetDestination(), g_App.m_StringTab.Str("viewAfter"), true);
    return true;
}

// Checks the mode's button, then lays out the views. In the document mode both views are hidden
// and the dialog shrinks to its control column, so that the edit page can show the result. An
// unknown mode, or the one already set, changes nothing.
void CFilterDialog::SetViewMode(int mode)
{
    if (mode < kModeBefore || mode > kModeDocument || mode == m_nViewMode)
        return;
    m_panel.ResetCheck();
    m_panel.CheckItem(kViewBeforeItem + unsigned(mode), true);
    m_panel.SetRedrawFlag();
    const int previous = m_nViewMode;
    m_nViewMode = mode;
    const int L = m_sizeLayout.x;
    // Leaving the document mode restores the full width: m_rcView.width is the old width less L +
    // 40.
    if (previous == kModeDocument)
        MoveSprite(wxRect(m_rect.x, m_rect.y, L + m_rcView.width + 40, m_rect.height));
    const wxRect r = m_rcView;
    switch (mode) {
    case kModeBefore:
    case kModeAfter: {
        CSPicView& shown = mode == kModeBefore ? m_viewBefore : m_viewAfter;
        CSPicView& hidden = mode == kModeBefore ? m_viewAfter : m_viewBefore;
        hidden.ShowSprite(false);
        shown.MoveSprite(r);
        shown.ShowSprite(true);
        break;
    }
    case kModeSide: {
        const int half = r.width / 2;
        // The after view takes the odd pixel: a width of 721 splits into 360 and 361.
        m_viewBefore.MoveSprite(wxRect(r.x, r.y, half, r.height));
        m_viewAfter.MoveSprite(wxRect(r.x + half, r.y, r.width - half, r.height));
        m_viewBefore.ShowSprite(true);
        m_viewAfter.ShowSprite(true);
        break;
    }
    case kModeStack: {
        const int half = r.height / 2;
        m_viewBefore.MoveSprite(wxRect(r.x, r.y, r.width, half));
        m_viewAfter.MoveSprite(wxRect(r.x, r.y + half, r.width, r.height - half));
        m_viewBefore.ShowSprite(true);
        m_viewAfter.ShowSprite(true);
        break;
    }
    // Only kModeDocument gets here, because the range was checked at the top.
    default:
        m_viewBefore.ShowSprite(false);
        m_viewAfter.ShowSprite(false);
        MoveSprite(wxRect(m_rect.x, m_rect.y, L + 35, m_rect.height));
        DocumentChanged();
        break;
    }
    SetRedrawFlag();
    UpdateRectangle(wxRect(), true);
}

bool CFilterDialog::ProcessMessage(SpriteMesPtr mes)
{
    switch (mes->code) {
    case SMES_BUTTON:
        if (mes->wparam == kApplyId)
            OnApply();
        break;
    case SMES_MENU_COMMAND:
        // ChooseMask returns false for commands that are not mask items, and these start no
        // preview.
        if (ChooseMask(unsigned(mes->wparam)))
            Preview();
        break;
    case SMES_PANEL_CLICK:
        if (mes->wparam == kMaskItem)
            PopMenuMask();
        else if (mes->wparam == kBlendItem)
            OnBlendingMode();
        else if (mes->wparam >= kViewBeforeItem && mes->wparam <= kViewBeforeItem + 8)
            SetViewMode(int(mes->wparam - kViewBeforeItem));
        break;
    case SMES_PICTURE_VIEW:
        // Both views keep one zoom and centre.
        if (mes->wparam == CSPicView::kStatusChanged) {
            if (mes->sender == &m_viewBefore)
                m_viewAfter.CopyStatusFromOtherView(&m_viewBefore);
            else if (mes->sender == &m_viewAfter)
                m_viewBefore.CopyStatusFromOtherView(&m_viewAfter);
        }
        break;
    case SMES_ALGORITHM:
        // Codes above ALGORITHM_END also refresh the display, but only ALGORITHM_END itself lets
        // the session finish the result, and it does so before the redraw.
        if (mes->wparam >= ALGORITHM_END) {
            if (mes->wparam == ALGORITHM_END)
                m_session.FinishPreview();
            m_viewAfter.SetRedrawFlag();
            if (m_nViewMode == kModeDocument)
                DocumentChanged();
            EnableApply(true);
        }
        break;
    default:
        break;
    }
    return CAlgorithmDialog::ProcessMessage(mes);
}

// Returns true for any mask command, even if a saved mask could not be expanded and the old one
// stays in use; false means that the command is not a mask item.
bool CFilterDialog::ChooseMask(unsigned command)
{
    IEditedDocument* doc = m_session.GetDoc();
    if (command == kMaskWhole || command == kMaskSelection) {
        m_savedMask.Free();
        m_nSavedMask = -1;
        m_session.SetMask(command == kMaskSelection ? SelectionWithPixels(doc) : nullptr);
    } else if (command >= kFirstSavedMask && command <= kLastSavedMask) {
        const size_t index = command - kFirstSavedMask;
        COVDoc* ov = doc ? doc->GetOVDoc() : nullptr;
        if (ov && index < ov->m_rgpSelMasks.size()) {
            const wxSize canvas = doc->GetCanvasSize();
            // Expanded beside the one in use, so that a failure keeps it.
            CChannel8 expanded;
            if (RecoverFromMaskList(&expanded, canvas.x, canvas.y, ov->m_rgpSelMasks[index].get())) {
                // Swapping gives m_savedMask the new pixels while its address stays the same, and
                // the old pixels go when expanded leaves scope. The session is handed a pointer to
                // this member, so the member must keep the pixels as long as the mask is in use.
                m_savedMask.Swap(expanded);
                m_session.SetMask(&m_savedMask);
                m_nSavedMask = int(index);
            }
        }
    } else {
        return false;
    }
    ShowMaskIcon();
    return true;
}

void CFilterDialog::ShowMaskIcon()
{
    if (m_icons.m_images.size() <= kIconNoMask)
        return;
    m_panel.SetItemIcon(kMaskItem, m_icons.m_images[m_session.GetMask() ? kIconMaskSet : kIconNoMask]);
    m_panel.SetRedrawFlag();
}

void CFilterDialog::PopMenuMask()
{
    IEditedDocument* doc = m_session.GetDoc();
    if (!doc || !m_pTopWnd)
        return;
    PrepareMaskMenu(&m_menuMask, m_session.GetMask(), doc, m_nSavedMask);
    // The point is the top right corner of the mask item, which is 20 wide and starts at 140.
    m_pTopWnd->PopupMenu(&m_menuMask, m_panel.ClientToTop(wxPoint(20, 140)), true, true, this);
}

void CFilterDialog::OnBlendingMode()
{
    CFilterBlendDlg box;
    if (!box.Create("IDD_DLG_BLEND", wxRect()))
        return;
    box.m_nMode = m_session.GetBlendMode();
    box.m_nOpacity = m_session.GetOpacity();
    if (box.DoModal() != kIDOK)
        return;
    // Confirming the same mode and opacity starts no new run.
    if (box.m_nMode == m_session.GetBlendMode() && box.m_nOpacity == m_session.GetOpacity())
        return;
    m_session.SetBlend(box.m_nMode, box.m_nOpacity);
    Preview();
}

// Waits for the thread so that no run is working on the images while the session applies them. On
// failure the parameters and the Apply button stay as they were, so the user can try again.
void CFilterDialog::OnApply()
{
    if (g_AThread)
        g_AThread->WaitWhileBusy();
    bool applied;
    {
        // The before view draws the copy that the Apply overwrites.
        wxMutexLocker lock(m_viewBefore.m_mutex);
        applied = m_session.Apply(&g_Data.GetTempFiles());
    }
    if (!applied) {
        const wchar_t* text = g_App.m_StringTab.Str("errorApply");
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, MSGBOX_ICON_ERROR, MSGBOX_OK, false);
        return;
    }
    SourceChanged();
    // After an Apply the dialog starts over from the new source, and Apply stays disabled until
    // another run has ended.
    ResetParameters();
    EnableApply(false);
}

bool CFilterDialog::OnOK()
{
    // The backup goes only once the dialog really closes: a refused value
    // keeps it open, and a later Cancel still needs the backup.
    if (!CAlgorithmDialog::OnOK())
        return false;
    DocumentChanged();
    m_session.Accept();
    return true;
}

void CFilterDialog::OnCancel()
{
    // The wait comes before Restore, because a run still going could write over the restored
    // pixels. The document is told once the old pixels are back.
    WaitIdleAndRelease(true);
    m_session.Restore();
    DocumentChanged();
    CAlgorithmDialog::OnCancel();
}

bool CFilterDialog::Backup(const wchar_t* captionKey, unsigned stepId, const void* record, unsigned short length)
{
    // Having no history to write to counts as success, so that callers go on and close the dialog.
    if (!m_bRecordHistory || !m_pHistory)
        return true;
    return m_pHistory->Backup(kHistoryType, -1, g_App.m_StringTab.Str(captionKey), m_session.IsAutomatable(),
                              static_cast<unsigned short>(stepId), static_cast<const unsigned char*>(record),
                              length);
}

bool CFilterDialog::CloseWithStep(const wchar_t* captionKey, unsigned stepId, const void* record,
                                  unsigned short length)
{
    return CloseAfterStep([&] { return Backup(captionKey, stepId, record, length); });
}

bool CFilterDialog::CloseAfterStep(const std::function<bool()>& writeStep)
{
    // OK's own refusal (a value out of range) comes before the step.
    if (!UpdateData(true))
        return false;
    if (!writeStep()) {
        const wchar_t* text = g_App.m_StringTab.Str("unexpect");
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        return false;
    }
    // The qualified call bypasses virtual dispatch: a derived OnOK leads here through
    // CloseWithStep, and a virtual call would enter it again.
    return CFilterDialog::OnOK();
}

void CFilterDialog::OnStepEnd(int step, int ok)
{
    // A result counts as current only if the run succeeded and no newer preview is waiting to
    // replace it.
    if (step == 0)
        m_bResultCurrent = ok != 0 && !m_bPendingPreview;
    CAlgorithmDialog::OnStepEnd(step, ok);
}

void CFilterDialog::RunPreview(CAlgorithm* algorithm, void* record)
{
    // Cleared before the run starts, so that it cannot overwrite the value OnStepEnd sets when the
    // run ends.
    m_bResultCurrent = false;
    g_AThread->DoAlgorithm(algorithm, GetSource(), GetDestination(), record, 0);
}

// Makes the destination image match the controls before it is kept. If the last preview is still
// current it returns at once; otherwise it runs the algorithm directly on the calling thread, so
// the result is complete on return. False means that the run failed and the user has been told.
bool CFilterDialog::KeepCurrentResult(CAlgorithm* algorithm, const std::function<void*()>& fill)
{
    // The record a run reads is not touched while it runs.
    if (g_AThread)
        g_AThread->WaitWhileBusy();
    if (m_bResultCurrent)
        return true;
    // A waiting preview is no longer needed, since the run below uses the present controls.
    m_bPendingPreview = false;
    algorithm->m_pSrcImage = GetSource();
    algorithm->m_pDstImage = GetDestination();
    // fill is called only now, after the wait, because it may rewrite the record that the previous
    // run was reading.
    algorithm->m_pParam = fill();
    if (!algorithm->DoAlgorithm()) {
        // Nothing half-made stays on the layer.
        GetDestination()->DuplicateFrom(GetSource());
        m_viewAfter.SetRedrawFlag();
        DocumentChanged();
        const wchar_t* text = g_App.m_StringTab.Str("algorithmerror");
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
        return false;
    }
    // Does here what the ALGORITHM_END message does after a threaded run.
    m_session.FinishPreview();
    m_viewAfter.SetRedrawFlag();
    DocumentChanged();
    // A second Apply or OK without any change can then skip the run.
    m_bResultCurrent = true;
    return true;
}

void CFilterDialog::EnableApply(bool enable)
{
    CMessageSprite* apply = GetDlgItem(kApplyId);
    if (!apply)
        return;
    apply->m_bEnabled = enable;
    apply->m_nAlpha = enable ? 255 : kDisabledAlpha;
    apply->UpdateRectangle(wxRect(), true);
}

void CFilterDialog::DocumentChanged()
{
    if (IEditedDocument* doc = m_session.GetDoc())
        doc->SetModified();
}

void CFilterDialog::SourceChanged() { m_viewBefore.SetRedrawFlag(); }

bool CFilterDialog::RenderBaseLayer(unsigned now)
{
    // Read before the base class draws, as drawing may clear the flag. The guide is painted only
    // after a full redraw.
    const bool full = m_bRedrawAll;
    const bool drawn = CAlgorithmDialog::RenderBaseLayer(now);
    if (!full || !drawn || !m_canvas.GetBuffer())
        return drawn;
    // The guide beside the view-mode panel, with a notch for the bar.
    const int L = m_sizeLayout.x, W = int(m_canvas.m_nWidth), H = int(m_canvas.m_nHeight);
    auto plot = [&](int x, int y) {
        // Points outside the canvas are skipped, since the guide's fixed coordinates may not fit a
        // small dialog.
        if (x < 0 || y < 0 || x >= W || y >= H)
            return;
        CPixel8& p = m_canvas.GetRow(unsigned(y))[x];
        p.r = p.g = p.b = kGuideGrey;
        p.a = 255;
    };
    // The line runs down at L to 220, slants 30 pixels to the right, and goes on at L + 30 from
    // 250, passing the progress bar, which starts at that height and covers L + 5 to L + 19.
    for (int y = 40; y <= 220; ++y)
        plot(L, y);
    for (int k = 0; k < 30; ++k)
        plot(L + k, 220 + k);
    for (int y = 250; y <= H - 10; ++y)
        plot(L + 30, y);
    return true;
}

void CFilterDialog::Free(bool all)
{
    m_menuMask.Free(true);
    m_icons.Free();
    CAlgorithmDialog::Free(all);
}
