/*
 * Carries out the photo commands for the album page: it reads the selection from the grid, then
 * opens a dialog, calls the edit workspace or passes the grid's items to CPhotoCommands. The menus
 * and Run work with the ids of CPhotoCommandTable, and State gathers the counts and page
 * conditions its rules are tested against. CPhotoCommands is handed this object, which supplies
 * messages, the wait cursor and redraws, and a list from Items whose positions equal the grid's.
 * m_bCut carries the choice between cut and copy over to the next paste.
 */
#include "AlbumPhotoCommands.h"

#include <iterator>

#include <wx/filename.h>

#include "AddTagDlg.h"
#include "BatchDlg.h"
#include "BatchPrintDlg.h"
#include "Clipboard.h"
#include "EditPageWorkspace.h"
#include "FormatCheck.h"
#include "HelpLoaderLocks.h"
#include "ImageCodec.h"
#include "MaskHandOff.h"
#include "MatWizardDlg.h"
#include "OrvaneDlg.h"
#include "PhotoCache.h"
#include "QuorinApplication.h"
#include "RenameDlg.h"
#include "RenderWindow.h"
#include "SAlbumPage.h"
#include "SMenu.h"
#include "SMessageDlg.h"
#include "QuorinMemory.h"

namespace {
using T = CPhotoCommandTable;

// Falls back to the key itself when the string table gives no text, so a missing entry shows up
// under its key.
wxString Text(const char* key)
{
    const wchar_t* text = g_App.m_StringTab.Str(key);
    return text ? wxString(text) : wxString(key);
}

// A text with the one string its key's format takes; a format that takes
// anything else is not used.
wxString FormatText(const char* key, const wxString& argument)
{
    if (argument.empty())
        return Text(key);
    return FormatWithString(g_App.m_StringTab.Str(key), argument);
}

IEditWorkspace* Workspace()
{
    COrvaneDlg* main = COrvaneDlg::Get();
    return main ? main->GetWorkspace() : nullptr;
}

bool IsFolder(const CPhotoItem* item) { return item->m_nType == CPhotoItem::kFolderType; }

// Returns the dialog's result, or 0 without running it when the layout cannot be created.
template <class D>
int RunLayout(D& dialog, const char* layout)
{
    return dialog.Create(layout, wxRect()) ? dialog.DoModal() : 0;
}
} // namespace

// The dialogs are run through function members that can be replaced, each tested before its call.
// The m_multiShot callback captures this, so the object must stay at its address while that
// callback can run.
CAlbumPhotoCommands::CAlbumPhotoCommands(CSAlbumPage& page) : m_page(page), m_ask(FileNameTextAsker())
{
    m_runBatch = [](CBatchDlg& d) { return RunLayout(d, "IDD_DLG_BATCH"); };
    m_runBatchPrint = [](CBatchPrintDlg& d) { return RunLayout(d, "IDD_DLG_BATCH_PRINT"); };
    m_runWizard = [](CMatWizardDlg& d) { return RunLayout(d, "IDD_DLG_MATWIZARD"); };
    m_multiShot.m_ask = [this](const char* key, const wxString& argument, int icon, int buttons) {
        return Ask(FormatText(key, argument), icon, buttons);
    };
}

CAlbumPhotoCommands::~CAlbumPhotoCommands() = default;

int CAlbumPhotoCommands::Ask(const wxString& text, int icon, int buttons) const
{
    return (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, icon, buttons, false);
}

// Null when nothing is selected, so callers test it before reading the type. The first item may be
// a folder even when photos are selected too.
CPhotoItem* CAlbumPhotoCommands::FirstSelected() const
{
    const CSAlbumPhotoList& grid = m_page.GetPhotoList();
    const int first = grid.GetFirstSel();
    return first >= 0 ? grid.GetPhotoItem(first) : nullptr;
}

