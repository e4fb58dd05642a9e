// Writes the factory copy of the JPEG save presets, "jpgsave_mac.set", to the
// path given (the folder of the program's executable).
#include <cstdio>

#include "JpegPresets.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: JpegPresetGen <path of jpgsave_mac.set>\n");
        return 2;
    }
    CJpegPresets presets;
    presets.Items() = CJpegPresets::FactoryPresets();
    if (!presets.Save(wxString::FromUTF8(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
