// DorvexTestHost: plays a host editor for one filter plug-in. It reads a
// 16-bit image (an exchange-layout file of 3 or 4 channels), hands it to the
// plug-in on the host's 0..32768 scale, runs the filter and writes the
// image it holds afterwards in the same layout to the output path.
//
//   DorvexTestHost <plugin.so> <input> <output>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ExchangeFile.h"
#include "TestHost.h"

namespace {

bool ReadImage(const char* path, EXCHANGE_HEADER& header, std::vector<uint8_t>& pixels)
{
    CExchangeFile file;
    const CExchangeFile::Status status = file.Open(path);
    if (status != CExchangeFile::Status::Ok) {
        std::fprintf(stderr, "%s: %s\n", path, CExchangeFile::Describe(status));
        return false;
    }
    header = file.GetHeader();
    std::vector<uint16_t> row(size_t(header.nWidth) * header.byChannels);
    pixels.clear();
    for (int y = 0; y < header.nHeight; ++y) {
        if (!file.ReadRow(row.data()))
            return false;
        for (const uint16_t v : row) {
            // The host's 16-bit scale ends at 32768.
            const uint16_t host = v == 65535 ? 32768 : uint16_t(v >> 1);
            uint8_t bytes[2];
            std::memcpy(bytes, &host, 2);
            pixels.insert(pixels.end(), bytes, bytes + 2);
        }
    }
    return true;
}

bool WriteImage(const char* path, const EXCHANGE_HEADER& header, const std::vector<uint8_t>& pixels)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    uint8_t head[CExchangeFile::kHeaderBytes];
    CExchangeFile::EncodeHeader(header, head);
    std::vector<uint16_t> samples(pixels.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        uint16_t host;
        std::memcpy(&host, &pixels[2 * i], 2);
        samples[i] = host >= 32768 ? 65535 : uint16_t(host * 2);
    }
    std::vector<uint8_t> bytes(samples.size() * 2);
    CExchangeFile::EncodeSamples(samples.data(), samples.size(), bytes.data());
    const bool ok = write(fd, head, sizeof head) == ssize_t(sizeof head) &&
                    write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return close(fd) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <plugin.so> <input> <output>\n", argv[0]);
        return 2;
    }
    CTestHost host;
    std::string error;
    if (!host.Load(argv[1], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    EXCHANGE_HEADER header;
    std::vector<uint8_t> pixels;
    if (!ReadImage(argv[2], header, pixels))
        return 2;
    host.SetImage(header.nWidth, header.nHeight, header.byChannels, 16, std::move(pixels));
    const int16_t result = host.Run();
    if (result != 0)
        std::fprintf(stderr, "the filter failed (%d): %s\n", result, host.GetErrorString().c_str());
    for (const std::string& document : host.GetOpenedDocuments())
        std::printf("open %s\n", document.c_str());
    if (!WriteImage(argv[3], header, host.GetImage()))
        return 2;
    return result == 0 ? 0 : 1;
}
