// Fuzzes the replay of a history read back from a crash-recovery record:
// hostile step headers over a hostile history file. Input: a step count
// (first byte, 1 to 8), that many 1184-byte step headers, then the bytes of
// the history file. Whatever loads is replayed to its last step and then
// back to every step; nothing may crash or read outside the file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HisHead.h"
#include "OVDoc.h"
#include "OVHistory.h"

namespace {

// One scratch history file per process.
const std::string& ScratchPath()
{
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "dorvex-fuzz-his-XXXXXX").string();
        const int fd = mkstemp(p.data());
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] { std::remove(ScratchPath().c_str()); });
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t count = data[0] % 8 + 1;
    if (size < 1 + count * HIS_HEAD::kStoredSize)
        return 0;
    std::vector<HIS_HEAD> steps(count);
    for (size_t i = 0; i < count; ++i)
        steps[i].FromBytes(data + 1 + i * HIS_HEAD::kStoredSize);
    const size_t start = 1 + count * HIS_HEAD::kStoredSize;
    std::FILE* f = std::fopen(ScratchPath().c_str(), "wb");
    if (!f)
        std::abort();
    if (size > start && std::fwrite(data + start, 1, size - start, f) != size - start)
        std::abort();
    std::fclose(f);

    COVHistory history;
    if (!history.LoadSteps(wxString::FromUTF8(ScratchPath().c_str()), steps))
        return 0;
    COVDoc doc;
    if (!history.RetoreLastToDoc(&doc))
        return 0;
    for (int i = 0; i < history.GetStepCount(); ++i)
        history.Restore(i, true);
    return 0;
}
