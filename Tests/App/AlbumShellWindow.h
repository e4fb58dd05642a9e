#pragma once
// The whole program's window in the normal mode, starting on the album page,
// with the real photo library, edit workspace and command routing, as the
// album's window tests drive it. The workspace asks nothing (answer 0).
#include <wx/window.h>

#include "AlbumLibrary.h"
#include "EditCommandRouter.h"
#include "EditPageWorkspace.h"
#include "ShellWindow.h"
#include "ToolManagement.h"

class AlbumShellWindow {
public:
    AlbumShellWindow()
    {
        workspace.SetCommandTargets(&commands);
        workspace.SetAsk([](const wchar_t*, int, int) { return 0; });
        workspace.SetWindow(shell.dlg);
        shell.frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == shell.frame)
                workspace.SetWindow(nullptr);
            e.Skip();
        });
    }

    CEditPageWorkspace workspace;
    CEditCommandRouter commands{workspace};
    CAlbumLibrary library;
    SHELL_SERVICES services{Services()};
    ShellWindow shell{0, services, "", wxSize(1400, 900)};

private:
    SHELL_SERVICES Services()
    {
        SHELL_SERVICES s;
        s.pWorkspace = &workspace;
        s.pTools = &g_Tools;
        s.pLibrary = &library;
        return s;
    }
};
