#include "UserFolders.h"

#include <wx/filefn.h>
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

std::vector<wxString> GetMountRootFolders()
{
    std::vector<wxString> candidates;
    const wxString user = wxGetUserId();
    if (!user.empty() && user.Find('/') == wxNOT_FOUND) {
        candidates.push_back("/media/" + user + "/");
        candidates.push_back("/run/media/" + user + "/");
    }
    candidates.push_back("/mnt/");
    std::vector<wxString> roots;
    for (const wxString& candidate : candidates)
        if (wxDirExists(candidate))
            roots.push_back(candidate);
    return roots;
}
