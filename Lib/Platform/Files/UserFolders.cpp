#include "UserFolders.h"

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