// Taken afresh at each call, since selection, clipboard and tab can change between two commands.
CPhotoCommandTable::STATE CAlbumPhotoCommands::State() const
{
    const CSAlbumPhotoList& grid = m_page.GetPhotoList();
    T::STATE state;
    state.photos = grid.GetSelectedPhotoNumber(CSAlbumPhotoList::kCountFiles);
    state.folders = grid.GetSelectedPhotoNumber(CSAlbumPhotoList::kCountFolders);
    state.folderView = m_page.GetFolderMode() == 0;
    state.clipboardFiles = CClipboard::HaveContent(wxDataFormat(wxDF_FILENAME));
    state.tagNodeChosen = m_page.IsTagNodeChosen();
    return state;
}

void CAlbumPhotoCommands::FillMenu(CSMenu& menu) const
{
    menu.Free(false);
    const T::STATE state = State();
    size_t count = 0;
    const T::ROW* rows = T::Rows(count);
    for (size_t i = 0; i < count; ++i) {
        const T::ROW& row = rows[i];
        // A row with id 0 is a separator and is added without asking the state; the other rows are
        // left out or disabled by it.
        if (row.id == 0) {
            menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
            continue;
        }
        if (!T::IsShown(row, state))
            continue;
        // Kept in a local so that the pointer from wc_str stays valid during the call below.
        const wxString icon = row.icon ? wxString(row.icon) : wxString();
        menu.AddMenuItem(nullptr, row.id, Text(row.key).wc_str(), row.icon ? icon.wc_str() : nullptr, row.hotKey,
                         nullptr, wxITEM_NORMAL);
        menu.EnableItem(row.id, T::IsEnabled(row.rule, state));
    }
}

// False means that the item was left alone and the caller must decide; true means that its enabled
// state has been set here.
bool CAlbumPhotoCommands::UpdateMenuBar(wxUpdateUIEvent& event) const
{
    const unsigned id = unsigned(event.GetId());
    const T::ROW* row = T::Find(id);
    // The page decides the new-folder item; rotation by EXIF and refresh
    // stay enabled.
    if (!row || id == T::kNewFolder)
        return false;
    event.Enable(T::IsEnabled(row->rule, State()));
    return true;
}

// True means that the id is known, not that something was done: kExtract with two photos selected
// returns true and opens nothing.
bool CAlbumPhotoCommands::Run(unsigned id)
{
    switch (id) {
    case T::kView: View(); break;
    case T::kExtract:
        if (State().photos == 1)
            OnMatWizard();
        break;
    case T::kEdit: Develop(); break;
    case T::kBatchPrint: BatchPrint(); break;
    case T::kBatch: BatchProcess(); break;
    case T::kRotateLeft: LosslessRotate(false); break;
    case T::kRotateRight: LosslessRotate(true); break;
    case T::kRotateByExif: AutoRotateAll(); break;
    case T::kRename: Rename(); break;
    case T::kDelete: Delete(); break;
    case T::kCopy: Copy(); break;
    case T::kCut: Cut(); break;
    case T::kPaste: Paste(); break;
    case T::kPasteTag: PasteTag(); break;
    case T::kProperty: ShowProperty(); break;
    case T::kAddTag: AddEditTags(); break;
    case T::kMultiNoise:
    case T::kMultiHdr:
    case T::kMultiStereo:
        m_page.PostMessage(SMES_MENU_COMMAND, id, 0, &m_page.GetPhotoList());
        break;
    case T::kNewFolder:
        m_page.GetFolderPage().PostMessage(SMES_BUTTON, CSFolderPage::kNewFolderId, 0, &m_page);
        break;
    case T::kRefresh: Refresh(); break;
    default:
        return false;
    }
    return true;
}

void CAlbumPhotoCommands::View()
{
    CSAlbumPhotoList& grid = m_page.GetPhotoList();
    const int first = grid.GetFirstSel();
    CPhotoItem* item = FirstSelected();
    if (item && !IsFolder(item))
        m_page.PostMessage(SMES_LIST_ACTIVATE, uint64_t(first), reinterpret_cast<long long>(item), &grid);
}

