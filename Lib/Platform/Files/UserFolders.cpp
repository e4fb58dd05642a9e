/*
 * Wraps the path functions of UserPaths for wxWidgets callers and lists the mount roots. An empty
 * path stays an empty string, so a caller can still tell that there is no private temporary
 * folder.
 */
#include "UserFolders.h"

#include <wx/utils.h>

#include "UserPaths.h"

wxString GetUserDataFolder()
{
    return wxString::FromUTF8(UserDataFolderPath().c_str());
}

wxString GetUserSettingsFolder()
{
    return wxString::FromUTF8(UserSettingsFolderPath().c_str());
}

wxString GetSystemTempFolder()
{
    return wxString::FromUTF8(SystemTempFolderPath().c_str());
}

wxString GetPrivateTempFolder()
{
    return wxString::FromUTF8(PrivateTempFolderPath().c_str());
}

std::vector<wxString> GetDefaultMountRoots()
{
    std::vector<wxString> roots;
    const wxString user = wxGetUserId();
    // The name becomes one path component, so a name that would point elsewhere adds no root.
    if (!user.empty() && user.Find('/') == wxNOT_FOUND && user != "." && user != "..") {
        roots.push_back("/media/" + user + "/");
        roots.push_back("/run/media/" + user + "/");
    }
    roots.push_back("/mnt/");
    return roots;
}
