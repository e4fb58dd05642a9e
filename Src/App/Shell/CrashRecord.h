#pragma once
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "HisHead.h"

class COVDoc;
class COVHistory;

// The crash-recovery record "OVStatus.flg" in the private temporary folder:
// the history file and the step headers of every edit page, rewritten
// whole (through a temporary file) after every history step, and removed
// when the last edit page closes or the program ends normally. Left behind
// by a crash, it lets the next start rebuild each document at its last step.
//
// One running instance owns the record, by a lock on "OVStatus.lock" held
// for as long as it runs; another instance keeps none, so that two never
// write over each other's record, and the next start reads only a record
// whose owner has ended.
//
// Record (little-endian): page count P (i16, 1 to 256); per page the
// history file's path (512 UTF-32 characters, terminated), the step count S
// (u16, 1 to 65535) and S step headers of 1184 bytes.
class CCrashRecord {
public:
    static constexpr const char* kFileName = "OVStatus.flg";
    static constexpr const char* kLockName = "OVStatus.lock";
    static constexpr int kMaxPages = 256;
    static constexpr int kMaxSteps = 65535;
    static constexpr int kPathLength = 512;
    static constexpr size_t kPathBytes = 4 * kPathLength;

    struct PAGE {
        wxString strHistory;
        std::vector<HIS_HEAD> steps;
    };

    // The record of the folder (ending with "/").
    explicit CCrashRecord(const wxString& folder);
    ~CCrashRecord();
    CCrashRecord(const CCrashRecord&) = delete;
    CCrashRecord& operator=(const CCrashRecord&) = delete;

    // Takes the record for this instance; false while another running
    // instance holds it.
    bool Acquire();
    bool IsOwner() const { return m_nLockFd >= 0; }

    // Rewrites the record with the histories of the edit pages in tab order
    // (none removes it). False when this instance does not own the record
    // or it cannot be written; the previous record then stays whole.
    bool Write(const std::vector<const COVHistory*>& histories);
    bool Remove();
    bool Exists() const;

    // The pages of the record left by an ended run. Pages are read up to
    // the first damaged one; a path that is not one of this folder's
    // history files makes its page damaged. False when there is no record
    // or no page can be read.
    bool Read(std::vector<PAGE>& pages) const;
    // Rebuilds every page of a record left behind: each document at its
    // last step is handed to `open`, and each history file read is
    // removed; the record goes in every case. Returns the documents opened.
    // Only the owner may recover.
    int Recover(const std::function<bool(COVDoc& doc)>& open);

    // Whether the path is a history file of the folder: directly inside
    // it, named "his" ... ".ovtmp".
    bool IsHistoryPath(const wxString& path) const;

    static std::vector<uint8_t> Encode(const std::vector<PAGE>& pages);
    // Pages up to the first damaged one (a count out of range, a short
    // page, an unterminated path).
    static std::vector<PAGE> Decode(const std::vector<uint8_t>& bytes);

    const wxString& GetPath() const { return m_strPath; }
    const wxString& GetLastError() const { return m_strError; }

private:
    wxString m_strFolder;
    wxString m_strPath;
    int m_nLockFd = -1;
    wxString m_strError;
};
