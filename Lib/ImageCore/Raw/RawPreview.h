#pragma once
#include <cstdint>
#include <memory>

#include "RAW.h"

// The embedded preview of a camera raw file, held with the raw library's
// lock from the moment it is asked for until the buffer is freed, as every
// user of the library must.
class CRawPreview {
public:
    explicit CRawPreview(const wchar_t* path)
    {
        CRAW::LockDCRaw(true);
        m_data.reset(CRAW::LoadThumbnailData(path, &m_nSize, &m_nKind));
    }
    ~CRawPreview()
    {
        m_data.reset();
        CRAW::LockDCRaw(false);
    }
    CRawPreview(const CRawPreview&) = delete;
    CRawPreview& operator=(const CRawPreview&) = delete;

    // Null when the file has no preview the library hands out.
    const uint8_t* Data() const { return m_data.get(); }
    uint32_t Size() const { return m_nSize; }
    // RAW_PREVIEW_JPEG, RAW_PREVIEW_BITMAP or RAW_PREVIEW_OTHER (read as a
    // bitmap too).
    int Kind() const { return m_nKind; }

private:
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_nSize = 0;
    int m_nKind = RAW_PREVIEW_OTHER;
};
