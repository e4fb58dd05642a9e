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

} // namespace

std::string UserDataFolderPath()
{
    // The XDG rules ignore relative values.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : "/tmp") + "/.local/share";
    }
    return WithSlash(base) + "Dorvex/";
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
