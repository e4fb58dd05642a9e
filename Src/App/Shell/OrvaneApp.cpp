/*
 * Takes the process from its command line to a shown main window and back down again. The base
 * OnInit parses the arguments into the run mode and paths, then the settings load, and only then
 * is the window built from both. The frame takes the window object over, while m_pMainDlg stays a
 * plain pointer that is cleared when the frame is destroyed. Ending signals are turned into a
 * forced close of the top window.
 */
#include "OrvaneApp.h"

#include <csignal>
#include <memory>

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "GlobalData.h"
#include "RenderFrame.h"
#include "ToolManagement.h"

namespace {

// A request to end the session (SIGTERM, SIGINT) closes the main window
// the way a forced close does: no question, everything saved in order.
void OnEndSignal(int)
{
    if (!wxTheApp)
        return;
    // Closed from the event loop, outside the signal's own dispatch.
    wxTheApp->CallAfter([] {
        if (wxWindow* top = wxTheApp->GetTopWindow())
            top->Close(true);
        else
            wxTheApp->ExitMainLoop();
    });
}

} // namespace

void COrvaneApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    static const wxCmdLineEntryDesc kTable[] = {
        {wxCMD_LINE_SWITCH, "h", "help", "displays help on the command line parameters", wxCMD_LINE_VAL_NONE,
         wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, "o", nullptr, "open mode", wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_OPTION, "i", nullptr, "plugin mode(1 to 5)", wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
        wxCMD_LINE_DESC_END,
    };
    parser.SetDesc(kTable);
}

bool COrvaneApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    long number = 0;
    const bool plugin = parser.Found("i", &number);
    const bool open = parser.Found("o");
    // The mode is the plug-in number plus one: "-i2" with a file gives mode 3, while the range
    // check below still tests the 2.
    m_nRunMode = plugin ? number : 0;
    if (plugin) {
        m_nRunMode += 1;
        // Compared unsigned, so negative numbers fail too.
        if (parser.GetParamCount() == 0 || static_cast<unsigned long>(number) > kMaxPluginNumber)
            return false;
    }
    if (parser.GetParamCount() > 0) {
        wxFileName file(parser.GetParam(0));
        file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG);
        m_strInputFile = file.GetFullPath();
        if (!plugin)
            m_nRunMode = kFileMode;
    }
    // Without a file this stays empty, which the window's start-up takes as nothing to open.
    if (open)
        m_strOpenPath = m_strInputFile;
    return true;
}

bool COrvaneApp::OnInit()
{
    // Parses the command line, so the run mode and paths are set before the window is made from
    // them.
    if (!wxApp::OnInit())
        return false;
    SetAppName("Dorvex");
    if (!g_Data.Init()) {
        wxMessageBox("Init application data failed", "Message", wxOK | wxCENTRE);
        return false;
    }
    m_services.pWorkspace = &m_workspace;
    m_services.pTools = &g_Tools;
    auto window = std::make_unique<COrvaneDlg>(int(m_nRunMode), m_strInputFile, m_strOpenPath, m_services);
    COrvaneDlg* dlg = window.get();
    m_workspace.SetWindow(dlg);
    auto* frame = new CRenderFrame(std::move(window), nullptr, wxEmptyString, wxDefaultPosition, wxSize(1010, 690),
                                   "dialog");
    dlg->AttachFrame(frame);
    m_pMainDlg = dlg;
    frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
        // Destroy events of child windows propagate up to the frame too; only the frame's own may
        // clear the pointers.
        if (event.GetEventObject() == frame) {
            m_pMainDlg = nullptr;
            m_workspace.SetWindow(nullptr);
        }
        event.Skip();
    });
    if (!frame->Create()) {
        frame->Destroy();
        return false;
    }
    SetTopWindow(frame);
    SetSignalHandler(SIGTERM, OnEndSignal);
    SetSignalHandler(SIGINT, OnEndSignal);
    frame->OnInitDialog();
    frame->Show(true);
    return true;
}

int COrvaneApp::OnExit()
{
    // Saving must come before Free releases the settings.
    g_Data.SaveConfig();
    g_Data.Free();
    return wxApp::OnExit();
}

void COrvaneApp::MacOpenFiles(const wxArrayString& names)
{
    wxASSERT_MSG(names.GetCount() > 0, "fileNames.GetCount() > 0");
    if (m_pMainDlg && !names.empty())
        m_pMainDlg->SetOpenPath(names[0]);
}

void COrvaneApp::OnEventLoopEnter(wxEventLoopBase* loop)
{
    // The toolkit's file watcher needs a running event loop, so it is made here and not in OnInit.
    // Nested loops come through here as well and find it already made.
    wxApp::OnEventLoopEnter(loop);
    if (m_pMainDlg)
        m_pMainDlg->CreateWatcherIfNecessary();
}
