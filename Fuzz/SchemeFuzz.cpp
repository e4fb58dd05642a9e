// Fuzzes the reader of automation scheme files and the player. What reads
// must write the same records back (a nested-scheme step excepted, which is
// never written) and read them again unchanged (a difference aborts). The
// steps are then played on a small picture; steps that name other files
// are left out, and so are image-size steps asking for more than 64 pixels
// a side, whose cost grows with the size they ask for, not with the input.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <wx/init.h>

#include "AlgorithmThread.h"
#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "QuorinImage16.h"

namespace {

bool ReadScheme(CAutoSchemeSteps& scheme, const void* data, size_t size)
{
    if (size == 0)
        return true;
    std::FILE* f = fmemopen(const_cast<void*>(data), size, "rb");
    if (!f)
        return false;
    scheme.Read(f);
    std::fclose(f);
    return true;
}

bool SameSteps(const CAutoSchemeSteps& written, const CAutoSchemeSteps& read)
{
    size_t j = 0;
    for (const auto& step : written.m_rgSteps) {
        if (step->type == CAutoSchemeSteps::kNestedScheme)
            continue;
        if (j >= read.m_rgSteps.size())
            return false;
        const AUTO_STEP& back = *read.m_rgSteps[j++];
        if (back.type != step->type || back.len != step->len ||
            (step->len && std::memcmp(back.Data(), step->Data(), step->len) != 0))
            return false;
    }
    return j == read.m_rgSteps.size();
}

bool CostsTooMuch(const AUTO_STEP& step)
{
    if (step.type == CAutoSchemeSteps::kNestedScheme)
        return true;
    if (step.type != CAutomationScheme::STEP_IMAGE_SIZE)
        return false;
    int32_t wh[2] = {};
    std::memcpy(wh, step.Data() + 4, std::min<uint32_t>(step.len > 4 ? step.len - 4 : 0, sizeof wh));
    return wh[0] > 64 || wh[1] > 64;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer wx;
    // Some steps run row tasks, which need the engine (no helpers).
    static CAlgorithmThread engine;
    g_AThread = &engine;

    CAutoSchemeSteps scheme;
    if (!ReadScheme(scheme, data, size))
        return 0;
    std::string bytes;
    if (!scheme.ToBytes(bytes))
        std::abort();
    CAutoSchemeSteps again;
    if (!ReadScheme(again, bytes.data(), bytes.size()) || !SameSteps(scheme, again))
        std::abort();

    auto& steps = scheme.m_rgSteps;
    steps.erase(std::remove_if(steps.begin(), steps.end(), [](const auto& s) { return CostsTooMuch(*s); }),
                steps.end());
    if (steps.size() > 6)
        steps.resize(6);
    CQuorinImage16 src, dst;
    src.Create(12, 9);
    for (unsigned i = 0; i < src.m_nTotalPixel; ++i)
        src.GetBuffer()[i] = CPixel16{uint16_t(i * 911), uint16_t(i * 3407), uint16_t(65535 - i * 500), 65535};
    CAutomationScheme player;
    player.m_nStrength = size ? data[0] % 101 : 100;
    player.m_pSrcImage = &src;
    player.m_pDstImage = &dst;
    player.m_pParam = &scheme;
    player.DoAlgorithm();
    return 0;
}
