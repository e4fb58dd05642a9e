/*
 * Brings the photo database in line with the search folders on a background thread, and builds the
 * binary record of one image file. Entry loads the database, runs ScanPhoto and posts the outcome.
 * ScanPhoto clears the valid flags, sends the folders through ScanFolder and ScanFile, which flag
 * the records they confirm or rebuild, then compacts and saves; this order must stay, since the
 * flags decide what survives. Record pointers are used only while the database's mutex is held,
 * and image files are read outside it.
 */
#include "PhotoScanThread.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <numeric>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

#include <wx/strconv.h>

#include "ImageCodec.h"
#include "MessageCodes.h"
#include "MessageReceiver.h"
#include "MetaData.h"
#include "PhotoCache.h"
#include "PhotoRecord.h"
#include "ThreadHost.h"
#include "ThreadPriority.h"

namespace {
using namespace PhotoRecord;

// Modification times from 2^31 - 1 on, and before 1970, count as unknown.
constexpr int64_t kUnknownTime = -1;
constexpr int64_t kTimeLimit = 2147483647;

int64_t RecordTime(const struct stat& st)
{
    const int64_t t = int64_t(st.st_mtim.tv_sec);
    // ScanFile compares times for equality only, so an unknown time matches a record that was
    // stored with an unknown time.
    return t < 0 || t >= kTimeLimit ? kUnknownTime : t;
}

// One folder of the walk: its path and its entries, read whole when the
// folder is entered so that no directory stays open down the stack.
struct FolderFrame {
    struct Entry {
        std::string name;
        unsigned char type; // readdir's d_type
    };
    std::string path; // file-system bytes, no trailing '/'
    std::wstring widePath;
    std::vector<Entry> entries;
    size_t next = 0;
};

bool ReadFolder(FolderFrame& frame)
{
    DIR* dir = ::opendir(frame.path.c_str());
    if (!dir)
        return false;
    while (const dirent* e = ::readdir(dir)) {
        // Without this test the walk would enter a folder again through its own "." and climb out
        // of the search folder through "..".
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        // The name is copied, because the next readdir call may overwrite the entry it returned.
        frame.entries.push_back({e->d_name, e->d_type});
    }
    ::closedir(dir);
    return true;
}

std::wstring WideName(const std::string& bytes)
{
    const wxWCharBuffer wide = wxConvFileName->cMB2WC(bytes.c_str());
    // A failed conversion yields an empty string, which ScanFolder takes as the sign to skip the
    // entry.
    return wide.data() ? std::wstring(wide.data()) : std::wstring();
}

// The low 7 bits of at most n characters, then a NUL.
void PutAscii7(uint8_t* rec, size_t off, size_t fieldBytes, const wchar_t* text)
{
    // No NUL is written here: the field must already be zero, which FillPhotoData ensures by
    // clearing the header first.
    const size_t n = fieldBytes - 1;
    for (size_t i = 0; text && i < n && text[i]; ++i)
        rec[off + i] = uint8_t(text[i] & 0x7F);
}

// The exposure time in the record's two 16-bit terms, as it stands when
// both fit; else the fraction in lowest terms, and when a term still passes
// 65535 both scaled down so that the larger one becomes 65535 (the value
// kept as nearly as the fields allow).
std::pair<uint16_t, uint16_t> ExposureTerms(int32_t num, int32_t den)
{
    if (num < 0 || den <= 0)
        return {0, 0};
    if (num <= 0xFFFF && den <= 0xFFFF)
        return {uint16_t(num), uint16_t(den)};
    // For example 10000/1000000 becomes 1/100 and needs no scaling. A time of 0 gives the divisor
    // den and so 0/1.
    const int64_t g = std::gcd(int64_t(num), int64_t(den));
    int64_t n = g ? num / g : 0;
    int64_t d = den / (g ? g : 1);
    const int64_t larger = std::max(n, d);
    if (larger > 0xFFFF) {
        // Adding half the divisor rounds to nearest, and the larger term comes out as exactly
        // 65535. 1/100000 gives (65535 + 50000) / 100000 = 1 over 65535. The products stay below
        // 2^47, so 64 bits hold them.
        n = (n * 0xFFFF + larger / 2) / larger;
        d = (d * 0xFFFF + larger / 2) / larger;
        // A real time never becomes 0 or "no time".
        n = std::max<int64_t>(n, num > 0 ? 1 : 0);
        d = std::max<int64_t>(d, 1);
    }
    return {uint16_t(n), uint16_t(d)};
}

// Degrees, minutes and seconds as one number: 48, 30, 36 gives 48 + 0.5 + 0.01 = 48.51. A part
// with a zero denominator counts as 0.
double Degrees(const RATIONAL parts[3])
{
    double v = 0.0;
    const double scale[3] = {1.0, 60.0, 3600.0};
    for (int i = 0; i < 3; ++i)
        if (parts[i].denominator != 0)
            v += double(parts[i].numerator) / double(parts[i].denominator) / scale[i];
    return v;
}
} // namespace

