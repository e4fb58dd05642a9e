/*
 * Plays a host for one plug-in: Load binds the entry point, SetImage supplies the pixels, and Run
 * drives the selectors in order. Load must have succeeded before Call or Run, since both go
 * through m_main. The plug-in calls back into static procedures, of which AdvanceState and
 * OpenDocument find their object through hostData. Output collects in a separate buffer and
 * replaces the image only at the end of a successful run.
 */
#include "TestHost.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// Rounds of Continue a run allows before it gives up on the plug-in.
constexpr int kMaxContinueRounds = 4;

// The unlock procedure receives only a handle, no record, so Call parks the current host here for
// the length of the entry call.
CTestHost* s_unlockHost = nullptr;

bool IsEmpty(const FilterRect& r) { return r.top >= r.bottom || r.left >= r.right; }

} // namespace

CTestHost::CTestHost()
{
    std::memset(&m_record, 0, sizeof m_record);
    m_procs.unlockProc = &CTestHost::UnlockHandle;
    m_record.handleProcs = &m_procs;
    m_record.advanceState = &CTestHost::AdvanceState;
    m_record.openDocument = &CTestHost::OpenDocument;
    m_record.errorString = m_errorString;
    m_record.hostData = this;
}

CTestHost::~CTestHost()
{
    if (m_module)
        dlclose(m_module);
}

bool CTestHost::Load(const std::string& path, std::string* error)
{
    m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module) {
        if (error)
            *error = dlerror();
        return false;
    }
    m_main = reinterpret_cast<FilterPluginMain>(dlsym(m_module, "PluginMain"));
    if (!m_main && error)
        *error = "no PluginMain in " + path;
    return m_main != nullptr;
}

void CTestHost::SetImage(int width, int height, int planes, int depth, std::vector<uint8_t> pixels)
{
    m_image = std::move(pixels);
    m_record.imageSize.h = int16_t(width);
    m_record.imageSize.v = int16_t(height);
    m_record.planes = int16_t(planes);
    m_record.depth = int16_t(depth);
}

int16_t CTestHost::AdvanceState(FilterRecord* record)
{
    auto* host = static_cast<CTestHost*>(record->hostData);
    ++host->m_nAdvances;
    const FilterRect& r = record->inRect;
    if (host->m_bRefuseData || r.top < 0 || r.left < 0 || r.bottom > record->imageSize.v ||
        r.right > record->imageSize.h)
        return -1;
    // Four planes of 16 bits make 8 bytes a pixel, so a row 100 pixels wide takes 800 bytes,
    // without padding.
    const int columnBytes = record->planes * (record->depth == 16 ? 2 : 1);
    // The output buffer starts as the image, as a host's does.
    host->m_output = host->m_image;
    record->inData = host->m_image.data();
    record->outData = host->m_output.data();
    record->inColumnBytes = record->outColumnBytes = columnBytes;
    record->inRowBytes = record->outRowBytes = columnBytes * record->imageSize.h;
    return 0;
}

void CTestHost::UnlockHandle(intptr_t)
{
    if (s_unlockHost)
        ++s_unlockHost->m_nUnlocks;
}

void CTestHost::OpenDocument(FilterRecord* record, const char* path)
{
    static_cast<CTestHost*>(record->hostData)->m_opened.emplace_back(path);
}

int16_t CTestHost::Call(int16_t selector)
{
    // Starts at 0 because a successful plug-in leaves the result word alone.
    int16_t result = 0;
    s_unlockHost = this;
    m_main(selector, &m_record, &m_data, &result);
    s_unlockHost = nullptr;
    return result;
}

std::string CTestHost::GetErrorString() const
{
    return std::string(reinterpret_cast<const char*>(m_errorString + 1), m_errorString[0]);
}

int16_t CTestHost::Run()
{
    std::memset(m_errorString, 0, sizeof m_errorString);
    // Emptied so that a run in which the plug-in never fetches data cannot apply the output of an
    // earlier one.
    m_output.clear();
    for (const int selector : {kFilterSelectorParameters, kFilterSelectorPrepare, kFilterSelectorStart}) {
        if (const int16_t result = Call(int16_t(selector)))
            return result;
    }
    int rounds = 0;
    do {
        if (const int16_t result = Call(kFilterSelectorContinue))
            return result;
        // Counted after the call and before the rectangles are tested, so a fifth Continue ends
        // the run with -1 even if it empties them.
        if (++rounds > kMaxContinueRounds)
            return -1;
    } while (!IsEmpty(m_record.inRect) || !IsEmpty(m_record.outRect));
    if (const int16_t result = Call(kFilterSelectorFinish))
        return result;
    if (!m_output.empty())
        m_image = m_output;
    return 0;
}
