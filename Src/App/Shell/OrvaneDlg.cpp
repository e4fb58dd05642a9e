/*
 * Runs the main window from start-up to close, on top of a frame that delivers its events.
 * Start-up has two stages: OnInitDialog builds the child sprites and starts the timer, and the
 * first timer tick runs InitOtherData, which brings up the scanner, the algorithm thread, images,
 * tools, documents and any plug-in session. A failure in either stage ends in ForceClose. Closing
 * goes through OnClose, which may refuse, and then OnDestroy, which releases what the stages
 * started. The services passed in may be null, so their users test them, and m_pAlbumPage being
 * set stands for a normal run with a photo library.
 */
#include "OrvaneDlg.h"

#include <algorithm>
#include <chrono>

#include <wx/filefn.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "AboutSprite.h"
#include "AlgorithmThread.h"
#include "AnimationSprite.h"
#include "BasicImageResource.h"
#include "ColorSpace.h"
#include "EditWorkspace.h"
#include "EditingTools.h"
#include "GlobalData.h"
#include "HelpManual.h"
#include "ImageCodec.h"
#include "NativeMessage.h"
#include "PhotoLibrary.h"
#include "PluginFolder.h"
#include "PluginSession.h"
#include "QuorinApplication.h"
#include "RenderFrame.h"
#include "MessageCodes.h"
#include "SMessageDlg.h"
#include "SettingsDlg.h"
#include "UserFolders.h"

// Filled by InitOtherData on the first timer tick, so it holds no icons before that.
CQuorinImageList g_MenuImage;

namespace {

constexpr int kTabFrameZ = 2;
constexpr int kHelpButtonZ = 3;
constexpr int kTabFrameX = 2;
constexpr int kTabFrameY = 40;
constexpr int kHelpFromRight = 170;
constexpr int kHelpWidth = 70;
constexpr int kHelpHeight = 25;
constexpr int kMenuIconCell = 16;
constexpr int kDefaultHotSpot = 15;
// The maker's site, under every key that names it.
constexpr const wchar_t* kHomeSite = L"https://www.quorin-softwares.example/";
constexpr const wchar_t* kSiteKeys[] = {L"homesite", L"productpage", L"feedbackpage", L"twitter"};

// Gives an empty text for a missing key, so callers can pass the result on without a test.
const wchar_t* Text(const wchar_t* key)
{
    return g_App.m_StringTab.HaveString(key) ? g_App.m_StringTab.Str(key) : L"";
}

} // namespace

COrvaneDlg::COrvaneDlg(int runMode, const wxString& inputFile, const wxString& openPath,
                       const SHELL_SERVICES& services)
    : m_nRunMode(runMode), m_strInputFile(inputFile), m_strOpenPath(openPath), m_services(services)
{
    // The skin is read once here, which is why ChangeSkin only takes effect at the next start.
    SetSkinName(g_Data.GetSkinName());
}

COrvaneDlg::~COrvaneDlg()
{
    if (m_pTimer)
        m_pTimer->Stop();
    // The sprites held here leave the window's lists before they go.
    wxMutexLocker lock(m_frameLock);
    // Both sprites are members and are destroyed before the base class, whose lists would
    // otherwise still point at them. The lock keeps other users of the lists out during the
    // removal.
    for (CSprite* own : {static_cast<CSprite*>(&m_TabFrame), static_cast<CSprite*>(&m_btnHelp)}) {
        m_sprites.erase(std::remove(m_sprites.begin(), m_sprites.end(), own), m_sprites.end());
        m_zSorted.erase(std::remove(m_zSorted.begin(), m_zSorted.end(), own), m_zSorted.end());
    }
}

void COrvaneDlg::AttachFrame(CRenderFrame* frame)
{
    m_pFrame = frame;
    m_pTimer = std::make_unique<wxTimer>(frame, kTimerId);
    frame->Bind(wxEVT_TIMER, &COrvaneDlg::OnTimer, this, kTimerId);
    // Bound after the frame's own handler, so it runs first and may veto.
    frame->Bind(wxEVT_CLOSE_WINDOW, &COrvaneDlg::OnClose, this);
    frame->Bind(WM_SPM_BTNCLICKED, &COrvaneDlg::OnBtnClicked, this);
    frame->Bind(wxEVT_HELP, &COrvaneDlg::OnHelpInfo, this);
}

