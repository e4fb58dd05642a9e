#include "UserPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// An XDG base folder: the variable when it is absolute (the rules ignore
// relative values), else the fallback under the home folder.
std::string XdgFolder(const char* variable, const char* underHome)
{
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/')
        return WithSlash(xdg);
    const char* home = std::getenv("HOME");
    return WithSlash(std::string(home && home[0] ? home : "/tmp") + underHome);
}

} // namespace

std::string UserDataFolderPath()
{
    return XdgFolder("XDG_DATA_HOME", "/.local/share") + "Dorvex/";
}

std::string UserSettingsFolderPath()
{
    return XdgFolder("XDG_CONFIG_HOME", "/.config") + "Quorin Softwares/";
}

std::string SystemTempFolderPath()
{
    const char* tmp = std::getenv("TMPDIR");
    return WithSlash(tmp && tmp[0] == '/' ? tmp : "/tmp");
}

std::string PrivateTempFolderPath()
{
    const uid_t uid = getuid();
    const std::string folder = SystemTempFolderPath() + "dorvex-" + std::to_string(static_cast<unsigned long>(uid));
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string();
    // Someone else may have made the name first in a shared folder: only a
    // real folder of our own will do.
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return std::string();
    if ((st.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0)
        return std::string();
    return folder + "/";
}
