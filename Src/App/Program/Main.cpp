// The Dorvex executable: the application object of Src/App, with the photo
// library's album page, the pages of the host-editor plug-in modes and the
// way from the edit pages to the extraction pages, started by the GUI
// toolkit.
#include <unistd.h>

#include <string>

#include <wx/app.h>
#include <wx/log.h>

#include "AlbumLibrary.h"
#include "BatchServices.h"
#include "EditCommandRouter.h"
#include "OrvaneApp.h"
#include "PluginWorkspace.h"
#include "QuorinApplication.h"

namespace {

class CDorvexApp : public COrvaneApp {
public:
    CDorvexApp() : m_plugin(m_workspace), m_commands(m_workspace)
    {
        m_services.pPluginPages = &m_plugin;
        m_services.pLibrary = &m_library;
        m_workspace.SetCommandTargets(&m_commands);
        m_workspace.SetBatch(&m_batch);
        m_commands.SetBatch(&m_batch);
    }

private:
    CBatchServices m_batch;
    CPluginWorkspace m_plugin;
    CEditCommandRouter m_commands;
    CAlbumLibrary m_library;
};

} // namespace

// Registers the creation function, which checks the toolkit's build options
// against the program's first.
wxIMPLEMENT_APP_NO_MAIN(CDorvexApp);

namespace {

// The folder of the running executable (the toolkit is not up yet).
wxString ExecutableFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    const std::string exe(path, size_t(n));
    return wxString::FromUTF8(exe.substr(0, exe.rfind('/')).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    // Fonts are mapped before the toolkit starts.
    CQuorinApplication::PrepareFonts(ExecutableFolder() + "/Resources");
    return wxEntry(argc, argv);
}
