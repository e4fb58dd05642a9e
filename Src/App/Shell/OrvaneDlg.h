#pragma once
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <memory>

#include "FolderWatch.h"
#include "HelpManual.h"
#include "MainTabFrame.h"
#include "QuorinImageList.h"
#include "RenderWindow.h"
#include "SButton.h"

class CRenderFrame;
class IEditWorkspace;
class IEditingTools;
class IPhotoLibrary;
class IPluginPages;
class CPluginSession;

// The subsystems the main window works with that come with their own parts
// of the program; each may be absent, and its steps are then skipped.
struct SHELL_SERVICES {
    IPhotoLibrary* pLibrary = nullptr;
    IEditingTools* pTools = nullptr;
    IEditWorkspace* pWorkspace = nullptr;
    // The pages of the host-editor plug-in modes.
    IPluginPages* pPluginPages = nullptr;
};

// The menu icon strip, loaded by the second start-up stage.
extern CQuorinImageList g_MenuImage;

// The program's one top-level window: the render window with the tab strip
// of pages, the album page in the normal mode and the help button. It starts
// in two stages (OnInitDialog, then InitOtherData on the first tick of its
// 100 ms timer) and closes in order: the question, the pages last first, the
// crash-recovery record, the tools, the photo database, the threads.
class COrvaneDlg : public CRenderWindow {
public:
    static constexpr int kTimerId = 1111;
    static constexpr int kTimerPeriodMs = 100;
    static constexpr unsigned kTabFrameId = 100;
    static constexpr unsigned kHelpButtonId = 101;
    // The tick that stops the timer.
    static constexpr int kLastTick = 10;
    // Start-up refuses to go on with this many free bytes or fewer in the
    // temporary folder.
    static constexpr long long kMinTempSpace = 1073741823;
    // How long start-up waits for a new worker thread to register.
    static constexpr int kRegistrationLimitMs = 10000;

    using MessageBox = int (*)(const wxString& text, int icon, int buttons, bool check);

    COrvaneDlg(int runMode, const wxString& inputFile, const wxString& openPath,
               const SHELL_SERVICES& services = SHELL_SERVICES());
    // The program's main window; null while there is none (or another
    // window plays it, as in some tests).
    static COrvaneDlg* Get() { return dynamic_cast<COrvaneDlg*>(g_pMainWindow); }
    ~COrvaneDlg() override;

    // Binds the window's handlers (timer, close, sprite buttons) to its
    // platform frame; the application calls it before the frame's Create.
    void AttachFrame(CRenderFrame* frame);

    void OnInitDialog() override;
    bool CreateOtherChilds();
    bool InitOtherData();
    void ResizeChild(int w, int h) override;
    // A cursor from an XPM picture; the hot spot is read from its first line
    // (15, 15 when it names none); the empty cursor when it does not load.
    wxCursor LoadCursor(const char* const* xpm) override;

    void OnTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnDestroy();
    void OnBtnClicked(wxCommandEvent& event);
    // Help (the help button, F1): opens the user manual of the current
    // language; a missing manual or a viewer that does not start is said so.
    void OnHelpInfo(wxHelpEvent& event);

    // Program-wide menu commands that the pages hand on (message 11).
    enum : unsigned {
        kCmdClosePage = 21001,
        kCmdCloseProgram = 21002,
        kCmdAbout = 21003,
        kCmdHelp = 21004,
        kCmdNothing = 21005,
        kCmdSettings = 21006,
        // Handled by the pages themselves, through RevealPlugins.
        kCmdPluginFolder = 21007,
        kCmdDefaultSkin = 21010,
        kCmdBrightSkin = 21011,
    };
    static constexpr unsigned kAboutId = 9999;
    static constexpr int kAboutZ = 170;

    // Carries out a program-wide command that page sent: closing the page
    // (an edit page), closing the program (with its question), the about
    // box, help, settings, skins, languages (21500 and up). False for a
    // command that is not program-wide (21007 and the rest stay with the
    // pages).
    bool OnProgramCommand(unsigned id, CSTabPage* page);
    // Shows the about box until the user closes it; nothing when it cannot
    // be made.
    void About();
    // Runs the settings dialog; OK switches the animations and stores the
    // switches in the per-user profile.
    void OnSettings();
    // Shows the host-editor plug-ins' folder (CPluginFolder) in the file
    // manager; a folder that cannot be shown is said so.
    void RevealPlugins();
    // Stores the skin for the next start (none: the default skin) and says
    // so ("restartTosee"), or "unexpect" when the profile cannot take it.
    bool ChangeSkin(const wchar_t* name);
    // Asks the album page to read its current folder again.
    void RefreshCurDir();
    // The folder watcher, made once (whenever an event loop starts); false
    // when it exists already.
    bool CreateWatcherIfNecessary();
    // The album's folder to watch instead of the one before, which is
    // answered (empty when none or without a watcher).
    wxString ChangeWatchDir(const wxString& folder);
    // Stops watching the album's folder (a batch writes there) and answers
    // it.
    wxString RemoveWatchDir();

    // The platform's request to open a document (read by the second stage).
    void SetOpenPath(const wxString& path) { m_strOpenPath = path; }
    const wxString& GetOpenPath() const { return m_strOpenPath; }
    int GetRunMode() const { return m_nRunMode; }
    // The plug-in run of modes 1 to 3 once the second stage has started it.
    CPluginSession* GetPluginSession() const { return m_pPluginSession.get(); }
    IEditWorkspace* GetWorkspace() const { return m_services.pWorkspace; }
    IPhotoLibrary* GetLibrary() const { return m_services.pLibrary; }
    const wxString& GetInputFile() const { return m_strInputFile; }
    // Tests answer the questions themselves.
    void SetMessageBox(MessageBox box) { m_pMessageBox = box; }
    // Tests take the folders handed to the file manager.
    void SetOpener(CHelpManual::Launcher open) { m_pOpener = open; }

    // Whether start-up may go on with that many free bytes in the
    // temporary folder.
    static bool HasEnoughTempSpace(long long freeBytes) { return freeBytes > kMinTempSpace; }

    CSMainTabFrame m_TabFrame;
    CSButton m_btnHelp;
    CSTabPage* m_pAlbumPage = nullptr;

private:
    int Ask(const wchar_t* key, int icon, int buttons);
    // Waits until the thread is in the window's registry; false after the
    // time limit.
    bool WaitForRegistration(wxThread* thread);
    // Sends the help event to the frame, as the help button does.
    void RaiseHelp();
    // Closes the platform frame at once, without the question.
    void ForceClose();
    // Adds the fixed texts and the title.
    void AddFixedStrings();

    int m_nRunMode;
    wxString m_strInputFile;
    wxString m_strOpenPath;
    SHELL_SERVICES m_services;
    CRenderFrame* m_pFrame = nullptr;
    std::unique_ptr<wxTimer> m_pTimer;
    std::unique_ptr<CPluginSession> m_pPluginSession;
    int m_nTick = 0;
    bool m_bScannerStarted = false;
    MessageBox m_pMessageBox = nullptr;
    CHelpManual::Launcher m_pOpener = &CHelpManual::LaunchViewer;
    std::unique_ptr<CFolderWatch> m_pWatch;
};
