#include "PhotoTagDrop.h"

#include <mutex>

#include "ImageCodec.h"
#include "MetaData.h"
#include "PhotoCache.h"
#include "PhotoRecord.h"
#include "PhotoScanThread.h"

void CPhotoTagDrop::TagFiles(const wchar_t* tagText, const std::vector<wxString>& files)
{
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
            break;
        }
        RebuildRecord(file);
    }
    if (skipped)
        m_host.ShowError("Cannotaddtag", wxString());
    m_db.Maintance();
    m_host.EndBusy();
}

void CPhotoTagDrop::RebuildRecord(const wxString& path)
{
    uint8_t record[PhotoRecord::kMaxSize];
    if (!CPhotoScanThread::FillPhotoData(path.wc_str(), record))
        return;
    std::lock_guard<std::recursive_mutex> lock(m_db.GetMutex());
    if (uint8_t* old = m_db.GetPhotoData(path.wc_str()))
        PhotoRecord::SetValid(old, false);
    m_db.PushBack(record);
}
