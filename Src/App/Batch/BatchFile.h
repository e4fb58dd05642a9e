#pragma once
#include <algorithm>
#include <cstdint>

#include "QuorinImage8.h"

class CQuorinImage16;

// One file of a batch run, filled by the opener of the batch dialog.
struct BATCH_FILE {
    static constexpr size_t kNameChars = 64;
    static constexpr size_t kPathChars = 1024;
    enum : int32_t { STATUS_WAITING = 0, STATUS_RUNNING = 1, STATUS_DONE = 2, STATUS_FAILED = -1 };

    BATCH_FILE() = default;
    // The list moves its records when it grows or loses one; the thumbnail
    // moves with its record.
    BATCH_FILE(BATCH_FILE&& other) noexcept { *this = std::move(other); }
    BATCH_FILE& operator=(BATCH_FILE&& other) noexcept
    {
        if (this == &other)
            return *this;
        std::copy(other.szName, other.szName + kNameChars, szName);
        std::copy(other.szPath, other.szPath + kPathChars, szPath);
        Thumb.Swap(other.Thumb);
        other.Thumb.Free();
        pImage = other.pImage;
        bProcessed = other.bProcessed;
        nStatus = other.nStatus;
        return *this;
    }

    wchar_t szName[kNameChars] = {};  // shown in the list
    wchar_t szPath[kPathChars] = {};  // the source; empty for a document without a file
    CQuorinImage8 Thumb;              // made when the file is processed
    // Null: loaded from szPath. An opener may point it at an image it keeps
    // for the dialog's lifetime.
    CQuorinImage16* pImage = nullptr;
    // Saved without running the scheme.
    bool bProcessed = false;
    int32_t nStatus = STATUS_WAITING;
};
