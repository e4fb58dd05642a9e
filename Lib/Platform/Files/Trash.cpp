/*
 * Puts an item into a trash can by moving it, with an info file beside it. MoveToTrash checks the
 * path, lets FindTrash choose a can on the item's device, and then tries names in turn. For each
 * name the info file is created first, which reserves the name, and MoveNoReplace moves the item
 * after that. When the move does not succeed the info file is taken away again, so a failed
 * attempt should leave no record.
 */
#include "Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "FileTransfer.h"

namespace {

// Returns false in every case, so that a caller can report and leave in one statement.
bool Fail(std::string* error, const std::string& what, int err)
{
    if (error)
        *error = what + ": " + std::strerror(err);
    return false;
}

// A folder of this user that is no link, made with mode 0700 when missing.
bool OwnFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

bool MakeFolders(const std::string& path)
{
    // The search starts at 1 to pass over the leading slash: "/a/b" makes "/a" in the loop and
    // "/a/b" after it. The parents must come first because mkdir makes one level only.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        if (::mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string Parent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// The mount point holding a path: the highest folder above it on the same
// device.
std::string TopFolder(const std::string& path, dev_t device)
{
    // With a volume mounted at /media/x, the item /media/x/dir/file starts at /media/x/dir, climbs
    // to /media/x, and stops there because /media is on another device.
    std::string top = Parent(path);
    while (top != "/") {
        const std::string up = Parent(top);
        struct stat st;
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != device)
            break;
        top = up;
    }
    return top;
}

// A trash can on the device of the item, and the base its info files give
// paths relative to (empty: absolute paths).
bool FindTrash(const std::string& path, dev_t device, std::string& trash, std::string& base)
{
    const std::string home = CTrash::HomeTrashPath();
    if (MakeFolders(home)) {
        struct stat st;
        // The home can serves only items on its own device, where the move can be a plain rename.
        if (::stat(home.c_str(), &st) == 0 && st.st_dev == device) {
            trash = home;
            base.clear();
            return true;
        }
    }
    const std::string top = TopFolder(path, device);
    const std::string uid = std::to_string(::getuid());
    // The shared "$top/.Trash" counts only when it is a real, sticky folder.
    struct stat shared;
    // A top of "/" is written as nothing here, which avoids a path beginning with two slashes.
    const std::string sharedPath = (top == "/" ? "" : top) + "/.Trash";
    // lstat makes a link fail the folder test. The sticky bit matters because it keeps users from
    // removing or renaming each other's entries in a shared folder.
    if (::lstat(sharedPath.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX) &&
        OwnFolder(sharedPath + "/" + uid)) {
        trash = sharedPath + "/" + uid;
        base = top;
        return true;
    }
    const std::string own = (top == "/" ? "" : top) + "/.Trash-" + uid;
    if (OwnFolder(own)) {
        trash = own;
        base = top;
        return true;
    }
    return false;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

} // namespace

std::string CTrash::HomeTrashPath()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] == '/' ? home : "") + "/.local/share/Trash";
}

std::string CTrash::EncodePath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        // The loop variable is unsigned so that bytes from 0x80 up give a table index of 0 to 15:
        // the bytes C3 A9 become %C3%A9.
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain)
            out += char(c);
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool CTrash::MoveToTrash(const std::string& path, std::string* trashedAs, std::string* error)
{
    if (path.empty() || path[0] != '/')
        return Fail(error, "not an absolute path: " + path, EINVAL);
    std::string item = path;
    // A trailing slash would leave BaseName empty and make lstat follow a link to a folder. A path
    // of slashes alone shrinks to "/", whose empty base name is refused below.
    while (item.size() > 1 && item.back() == '/')
        item.pop_back();
    const std::string name = BaseName(item);
    if (name.empty() || name == "." || name == "..")
        return Fail(error, "not an item that can be trashed: " + path, EINVAL);
    struct stat st;
    if (::lstat(item.c_str(), &st) != 0)
        return Fail(error, "cannot find " + item, errno);
    std::string trash, base;
    if (!FindTrash(item, st.st_dev, trash, base))
        return Fail(error, "no trash can on the file system of " + item, EXDEV);
    const std::string files = trash + "/files", info = trash + "/info";
    if (!OwnFolder(files) || !OwnFolder(info))
        return Fail(error, "cannot use the trash can " + trash, errno ? errno : EACCES);
    // The slash after the base is dropped too: with base "/media/x" the item "/media/x/a b.txt" is
    // recorded as "a%20b.txt". A base of "/" already ends in that slash, so one character is
    // enough.
    const std::string original = base.empty() ? item : item.substr(base == "/" ? 1 : base.size() + 1);
    const std::string record =
        "[Trash Info]\nPath=" + EncodePath(original) + "\nDeletionDate=" + Now() + "\n";

    // The info file claims the name: made exclusively, with a number added
    // while the name is taken.
    const size_t dot = name.find('.', 1);
    // The dot is searched from position 1, so a hidden name keeps its leading dot in the stem:
    // ".bashrc" becomes ".bashrc.2", and "archive.tar.gz" becomes "archive.2.tar.gz".
    const std::string stem = name.substr(0, dot), ext = dot == std::string::npos ? "" : name.substr(dot);
    // The first try uses the plain name, the later ones the numbers 2 to 999.
    for (int n = 1; n < 1000; ++n) {
        const std::string entry = n == 1 ? name : stem + "." + std::to_string(n) + ext;
        const std::string infoPath = info + "/" + entry + ".trashinfo";
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Fail(error, "cannot write " + infoPath, errno);
        }
        const bool written = ::write(fd, record.data(), record.size()) == ssize_t(record.size());
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            ::unlink(infoPath.c_str());
            return Fail(error, "cannot write " + infoPath, errno ? errno : EIO);
        }
        const std::string target = files + "/" + entry;
        std::string why;
        // The move refuses an existing target, so an item already lying in "files" is not
        // overwritten even when it has no info file.
        const TransferResult moved = MoveNoReplace(item, target, &why);
        if (moved != TransferResult::Ok) {
            ::unlink(infoPath.c_str());
            if (moved == TransferResult::TargetExists)
                continue; // a stray item without info file holds the name
            if (error)
                *error = why;
            return false;
        }
        if (trashedAs)
            *trashedAs = target;
        return true;
    }
    return Fail(error, "no free name in the trash for " + item, EEXIST);
}