// Two or more selected photos go to the batch dialog, a single one to the editor; selected folders
// do not count towards the two.
void CAlbumPhotoCommands::Develop()
{
    if (State().photos >= 2) {
        BatchProcess();
        return;
    }
    const CPhotoItem* item = FirstSelected();
    if (!item || IsFolder(item))
        return;
    m_page.GetPhotoList().ShowTip(false, nullptr);
    if (IEditWorkspace* workspace = Workspace())
        workspace->DevelopFile(item->m_szPath);
}

void CAlbumPhotoCommands::MaskFile(int kind)
{
    const CPhotoItem* item = FirstSelected();
    if (!item || IsFolder(item))
        return;
    m_page.GetPhotoList().ShowTip(false, nullptr);
    // The kinds count from 1; the extraction pages' types from 0.
    if (auto* workspace = dynamic_cast<CEditPageWorkspace*>(Workspace()))
        workspace->ExtractFile(item->m_szPath, kind - 1);
}

void CAlbumPhotoCommands::OnMatWizard()
{
    CMatWizardDlg wizard;
    if (!m_runWizard || m_runWizard(wizard) != CDialogSprite::kIDOK)
        return;
    const int kind = CMaskHandOff::KindOfWizardChoice(wizard.GetChoice());
    // These kinds start at 0, and a negative one means there is nothing to extract. MaskFile
    // counts from 1 and takes the 1 off again, so kind 0 reaches ExtractFile as type 0.
    if (kind >= 0)
        MaskFile(kind + 1);
}

void CAlbumPhotoCommands::BatchProcess()
{
    const CPhotoItem* first = FirstSelected();
    if (!first)
        return;
    CBatchDlg dialog;
    const wxString path(first->m_szPath);
    // The folder of a photo keeps its trailing separator, /a/b.jpg giving /a/, while a selected
    // folder gives its own path unchanged.
    dialog.m_strFolder = (IsFolder(first) ? path : wxFileName(path).GetPath(wxPATH_GET_SEPARATOR)).ToStdWstring();
    const CSAlbumPhotoList& grid = m_page.GetPhotoList();
    for (int i = 0; i < grid.GetItemCount(); ++i) {
        const CPhotoItem* item = grid.GetPhotoItem(i);
        if (!item->m_bSelected || IsFolder(item))
            continue;
        BATCH_FILE entry;
        sscpy(entry.szName, int(BATCH_FILE::kNameChars), item->m_szName);
        sscpy(entry.szPath, int(BATCH_FILE::kPathChars), item->m_szPath);
        dialog.m_rgFiles.push_back(std::move(entry));
    }
    if (m_runBatch)
        m_runBatch(dialog);
}

void CAlbumPhotoCommands::BatchPrint()
{
    CBatchPrintDlg dialog;
    bool rawMet = false;
    {
        BeginBusy();
        const CSAlbumPhotoList& grid = m_page.GetPhotoList();
        for (int i = 0; i < grid.GetItemCount(); ++i) {
            const CPhotoItem* item = grid.GetPhotoItem(i);
            if (!item->m_bSelected || IsFolder(item))
                continue;
            // RAW photos are left out of the print list and only noted here, so the question comes
            // once, after the wait cursor has ended.
            if (item->m_nType == IMAGE_TYPE_RAW)
                rawMet = true;
            else
                dialog.AddPhoto(item->m_szPath);
        }
        EndBusy();
    }
    if (rawMet && Ask(Text("RawCannotprint"), MSGBOX_ICON_QUESTION, MSGBOX_YESNO) == MSGBOX_ID_NO)
        return;
    if (m_runBatchPrint)
        m_runBatchPrint(dialog);
}

