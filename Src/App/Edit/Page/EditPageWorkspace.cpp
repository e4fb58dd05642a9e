/*
 * Opens photos, projects and recovered documents as edit pages of the main window's tab frame, and
 * closes them again. Photos come in through OpenFile and finished documents through
 * DevelopPluginDocument; both end in AddPage, which gives the page to the frame and writes its
 * first history step. OnEditPageChanged then rewrites the crash record from the histories of the
 * open edit pages, and only after that may a follow-up dialog run. The window has to be set first,
 * because without it Tabs() is null and nothing opens.
 */
#include "EditPageWorkspace.h"

#include <vector>

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "CrashRecord.h"
#include "EditCommandTargets.h"
#include "EditPage.h"
#include "GlobalData.h"
#include "ImageCodec.h"
#include "MainTabFrame.h"
#include "OrvaneDlg.h"
#include "QuorinApplication.h"
#include "QuorinMemory.h"
#include "SMessageDlg.h"

namespace {

// A key the string table lacks is shown as it stands, so the message box still has a text.
int DefaultAsk(const wchar_t* key, int icon, int buttons)
{
    const wchar_t* text = g_App.m_StringTab.HaveString(key) ? g_App.m_StringTab.Str(key) : key;
    return QuorinMessageBox(text, icon, buttons, false);
}

const wchar_t* Text(const wchar_t* key) { return g_App.m_StringTab.HaveString(key) ? g_App.m_StringTab.Str(key) : key; }

// The film editor's command.
constexpr unsigned kFilmCommand = 11007;

} // namespace

CEditPageWorkspace::CEditPageWorkspace() : m_ask(DefaultAsk), m_followUp(RunFollowUp) {}

// The raw test comes first, so a raw file with both settings on gets the film editor and not the
// wizard. With FilmForRAW at 0 and AutoWizard at 1 it falls through to the wizard; with both at 0
// it gets nothing.
CEditPageWorkspace::FOLLOW_UP CEditPageWorkspace::FollowUpOf(const wxString& path, const CGlobalData& settings)
{
    if (CImageCodec::GetImageType(path.wc_str()) == IMAGE_TYPE_RAW
        && settings.GetProfileInt("Editor", "FilmForRAW", 1) != 0)
        return FOLLOW_UP::kFilmEditor;
    if (settings.GetProfileInt("Editor", "AutoWizard", 1) != 0)
        return FOLLOW_UP::kWizard;
    return FOLLOW_UP::kNone;
}

void CEditPageWorkspace::RunFollowUp(CSEditPage& page, FOLLOW_UP what)
{
    if (what == FOLLOW_UP::kFilmEditor)
        page.DispatchCommand(kFilmCommand);
    else if (what == FOLLOW_UP::kWizard)
        page.m_view.RunWizard();
}

CEditPageWorkspace::~CEditPageWorkspace() = default;

CSMainTabFrame* CEditPageWorkspace::Tabs() const { return m_pWindow ? &m_pWindow->m_TabFrame : nullptr; }

bool CEditPageWorkspace::IsNormalMode() const { return m_pWindow && m_pWindow->GetRunMode() == 0; }

int CEditPageWorkspace::Ask(const wchar_t* key, int icon, int buttons) const { return m_ask(key, icon, buttons); }

// Callers take null as "leave the record alone". The object is kept when Acquire fails, so the
// next call simply tries again.
CCrashRecord* CEditPageWorkspace::Record()
{
    if (!IsNormalMode())
        return nullptr;
    if (!m_pRecord)
        m_pRecord = std::make_unique<CCrashRecord>(g_Data.GetTempFiles().GetFolder());
    // Taken again on every use, so that a record freed by another
    // instance's end is taken over.
    return m_pRecord->IsOwner() || m_pRecord->Acquire() ? m_pRecord.get() : nullptr;
}

wxString CEditPageWorkspace::PageName(const wxString& path)
{
    if (path.empty())
        return Text(L"Unknown");
    return wxFileName(path).GetFullName().Left(kPageNameLength);
}

// An empty path matches nothing; otherwise one nameless document would be taken for another.
CSEditPage* CEditPageWorkspace::FindPage(const wxString& path) const
{
    CSMainTabFrame* tabs = Tabs();
    if (!tabs || path.empty())
        return nullptr;
    for (int i = 0; i < tabs->GetPageCount(); ++i) {
        // The frame also holds pages of other kinds, for which the cast gives null.
        auto* page = dynamic_cast<CSEditPage*>(tabs->GetPage(i));
        // Case-exact: on Linux two spellings are two files.
        if (page && path == page->m_doc.m_szName)
            return page;
    }
    return nullptr;
}

CSEditPage* CEditPageWorkspace::GetCurEditingPage() const
{
    CSMainTabFrame* tabs = Tabs();
    return tabs ? dynamic_cast<CSEditPage*>(tabs->GetCurPage()) : nullptr;
}