CPhotoScanThread::CPhotoScanThread(IMessageReceiver* receiver, IThreadHost* host,
                                   std::vector<std::wstring> searchFolders, CPhotoCache& database)
    : wxThread(wxTHREAD_JOINABLE), m_pReceiver(receiver), m_pHost(host), m_searchFolders(std::move(searchFolders)),
      m_db(database)
{
}

wxThread::ExitCode CPhotoScanThread::Entry()
{
    if (m_pHost)
        m_pHost->RegisterThread(this);
    LowerCurrentThreadPriority();
    if (!m_db.LoadFromFile()) {
        m_db.Free();
        m_state = kIdle;
        if (m_pReceiver)
            m_pReceiver->PostMessage(SMES_SCAN_ENDED, kScanLoadFailed, 0);
        return nullptr;
    }
    ScanPhoto();
    // A stopped scan posts nothing. kScanDone is also posted when the save failed, so the receiver
    // has to ask SaveFailed to tell the two apart.
    if (!StopRequested() && m_pReceiver)
        m_pReceiver->PostMessage(SMES_SCAN_ENDED, kScanDone, 0);
    if (m_pHost)
        m_pHost->UnRegisterThread(this);
    return nullptr;
}

void CPhotoScanThread::ScanPhoto()
{
    m_state = kScanning;
    if (m_searchFolders.empty())
        return;
    // From here a record counts as gone until ScanFile confirms it, so nothing may compact the
    // database before the walk is complete.
    m_db.ResetValid(false);
    for (const std::wstring& folder : m_searchFolders) {
        if (StopRequested())
            break;
        ScanFolder(folder);
    }
    // After a stop, records of folders not yet visited are still unconfirmed; compacting now would
    // drop them although their files exist.
    if (StopRequested())
        return;
    bool saved = false;
    const bool compacted = m_db.Maintance();
    if (compacted) {
        // One lock spans the save and the test for emptiness, so both speak of the same database
        // content.
        std::lock_guard<std::recursive_mutex> lock(m_db.GetMutex());
        // An empty database is written as an empty file and reported as
        // false: nothing is lost there.
        saved = m_db.SaveToFile() || m_db.GetUsed() == 0;
    }
    if (!saved) {
        std::fprintf(stderr, "The photo database could not be %s; the scan stays unfinished\n",
                     compacted ? "saved" : "compacted");
        // The state stays kScanning on this path; only a written database reaches kFinished.
        m_saveFailed = true;
        return;
    }
    m_state = kFinished;
}

