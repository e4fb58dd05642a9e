// Writes the stereo file's segment template, "mpoApp2.dat", to the path
// given (the basic folder of the resource pack).
#include <cstdio>
#include <string>

#include "AtomicFile.h"
#include "MpoTemplate.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MpoTemplateGen <path of mpoApp2.dat>\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = CMpoTemplate::Factory();
    std::string error;
    if (!AtomicWriteFile(argv[1], bytes.data(), bytes.size(), &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