// A photo that was already open counts as success but gets no follow-up, so opening it again does
// not start the wizard over work in progress.
bool CEditPageWorkspace::DevelopFile(const wxString& path)
{
    const OPENED opened = OpenFile(path);
    if (opened == OPENED::kNew)
        RunFollowUpOf(path);
    return opened != OPENED::kFailed;
}

// Acts on the current page, so it has to run right after an opening, while the new page is still
// the current one.
void CEditPageWorkspace::RunFollowUpOf(const wxString& path)
{
    CSEditPage* page = GetCurEditingPage();
    if (page && IsNormalMode() && m_followUp)
        m_followUp(*page, FollowUpOf(path, g_Data));
}

CEditPageWorkspace::OPENED CEditPageWorkspace::OpenFile(const wxString& path)
{
    CSMainTabFrame* tabs = Tabs();
    if (!tabs)
        return OPENED::kFailed;
    if (CSEditPage* open = FindPage(path))
        return tabs->SetCurPage(open, false) ? OPENED::kExisting : OPENED::kFailed;
    // Until AddPage takes it, the page belongs to this pointer, and each early return below
    // deletes it.
    auto page = std::make_unique<CSEditPage>(PageName(path).wc_str());
    page->m_bPlugin = !IsNormalMode();
    int loaded;
    {
        // The inner block ends the busy cursor before a message or question can appear.
        wxBusyCursor wait;
        loaded = page->m_doc.LoadFromFlatFile(path.wc_str());
    }
    if (loaded == 0) {
        Ask(L"Cannotopenfile", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return OPENED::kFailed;
    }
    page->m_metaData.FromFile(path.wc_str());
    // The size is known only once the document is loaded. The product is formed in long long so
    // that it cannot overflow an int: 6000 x 5000 is exactly the limit and opens unasked, 6001 x
    // 5000 = 30005000 asks.
    const wxSize size = page->m_doc.m_sizeCavas;
    // Anything but a plain Yes leaves the large document unopened.
    if (static_cast<long long>(size.x) * size.y > kLargeDocument
        && Ask(L"memlimit32", MSGBOX_ICON_QUESTION, MSGBOX_YESNO) != MSGBOX_ID_YES)
        return OPENED::kFailed;
    if (!AddPage(std::move(page)))
        return OPENED::kFailed;
    // Recorded before any follow-up dialog runs.
    OnEditPageChanged();
    return OPENED::kNew;
}

bool CEditPageWorkspace::ExtractFile(const wxString& path, int type)
{
    // The targets are tested before the opening, so no page is left behind when nothing could take
    // the extraction.
    if (!m_pTargets || OpenFile(path) == OPENED::kFailed)
        return false;
    CSEditPage* page = GetCurEditingPage();
    if (!page)
        return false;
    m_pTargets->Extraction(page, type);
    return true;
}

// A null apply leaves the page's function empty, so HasPluginApply is false and the page saves as
// usual.
bool CEditPageWorkspace::DevelopDocument(const wxString& path, const COVDoc& doc)
{
    return DevelopPluginDocument(path, doc, nullptr);
}

bool CEditPageWorkspace::DevelopPluginDocument(const wxString& path, const COVDoc& doc,
                                               CSEditPage::PluginApply apply)
{
    if (!Tabs())
        return false;
    auto page = std::make_unique<CSEditPage>(PageName(path).wc_str());
    page->m_bPlugin = !IsNormalMode();
    page->SetPluginApply(std::move(apply));
    // The page works on its own duplicate, so the caller's document may end afterwards, as the
    // local one in LoadProject does.
    if (!page->m_doc.DuplicateFrom(&doc)) {
        Ask(L"unexpect", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return false;
    }
    // Set after the duplication so that the given path has the last word; FindPage compares with
    // this name.
    CopyCut(page->m_doc.m_szName, COVDoc::kNameLength, path.wc_str());
    if (!path.empty())
        page->m_metaData.FromFile(path.wc_str());
    if (!AddPage(std::move(page)))
        return false;
    OnEditPageChanged();
    return true;
}

// Expects a tab frame: both callers have checked Tabs() before they get here.
bool CEditPageWorkspace::AddPage(std::unique_ptr<CSEditPage> page)
{
    CSMainTabFrame* tabs = Tabs();
    if (tabs->AddPage(page.get()) < 0) {
        page->Free(true);
        Ask(L"unexpect", MSGBOX_ICON_INFORMATION, MSGBOX_OK);
        return false;
    }
    // Ownership passes only after the frame has accepted the page; from here the auto-delete flag
    // replaces the unique_ptr.
    CSEditPage* added = page.release();
    added->m_bAutoDelete = true;
    tabs->SetCurPage(added, false);
    added->m_history.SetWorkspace(this);
    // The page gets copies of the present settings, so a later SetAsk or SetCommandTargets here
    // reaches only pages opened after it.
    added->SetAsk(m_ask);
    added->SetCommandTargets(m_pTargets);
    added->m_historyPage.SetBatch(m_pBatch);
    // A first step that cannot be written is only logged; the page stays open and the opening
    // still counts as successful.
    if (!added->m_history.Backup(255, 0, Text(L"hisopen"), false, 0, nullptr, 0))
        g_App.WriteLog("The first history step cannot be written: " + added->m_history.GetLastError());
    tabs->SetRedrawFlag();
    return true;
}

bool CEditPageWorkspace::LoadProject(const wxString& path)
{
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    uint32_t header = 0;
    // A file too short for the header counts as header 0, and with header 0 no metadata is read
    // from it.
    if (file.Read(&header, sizeof header) != sizeof header)
        header = 0;
    COVDoc doc;
    if (!doc.Serialize(&file, true, true) || !DevelopDocument(doc.m_szName, doc))
        return false;
    // The metadata goes straight into the new page, so it can be read only once DevelopDocument
    // has made that page current.
    CSEditPage* page = GetCurEditingPage();
    const bool withMetaData = header != 0 && page && page->m_metaData.Serialize(&file, true);
    // A project opens as a photo does.
    RunFollowUpOf(doc.m_szName);
    return withMetaData;
}

void CEditPageWorkspace::CheckCrushFlags()
{
    CCrashRecord* record = Record();
    if (!record || !record->Exists())
        return;
    // Any answer but Yes drops the record, so the same leftovers are not offered again.
    if (Ask(L"crashfound", MSGBOX_ICON_QUESTION, MSGBOX_YESNO) != MSGBOX_ID_YES) {
        record->Remove();
        return;
    }
    record->Recover([this](COVDoc& doc) { return DevelopDocument(doc.m_szName, doc); });
    // The recovery ends by removing the old record; the restored pages get
    // theirs.
    OnEditPageChanged();
}

// False means the page stays open, for instance because the user cancelled in OnClose. That
// question comes first, since the steps after it cannot be taken back.
bool CEditPageWorkspace::OnClosePage(CSTabPage* page)
{
    CSMainTabFrame* tabs = Tabs();
    if (!page || !tabs)
        return false;
    if (auto* edit = dynamic_cast<CSEditPage*>(page)) {
        if (!edit->OnClose())
            return false;
        edit->m_history.RemoveFile();
        if (m_pWindow) {
            // Sprites of the page may hold the mouse or the focus, so both are let go before the
            // page is removed. The loop walks a copy because releasing a capture may change the
            // window's own list.
            const std::vector<CMessageSprite*> captures = m_pWindow->GetMouseCaptures();
            for (CMessageSprite* capture : captures)
                m_pWindow->ReleaseMouseCaptureSprite(capture);
            m_pWindow->Focus(nullptr, false);
        }
        // AddPage marked the page for automatic deletion, so edit must not be used after this
        // call.
        tabs->RemovePage(edit);
        // The record no longer names the closed page's history.
        OnEditPageChanged();
    } else if (page->m_nClassID & PAGE_EXTRACTION) {
        // The extraction page has let go of its tool and the algorithm thread.
        tabs->RemovePage(page);
    }
    tabs->SetRedrawFlag();
    return true;
}

void CEditPageWorkspace::OnEditPageChanged()
{
    CSMainTabFrame* tabs = Tabs();
    CCrashRecord* record = tabs ? Record() : nullptr;
    if (!record)
        return;
    // Borrowed pointers into the open pages, used only for the Write below. With no edit page left
    // the list is empty and is written all the same.
    std::vector<const COVHistory*> histories;
    for (int i = 0; i < tabs->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CSEditPage*>(tabs->GetPage(i)))
            histories.push_back(&page->m_history);
    if (!record->Write(histories))
        g_App.WriteLog("The crash-recovery record cannot be written: " + record->GetLastError());
}

const CQuorinImage8* CEditPageWorkspace::GetPagePreview(CSTabPage* page)
{
    auto* edit = dynamic_cast<CSEditPage*>(page);
    return edit ? edit->m_view.GetThumb() : nullptr;
}

IEditedDocument* CEditPageWorkspace::GetCurEditingDoc() { return GetCurEditingPage(); }

// The pointer leads into the page itself, so it must not be kept beyond the page's closing.
COVHistory* CEditPageWorkspace::GetCurHistory()
{
    CSEditPage* page = GetCurEditingPage();
    return page ? &page->m_history : nullptr;
}

// Going through Record() leaves the file alone in the other run modes and while another instance
// owns it.
void CEditPageWorkspace::RemoveCrashRecord()
{
    if (CCrashRecord* record = Record())
        record->Remove();
}
