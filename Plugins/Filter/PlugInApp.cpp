/*
 * Carries the host's picture to a separate program and back within one Start call. DoUI writes the
 * visible part to a temporary file, runs the program to its end and then collects the result,
 * either as pixels for the host's output buffer or as a PSD path for the host to open. Entry must
 * come first, since these steps work on the record it stores. DumpToFile leaves the path, size,
 * bounds and file identity in members that the later steps rely on. Failures travel as exceptions
 * to the caller.
 */
#include "PlugInApp.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "ExchangeFile.h"
#include "UserPaths.h"

extern char** environ;

namespace {

constexpr int kMinSide = 4;
constexpr int32_t kHostFull16 = 32768;

// A write may accept only part of the data, so the loop advances by what was taken. A count of
// zero is a failure, as retrying it could loop forever.
bool WriteAll(int fd, const uint8_t* data, size_t n)
{
    while (n > 0) {
        const ssize_t done = write(fd, data, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        n -= size_t(done);
    }
    return true;
}

// Host samples to the exchange file's 0..65535 scale.
uint16_t Widen8(uint8_t v) { return uint16_t(v * 257); }
// Full scale needs its own case: 32768 * 2 is 65536, which would wrap to 0 and turn white into
// black. Just below it, 32767 gives 65534, which Narrow16 halves back to 32767.
uint16_t Widen16(uint16_t v) { return v >= kHostFull16 ? 65535 : uint16_t(v * 2); }
// And back for a 16-bit host.
uint16_t Narrow16(uint16_t v) { return v == 65535 ? uint16_t(kHostFull16) : uint16_t(v >> 1); }

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void CMFCPlugInApp::Entry(FilterRecord* record, intptr_t* data)
{
    m_pRecord = record;
    m_pData = data;
    if (!record)
        throw CPluginError{kNoRecord};
}

void CMFCPlugInApp::Exit()
{
    if (m_pData && *m_pData != 0 && m_pRecord->handleProcs && m_pRecord->handleProcs->unlockProc)
        m_pRecord->handleProcs->unlockProc(*m_pData);
}

void CMFCPlugInApp::Prepare()
{
    m_pRecord->maxSpace = 0;
    m_pRecord->bufferSpace = 0;
}

void CMFCPlugInApp::Continue()
{
    // Empty rectangles tell the host that no further data is wanted.
    for (FilterRect* r : {&m_pRecord->inRect, &m_pRecord->outRect, &m_pRecord->maskRect})
        *r = FilterRect{0, 0, 0, 0};
}

void CMFCPlugInApp::DoUI()
{
    if (!DumpToFile())
        throw CPluginError{kBadFormat};
    // DumpToFile stays outside the try block because it deletes its own partial file when writing
    // fails. From here on the exchange file exists, so both the normal and the throwing path
    // remove it.
    try {
        RunEO();
        AskPsToOpenResult();
    } catch (...) {
        RemoveExchangeFile();
        throw;
    }
    RemoveExchangeFile();
}

// Builds 16.16 fixed point, drawing the fraction bit by bit: each doubling moves the next binary
// digit in front of the point. For 2.5 the first doubling yields 1, so bits ends as 0x8000 and the
// result is 0x00028000.
int32_t CMFCPlugInApp::MyFloatToFixed(float value)
{
    const int32_t whole = int32_t(value);
    if (whole > 32767)
        return int32_t(uint32_t(whole) << 16);
    double fraction = double(value) - whole;
    int32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        fraction *= 2;
        bits <<= 1;
        if (fraction >= 1) {
            bits |= 1;
            fraction -= 1;
        }
    }
    return int32_t(uint32_t(whole) << 16) | bits;
}

bool CMFCPlugInApp::DumpToFile()
{
    FilterRecord& rec = *m_pRecord;
    const int width = rec.imageSize.h, height = rec.imageSize.v;
    if (width < kMinSide || height < kMinSide)
        return false;
    // Interleaved RGB, or RGB with transparency, of 8 or 16 bits only.
    if ((rec.planes != 3 && rec.planes != 4) || (rec.depth != 8 && rec.depth != 16))
        return false;

    // The whole image is requested in one piece, as the bounds search and the row loop index it
    // from its top left corner. The request must be complete before advanceState is called.
    rec.inRect = FilterRect{0, 0, int16_t(height), int16_t(width)};
    rec.outRect = rec.inRect;
    rec.maskRect = rec.inRect;
    rec.inLoPlane = rec.outLoPlane = 0;
    rec.inHiPlane = rec.outHiPlane = int16_t(rec.planes - 1);
    rec.inputRate = rec.maskRate = MyFloatToFixed(1.0f);
    rec.inputPadding = rec.outputPadding = rec.maskPadding = 0;
    if (!rec.advanceState || rec.advanceState(&rec) != 0 || !rec.inData)
        throw CPluginError{kNoData};

    // Needs inData, so it can run only after advanceState. A fully transparent picture gives an
    // empty bound, and the plain -1 ends the call with a result code but no error text.
    const FilterRect bound = FindLayerBound();
    if (bound.right <= bound.left || bound.bottom <= bound.top)
        throw int16_t(-1);

    const std::string folder = PrivateTempFolderPath();
    if (folder.empty())
        return false;
    std::string name = folder + m_variant.szFilePrefix + "XXXXXX.tmp";
    // Made exclusively with mode 0600 under a name no other run has.
    const int fd = mkstemps(&name[0], 4);
    if (fd < 0)
        return false;
    // Stored before the first write so that RemoveExchangeFile can find the file if a write fails.
    m_path = name;
    m_nWidth = bound.right - bound.left;
    m_nHeight = bound.bottom - bound.top;

    EXCHANGE_HEADER header;
    header.nWidth = m_nWidth;
    header.nHeight = m_nHeight;
    header.byChannels = uint8_t(rec.planes);
    uint8_t head[CExchangeFile::kHeaderBytes];
    CExchangeFile::EncodeHeader(header, head);
    bool ok = WriteAll(fd, head, sizeof head);
    const size_t count = size_t(m_nWidth) * rec.planes;
    std::vector<uint16_t> samples(count);
    std::vector<uint8_t> bytes(count * 2);
    const auto* in = static_cast<const uint8_t*>(rec.inData);
    for (int r = 0; ok && r < m_nHeight; ++r) {
        // Steps with the host's byte strides, since a row may be longer than its pixels. With
        // bound.top 10, bound.left 5 and 8 bytes a pixel, the first row starts at 10 * inRowBytes
        // + 40.
        const uint8_t* row = in + ptrdiff_t(bound.top + r) * rec.inRowBytes + ptrdiff_t(bound.left) * rec.inColumnBytes;
        if (rec.depth == 16) {
            const auto* s = reinterpret_cast<const uint16_t*>(row);
            for (size_t i = 0; i < count; ++i)
                samples[i] = Widen16(s[i]);
        } else {
            for (size_t i = 0; i < count; ++i)
                samples[i] = Widen8(row[i]);
        }
        CExchangeFile::EncodeSamples(samples.data(), count, bytes.data());
        ok = WriteAll(fd, bytes.data(), bytes.size());
    }
    struct stat st;
    ok = ok && fsync(fd) == 0 && fstat(fd, &st) == 0;
    // close stands first in the expression so that the descriptor is released even when an earlier
    // step failed.
    ok = close(fd) == 0 && ok;
    if (!ok) {
        RemoveExchangeFile();
        return false;
    }
    // Identifies the file as written here, for DumpUntouched to compare once the program has
    // ended. The values must be taken after the last write, which would otherwise move the change
    // time.
    m_dumpDevice = st.st_dev;
    m_dumpInode = st.st_ino;
    m_dumpChange = st.st_ctim;
    m_bound = bound;
    // No PSD of an earlier run may be handed over.
    unlink((m_path + kPsdSuffix).c_str());
    return true;
}

FilterRect CMFCPlugInApp::FindLayerBound() const
{
    const FilterRecord& rec = *m_pRecord;
    const int width = rec.imageSize.h, height = rec.imageSize.v;
    if (rec.planes == 3)
        return FilterRect{0, 0, int16_t(height), int16_t(width)};
    // Starts inverted, so that with no visible pixel the caller sees an empty rectangle. One
    // visible pixel at x 5, y 7 gives left 5, right 6, top 7, bottom 8.
    int left = width, top = height, right = 0, bottom = 0;
    const auto* in = static_cast<const uint8_t*>(rec.inData);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = in + ptrdiff_t(y) * rec.inRowBytes;
        for (int x = 0; x < width; ++x) {
            const bool seen = rec.depth == 16 ? reinterpret_cast<const uint16_t*>(row)[x * 4 + 3] > 0 : row[x * 4 + 3] > 0;
            if (seen) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    return FilterRect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

void CMFCPlugInApp::RunEO()
{
    const std::string config = UserDataFolderPath() + "global.cfg";
    const int fd = open(config.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CPluginError{kNotInstalled};
    // One byte above the limit, so that an overlong file is noticed instead of passing as a
    // shortened path.
    std::vector<char> text(kMaxProgramPath + 1);
    size_t got = 0;
    for (;;) {
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
        if (got == text.size())
            break;
    }
    close(fd);
    // The folder Dorvex was installed in: never cut short, no control bytes.
    std::string folder(text.data(), got);
    // The limit covers folder, slash and program name: with 6 letters in the name, the folder may
    // have at most 4088 bytes. The loop below also rejects a trailing line break, so the file must
    // hold the bare path.
    bool usable = !folder.empty() && folder[0] == '/' && got + 1 + std::string(kProgramName).size() <= kMaxProgramPath;
    for (const char c : folder)
        usable = usable && static_cast<unsigned char>(c) >= 0x20;
    if (!usable)
        throw CPluginError{kBadConfig};
    const std::string program = folder + "/" + kProgramName;

    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(m_variant.szModeArgument),
                               const_cast<char*>(m_path.c_str()), nullptr};
    pid_t pid = 0;
    // An argument list, never a command interpreter.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw CPluginError{kNoFork};
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw CPluginError{kAppFailed};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw CPluginError{kAppFailed};
}

// A replaced or rewritten file differs in inode or change time, and a deleted one fails lstat, so
// each of these counts as taken.
bool CMFCPlugInApp::DumpUntouched() const
{
    struct stat st;
    return lstat(m_path.c_str(), &st) == 0 && st.st_dev == m_dumpDevice && st.st_ino == m_dumpInode &&
           st.st_ctim.tv_sec == m_dumpChange.tv_sec && st.st_ctim.tv_nsec == m_dumpChange.tv_nsec;
}

void CMFCPlugInApp::AskPsToOpenResult()
{
    if (DumpUntouched())
        throw CPluginError{kNotTaken};
    if (m_pRecord->planes == 3 && m_variant.bPsdHandOver) {
        const std::string psd = m_path + kPsdSuffix;
        // Dorvex wrote none: the user ended without a result.
        if (!IsRegularFile(psd))
            return;
        if (!m_pRecord->openDocument)
            throw CPluginError{kNoOpener + psd};
        m_pRecord->openDocument(m_pRecord, psd.c_str());
        return;
    }
    ReadBack();
}

void CMFCPlugInApp::ReadBack()
{
    // Gone: the user ended without a result.
    struct stat st;
    if (lstat(m_path.c_str(), &st) != 0 && errno == ENOENT)
        return;
    CExchangeFile file;
    const CExchangeFile::Status status = file.Open(m_path.c_str());
    const EXCHANGE_HEADER& header = file.GetHeader();
    // The size must match the dump, as the rows are placed at m_bound in a buffer laid out for
    // this image. Four channels are required even when three were sent.
    if (status != CExchangeFile::Status::Ok || header.byChannels != 4 || header.nWidth != m_nWidth ||
        header.nHeight != m_nHeight)
        throw CPluginError{kBadResult};

    FilterRecord& rec = *m_pRecord;
    const int planes = rec.planes;
    std::vector<uint16_t> row(size_t(m_nWidth) * 4);
    auto* out = static_cast<uint8_t*>(rec.outData);
    for (int r = 0; r < m_nHeight; ++r) {
        // The host applies its output buffer only when the call succeeds.
        if (!file.ReadRow(row.data()))
            throw CPluginError{kBadResult};
        uint8_t* dest = out + ptrdiff_t(r + m_bound.top) * rec.outRowBytes + ptrdiff_t(m_bound.left) * rec.outColumnBytes;
        const uint16_t* s = row.data();
        for (int x = 0; x < m_nWidth; ++x, s += 4) {
            if (rec.depth == 16) {
                auto* d = reinterpret_cast<uint16_t*>(dest) + x * planes;
                for (int i = 0; i < planes; ++i)
                    d[i] = Narrow16(s[i]);
            } else if (planes == 4) {
                uint8_t* d = dest + x * 4;
                const int a = s[3] / 257;
                d[3] = uint8_t(a);
                for (int i = 0; i < 3; ++i)
                    d[i] = uint8_t(s[i] / 257 * a / 255);
            } else {
                uint8_t* d = dest + x * planes;
                // Dividing by 257 undoes Widen8: 200 became 51400 and returns as 200. The fourth
                // sample has no plane to go to here.
                for (int i = 0; i < 3; ++i)
                    d[i] = uint8_t(s[i] / 257);
            }
        }
    }
}

void CMFCPlugInApp::RemoveExchangeFile()
{
    if (!m_path.empty())
        unlink(m_path.c_str());
}
