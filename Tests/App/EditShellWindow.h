#pragma once
// The program's main window in the normal mode with the real edit pages, for
// window tests of the edit page and of the dialogs that work on its
// document.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "AlgorithmThread.h"
#include "AppWindowSupport.h"
#include "EditPage.h"
#include "EditPageWorkspace.h"
#include "GlobalData.h"
#include "OrvaneDlg.h"
#include "RenderFrame.h"
#include "SMessageDlg.h"
#include "ScreenTestSupport.h"
#include "TestSettings.h"
#include "ToolManagement.h"

inline constexpr int kEditShellLimitMs = 30000;

// The main window in the normal mode with the real edit pages, in a
// settings, temporary and resource folder of its own.
class EditShell {
public:
    // In the folders of `folder`, which outlives the shell. With tools set,
    // the window creates them at start-up as the program does.
    explicit EditShell(const TempFolder& folder, IEditingTools* tools = nullptr) : m_folder(folder)
    {
        if (!CopyResourcesWithLog(m_folder.Dir() / "res", "shell.log"))
            throw std::runtime_error("cannot copy the resource pack");
        if (!StartTestSettings(m_folder.Path()))
            throw std::runtime_error("the settings do not start");
        g_App.SetResourceRoot(m_folder.Path() + "res/");
        SHELL_SERVICES services;
        services.pWorkspace = &workspace;
        services.pTools = tools;
        auto window = std::make_unique<COrvaneDlg>(0, "", "", services);
        dlg = window.get();
        dlg->SetMessageBox([](const wxString&, int, int, bool) { return int(MSGBOX_ID_YES); });
        workspace.SetWindow(dlg);
        workspace.SetAsk([this](const wchar_t* key, int, int) {
            questions.push_back(key);
            return int(MSGBOX_ID_YES);
        });
        frame = new CRenderFrame(std::move(window), nullptr, "");
        dlg->AttachFrame(frame);
        frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == frame)
                gone = true;
            e.Skip();
        });
    }
    ~EditShell()
    {
        // The tools' panels go while their window is still there, as the
        // program's main window does on closing.
        if (m_bTools)
            g_Tools.Free();
        workspace.SetWindow(nullptr);
        if (!gone)
            frame->Destroy();
        PumpUntil([this] { return gone; }, kEditShellLimitMs);
        g_Data.Free();
    }
    bool Start()
    {
        if (!frame->Create())
            return false;
        frame->OnInitDialog();
        frame->Show();
        // The second stage makes the algorithm thread and the menu icons.
        return PumpUntil([] { return g_AThread != nullptr && !g_MenuImage.m_images.empty(); }, kEditShellLimitMs);
    }
    // Start, then the program's tools, then the photo as the current page,
    // laid out.
    bool StartWithTools(const wxString& photo)
    {
        if (!Start() || !g_Tools.Create())
            return false;
        m_bTools = true;
        return workspace.DevelopFile(photo) && Page() != nullptr && WaitForLayout();
    }
    CSEditPage* Page() const { return workspace.GetCurEditingPage(); }
    // The page's menu bar takes room from the window: true once the picture
    // is laid out again for the smaller client area, so that points computed
    // from the layout are where the window shows them.
    bool WaitForLayout() const
    {
        const double scale = dlg->GetScaleFactor();
        return PumpUntil(
            [&] {
                const wxSize client = frame->GetClientSize();
                return dlg->GetCanvasSize() == wxSize(int(client.x / scale), int(client.y / scale));
            },
            kEditShellLimitMs);
    }
    // The window pixel of a document point.
    wxPoint OnScreen(wxPoint doc) const
    {
        const CSEditView& view = Page()->m_view;
        const wxPoint top = view.ClientToTop(view.SrcToClient(doc));
        const double scale = dlg->GetScaleFactor();
        return wxPoint(int(top.x * scale), int(top.y * scale));
    }
    wxPoint ScreenOf(wxPoint window) const { return frame->ClientToScreen(window); }
    // Takes screenshots of the window into `shot` until `done` holds for the
    // latest one; false when the time limit passed first.
    bool ScreenUntil(wxImage& shot, const std::function<bool()>& done, int limitMs = kEditShellLimitMs)
    {
        return PumpUntil(
            [&] {
                shot = Screenshot(frame);
                return done();
            },
            limitMs);
    }

    wxGUIEventLoop loop;
    wxEventLoopActivator active{&loop};
    const TempFolder& m_folder;
    CEditPageWorkspace workspace;
    COrvaneDlg* dlg = nullptr;
    CRenderFrame* frame = nullptr;
    bool gone = false;
    bool m_bTools = false;
    std::vector<std::wstring> questions;
};
