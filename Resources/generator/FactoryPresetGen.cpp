// Writes the factory copies of the preset files, "jpgsave_mac.set" (JPEG
// save presets), "papersize_mac.set" (paper presets) and "lockratio_mac.set"
// (aspect-ratio presets), into the folder given (the folder of the
// program's executable).
#include <cstdio>

#include "JpegPresets.h"
#include "LockRatioPresets.h"
#include "PaperPresets.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: FactoryPresetGen <folder of the program>\n");
        return 2;
    }
    const wxString folder = wxString::FromUTF8(argv[1]) + "/";
    CJpegPresets jpeg;
    jpeg.Items() = CJpegPresets::FactoryPresets();
    CPaperPresets paper;
    paper.Items() = CPaperPresets::FactoryPresets();
    CLockRatioPresets ratios;
    ratios.Items() = CLockRatioPresets::FactoryPresets();
    if (!jpeg.Save(folder + CJpegPresets::kFileName) || !paper.Save(folder + CPaperPresets::kFileName) ||
        !ratios.Save(folder + CLockRatioPresets::kFileName)) {
        std::fprintf(stderr, "cannot write the presets into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
