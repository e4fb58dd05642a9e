#include "UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

wxString GetSystemTempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    wxString base = wxString::FromUTF8(tmp && tmp[0] == '/' ? tmp : "/tmp");
    if (!base.EndsWith("/"))
        base += "/";
    return base;
}

wxString GetPrivateTempFolder()
{
    const uid_t uid = getuid();
    const wxString folder = GetSystemTempFolder() + wxString::Format("dorvex-%lu/", static_cast<unsigned long>(uid));
    const wxScopedCharBuffer path = folder.fn_str();
    if (mkdir(path.data(), 0700) != 0 && errno != EEXIST)
        return wxString();
    // Someone else may have made the name first in a shared folder: only a
    // real folder of our own will do.
    struct stat st;
    if (lstat(path.data(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return wxString();
    if ((st.st_mode & 07777) != 0700 && chmod(path.data(), 0700) != 0)
        return wxString();
    return folder;
}
