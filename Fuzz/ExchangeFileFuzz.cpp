// Fuzzes the plug-in exchange file's reader: the header checks against the
// file's length and the rows that follow.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ExchangeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path = [] {
        std::string name = "/tmp/dorvex-exchange-fuzz-XXXXXX";
        const int fd = mkstemp(&name[0]);
        if (fd >= 0)
            close(fd);
        std::atexit([] { unlink(path.c_str()); });
        return name;
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    CExchangeFile file;
    if (file.Open(path.c_str()) != CExchangeFile::Status::Ok)
        return 0;
    const EXCHANGE_HEADER& h = file.GetHeader();
    // An accepted header never announces more than the file holds.
    if (CExchangeFile::kHeaderBytes + CExchangeFile::DataBytes(h) != size)
        __builtin_trap();
    std::vector<uint16_t> row(size_t(h.nWidth) * h.byChannels);
    for (int y = 0; y < h.nHeight; ++y)
        if (!file.ReadRow(row.data()))
            __builtin_trap();
    return 0;
}
