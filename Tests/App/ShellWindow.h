#pragma once
// The program's main window on a platform frame in a run mode, with the
// services a test gives it; its questions are answered by the test.
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "BuiltProgram.h"
#include "GlobalData.h"
#include "OrvaneDlg.h"
#include "QuorinApplication.h"
#include "RenderFrame.h"
#include "ScreenTestSupport.h"
#include "TestSettings.h"

// The questions the main window asked, and the answer it gets.
inline int g_nextAnswer = 5103;
inline std::vector<wxString> g_questions;
inline int Answer(const wxString& text, int, int, bool)
{
    g_questions.push_back(text);
    return g_nextAnswer;
}

// A main window on a platform frame, in a settings and resource folder of
// its own with the log on; it notes when the frame is gone.
class ShellWindow {
public:
    static constexpr int kLimitMs = 30000;

    ShellWindow(int mode, const SHELL_SERVICES& services, const wxString& inputFile = "",
                wxSize size = wxDefaultSize)
    {
        if (!CopyResourcesWithLog(m_folder.Dir() / "res", "shell.log"))
            throw std::runtime_error("cannot copy the resource pack");
        m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", (m_folder.Path() + "home").fn_str(), 1);
        setenv("XDG_DATA_HOME", (m_folder.Path() + "data").fn_str(), 1);
        if (!StartTestSettings(m_folder.Path()))
            throw std::runtime_error("the settings do not start");
        g_App.SetResourceRoot(m_folder.Path() + "res/");
        auto window = std::make_unique<COrvaneDlg>(mode, inputFile, "", services);
        dlg = window.get();
        dlg->SetMessageBox(Answer);
        frame = new CRenderFrame(std::move(window), nullptr, "", wxDefaultPosition, size);
        dlg->AttachFrame(frame);
        frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == frame)
                gone = true;
            e.Skip();
        });
    }
    ~ShellWindow()
    {
        if (!gone)
            frame->Destroy();
        PumpUntil([this] { return gone; }, kLimitMs);
        g_Data.Free();
        setenv("HOME", m_oldHome.c_str(), 1);
    }
    bool Start()
    {
        if (!frame->Create())
            return false;
        frame->OnInitDialog();
        frame->Show();
        return true;
    }
    std::string Log() const
    {
        std::string bytes;
        ReadWholeFile((m_folder.Path() + "data/Dorvex/Logs/shell.log").fn_str(), 1 << 20, bytes);
        return bytes;
    }
    bool LogHas(const std::vector<const char*>& lines) const { return HoldsAll(Log(), lines); }

    TempFolder m_folder;
    std::string m_oldHome;
    COrvaneDlg* dlg = nullptr;
    CRenderFrame* frame = nullptr;
    bool gone = false;
};

