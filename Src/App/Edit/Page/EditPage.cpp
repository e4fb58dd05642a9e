/*
 * Builds the photo editing page as three columns (adjustments on the left, the view in the middle,
 * a stack of panes on the right) and routes keys and menu commands to the part that carries them
 * out. A menu message goes through DispatchCommand, which looks the id up in the command table and
 * picks the view, the tool page, the edit operations, a pane or the outside command targets.
 * Document access shared with other threads goes through the document's lock. The history step
 * noted at the last save or apply decides whether closing asks, and the temporary file name links
 * SaveMemory with RecoverMemory.
 */
#include "EditPage.h"

#include <algorithm>

#include <wx/ffile.h>
#include <wx/filefn.h>

#include "DialogDocument.h"
#include "EditCommandTable.h"
#include "EditCommandTargets.h"
#include "EditWorkspace.h"
#include "GlobalData.h"
#include "MainTabFrame.h"
#include "OVLayer.h"
#include "OrvaneDlg.h"
#include "PhotoLibrary.h"
#include "QuorinApplication.h"
#include "RenderLock.h"
#include "RenderWindow.h"
#include "SMessageDlg.h"
#include "SaveDlg.h"
#include "TextTool.h"
#include "Tool.h"

namespace {

constexpr int kViewZ = 1;
// The column gives room to panes of higher priority first.
constexpr int kToolsPriority = 5;
constexpr int kHistoryPriority = 4;
constexpr int kLayersPriority = 3;
constexpr int kMasksPriority = 2;
constexpr int kMasksHeight = 120;
constexpr int kHistoryHeight = 180;
constexpr int kLayersHeight = 200;
// The view panel's save command.
constexpr int kSavePanelCommand = 11;
constexpr int kExifPanelCommand = 12;
// The workspace keys, all with Ctrl; Shift+Ctrl+F2 opens the deblurring
// dialog, which has no menu item. The selection keys run their selection
// command; the others (command 0) are handled by the key itself.
struct PAGE_HOTKEY {
    int key;
    bool shift;
    int selCommand;
};
// One table serves both the registration with the top window and the lookup of selection commands,
// so a new key needs an entry here and, when its command is 0, a case in OnKeyDown as well.
constexpr PAGE_HOTKEY kHotkeys[] = {{'A', false, 16001}, {'D', false, 16003}, {'I', false, 16002},
                                    {'C', false, 0},     {'V', false, 0},     {'Z', false, 0},
                                    {'Y', false, 0},     {WXK_F2, true, 0}};
constexpr unsigned kDeblurCommand = 13021;

// The selection command of a key with Ctrl alone; 0 for none.
int SelectionCommandOfKey(int key)
{
    // Ctrl+A gives 16001 and ends the handling in OnKeyDown, while Ctrl+C finds its entry with
    // command 0 and so falls through to the switch there. Shifted entries are skipped, which keeps
    // F2 without Shift from matching.
    for (const PAGE_HOTKEY& h : kHotkeys)
        if (h.key == key && !h.shift)
            return h.selCommand;
    return 0;
}

// A key missing from the string table is shown as it is, so a caption or question is never blank
// for want of a translation.
const wchar_t* PageText(const wchar_t* key)
{
    return g_App.m_StringTab.HaveString(key) ? g_App.m_StringTab.Str(key) : key;
}

int DefaultAsk(const wchar_t* key, int icon, int buttons)
{
    return QuorinMessageBox(PageText(key), icon, buttons, false);
}

// Counts as saved only when the dialog could be created and was left with OK; a failed creation
// looks like a cancel to OnSave.
bool SaveWithDialog(CSEditPage& page)
{
    CSaveDlg dlg;
    dlg.m_pEdited = &page;
    return dlg.Create("IDD_DLG_SAVE", wxRect()) && dlg.DoModal() == CDialogSprite::kIDOK;
}

} // namespace

CSEditPage::CSEditPage(const wchar_t* title) : CSTabPage(title), m_ask(DefaultAsk), m_save(SaveWithDialog)
{
    m_nClassID |= PAGE_EDIT;
}

CSEditPage::~CSEditPage() = default;