int COrvaneDlg::Ask(const wchar_t* key, int icon, int buttons)
{
    // A message box function set in m_pMessageBox takes the place of the program's own, here and
    // at the other reports of this class.
    return (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(Text(key), icon, buttons, false);
}

void COrvaneDlg::ForceClose()
{
    // A forced close cannot be vetoed, so OnClose skips its popup, preview and question steps.
    if (m_pFrame)
        m_pFrame->Close(true);
}

void COrvaneDlg::OnInitDialog()
{
    // The language comes first, because the child sprites created below take their captions from
    // the string table.
    g_Data.SetLangugeFromInstallationFlag();
    g_Data.m_Localize.TryTranslate();
    for (const wxString& note : g_Data.TakeStartupNotes())
        g_App.WriteLog(note);

    wxLongLong freeBytes = 0;
    // Failing to read the free space counts the same as having too little.
    if (!wxGetDiskSpace(GetSystemTempFolder(), nullptr, &freeBytes) || !HasEnoughTempSpace(freeBytes.GetValue())) {
        ShowNativeMessage("Not enough disk space to store temp files");
        ForceClose();
        return;
    }
    if (!CreateOtherChilds()) {
        g_App.WriteLog("Error on CreateOtherChilds");
        ShowNativeMessage(g_App.m_StringTab.Str("errinit"));
        ForceClose();
        return;
    }
    g_App.WriteLog("Main Window inited, childs created.");

    if (m_pHost) {
        const wxSize client = m_pHost->GetClientAreaSize();
        // The layout works in unscaled units: a client width of 1500 at scale 1.5 is laid out as
        // 1000.
        ResizeChild(int(client.x / m_dScale), int(client.y / m_dScale));
    }
    if (m_pAlbumPage)
        m_TabFrame.SetCurPage(m_pAlbumPage, false);

    const wxString icon = CBasicImageResource::GetResourcePath("Dorvex.ico");
    if (m_pFrame && wxFileExists(icon)) {
        wxImage image;
        if (image.LoadFile(icon, wxBITMAP_TYPE_ANY)) {
            wxIcon windowIcon;
            windowIcon.CopyFromBitmap(wxBitmap(image));
            m_pFrame->SetIcon(windowIcon);
        }
    }
    // Starts the second stage: the first tick calls InitOtherData. The failure paths above return
    // before this, so that stage never runs for a window that is closing.
    if (m_pTimer)
        m_pTimer->Start(kTimerPeriodMs);
    SetReady(true);

    AddFixedStrings();
    // Must follow AddFixedStrings, which makes sure the table has a title.
    if (m_pFrame)
        m_pFrame->SetTitle(g_App.m_StringTab.Str("title"));
    g_bAnimation = g_Data.GetProfileInt("Program", "Animation", 0) != 0;
    CRenderWindow::OnInitDialog();
}

void COrvaneDlg::AddFixedStrings()
{
    CStringTab& table = g_App.m_StringTab;
    for (const wchar_t* key : kSiteKeys)
        table.AddString(key, kHomeSite);
    table.AddString(L"helppage", L"Dorvex.pdf");
    // The table is sorted, so the test for "title" holds before the adds.
    const bool hasTitle = table.HaveString(L"title");
    if (!hasTitle)
        table.AddString(L"title", L"Dorvex");
    // The additions may break the order that HaveString relies on, so the table is sorted again
    // before the next lookup.
    table.Sort();
}

bool COrvaneDlg::CreateOtherChilds()
{
    m_TabFrame.SetWorkspace(m_services.pWorkspace);
    if (!m_TabFrame.Create(nullptr, this, kTabFrameId, wxRect(0, 0, 100, 100), kTabFrameZ))
        return false;
    AddSprite(&m_TabFrame);
    // Only a normal run with a library gets an album page. In other runs m_pAlbumPage is not set,
    // and the later album steps test that pointer alone.
    if (m_nRunMode != 0 || !m_services.pLibrary) {
        m_TabFrame.RemoveAlbumPageButton();
    } else {
        CSTabPage* album = m_services.pLibrary->CreateAlbumPage(Text(L"Album"));
        if (!album)
            return false;
        album->m_bAutoDelete = true;
        // A negative index means the tab frame did not take the page, so it is still ours to
        // delete.
        if (m_TabFrame.AddPage(album) < 0) {
            delete album;
            return false;
        }
        // Stored only after the tab frame has accepted the page, so no failure leaves a pointer to
        // a deleted one.
        m_pAlbumPage = album;
    }
    if (!m_btnHelp.Create(nullptr, this, kHelpButtonId, wxRect(0, 0, 100, 100), kHelpButtonZ, Text(L"btnHelp"),
                          L"help.png", false))
        return false;
    AddSprite(&m_btnHelp);
    return true;
}

void COrvaneDlg::ResizeChild(int w, int h)
{
    CRenderWindow::ResizeChild(w, h);
    // Leaves a margin of 2 at the left, right and bottom, and 40 above for the top strip: a 1000
    // by 600 window gives a tab frame of 996 by 558.
    m_TabFrame.MoveSprite(kTabFrameX, kTabFrameY, w - 4, h - 42);
    m_btnHelp.MoveSprite(w - kHelpFromRight, 0, kHelpWidth, kHelpHeight);
}

wxCursor COrvaneDlg::LoadCursor(const char* const* xpm)
{
    wxASSERT_MSG(xpm, "__null != szXpm");
    wxImage image = CursorImage(xpm);
    if (!image.IsOk())
        return wxCursor();
    // An image without a hot spot of its own gets 15, 15; one that brings its own keeps it.
    if (!image.HasOption(wxIMAGE_OPTION_CUR_HOTSPOT_X)) {
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kDefaultHotSpot);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kDefaultHotSpot);
    }
    return wxCursor(image);
}

