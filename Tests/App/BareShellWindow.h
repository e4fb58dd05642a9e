#pragma once
// The program's main window on screen with nothing open, for window tests of
// the dialogs it runs: settings and resource pack in a temporary folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/filename.h>

#include "AlgorithmThread.h"
#include "AppWindowSupport.h"
#include "EditWorkspace.h"
#include "GlobalData.h"
#include "OrvaneDlg.h"
#include "RenderFrame.h"
#include "ScreenTestSupport.h"

class EmptyWorkspace : public IEditWorkspace {
public:
    bool DevelopFile(const wxString&) override { return true; }
    bool DevelopDocument(const wxString&, const COVDoc&) override { return true; }
    bool LoadProject(const wxString&) override { return true; }
    void CheckCrushFlags() override {}
    bool OnClosePage(CSTabPage*) override { return true; }
    void OnEditPageChanged() override {}
    const CQuorinImage8* GetPagePreview(CSTabPage*) override { return nullptr; }
    IEditedDocument* GetCurEditingDoc() override { return nullptr; }
    void RemoveCrashRecord() override {}
    COVHistory* GetCurHistory() override { return nullptr; }
};

// Start() opens the window (false, with a failure, when it cannot);
// Close() closes it and waits for it to go.
class BareShellWindow {
public:
    static constexpr int kLimitMs = 30000;

    ::testing::AssertionResult Start(const std::string& logName)
    {
        if (!CopyResourcesWithLog(m_folder.Dir() / "res", logName))
            return ::testing::AssertionFailure() << "no resource pack";
        g_Data.SetFolders(m_folder.Path() + "data", m_folder.Path() + "shared", m_folder.Path() + "tmp");
        wxFileName::Mkdir(m_folder.Path() + "tmp", 0700, wxPATH_MKDIR_FULL);
        if (!g_Data.Init())
            return ::testing::AssertionFailure() << "the settings did not start";
        g_App.SetResourceRoot(m_folder.Path() + "res/");
        SHELL_SERVICES services;
        services.pWorkspace = &m_workspace;
        auto window = std::make_unique<COrvaneDlg>(10, "", "", services);
        dlg = window.get();
        frame = new CRenderFrame(std::move(window), nullptr, "");
        dlg->AttachFrame(frame);
        frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == frame)
                m_bGone = true;
            e.Skip();
        });
        if (!frame->Create())
            return ::testing::AssertionFailure() << "the frame was not created";
        frame->OnInitDialog();
        frame->Show();
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult Close()
    {
        frame->Close(true);
        const bool gone = PumpUntil([this] { return m_bGone; }, kLimitMs);
        // The window's algorithm thread clears the global when it ends; a
        // later window must not find it half gone.
        PumpUntil([] { return g_AThread == nullptr; }, kLimitMs);
        g_Data.Free();
        if (!gone)
            return ::testing::AssertionFailure() << "the window was not destroyed";
        return ::testing::AssertionSuccess();
    }

    COrvaneDlg* dlg = nullptr;
    CRenderFrame* frame = nullptr;

private:
    TempFolder m_folder;
    EmptyWorkspace m_workspace;
    bool m_bGone = false;
};

inline wxKeyEvent KeyDown(int code)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = code;
    return key;
}