// Each child joins m_children only after its Create succeeded, and a failure at any stage ends the
// creation with false. Pages get their edit page and name before they are created or added to the
// column.
bool CSEditPage::OnCreate()
{
    if (!CSTabPage::OnCreate())
        return false;
    const int w = m_rect.width, h = m_rect.height;
    m_view.SetDocument(&m_doc);
    // The middle column takes what the side columns leave, but at least one pixel, so a window
    // narrower than both of them never yields a zero or negative width.
    if (!m_view.Create(this, nullptr, kViewId, wxRect(kLeftColumn, 0, std::max(w - kLeftColumn - kRightColumn, 1), h),
                       kViewZ))
        return false;
    m_children.push_back(&m_view);
    m_view.MoveSprite(kLeftColumn, 0, std::max(w - kLeftColumn - kRightColumn, 1), h);
    m_view.FindBestFit();
    m_view.UpdateHistogram();
    m_adjustPage.SetEditPage(this);
    m_adjustPage.SetName(PageText(L"touchup"));
    if (!m_adjustPage.Create(this, nullptr, kAdjustId, wxRect(0, 0, kLeftColumn, h), kViewZ))
        return false;
    m_children.push_back(&m_adjustPage);
    m_adjustPage.MoveSprite(0, 0, kLeftColumn, h);
    if (!m_panes.Create(this, nullptr, kPanesId, wxRect(std::max(w - kRightColumn, 0), 0, kRightColumn, h), kViewZ))
        return false;
    m_children.push_back(&m_panes);
    m_toolPage.SetEditPage(this);
    m_toolPage.SetName(PageText(L"tools"));
    if (m_panes.AddPage(&m_toolPage, kToolsPriority, CSToolPage::kPanelHeight) < 0)
        return false;
    // The layers pane only in the normal mode.
    if (!m_bPlugin) {
        m_layerPage.SetEditPage(this);
        m_layerPage.SetName(PageText(L"layers"));
        if (m_panes.AddPage(&m_layerPage, kLayersPriority, kLayersHeight) < 0)
            return false;
    }
    m_maskPage.SetEditPage(this);
    m_maskPage.SetName(PageText(L"masks"));
    if (m_panes.AddPage(&m_maskPage, kMasksPriority, kMasksHeight) < 0)
        return false;
    if (!m_history.Create(&m_doc))
        return false;
    m_historyPage.SetEditPage(this);
    m_historyPage.SetName(PageText(L"history"));
    if (m_panes.AddPage(&m_historyPage, kHistoryPriority, kHistoryHeight) < 0)
        return false;
    // The observer is set after the history exists, so the list is filled once by hand here; later
    // changes arrive through the callback. It captures this page, so it must not be called once
    // the page is gone.
    m_history.SetObserver([this] { m_historyPage.UpdateList(); });
    m_historyPage.UpdateList();
    OnDocumentChanged();
    m_panes.MoveSprite(std::max(w - kRightColumn, 0), 0, kRightColumn, h);
    RegisterHotkeys();
    return true;
}

void CSEditPage::RegisterHotkeys()
{
    if (m_pTopWnd)
        for (const PAGE_HOTKEY& h : kHotkeys)
            m_pTopWnd->RegisterHotkey(this, unsigned(h.key), h.shift, false, true);
}

// Children are placed relative to the page, which is why x and y go only to the base call. The
// column arithmetic must stay the same as in OnCreate.
void CSEditPage::MoveSprite(int x, int y, int w, int h)
{
    CSprite::MoveSprite(x, y, w, h);
    m_view.MoveSprite(kLeftColumn, 0, std::max(w - kLeftColumn - kRightColumn, 1), h);
    m_adjustPage.MoveSprite(0, 0, kLeftColumn, h);
    m_panes.MoveSprite(std::max(w - kRightColumn, 0), 0, kRightColumn, h);
}

void CSEditPage::AfterChangeToCurPage() { m_adjustPage.AfterChangeToCurPage(); }

// Paints the background only when a full redraw is pending and the canvas has a buffer; SaveMemory
// frees the canvas, so the buffer can be absent. False means nothing was drawn.
bool CSEditPage::RenderBaseLayer(unsigned)
{
    if (!m_bRedrawAll || !m_canvas.GetBuffer())
        return false;
    std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, g_App.m_Skin.GetColor(5));
    UpdateRectangle(wxRect(), true);
    return true;
}

void CSEditPage::Free(bool all)
{
    {
        // The lock covers the document alone and is released before the view and the base class
        // free their own things, so neither runs while this thread holds it.
        wxMutexLocker lock(m_doc.m_Lock);
        m_doc.Free();
    }
    m_view.Free(all);
    CSTabPage::Free(all);
}