void COrvaneDlg::OnTimer(wxTimerEvent&)
{
    ++m_nTick;
    // Runs the slow part of start-up from the event loop, once, after the window has been set up.
    // When it fails, the branch below is skipped and the window closes.
    if (m_nTick == 1 && !InitOtherData())
        ForceClose();
    else if (m_nTick >= kLastTick && m_pTimer) {
        m_pTimer->Stop();
        // An about box shown at start-up goes with the last tick.
        CPopupSprite* top = GetTopPopup();
        // The class bit is tested before the cast, since the top popup can be some other kind of
        // sprite.
        if (top && (top->m_nClassID & CAboutSprite::kAboutBoxClass))
            static_cast<CAboutSprite*>(top)->m_bClosed = true;
    }
}

// Each step returns false at the first failure and leaves the steps before it in place; OnTimer
// then forces the close, whose OnDestroy does the releasing. Documents and plug-in sessions come
// last because they work with the thread, image core and tools set up before them.
bool COrvaneDlg::InitOtherData()
{
    if (m_pAlbumPage) {
        if (!m_services.pLibrary->InitFolderPage())
            return false;
        if (!m_services.pLibrary->StartPhotoScanner(this))
            return false;
        // Tells OnDestroy that the library may be asked about its scan; it is set only after the
        // scanner has really started.
        m_bScannerStarted = true;
        g_App.WriteLog("Album Init OK");
    }

    auto* thread = new CAlgorithmThread(this);
    if (thread->Create() != wxTHREAD_NO_ERROR || thread->Run() != wxTHREAD_NO_ERROR) {
        delete thread;
        return false;
    }
    // The thread registers itself once it has started its helpers; until
    // then a closing window would not know to stop it.
    if (!WaitForRegistration(thread)) {
        // The thread is already running here, so it must be told to end before its object is
        // deleted.
        thread->Delete();
        delete thread;
        return false;
    }
    // Published only after registration, so other code never sees a thread that failed to start.
    g_AThread = thread;

    InitImageCore();
    g_App.WriteLog("Image Core Init OK");

    g_MenuImage.Free();
    if (!g_MenuImage.Create(CBasicImageResource::GetSkinPath("menuicon.png").wc_str(), kMenuIconCell))
        return false;
    g_App.WriteLog("Menu Init OK");

    if (m_services.pTools) {
        if (!m_services.pTools->Create())
            return false;
        g_App.WriteLog("Tools Init OK");
    }

    if (m_services.pWorkspace) {
        // Recovery of documents left by a crash belongs to normal runs and comes before the file
        // from the command line is opened.
        if (m_nRunMode == 0)
            m_services.pWorkspace->CheckCrushFlags();
        if (!m_strOpenPath.empty()) {
            // A type below 1 means the file is not a known image, so it is loaded as a project;
            // otherwise it is developed as a picture.
            if (CImageCodec::GetImageType(m_strOpenPath.wc_str()) < 1)
                m_services.pWorkspace->LoadProject(m_strOpenPath);
            else
                m_services.pWorkspace->DevelopFile(m_strOpenPath);
        }
    }

    // Modes 4 and 5 are accepted on the command line but start no session, and neither does mode
    // 10.
    if (m_nRunMode >= 1 && m_nRunMode <= 3) {
        CPluginSession::WINDOW_HOOKS hooks;
        hooks.ask = [this](const wchar_t* key, int icon, int buttons) { return Ask(key, icon, buttons); };
        hooks.close = [this] { ForceClose(); };
        hooks.raise = [this] {
            if (m_pFrame)
                m_pFrame->Raise();
        };
        // The hooks capture this window, so the session must not call them after the window is
        // gone.
        m_pPluginSession =
            std::make_unique<CPluginSession>(m_nRunMode, m_strInputFile, m_services.pPluginPages, std::move(hooks));
        m_pPluginSession->Start();
    }
    return true;
}

