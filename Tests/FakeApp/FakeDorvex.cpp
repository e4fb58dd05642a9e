// A stand-in for the Dorvex program in the plug-in tests: started by a
// filter plug-in as "Dorvex -iN exchange-file", it plays the application's
// side of the exchange the way DORVEX_FAKE_ACTION asks and appends its
// arguments to the file named by DORVEX_FAKE_LOG.
//   echo       read the file, delete it, write the same pixels back as four
//              channels (alpha 65535 for three); three channels in the
//              extraction modes are returned as a PSD beside it instead
//   halfalpha  like echo, with alpha 32896 in the right half
//   cancel     read and delete the file, write nothing
//   ignore     leave the file alone, end normally
//   fail       leave the file alone, end with status 3
//   wrongsize  write a result one pixel wider than it read
//   short      write a result that stops half-way
// DORVEX_FAKE_COPY names a file that receives a copy of the exchange file as
// it arrived.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ExchangeFile.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return close(fd) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (const char* log = std::getenv("DORVEX_FAKE_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            for (int i = 1; i < argc; ++i)
                std::fprintf(f, "%s%s", argv[i], i + 1 < argc ? " " : "\n");
            std::fclose(f);
        }
    }
    const char* env = std::getenv("DORVEX_FAKE_ACTION");
    const std::string action = env ? env : "echo";
    if (argc != 3)
        return 2;
    const std::string mode = argv[1], path = argv[2];
    if (action == "ignore")
        return 0;
    if (action == "fail")
        return 3;

    if (const char* copy = std::getenv("DORVEX_FAKE_COPY")) {
        FILE* from = std::fopen(path.c_str(), "rb");
        FILE* to = std::fopen(copy, "wb");
        int ch;
        while (from && to && (ch = std::fgetc(from)) != EOF)
            std::fputc(ch, to);
        if (from)
            std::fclose(from);
        if (to)
            std::fclose(to);
    }
    CExchangeFile file;
    if (file.Open(path.c_str()) != CExchangeFile::Status::Ok)
        return 2;
    const EXCHANGE_HEADER in = file.GetHeader();
    const int c = in.byChannels;
    std::vector<uint16_t> pixels;
    std::vector<uint16_t> row(size_t(in.nWidth) * c);
    for (int y = 0; y < in.nHeight; ++y) {
        if (!file.ReadRow(row.data()))
            return 2;
        for (int x = 0; x < in.nWidth; ++x) {
            for (int i = 0; i < 3; ++i)
                pixels.push_back(row[size_t(x) * c + i]);
            uint16_t alpha = c == 4 ? row[size_t(x) * c + 3] : 65535;
            if (action == "halfalpha" && x >= in.nWidth / 2)
                alpha = 32896;
            pixels.push_back(alpha);
        }
    }
    file.Close();
    unlink(path.c_str());
    if (action == "cancel")
        return 0;
    if (c == 3 && mode != "-i0")
        return WriteFile(path + ".24bit.psd", {'8', 'B', 'P', 'S'}) ? 0 : 2;

    EXCHANGE_HEADER out = in;
    out.byChannels = 4;
    size_t rows = size_t(in.nHeight);
    if (action == "wrongsize") {
        out.nWidth += 1;
        pixels.resize(size_t(out.nWidth) * out.nHeight * 4, 0);
    } else if (action == "short") {
        rows /= 2;
    }
    std::vector<uint8_t> bytes(CExchangeFile::kHeaderBytes);
    CExchangeFile::EncodeHeader(out, bytes.data());
    const size_t count = std::min(pixels.size(), rows * size_t(out.nWidth) * 4);
    bytes.resize(bytes.size() + count * 2);
    CExchangeFile::EncodeSamples(pixels.data(), count, bytes.data() + CExchangeFile::kHeaderBytes);
    return WriteFile(path, bytes) ? 0 : 2;
}
