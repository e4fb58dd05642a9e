// Fuzzes the reader of the crash-recovery record: whatever pages it reads
// must write again to bytes that read back to the same pages (a difference
// is a finding, so it aborts).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CrashRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<CCrashRecord::PAGE> pages = CCrashRecord::Decode(std::vector<uint8_t>(data, data + size));
    if (pages.empty())
        return 0;
    const std::vector<CCrashRecord::PAGE> again = CCrashRecord::Decode(CCrashRecord::Encode(pages));
    if (again.size() != pages.size())
        std::abort();
    for (size_t p = 0; p < pages.size(); ++p) {
        if (again[p].strHistory != pages[p].strHistory || again[p].steps.size() != pages[p].steps.size())
            std::abort();
        for (size_t s = 0; s < pages[p].steps.size(); ++s)
            if (std::memcmp(&again[p].steps[s], &pages[p].steps[s], sizeof(HIS_HEAD)) != 0)
                std::abort();
    }
    return 0;
}