void CSEditPage::OnKeyDown(wxKeyEvent& event)
{
    if (!event.ControlDown()) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    if (event.ShiftDown()) {
        if (key == WXK_F2)
            DispatchCommand(kDeblurCommand);
        else
            event.Skip();
        return;
    }
    if (const int command = SelectionCommandOfKey(key)) {
        // The current tool is left before the selection changes. If that tool refuses to go, the
        // command still runs, as the result is not checked.
        SelectTool(nullptr);
        m_ops.OnSelOP(command);
        return;
    }
    switch (key) {
    case 'C':
        m_ops.Copy();
        break;
    case 'V':
        // The text tool pastes into its text, as it takes Ctrl+V typed in the view.
        if (auto* text = dynamic_cast<CTextTool*>(m_view.GetObject())) {
            text->OnChar(uint16_t(key), true, event);
            break;
        }
        SelectTool(nullptr);
        m_ops.Paste();
        break;
    case 'Z':
    case 'Y':
        // With a tool current the keys are the tool's.
        if (!m_view.GetObject())
            StepHistory(key == 'Z' ? -1 : +1);
        break;
    default:
        event.Skip();
        break;
    }
}

void CSEditPage::OnAdvSharpen(bool contrast)
{
    if (m_pTargets)
        m_pTargets->OpenSharpenDialog(this, contrast);
}

bool CSEditPage::ProcessMessage(SpriteMesPtr mes)
{
    // The message still reaches the base class after the command was dispatched.
    if (mes->code == SMES_MENU_COMMAND)
        DispatchCommand(unsigned(mes->wparam));
    return CSTabPage::ProcessMessage(mes);
}

void CSEditPage::DispatchCommand(unsigned id)
{
    const EDIT_COMMAND* command = CEditCommandTable::Find(id);
    if (!command)
        return;
    IEditCommandTargets* targets = m_pTargets;
    switch (command->action) {
    case EDIT_ACTION::kToView:
        m_view.PostMessage(SMES_MENU_COMMAND, id, 0, this);
        break;
    case EDIT_ACTION::kProgram:
        // An installed callback takes precedence over the main window; with neither, the command
        // is dropped.
        if (m_programCommand)
            m_programCommand(id, this);
        else if (auto* window = dynamic_cast<COrvaneDlg*>(m_pTopWnd))
            window->OnProgramCommand(id, this);
        break;
    case EDIT_ACTION::kRevealPlugins:
        if (targets)
            targets->RevealPlugins();
        break;
    case EDIT_ACTION::kSelectTool:
        if (CTool* tool = m_toolPage.ToolById(unsigned(command->arg)))
            m_toolPage.SelectTool(tool);
        break;
    case EDIT_ACTION::kDirectOp:
        // Run answers false for ids it does not know, and only those are passed on to the outside
        // targets.
        if (!m_ops.Run(id) && targets)
            targets->DirectOperation(this, id);
        break;
    case EDIT_ACTION::kDialog:
        if (targets)
            targets->OpenDialog(this, id);
        break;
    case EDIT_ACTION::kViewPanel:
        // Save and the photo's metadata are the page's own, the wizard the
        // view's; print belongs to the program's command targets.
        if (command->arg == kSavePanelCommand) {
            OnSave();
        } else if (command->arg == kExifPanelCommand) {
            m_toolPage.SelectTool(nullptr);
            m_view.ShowExifDialog();
        } else if (command->arg == int(CSEditView::kWizardItem)) {
            m_view.ProcessPanelFeedback(CSEditView::kWizardItem);
        } else if (targets) {
            targets->ViewPanelCommand(this, unsigned(command->arg));
        }
        break;
    case EDIT_ACTION::kHistoryPane:
        m_historyPage.OnButton(unsigned(command->arg));
        break;
    case EDIT_ACTION::kClipboard:
        m_ops.Run(id);
        break;
    case EDIT_ACTION::kExtraction:
        // Inside/outside becomes stroke extraction on a page opened for it.
        if (targets)
            targets->Extraction(this, command->arg == 0 ? 0 : 1 + m_nStroke);
        break;
    case EDIT_ACTION::kLayersPane:
        m_layerPage.OnCommand(id);
        break;
    case EDIT_ACTION::kNone:
        break;
    }
}

void CSEditPage::OnDocumentChanged()
{
    m_maskPage.UpdateList();
    m_maskPage.UpdateInterface();
    if (m_layerPage.UpdateList())
        m_layerPage.UpdateInterface();
}

// Makes the object the view's current one, or none for null. A current object that reports
// InDisable keeps its place and the call returns false. The old tool is told to leave while still
// in the view, and the new one enters after it was put there; if entering fails the view ends up
// with no tool, not with the previous one.
bool CSEditPage::SelectTool(CPreviewObject* object)
{
    CPreviewObject* current = m_view.GetObject();
    if (current == object)
        return true;
    if (current) {
        if (current->InDisable())
            return false;
        if (auto* tool = dynamic_cast<CTool*>(current))
            tool->OnLeaveTool();
    }
    m_view.SetObject(object);
    auto* tool = dynamic_cast<CTool*>(object);
    const bool entered = !tool || tool->OnEnterTool();
    if (!entered)
        m_view.SetObject(nullptr);
    m_toolPage.ShowCurrent();
    return entered;
}