void CAlbumPhotoCommands::LosslessRotate(bool clockwise) { CPhotoCommands(*this).LosslessRotate(Items(), clockwise); }

void CAlbumPhotoCommands::AutoRotateAll() { CPhotoCommands(*this).AutoRotateAll(Items()); }

void CAlbumPhotoCommands::Rename()
{
    // Photos go to the rename dialog (which leaves the folders out); the
    // prompt renames a folder alone.
    if (State().photos > 0) {
        std::vector<const CPhotoItem*> selected;
        const CSAlbumPhotoList& grid = m_page.GetPhotoList();
        for (int i = 0; i < grid.GetItemCount(); ++i)
            if (grid.GetPhotoItem(i)->m_bSelected)
                selected.push_back(grid.GetPhotoItem(i));
        CRenameDlg::RenamePhotos(selected);
        return;
    }
    const CPhotoItem* item = FirstSelected();
    if (!item || !IsFolder(item))
        return;
    wchar_t name[kFolderNameChars] = {};
    sscpy(name, kFolderNameChars, item->m_szName);
    const wxString title = Text("renamefolder");
    if (!m_ask || !m_ask(name, kFolderNameChars, title.wc_str(), nullptr, wxPoint(-1, -1)))
        return;
    const std::vector<PHOTO_ITEM> items = Items();
    // The first selection is an index into the grid; it fits this list too because Items leaves
    // nothing out.
    const int first = m_page.GetPhotoList().GetFirstSel();
    CPhotoCommands(*this).RenameFolder(items[size_t(first)], name);
}

void CAlbumPhotoCommands::Delete()
{
    CSAlbumPhotoList& grid = m_page.GetPhotoList();
    // Also empty when only ".." is selected, so that the parent folder is not deleted.
    if (grid.BuildSelectedFileList(true).empty())
        return;
    CPhotoCommands(*this).Delete(Items());
    CRenderWindow* window = grid.m_pTopWnd;
    if (!window)
        return;
    // The cells are read under the list's mutex, which the render thread
    // holds while it draws them; the fades are added after it.
    std::vector<wxRect> cells;
    {
        wxMutexLocker lock(grid.m_mutex);
        // Item positions do not include the scrolling: an item at y 500 with a scroll offset of
        // 300 lies at 200 in the grid. The cells are gathered before the Refresh below lists the
        // grid again.
        const int scroll = grid.GetScrollOffset();
        for (int i = 0; i < grid.GetItemCount(); ++i) {
            const CPhotoItem* item = grid.GetPhotoItem(i);
            if (item->m_bSelected && !IsFolder(item) && item->m_bOnScreen)
                cells.push_back(grid.ClientToTop(wxRect(item->m_ptCurrent.x, item->m_ptCurrent.y - scroll,
                                                        item->m_size.x, item->m_size.y)));
        }
    }
    for (const wxRect& cell : cells)
        window->AddFadeEffect(cell, nullptr);
    // The list follows at once, also where no folder watch tells it.
    m_page.Refresh();
}

void CAlbumPhotoCommands::Copy()
{
    // Cleared whether or not the copy works, so a later paste no longer counts as the end of a
    // cut.
    m_bCut = false;
    CClipboard::CutOrCopyFiles(m_page.GetPhotoList().BuildSelectedFileList(true));
}

void CAlbumPhotoCommands::Cut()
{
    // Only a successful cut sets the flag; after a failed one m_bCut keeps its earlier value.
    if (CClipboard::CutOrCopyFiles(m_page.GetPhotoList().BuildSelectedFileList(true)))
        m_bCut = true;
}

void CAlbumPhotoCommands::Paste()
{
    // Without a current folder nothing is pasted and no error is shown, but the page is still
    // refreshed. The path is limited to kPathSize - 1 characters.
    const wxString folder = wxString(m_page.GetCurPath()).Left(CPhotoItem::kPathSize - 1);
    if (!folder.empty() && !CClipboard::PasteFile(folder, m_bCut))
        Inform("errorpaste", wxString());
    m_page.Refresh();
}

