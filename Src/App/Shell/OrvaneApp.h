#pragma once
#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/string.h>

#include "EditPageWorkspace.h"
#include "OrvaneDlg.h"

// The process's entry into the GUI toolkit: reads the command line into the
// run mode, the input file and the file to open, starts the settings and the
// main window, and at the end saves the settings file and deletes the
// temporary files.
//
// Run modes: 0 normal (no parameter); 1, 2, 3 the host editor's plug-in
// modes (edit, chroma key, inside/outside: "-i0", "-i1", "-i2" and a file);
// 4 and 5 ("-i3", "-i4" and a file) accepted without a plug-in page; 10 a
// file without "-i", opened only with "-o".
class COrvaneApp : public wxApp {
public:
    static constexpr int kFileMode = 10;
    // The highest plug-in number "-i" accepts.
    static constexpr long kMaxPluginNumber = 4;

    COrvaneApp() = default;
    ~COrvaneApp() override = default;

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    // The platform asks to open documents: the first becomes the main
    // window's file to open (read once, by its second start-up stage).
    // GTK has no such request; desktop launchers pass files as arguments.
    void MacOpenFiles(const wxArrayString& names);
    // Every event loop that starts makes sure the folder watcher exists.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;

    long long m_nRunMode = 0;
    wxString m_strInputFile;
    wxString m_strOpenPath;

    // The other parts of the program the main window works with.
    SHELL_SERVICES m_services;

protected:
    // The edit pages of the main window.
    CEditPageWorkspace m_workspace;

private:
    COrvaneDlg* m_pMainDlg = nullptr;
};