bool CSEditPage::StepHistory(int delta)
{
    const int target = m_history.GetCurStep() + delta;
    // With 5 steps the valid targets are 0 to 4, so redo at step 4 asks for 5 and is refused, as
    // is undo at step 0.
    if (target < 0 || target >= m_history.GetStepCount())
        return false;
    if (!m_history.Restore(target, true))
        return false;
    m_view.UpdateView();
    return true;
}

void CSEditPage::SaveMemory()
{
    SelectTool(nullptr);
    // The name is made once and kept after recovery, so a later call writes over the same file. An
    // empty name tells RecoverMemory that there is nothing to read back.
    if (!m_szMemFile[0])
        g_Data.GetTempFileName(m_szMemFile, kPathLength, L"pagemem");
    if (!m_szMemFile[0])
        return;
    bool written;
    {
        wxFFile file(m_szMemFile, "wb");
        wxMutexLocker lock(m_doc.m_Lock);
        // Close is part of the test because buffered data may fail to reach the disk only then.
        // The document is released further down only if all three succeeded, and the inner block
        // ends the file object before a failed file is removed.
        written = file.IsOpened() && m_doc.Serialize(&file, false, true) && file.Close();
    }
    if (!written) {
        wxRemoveFile(m_szMemFile);
        m_szMemFile[0] = 0;
        return;
    }
    // The render thread must not draw the pictures being released.
    CRenderLock lock(m_pTopWnd);
    {
        wxMutexLocker docLock(m_doc.m_Lock);
        m_doc.Free();
    }
    m_view.FreeViewBitmap();
    wxMutexLocker own(m_mutex);
    m_canvas.Free();
}

bool CSEditPage::RecoverMemory()
{
    if (!m_szMemFile[0])
        return true;
    wxFFile file(m_szMemFile, "rb");
    bool read;
    {
        wxMutexLocker lock(m_doc.m_Lock);
        read = file.IsOpened() && m_doc.Serialize(&file, true, true);
    }
    if (!read)
        return false;
    // The canvas was freed along with the document, so the whole page has to be painted again.
    m_bRedrawAll = true;
    m_view.UpdateView();
    return true;
}

bool CSEditPage::OnClose()
{
    SelectTool(nullptr);
    if (m_pTopWnd)
        m_pTopWnd->UnRegisterHotkey(this);
    // Compares positions, not edits: after a save at step 3, undoing to 2 makes closing ask, and
    // redoing to 3 lets it close silently.
    if (m_history.GetCurStep() == m_nSavedStep)
        return true;
    // No lets the changes go; Yes closes once they were saved, or applied
    // to the host editor's image. A result that could not be written keeps
    // the page, so the edit is not lost.
    if (m_pluginApply) {
        if (m_ask(L"pluginapplyask", MSGBOX_ICON_WARNING, MSGBOX_YESNO) != MSGBOX_ID_YES || OnPluginApply())
            return true;
    } else if (m_ask(L"onclosesave", MSGBOX_ICON_WARNING, MSGBOX_YESNO) == MSGBOX_ID_NO || OnSave()) {
        return true;
    }
    // The page stays open, so the hotkeys dropped at the top are registered again; the tool left
    // there is not selected again.
    RegisterHotkeys();
    return false;
}

bool CSEditPage::OnPluginApply()
{
    if (!m_pluginApply || m_doc.m_rgpLayers.empty())
        return false;
    SelectTool(nullptr);
    // The callback gets a pointer to the first layer's own image, not a copy, and no other layer.
    // Only its success moves the saved step, so a refusal keeps the page counted as changed.
    if (!m_pluginApply(&m_doc.m_rgpLayers.front()->m_Bmp))
        return false;
    m_nSavedStep = m_history.GetCurStep();
    return true;
}

bool CSEditPage::OnSave()
{
    if (!m_save(*this))
        return false;
    m_nSavedStep = m_history.GetCurStep();
    // The file may have gone into the folder the album shows; its watch
    // would tell the album only later, from the event loop.
    if (auto* main = COrvaneDlg::Get())
        if (IPhotoLibrary* library = main->GetLibrary())
            library->RefreshAlbum();
    return true;
}

CQuorinImage16* CSEditPage::GetCurLayerImage() { return CDialogDocument::CurLayerImage(m_doc); }

bool CSEditPage::GetLayerPosition(const CQuorinImage16* image, wxPoint* position)
{
    return CDialogDocument::LayerPosition(m_doc, image, position);
}