// Treats the clipboard's files as if they were dropped on the selected tag node; without such a
// node nothing changes and no refresh is made.
void CAlbumPhotoCommands::PasteTag()
{
    if (m_page.DropFilesOnSelectedTag(CClipboard::GetFileNames()))
        m_page.Refresh();
}

void CAlbumPhotoCommands::AddEditTags()
{
    const CPhotoItem* item = FirstSelected();
    if (!item || IsFolder(item))
        return;
    CAddTagDlg::EditPhotoTags(item->m_szPath, m_page.GetSearchPage().GetTagRoot(), g_PhotoDB);
}

void CAlbumPhotoCommands::ShowProperty()
{
    CSAlbumPhotoList& grid = m_page.GetPhotoList();
    // ShowExifDetail ignores a negative index and folders, so the selection needs no test here.
    grid.ShowExifDetail(grid.GetFirstSel());
}

// Keeps the grid's order and leaves folders out, so a selection of folders alone gives an empty
// list.
std::vector<MULTISHOT_PHOTO> CAlbumPhotoCommands::SelectedPhotos() const
{
    std::vector<MULTISHOT_PHOTO> photos;
    const CSAlbumPhotoList& grid = m_page.GetPhotoList();
    for (int i = 0; i < grid.GetItemCount(); ++i) {
        const CPhotoItem* item = grid.GetPhotoItem(i);
        if (item->m_bSelected && !IsFolder(item))
            photos.push_back({item->m_szPath, item->m_szName});
    }
    return photos;
}

// Lists every grid item, selected or not, so that position i here is grid index i; Rename depends
// on this. Folders get PHOTO_ITEM::kFolder in place of the grid's own folder type.
std::vector<PHOTO_ITEM> CAlbumPhotoCommands::Items() const
{
    std::vector<PHOTO_ITEM> items;
    const CSAlbumPhotoList& grid = m_page.GetPhotoList();
    for (int i = 0; i < grid.GetItemCount(); ++i) {
        const CPhotoItem* item = grid.GetPhotoItem(i);
        PHOTO_ITEM entry;
        entry.path = item->m_szPath;
        entry.name = item->m_szName;
        entry.type = IsFolder(item) ? PHOTO_ITEM::kFolder : item->m_nType;
        entry.selected = item->m_bSelected;
        items.push_back(entry);
    }
    return items;
}

// Must be paired with EndBusy; both do nothing when the grid has no window.
void CAlbumPhotoCommands::BeginBusy()
{
    if (CRenderWindow* window = m_page.GetPhotoList().m_pTopWnd)
        window->BeginWaitCursor(wxRect());
}

void CAlbumPhotoCommands::EndBusy()
{
    if (CRenderWindow* window = m_page.GetPhotoList().m_pTopWnd)
        window->EndWaitCursor();
}

void CAlbumPhotoCommands::Inform(const char* key, const wxString& argument)
{
    Ask(FormatText(key, argument), MSGBOX_ICON_INFORMATION, MSGBOX_OK);
}

void CAlbumPhotoCommands::ThumbnailChanged(size_t index)
{
    CSAlbumPhotoList& grid = m_page.GetPhotoList();
    CPhotoItem* item = grid.GetPhotoItem(int(index));
    if (!item)
        return;
    {
        // The render thread draws the item and the loaders write into it.
        wxMutexLocker lock(grid.m_mutex);
        CHelpLoaderLocks locks;
        // Both the picture and its cached thumbnail go, or the cell could still show the old
        // picture. The list mutex is taken before the loader locks, and the redraw is requested
        // after both are released.
        item->m_image.Free();
        item->m_thumbCache.Free();
        item->m_bDirty = true;
    }
    grid.SetRedrawFlag();
}

void CAlbumPhotoCommands::Refresh() { m_page.Refresh(); }