// Polls the thread list about once a millisecond and blocks the caller meanwhile, up to
// kRegistrationLimitMs. The list is looked at before the deadline is tested, so at least one look
// is made.
bool COrvaneDlg::WaitForRegistration(wxThread* thread)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRegistrationLimitMs);
    for (;;) {
        {
            // The lock lasts only for this block: held through the sleep, it would keep the new
            // thread from registering.
            wxMutexLocker lock(m_threadLock);
            if (std::find(m_threads.begin(), m_threads.end(), thread) != m_threads.end())
                return true;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxMilliSleep(1);
    }
}

void COrvaneDlg::OnBtnClicked(wxCommandEvent& event)
{
    if (event.GetInt() == int(kHelpButtonId))
        RaiseHelp();
}

// Sends a help event through the frame, so the button, the menu command and the help key all end
// in OnHelpInfo.
void COrvaneDlg::RaiseHelp()
{
    if (!m_pFrame)
        return;
    wxHelpEvent help(wxEVT_HELP, m_pFrame->GetId(), wxDefaultPosition);
    help.SetEventObject(m_pFrame);
    m_pFrame->GetEventHandler()->ProcessEvent(help);
}

void COrvaneDlg::OnHelpInfo(wxHelpEvent&)
{
    const wxString language = g_Data.m_Localize.GetLanguage();
    const CHelpManual::Result result = CHelpManual::Open(g_Data.GetAppPath(), language);
    if (result == CHelpManual::kOpened)
        return;
    // A missing manual is reported with the file name that was looked for; any other failure is
    // one of starting the viewer.
    const wxString text = result == CHelpManual::kMissing
        ? wxString(Text(L"helpManualMissing")) + "\n" + CHelpManual::FileName(language)
        : wxString("Shell Execute returns error.");
    (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(text, MSGBOX_ICON_INFORMATION, MSGBOX_OK, false);
}

void COrvaneDlg::RevealPlugins()
{
    const wxString folder = CPluginFolder::Path(g_Data);
    const CPluginFolder::Result result = CPluginFolder::Show(folder, g_Data.GetDataFolder(), m_pOpener);
    // Only failures are reported; a folder that was shown speaks for itself.
    if (result != CPluginFolder::kShown)
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(CPluginFolder::Message(result, folder),
                                                            MSGBOX_ICON_WARNING, MSGBOX_OK, false);
}

// The order matters: an open popup or a visible preview blocks the close first, then the user is
// asked, and only then are pages closed one by one. A veto at any of these points leaves the
// window running, with timer, watcher and tools untouched, because OnDestroy comes after the last
// one.
void COrvaneDlg::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto()) {
        if (GetTopPopup()) {
            event.Veto();
            return;
        }
        if (m_pAlbumPage && m_services.pLibrary->IsPreviewVisible()) {
            m_services.pLibrary->HidePreview();
            event.Veto();
            return;
        }
        if (Ask(L"closeProgram", MSGBOX_ICON_WARNING, MSGBOX_YESNO) == MSGBOX_ID_NO) {
            event.Veto();
            return;
        }
    }
    if (m_nRunMode == 0 && m_services.pWorkspace) {
        if (event.CanVeto()) {
            // The pages are collected before any is closed, since OnClosePage may change the tab
            // frame's list and shift its indexes.
            std::vector<CSTabPage*> pages;
            for (int i = 0; i < m_TabFrame.GetPageCount(); ++i) {
                CSTabPage* page = m_TabFrame.GetPage(i);
                if (CSMainTabFrame::IsEditPage(page) || CSMainTabFrame::IsExtractionPage(page))
                    pages.push_back(page);
            }
            for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
                // Brings the page to the front, so the user sees which one a question is about.
                m_TabFrame.SetCurPage(*it, true);
                // A refusal stops the whole close; pages closed earlier in this loop are not
                // brought back.
                if (!m_services.pWorkspace->OnClosePage(*it)) {
                    event.Veto();
                    return;
                }
            }
        }
        // The program is ending in order, and a record left behind would make the next start
        // rebuild these documents.
        m_services.pWorkspace->RemoveCrashRecord();
    }
    OnDestroy();
    // The frame's own handler goes on: it stops the threads and destroys
    // the window.
    event.Skip();
}

