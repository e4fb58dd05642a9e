#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The exchange file between the host-editor plug-ins and the application:
// int32 width, int32 height, uint8 channel count (3: red, green, blue; 4:
// and alpha), then the rows top to bottom, each pixel's samples as uint16 on
// 0..65535; little-endian, no padding. Both sides read it through this class,
// so a file is trusted only after its header is checked against its length.
struct EXCHANGE_HEADER {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    uint8_t byChannels = 0;
};

class CExchangeFile {
public:
    static constexpr size_t kHeaderBytes = 9;
    // The host's image sizes are 16-bit signed; larger sides cannot be ours.
    static constexpr int32_t kMaxSide = 32767;
    // A 16-bit working image of this many pixels still has a 32-bit byte count.
    static constexpr int64_t kMaxPixels = 400000000;

    enum class Status { Ok, Open, NotRegular, Short, BadSize, BadChannels, Length, Read };

    CExchangeFile() = default;
    ~CExchangeFile() { Close(); }
    CExchangeFile(const CExchangeFile&) = delete;
    CExchangeFile& operator=(const CExchangeFile&) = delete;

    // Opens a regular file (never through a link), reads and checks its
    // header: both sides positive and within the limits, 3 or 4 channels, and
    // a file exactly as long as the header announces.
    Status Open(const char* path);
    const EXCHANGE_HEADER& GetHeader() const { return m_header; }
    // The next row: width x channels samples in host order. False when the
    // file ends early or cannot be read.
    bool ReadRow(uint16_t* samples);
    void Close();

    // The header's checks alone, on its first kHeaderBytes bytes.
    static Status DecodeHeader(const uint8_t* bytes, EXCHANGE_HEADER& header);
    static void EncodeHeader(const EXCHANGE_HEADER& header, uint8_t* bytes);
    // Samples to little-endian bytes (2 x count).
    static void EncodeSamples(const uint16_t* samples, size_t count, uint8_t* bytes);
    // Bytes of the rows the header announces (64-bit: no overflow).
    static uint64_t DataBytes(const EXCHANGE_HEADER& header);
    // A short English explanation of a status.
    static const char* Describe(Status status);

private:
    int m_fd = -1;
    EXCHANGE_HEADER m_header;
    std::vector<uint8_t> m_row;
};
