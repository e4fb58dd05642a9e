#include "UserFolders.h"

#include <cstdlib>

wxString GetUserDataFolder()
{
    // The XDG rules ignore relative values.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    wxString base;
    if (xdg && xdg[0] == '/') {
        base = wxString::FromUTF8(xdg);
    } else {
        const char* home = std::getenv("HOME");
        base = wxString::FromUTF8(home && home[0] ? home : "/tmp") + "/.local/share";
    }
    if (!base.EndsWith("/"))
        base += "/";
    return base + "Dorvex/";
}
