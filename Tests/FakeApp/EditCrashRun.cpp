// The main window in the normal mode with the real edit pages, run as a
// program of its own for the crash-recovery test: it opens the photo given,
// records one edit (the bottom layer turned yellow), writes "ready" into the
// folder and waits, to be ended by the test with SIGKILL.
//   EditCrashRun <folder ending in "/"> <photo>
#include <algorithm>
#include <fstream>
#include <memory>

#include <wx/app.h>
#include <wx/timer.h>

#include "AlgorithmThread.h"
#include "EditPage.h"
#include "EditPageWorkspace.h"
#include "GlobalData.h"
#include "OrvaneDlg.h"
#include "QuorinApplication.h"
#include "RenderFrame.h"
#include "SMessageDlg.h"
#include "TestSettings.h"

class EditCrashRunApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc != 3)
            return false;
        m_strFolder = argv[1];
        m_strPhoto = argv[2];
        if (!StartTestSettings(m_strFolder))
            return false;
        g_App.SetResourceRoot(m_strFolder + "res/");
        SHELL_SERVICES services;
        services.pWorkspace = &m_workspace;
        auto window = std::make_unique<COrvaneDlg>(0, "", "", services);
        COrvaneDlg* dlg = window.get();
        m_workspace.SetWindow(dlg);
        m_workspace.SetAsk([](const wchar_t*, int, int) { return int(MSGBOX_ID_YES); });
        auto* frame = new CRenderFrame(std::move(window), nullptr, "");
        dlg->AttachFrame(frame);
        if (!frame->Create())
            return false;
        frame->OnInitDialog();
        frame->Show();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        m_timer.Start(50);
        return true;
    }

private:
    // Once the second start-up stage has run: the photo, the edit, "ready".
    void Step()
    {
        if (!g_AThread)
            return;
        m_timer.Stop();
        if (!m_workspace.DevelopFile(m_strPhoto))
            return;
        CSEditPage* page = m_workspace.GetCurEditingPage();
        {
            wxMutexLocker lock(page->m_doc.m_Lock);
            CQuorinImage16& bmp = page->m_doc.m_rgpLayers[0]->m_Bmp;
            std::fill_n(bmp.GetBuffer(), bmp.m_nTotalPixel, CPixel16{0, 0xFFFF, 0xFFFF, 0xFFFF});
        }
        page->SetModified();
        if (page->m_history.Backup(12, 0, L"hisfill", false, 0, nullptr, 0))
            std::ofstream(std::string(m_strFolder.fn_str()) + "ready") << "ready\n";
    }

    wxString m_strFolder;
    wxString m_strPhoto;
    CEditPageWorkspace m_workspace;
    wxTimer m_timer;
};

wxIMPLEMENT_APP_NO_MAIN(EditCrashRunApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
