/*
 * Reads and encodes uncompressed pictures behind a nine-byte header. Open checks the file's kind,
 * header and exact length, sizes the row buffer and leaves the descriptor at the first row, from
 * which each ReadRow moves on by one. The static encoders serve the writing side and touch no
 * object state. After a failed Open the descriptor is closed, so ReadRow returns false.
 */
#include "ExchangeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Reads exactly n bytes; false on an early end or an error.
bool ReadAll(int fd, uint8_t* data, size_t n)
{
    // A single read may deliver fewer bytes than asked, so it repeats until n is used up; an
    // interrupted call is simply retried.
    while (n > 0) {
        const ssize_t got = read(fd, data, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        n -= size_t(got);
    }
    return true;
}

int32_t ReadInt32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void WriteInt32(int32_t v, uint8_t* p)
{
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(u >> (8 * i));
}

} // namespace

// The header is filled in even when it is refused, so its values count only with Status::Ok.
CExchangeFile::Status CExchangeFile::DecodeHeader(const uint8_t* bytes, EXCHANGE_HEADER& header)
{
    header.nWidth = ReadInt32(bytes);
    header.nHeight = ReadInt32(bytes + 4);
    header.byChannels = bytes[8];
    // 20000 x 20000 is exactly the pixel limit and passes, while 20001 x 20000 is refused.
    if (header.nWidth <= 0 || header.nHeight <= 0 || header.nWidth > kMaxSide || header.nHeight > kMaxSide ||
        int64_t(header.nWidth) * header.nHeight > kMaxPixels)
        return Status::BadSize;
    if (header.byChannels != 3 && header.byChannels != 4)
        return Status::BadChannels;
    return Status::Ok;
}

void CExchangeFile::EncodeHeader(const EXCHANGE_HEADER& header, uint8_t* bytes)
{
    WriteInt32(header.nWidth, bytes);
    WriteInt32(header.nHeight, bytes + 4);
    bytes[8] = header.byChannels;
}

void CExchangeFile::EncodeSamples(const uint16_t* samples, size_t count, uint8_t* bytes)
{
    for (size_t i = 0; i < count; ++i) {
        bytes[2 * i] = uint8_t(samples[i]);
        bytes[2 * i + 1] = uint8_t(samples[i] >> 8);
    }
}

uint64_t CExchangeFile::DataBytes(const EXCHANGE_HEADER& header)
{
    // Widening the first factor makes the whole product 64-bit. The largest accepted picture with
    // four channels needs 3200000000 bytes, too many for a signed 32-bit count.
    return uint64_t(uint32_t(header.nWidth)) * uint32_t(header.nHeight) * header.byChannels * 2;
}

CExchangeFile::Status CExchangeFile::Open(const char* path)
{
    Close();
    m_header = EXCHANGE_HEADER();
    m_fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0)
        return Status::Open;
    struct stat st;
    // Asks about the open descriptor rather than the path, so the answer concerns the very file
    // that is read.
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return Status::NotRegular;
    }
    uint8_t bytes[kHeaderBytes];
    if (!ReadAll(m_fd, bytes, kHeaderBytes)) {
        Close();
        return Status::Short;
    }
    const Status status = DecodeHeader(bytes, m_header);
    if (status != Status::Ok) {
        Close();
        return status;
    }
    // Extra bytes are refused as well as missing ones: 100 x 50 with 3 channels must be 30009
    // bytes long.
    if (uint64_t(st.st_size) != kHeaderBytes + DataBytes(m_header)) {
        Close();
        return Status::Length;
    }
    m_row.resize(size_t(m_header.nWidth) * m_header.byChannels * 2);
    return Status::Ok;
}

bool CExchangeFile::ReadRow(uint16_t* samples)
{
    // Rows are not counted here; a call after the last row meets the end of the file and returns
    // false. On failure the caller's samples are not written.
    if (m_fd < 0 || !ReadAll(m_fd, m_row.data(), m_row.size()))
        return false;
    const size_t count = m_row.size() / 2;
    for (size_t i = 0; i < count; ++i)
        samples[i] = uint16_t(m_row[2 * i] | m_row[2 * i + 1] << 8);
    return true;
}

void CExchangeFile::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    // The reset makes a repeated Close harmless.
    m_fd = -1;
}

const char* CExchangeFile::Describe(Status status)
{
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::Open:
        return "the exchange file cannot be opened";
    case Status::NotRegular:
        return "the exchange file is not a regular file";
    case Status::Short:
        return "the exchange file is shorter than its header";
    case Status::BadSize:
        return "the exchange file gives an impossible width or height";
    case Status::BadChannels:
        return "the exchange file gives a channel count other than 3 or 4";
    case Status::Length:
        return "the exchange file's length differs from what its header announces";
    case Status::Read:
        return "the exchange file cannot be read";
    }
    return "unknown";
}
