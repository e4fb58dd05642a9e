/*
 * Moves picture files into one folder, one by one, and counts the successes; a file that cannot be
 * moved is passed over and the rest go on. The wxArrayString form converts its list and calls the
 * other.
 */
#include "DroppedFiles.h"

#include <sys/stat.h>

#include <wx/strconv.h>

#include "FileTransfer.h"
#include "ImageCodec.h"

int CDroppedFiles::MoveIntoFolder(const std::wstring& folder, const std::vector<std::wstring>& files)
{
    std::wstring target = folder;
    // Without this test an empty folder would turn into "/" below.
    if (target.empty())
        return 0;
    if (target.back() != L'/')
        target += L'/';
    int moved = 0;
    for (const std::wstring& file : files) {
        if (CImageCodec::GetImageType(file.c_str()) == IMAGE_TYPE_UNKNOWN)
            continue;
        const size_t slash = file.find_last_of(L'/');
        const std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
        const wxCharBuffer from = wxConvFileName->cWC2MB(file.c_str());
        const wxCharBuffer to = wxConvFileName->cWC2MB((target + name).c_str());
        // A folder named like a picture stays where it is.
        struct stat st;
        // lstat does not follow links, so a link to a folder is not taken for a folder.
        if (!from.data() || lstat(from.data(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        // A picture already in the target folder is neither moved nor counted.
        if (!name.empty() && to.data() && target + name != file
            && MoveNoReplace(from.data(), to.data()) == TransferResult::Ok)
            ++moved;
    }
    return moved;
}

int CDroppedFiles::MoveIntoFolder(const std::wstring& folder, const wxArrayString& files)
{
    std::vector<std::wstring> paths;
    for (const wxString& f : files)
        paths.push_back(f.ToStdWstring());
    return MoveIntoFolder(folder, paths);
}
