#include "DroppedFiles.h"

#include <wx/strconv.h>

#include "FileTransfer.h"
#include "ImageCodec.h"

int CDroppedFiles::MoveIntoFolder(const std::wstring& folder, const std::vector<std::wstring>& files)
{
    std::wstring target = folder;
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
        if (!name.empty() && from.data() && to.data() && target + name != file
            && MoveNoReplace(from.data(), to.data()) == TransferResult::Ok)
            ++moved;
    }
    return moved;
}
