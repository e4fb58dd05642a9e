/*
 * Saves the undo histories of open documents to a record file and reopens the documents from it at
 * a later start. Each page pairs the path of a history file with the step headers needed to read
 * it. Acquire has to succeed before Write or Recover does anything, because the lock lets one
 * instance at a time own the record. Reading checks sizes and paths before use, as recovery
 * deletes the history files that the record names.
 */
#include "CrashRecord.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filefn.h>

#include <algorithm>
#include <string>

#include "AtomicFile.h"
#include "ByteOrder.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "WholeFile.h"

namespace {

// A record is read whole; one larger than this (over 200,000 steps in all)
// is not one this program wrote.
constexpr size_t kMaxRecordBytes = size_t(256) << 20;

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

CCrashRecord::CCrashRecord(const wxString& folder) : m_strFolder(folder), m_strPath(folder + kFileName) {}

CCrashRecord::~CCrashRecord()
{
    // Closing gives up the lock; the lock file itself stays in the folder.
    if (m_nLockFd >= 0)
        close(m_nLockFd);
}

bool CCrashRecord::Acquire()
{
    // A repeated call keeps the lock already held.
    if (m_nLockFd >= 0)
        return true;
    const wxString lockPath = m_strFolder + kLockName;
    const int fd = open(lockPath.fn_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Does not wait: when another instance holds the lock, this one goes on without the record.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_nLockFd = fd;
    return true;
}

bool CCrashRecord::Exists() const
{
    struct stat st;
    // lstat does not follow links, so a link under the record's name counts as no record.
    return lstat(m_strPath.fn_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CCrashRecord::Remove()
{
    return !Exists() || wxRemoveFile(m_strPath);
}

// Accepts only a regular file directly in the folder, named like "his1700000000.ovtmp"; a further
// "/" in the rest of the path is refused. Recover depends on this before it deletes anything.
bool CCrashRecord::IsHistoryPath(const wxString& path) const
{
    wxString name;
    if (!path.StartsWith(m_strFolder, &name) || name.Find('/') != wxNOT_FOUND || !name.StartsWith("his")
        || !name.EndsWith(".ovtmp"))
        return false;
    struct stat st;
    return lstat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<uint8_t> CCrashRecord::Encode(const std::vector<PAGE>& pages)
{
    std::vector<uint8_t> out;
    const size_t count = std::min(pages.size(), size_t(kMaxPages));
    Put16(out, uint16_t(count));
    for (size_t p = 0; p < count; ++p) {
        const PAGE& page = pages[p];
        const size_t chars = std::min(page.strHistory.length(), size_t(kPathLength - 1));
        // The path field has a fixed width and is filled up with zeros. The cut to kPathLength - 1
        // leaves at least one zero, which Decode insists on.
        for (size_t i = 0; i < size_t(kPathLength); ++i)
            Put32(out, i < chars ? uint32_t(page.strHistory[i].GetValue()) : 0);
        const size_t steps = std::min(page.steps.size(), size_t(kMaxSteps));
        Put16(out, uint16_t(steps));
        const size_t at = out.size();
        // Grown once for all steps, then each header is written into its own slot of kStoredSize
        // bytes.
        out.resize(at + steps * HIS_HEAD::kStoredSize);
        for (size_t s = 0; s < steps; ++s)
            page.steps[s].ToBytes(out.data() + at + s * HIS_HEAD::kStoredSize);
    }
    return out;
}

std::vector<CCrashRecord::PAGE> CCrashRecord::Decode(const std::vector<uint8_t>& bytes)
{
    std::vector<PAGE> pages;
    if (bytes.size() < 2)
        return pages;
    // Read as signed, so 0xFFFF becomes -1 and is refused along with 0.
    const int count = int16_t(GetLE16(bytes.data()));
    if (count < 1 || count > kMaxPages)
        return pages;
    size_t pos = 2;
    for (int p = 0; p < count; ++p) {
        // pos moves only past bytes already checked, so this subtraction cannot wrap. Stopping
        // here or below keeps the pages decoded so far.
        if (bytes.size() - pos < kPathBytes + 2)
            break;
        PAGE page;
        const uint8_t* path = bytes.data() + pos;
        int length = 0;
        while (length < kPathLength && GetLE32(path + 4 * length) != 0)
            ++length;
        // Neither an empty path nor one without a terminator can name a history file.
        if (length == 0 || length == kPathLength)
            break;
        for (int i = 0; i < length; ++i)
            page.strHistory += wxUniChar(GetLE32(path + 4 * i));
        pos += kPathBytes;
        const size_t steps = GetLE16(bytes.data() + pos);
        pos += 2;
        // Division avoids an overflowing product and proves that all the step headers are present
        // before the resize.
        if (steps == 0 || (bytes.size() - pos) / HIS_HEAD::kStoredSize < steps)
            break;
        page.steps.resize(steps);
        for (size_t s = 0; s < steps; ++s, pos += HIS_HEAD::kStoredSize)
            page.steps[s].FromBytes(bytes.data() + pos);
        pages.push_back(std::move(page));
    }
    return pages;
}

bool CCrashRecord::Write(const std::vector<const COVHistory*>& histories)
{
    m_strError.clear();
    if (!IsOwner()) {
        m_strError = "another instance keeps the crash-recovery record";
        return false;
    }
    std::vector<PAGE> pages;
    for (const COVHistory* history : histories) {
        // A page without steps would make Decode stop there and lose the pages after it.
        if (!history || history->GetStepCount() == 0)
            continue;
        PAGE page;
        page.strHistory = history->GetFilePath();
        for (int i = 0; i < history->GetStepCount(); ++i)
            page.steps.push_back(history->GetStep(i));
        pages.push_back(std::move(page));
    }
    // With nothing to recover, an older record must go, or the next start would bring back its
    // documents.
    if (pages.empty())
        return Remove();
    const std::vector<uint8_t> bytes = Encode(pages);
    std::string error;
    if (!AtomicWriteFile(m_strPath.fn_str(), bytes.data(), bytes.size(), &error)) {
        m_strError = wxString::FromUTF8(error.c_str());
        return false;
    }
    return true;
}

bool CCrashRecord::Read(std::vector<PAGE>& pages) const
{
    pages.clear();
    if (!Exists())
        return false;
    std::string bytes;
    if (ReadWholeFile(m_strPath.fn_str(), kMaxRecordBytes, bytes) != WholeFileResult::Ok)
        return false;
    for (PAGE& page : Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
        // The first path that fails the check ends the list; pages before it are kept.
        if (!IsHistoryPath(page.strHistory))
            break;
        pages.push_back(std::move(page));
    }
    return !pages.empty();
}

int CCrashRecord::Recover(const std::function<bool(COVDoc& doc)>& open)
{
    if (!IsOwner())
        return 0;
    std::vector<PAGE> pages;
    // The result is not needed: without pages the loop does nothing, and the record is still
    // removed below.
    Read(pages);
    int opened = 0;
    for (const PAGE& page : pages) {
        {
            // The inner block destroys the history and the document before the history file is
            // deleted.
            COVHistory history;
            COVDoc doc;
            if (history.LoadSteps(page.strHistory, page.steps) && history.RetoreLastToDoc(&doc) && open(doc))
                ++opened;
        }
        // Deleted whether or not the document opened, so a history that fails is not tried again
        // at the next start.
        wxRemoveFile(page.strHistory);
    }
    Remove();
    return opened;
}
