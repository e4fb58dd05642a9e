/*
 * Carries out the album's file commands on a snapshot of the grid's items and reports back through
 * the host. The rotations change JPEG files in place and announce each changed item by its index,
 * so the list passed in must match the grid's order. Delete and RenameFolder work on directory
 * entries, and of these only RenameFolder asks for a refresh. Failures reach the user as
 * string-table keys, except in AutoRotateAll.
 */
#include "PhotoCommands.h"

#include <wx/filename.h>

#include "FileTransfer.h"
#include "ImageCodec.h"
#include "MetaData.h"
#include "PlainName.h"
#include "Trash.h"

namespace {

// The busy indicator for the length of a command.
class CBusy {
public:
    // Begin and end are tied to the object's scope, so early exits keep them paired.
    explicit CBusy(IPhotoCommandHost& host) : m_host(host) { m_host.BeginBusy(); }
    ~CBusy() { m_host.EndBusy(); }
    CBusy(const CBusy&) = delete;
    CBusy& operator=(const CBusy&) = delete;

private:
    IPhotoCommandHost& m_host;
};

// Rotation codes of the lossless turn.
constexpr uint32_t kQuarterClockwise = 1;
constexpr uint32_t kQuarterCounterClockwise = 3;
// The display name inside a message is cut to this.
constexpr size_t kMessageNameChars = 511;

} // namespace

CPhotoCommands::COUNT CPhotoCommands::Count(const std::vector<PHOTO_ITEM>& items)
{
    COUNT count;
    for (const PHOTO_ITEM& item : items)
        if (item.selected)
            ++(item.type == PHOTO_ITEM::kFolder ? count.folders : count.photos);
    return count;
}

void CPhotoCommands::LosslessRotate(const std::vector<PHOTO_ITEM>& items, bool clockwise)
{
    bool otherMet = false;
    {
        // The inner block ends the busy state before the closing message about other items.
        CBusy busy(m_host);
        for (size_t i = 0; i < items.size(); ++i) {
            const PHOTO_ITEM& item = items[i];
            if (!item.selected)
                continue;
            // Selected folders land here too, as their type is kFolder.
            if (item.type != IMAGE_TYPE_JPEG) {
                otherMet = true;
                continue;
            }
            if (CImageCodec::LosslessJPGTransform(item.path.wc_str(),
                                                  clockwise ? kQuarterClockwise : kQuarterCounterClockwise))
                m_host.ThumbnailChanged(i);
            else
                m_host.Inform("errorllr", item.name.Left(kMessageNameChars));
        }
    }
    if (otherMet)
        m_host.Inform("nonjpgcannotllr", wxString());
}

void CPhotoCommands::AutoRotateAll(const std::vector<PHOTO_ITEM>& items)
{
    CBusy busy(m_host);
    for (size_t i = 0; i < items.size(); ++i) {
        const PHOTO_ITEM& item = items[i];
        if (item.type != IMAGE_TYPE_JPEG)
            continue;
        CMetaData meta(0, 0);
        // The width test keeps a second run from turning a photo again: 4000 x 3000 with
        // orientation 6 becomes 3000 x 4000 and is then skipped, whatever its orientation tag
        // says. Square pictures are skipped as well.
        if (!meta.FromFile(item.path.wc_str()) || meta.m_Info.nWidth <= meta.m_Info.nHeight)
            continue;
        uint32_t code;
        if (meta.m_nOrientation == 6)
            code = kQuarterClockwise;
        else if (meta.m_nOrientation == 8)
            code = kQuarterCounterClockwise;
        else
            continue;
        if (CImageCodec::LosslessJPGTransform(item.path.wc_str(), code))
            m_host.ThumbnailChanged(i);
    }
}

bool CPhotoCommands::Delete(const std::vector<PHOTO_ITEM>& items)
{
    // Collects the names that failed, one per line, while the loop goes on with the rest; empty at
    // the end means success, also when nothing was selected.
    wxString stayed;
    for (const PHOTO_ITEM& item : items) {
        // ".." stands for the parent folder, which is never the user's pick.
        if (!item.selected || (item.type == PHOTO_ITEM::kFolder && item.name.StartsWith(".")))
            continue;
        if (!CTrash::MoveToTrash(std::string(item.path.fn_str())))
            stayed += (stayed.empty() ? "" : "\n") + item.name;
    }
    if (stayed.empty())
        return true;
    m_host.Inform("errortrash", stayed.Left(kMessageNameChars));
    return false;
}

bool CPhotoCommands::RenameFolder(const PHOTO_ITEM& folder, const wxString& newName)
{
    wxString path = folder.path;
    // With its final slash, "/photos/2020/" would parse as a directory without a file name.
    // Stripped, it splits into the parent "/photos/" and the name "2020". The length test keeps a
    // lone "/".
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    const wxString parent = wxFileName(path, wxPATH_UNIX).GetPathWithSep(wxPATH_UNIX);
    // The entry ".." (the parent folder) is not renamed through its child.
    if (folder.type != PHOTO_ITEM::kFolder || !IsPlainFileName(wxFileName(path, wxPATH_UNIX).GetFullName()) ||
        !IsPlainFileName(newName) || parent.empty() ||
        MoveNoReplace(std::string(path.fn_str()), std::string((parent + newName).fn_str())) != TransferResult::Ok) {
        m_host.Inform("errorrenamefolder", newName);
        return false;
    }
    m_host.Refresh();
    return true;
}