void CPhotoScanThread::ScanFolder(const std::wstring& folder)
{
    if (StopRequested())
        return;
    const wxCharBuffer root = wxConvFileName->cWC2MB(folder.c_str());
    if (!root.data())
        return;
    std::vector<FolderFrame> stack(1);
    stack.back().path = root.data();
    // "/photos//" becomes "/photos", while the root "/" keeps its only character.
    while (stack.back().path.size() > 1 && stack.back().path.back() == '/')
        stack.back().path.pop_back();
    stack.back().widePath = WideName(stack.back().path);
    if (!ReadFolder(stack.back()))
        return;
    while (!stack.empty()) {
        FolderFrame& top = stack.back();
        // A finished folder is popped, and its parent goes on with the entry after it, as next was
        // advanced before the subfolder was pushed.
        if (top.next == top.entries.size()) {
            stack.pop_back();
            continue;
        }
        const FolderFrame::Entry& entry = top.entries[top.next++];
        const std::wstring wideName = WideName(entry.name);
        // A name the file-name encoding cannot read cannot be recorded
        // either; so is everything below such a folder.
        if (!wideName.empty()) {
            const std::string path = top.path + "/" + entry.name;
            std::wstring widePath = top.widePath + L"/" + wideName;
            // A link may still lead to a picture: stat follows it and S_ISREG accepts only a
            // regular file at its end. DT_UNKNOWN comes from file systems that do not report
            // types.
            const bool maybeFile = entry.type == DT_REG || entry.type == DT_LNK || entry.type == DT_UNKNOWN;
            struct stat st;
            // The test of the name comes before stat, so files that are no images cost no
            // file-system call. A folder named like an image fails S_ISREG and is still tried as a
            // folder below.
            if (maybeFile && CImageCodec::GetImageType(wideName.c_str()) != IMAGE_TYPE_UNKNOWN
                && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                ScanFile(widePath, RecordTime(st));
            } else if (entry.type == DT_DIR
                       || (entry.type == DT_UNKNOWN && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
                // Links were ruled out above (DT_LNK, lstat): a folder is
                // only ever reached through its own parent.
                FolderFrame sub;
                sub.path = path;
                sub.widePath = std::move(widePath);
                // A folder that cannot be opened is passed over, and the walk goes on with its
                // siblings.
                if (ReadFolder(sub))
                    stack.push_back(std::move(sub)); // top is not used past here
            }
        }
        if (StopRequested())
            return;
    }
}

void CPhotoScanThread::ScanFile(const std::wstring& path, int64_t modTime)
{
    {
        // The lock ends with this block, so other users of the database need not wait while the
        // image file is read. The pointer found here must not outlive it, since the records may
        // move meanwhile; the second lookup below fetches a new one.
        std::lock_guard<std::recursive_mutex> lock(m_db.GetMutex());
        uint8_t* old = m_db.GetPhotoData(path.c_str());
        // Different, not just newer, means changed: a file replaced by an older copy is read again
        // too.
        if (old && Get<int64_t>(old, kOffModTime) == modTime) {
            SetValid(old, true);
            return;
        }
    }
    uint8_t record[kMaxSize];
    // A file that can no longer be read leaves its old record unconfirmed, so the compaction
    // treats it like a file that is gone.
    if (!FillPhotoData(path.c_str(), record))
        return;
    Put<int64_t>(record, kOffModTime, modTime);
    std::lock_guard<std::recursive_mutex> lock(m_db.GetMutex());
    uint8_t* old = m_db.GetPhotoData(path.c_str());
    // With equal path and tag lengths the new record has the same total size, so it can overwrite
    // the old one without touching its neighbours.
    if (old && Get<uint16_t>(old, kOffPathLength) == Get<uint16_t>(record, kOffPathLength)
        && Get<uint16_t>(old, kOffTagLength) == Get<uint16_t>(record, kOffTagLength)) {
        std::memcpy(old, record, Length(record));
        SetValid(old, true);
        return;
    }
    // A record of another size cannot take the old one's place: it is appended, and the old one
    // stays unconfirmed for the compaction to drop.
    m_db.PushBack(record);
}

bool CPhotoScanThread::ReplacePhotoData(CPhotoCache& database, const wchar_t* path)
{
    uint8_t record[kMaxSize];
    if (!FillPhotoData(path, record))
        return false;
    // The record is built before the lock is taken, so a failure leaves the old one untouched. The
    // new record keeps modification time 0, which normally differs from the file's, so the next
    // scan builds it again.
    std::lock_guard<std::recursive_mutex> lock(database.GetMutex());
    if (uint8_t* old = database.GetPhotoData(path))
        SetValid(old, false);
    return database.PushBack(record);
}

bool CPhotoScanThread::FillPhotoData(const wchar_t* path, uint8_t* buffer)
{
    if (!path || !buffer)
        return false;
    // Header fields that are not filled below stay 0, which is how a missing value is stored. The
    // path and tags behind the header are written later.
    std::memset(buffer, 0, kHeaderSize);
    Put<uint32_t>(buffer, kOffMarker, kMarker);
    buffer[kOffType] = uint8_t(CImageCodec::GetImageType(path));

    CMetaData meta(0, 0);
    if (!meta.FromFile(path))
        return false;
    const CMetaData::EXIF_INFO& info = meta.m_Info;
    if (info.nWidth == 0 || info.nHeight == 0)
        return false;
    Put<uint16_t>(buffer, kOffWidth, info.nWidth);
    Put<uint16_t>(buffer, kOffHeight, info.nHeight);
    Put<uint32_t>(buffer, kOffFileLength, info.nFileSize);

    // One of these four facts is enough to count as EXIF. The result goes into bit 0 of the date
    // word, and the search reads it to decide whether the shooting values mean anything.
    const bool hasExif = !info.make.IsEmpty() || !info.model.IsEmpty() || info.exposureTime.denominator != 0
        || info.fNumber.denominator != 0;
    uint16_t dateWord = hasExif ? 1 : 0;
    Put<uint32_t>(buffer, kOffHash, CPhotoCache::GetPathVerifyCode(path));

    const auto exposure = ExposureTerms(info.exposureTime.numerator, info.exposureTime.denominator);
    Put<uint16_t>(buffer, kOffExposureNum, exposure.first);
    Put<uint16_t>(buffer, kOffExposureDen, exposure.second);
    // Truncated f-number x 10, exact in integers; f/25.6 and above keep 255.
    if (info.fNumber.denominator > 0 && info.fNumber.numerator > 0) {
        const int64_t f10 = int64_t(info.fNumber.numerator) * 10 / info.fNumber.denominator;
        buffer[kOffFNumber] = uint8_t(std::min<int64_t>(f10, 255));
    }
    // Bits 0-1 hold the colour space, 2-5 the metering mode, 6-7 the flash. Values 1, 5 and 1 give
    // 1 + 20 + 64 = 85. A negative value leaves its bits 0.
    uint8_t shot = 0;
    if (info.nColorSpace >= 0)
        shot |= uint8_t(info.nColorSpace & 3);
    if (info.nMeteringMode >= 0)
        shot |= uint8_t((info.nMeteringMode & 15) << 2);
    if (info.nFlash >= 0)
        shot |= uint8_t((info.nFlash & 3) << 6);
    buffer[kOffShotBits] = shot;
    // ISO 12800 and above keep the largest value the byte holds.
    if (uint16_t(info.nISO) != 0xFFFF)
        buffer[kOffIso] = uint8_t(std::min(uint16_t(info.nISO) / 50, 255));

    // The digitizing time wins over the shooting time; a year of 0 marks a time as absent.
    const _SYSTEMTIME* date = info.digitizeTime.wYear != 0 ? &info.digitizeTime
        : info.shootTime.wYear != 0                        ? &info.shootTime
                                                           : nullptr;
    if (date) {
        // The year is split, its low 6 bits here and the rest in a byte of its own. 2024-05-17
        // with EXIF gives 1 + 10 + 544 + 40960 = 41515 and a high part of 31, as 31 * 64 + 40 =
        // 2024.
        dateWord |= uint16_t((date->wMonth & 15) << 1);
        dateWord |= uint16_t((date->wDay & 31) << 5);
        dateWord |= uint16_t((date->wYear & 63) << 10);
        buffer[kOffYearHigh] = uint8_t(date->wYear >> 6);
    }
    // Written even without a date, because the word also carries the EXIF bit.
    Put<uint16_t>(buffer, kOffDate, dateWord);

    const size_t pathChars = std::wcslen(path);
    const wchar_t* tags = info.keywords.IsEmpty() ? nullptr : info.keywords.Get();
    const size_t tagChars = tags ? std::wcslen(tags) : 0;
    const size_t length = kHeaderSize + kCharBytes * (pathChars + tagChars);
    // This must precede the copies below, which would otherwise run past the caller's buffer.
    if (length > kMaxSize)
        return false;
    // Both lengths are in bytes and count no terminator, as none is stored; the tags follow the
    // path directly.
    Put<uint16_t>(buffer, kOffPathLength, uint16_t(pathChars * kCharBytes));
    Put<uint16_t>(buffer, kOffTagLength, uint16_t(tagChars * kCharBytes));
    std::memcpy(buffer + kHeaderSize, path, pathChars * kCharBytes);
    if (tagChars)
        std::memcpy(buffer + kHeaderSize + pathChars * kCharBytes, tags, tagChars * kCharBytes);
    // Size and valid flag share one 16-bit word.
    Put<uint16_t>(buffer, kOffSize, uint16_t(length | kValidFlag));

    PutAscii7(buffer, kOffMaker, kMakerBytes, info.make.Get());
    PutAscii7(buffer, kOffModel, kModelBytes, info.model.Get());

    // Without a latitude reference or a usable degree part both coordinates stay 0.
    if (info.nLatitudeRef != 0 && info.latitude[0].denominator > 0) {
        double lat = Degrees(info.latitude);
        double lon = Degrees(info.longitude);
        if (info.nLatitudeRef == 'S')
            lat = -lat;
        // West positive, East negative: the library's own sign.
        if (info.nLongitudeRef == 'E')
            lon = -lon;
        Put<double>(buffer, kOffLatitude, lat);
        Put<double>(buffer, kOffLongitude, lon);
    }
    return true;
}