void COrvaneDlg::OnDestroy()
{
    if (m_pTimer)
        m_pTimer->Stop();
    // The album page goes with the window: nothing may report to it now.
    m_pWatch.reset();
    g_App.WriteLog("Main Window closing.");
    if (m_services.pTools)
        m_services.pTools->Free();
    // The flag is tested first, because it is set only when a library exists. An unfinished scan
    // is not saved, so a partial result does not go into the database.
    if (m_bScannerStarted && m_services.pLibrary->IsScanFinished())
        m_services.pLibrary->SaveDatabase();
}

// True means the command was dealt with, even when it had nothing to act on, such as closing a
// page that is no edit page. Ids not listed here are offered to the language menu, whose answer is
// returned.
bool COrvaneDlg::OnProgramCommand(unsigned id, CSTabPage* page)
{
    switch (id) {
    case kCmdClosePage:
        if (page && m_services.pWorkspace && CSMainTabFrame::IsEditPage(page))
            m_services.pWorkspace->OnClosePage(page);
        return true;
    case kCmdCloseProgram:
        // Close without force, so OnClose can still ask and veto.
        if (m_pFrame)
            m_pFrame->Close(false);
        return true;
    case kCmdAbout:
        About();
        return true;
    case kCmdHelp:
        RaiseHelp();
        return true;
    case kCmdNothing:
        return true;
    case kCmdSettings:
        OnSettings();
        return true;
    case kCmdDefaultSkin:
        return ChangeSkin(nullptr);
    case kCmdBrightSkin:
        return ChangeSkin(L"bright");
    default:
        return g_Data.m_Localize.OnLanguageCommand(id);
    }
}

void COrvaneDlg::About()
{
    const wxRect area = m_TabFrame.m_rect;
    auto* box = new (std::nothrow) CAboutSprite(area);
    if (!box)
        return;
    if (!box->Create(nullptr, this, kAboutId, wxRect(0, 0, 100, 100), kAboutZ)) {
        // Not yet listed in the window, so nothing else would release it.
        delete box;
        return;
    }
    // Popup lists it among the window's sprites.
    box->Popup();
}

void COrvaneDlg::OnSettings() { RunSettingsDialog(g_Data); }

bool COrvaneDlg::ChangeSkin(const wchar_t* name)
{
    // A null name stores an empty text, which stands for the default skin.
    const bool stored = g_Data.WriteProfileString("Program", "Skin", name ? name : L"");
    if (stored)
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(Text(L"restartTosee"), MSGBOX_ICON_INFORMATION, MSGBOX_OK,
                                                            false);
    else
        (m_pMessageBox ? m_pMessageBox : &QuorinMessageBox)(Text(L"unexpect"), MSGBOX_ICON_ERROR, MSGBOX_OK, false);
    // The command was handled even if storing failed; the user has been told by then.
    return true;
}

void COrvaneDlg::RefreshCurDir()
{
    // Posts the same message the folder watcher sends for a change, so the album reads its folder
    // again.
    if (m_pAlbumPage)
        m_pAlbumPage->PostMessage(SMES_FOLDER_CHANGED, 0, 0);
}

bool COrvaneDlg::CreateWatcherIfNecessary()
{
    // Called for every event loop that starts, so all calls after the first must do nothing.
    if (m_pWatch)
        return false;
    m_pWatch = std::make_unique<CFolderWatch>(g_Data.GetMountRoots());
    // Without an album page the receiver is null and the watcher ignores changes.
    m_pWatch->SetReceiver(m_pAlbumPage);
    return m_pWatch->Create();
}

// Before the watcher exists, the answer is empty, the same as when no folder was watched.
wxString COrvaneDlg::ChangeWatchDir(const wxString& folder) { return m_pWatch ? m_pWatch->ChangeWatchDir(folder) : wxString(); }

wxString COrvaneDlg::RemoveWatchDir() { return m_pWatch ? m_pWatch->RemoveWatchDir() : wxString(); }
