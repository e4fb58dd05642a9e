/*
 * Writes one tag into a batch of JPEG files and renews their database records, finishing with the
 * database upkeep even if a file fails.
 */
#include "PhotoTagDrop.h"

#include "ImageCodec.h"
#include "MetaData.h"
#include "PhotoCache.h"
#include "PhotoScanThread.h"

void CPhotoTagDrop::TagFiles(const wchar_t* tagText, const std::vector<wxString>& files)
{
    // Room for two, so that a text with a second tag can be told from one with a single tag.
    CPhotoCache::_TAG_ tags[2];
    if (CPhotoCache::ParseTags(tagText, tags, 2) != 1) {
        m_host.ShowError("AddTagFailed", wxString());
        return;
    }
    m_host.BeginBusy();
    bool skipped = false;
    for (const wxString& file : files) {
        if (CImageCodec::GetImageType(file.wc_str()) != IMAGE_TYPE_JPEG) {
            skipped = true;
            continue;
        }
        CMetaData meta;
        if (!meta.AddTagToFile(file.wc_str(), tags[0].szTag)) {
            m_host.ShowError("AddTagFailed", file);
            // Leaves only the loop: files already done keep their tag, and EndBusy still runs.
            break;
        }
        // A record that cannot be built leaves the old one.
        CPhotoScanThread::ReplacePhotoData(m_db, file.wc_str());
    }
    if (skipped)
        m_host.ShowError("Cannotaddtag", wxString());
    m_db.Maintance();
    m_host.EndBusy();
}
