/*
 * Both calls share one readdir loop: the files-only listing wraps its visitor in one that answers
 * true for every sub-folder, so a folder never ends the listing early.
 */
#include "FolderFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

bool ForEachPlainFile(const wxString& folder, const std::function<bool(const wxString& name)>& visit)
{
    return ForEachPlainEntry(folder, [&visit](const wxString& name, bool isFolder) {
        return isFolder || visit(name);
    });
}

bool ForEachPlainEntry(const wxString& folder,
                       const std::function<bool(const wxString& name, bool isFolder)>& visit)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.fn_str()), ::closedir);
    if (!dir)
        return false;
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat st;
        // The name is looked up relative to the open folder, so no path is joined; an entry that
        // vanished since readdir fails here and is skipped.
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0
            || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
            continue;
        if (!visit(wxString(entry->d_name, *wxConvFileName), S_ISDIR(st.st_mode)))
            break;
    }
    return true;
}
