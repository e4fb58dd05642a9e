/*
 * Keeps the steps of an automation scheme and moves them between memory and file. Loading opens
 * and checks the file, then Read passes each record to AddStep, which copies the data into a new
 * step. Saving builds all bytes in memory first and then replaces the file in one go. Steps can
 * also name further scheme files, and WalkNesting loads those one after another to test their
 * depth and number.
 */
#include "AutoSchemeSteps.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/string.h>

#include "AtomicFile.h"

namespace {

uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void PutU32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char(uint8_t(v >> (8 * i))));
}

// Copies a text into a fixed field, cut to fit with its terminator.
template <size_t N>
void CopyText(wchar_t (&field)[N], const wchar_t* text)
{
    // wcsncpy zero-fills the rest after a short text but ends no text that fills all N - 1
    // characters, so the last one is set by hand.
    std::wcsncpy(field, text ? text : L"", N - 1);
    field[N - 1] = 0;
}

} // namespace

bool AUTO_STEP::Set(uint16_t stepType, const void* bytes, uint32_t length)
{
    std::unique_ptr<uint8_t[]> block;
    // The block is allocated and filled before any member changes, so a failure leaves the step as
    // it was. 1,023 bytes stay inline, 1,024 go to the heap.
    if (length >= kInline) {
        block.reset(new (std::nothrow) uint8_t[length]);
        if (!block)
            return false;
        std::memcpy(block.get(), bytes, length);
    }
    type = stepType;
    len = length;
    std::memset(data, 0, sizeof data);
    if (length < kInline && length)
        std::memcpy(data, bytes, length);
    heap = std::move(block);
    return true;
}

bool CAutoSchemeSteps::AddStep(uint16_t type, const void* data, uint32_t length)
{
    if (length > kMaxData || (length && !data))
        return false;
    std::shared_ptr<AUTO_STEP> step(new (std::nothrow) AUTO_STEP);
    if (!step || !step->Set(type, data, length))
        return false;
    m_rgSteps.push_back(std::move(step));
    return true;
}

bool CAutoSchemeSteps::Read(std::FILE* file)
{
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kMaxRecord]);
    if (!buffer)
        return false;
    for (;;) {
        uint8_t head[4];
        const size_t got = std::fread(head, 1, 4, file);
        // Only an end exactly between two records counts as intact; one to three stray bytes do
        // not.
        if (got != 4)
            return got == 0 && !std::ferror(file);
        const uint32_t n = ReadU32(head);
        // Refusing n below 6 also keeps the unsigned n - 6 below from wrapping round.
        if (n > kMaxRecord || n < 6 || std::fread(buffer.get(), 1, n, file) != n)
            return false;
        const uint16_t type = uint16_t(buffer[0] | buffer[1] << 8);
        const uint32_t L = ReadU32(buffer.get() + 2);
        // Data shorter than its record is accepted and the spare bytes are skipped: n = 10 allows
        // L up to 4.
        if (L > n - 6 || !AddStep(type, buffer.get() + 6, L))
            return false;
    }
}

bool CAutoSchemeSteps::Load(const wchar_t* path) { return LoadFile(path, false); }

bool CAutoSchemeSteps::LoadWhole(const wchar_t* path) { return LoadFile(path, true); }

bool CAutoSchemeSteps::LoadFile(const wchar_t* path, bool whole)
{
    const wxString name(path ? path : L"");
    // Paths come from files too (a scheme naming another): only a regular
    // file is read, never a device or a pipe, and opening one never waits
    // for a writer.
    const int fd = name.empty() ? -1 : ::open(name.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    std::FILE* file = nullptr;
    // The check is made on the opened descriptor, so it applies to the very file that is read.
    // Once fdopen succeeds, fclose closes the descriptor too.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(file = fdopen(fd, "rb"))) {
        ::close(fd);
        return false;
    }
    const size_t before = m_rgSteps.size();
    const bool intact = Read(file);
    std::fclose(file);
    // Only the steps appended by this call are dropped; those already in the list stay.
    if (whole && !intact) {
        m_rgSteps.resize(before);
        return false;
    }
    // The name is the file name without folder and extension.
    const wxString base = name.AfterLast(L'/');
    const wxString title = base.Contains(L".") ? base.BeforeLast(L'.') : base;
    SetName(title.wc_str());
    SetPath(path);
    m_bUnchanged = false;
    return true;
}

bool CAutoSchemeSteps::ToBytes(std::string& bytes) const
{
    bytes.clear();
    for (const auto& step : m_rgSteps) {
        if (step->type == kNestedScheme)
            continue;
        // The step list is public and AUTO_STEP::Set has no upper limit, so the length is checked
        // again here. After false, bytes may hold part of the steps.
        if (step->len > kMaxData)
            return false;
        PutU32(bytes, 6 + step->len);
        bytes.push_back(char(uint8_t(step->type)));
        bytes.push_back(char(uint8_t(step->type >> 8)));
        PutU32(bytes, step->len);
        bytes.append(reinterpret_cast<const char*>(step->Data()), step->len);
    }
    return true;
}

bool CAutoSchemeSteps::Save(const wchar_t* path) const
{
    std::string bytes;
    if (!path || !*path || !ToBytes(bytes))
        return false;
    return AtomicWriteFile(wxString(path).fn_str(), bytes.data(), bytes.size());
}

bool CAutoSchemeSteps::NestedPath(const AUTO_STEP& step, std::wstring& path)
{
    path.clear();
    // An incomplete last character is ignored: 10 bytes hold two. The zero must be among the first
    // 1,024 characters, so a path found here fits m_szPath.
    const uint32_t chars = std::min<uint32_t>(step.len / 4, kPathChars);
    for (uint32_t i = 0; i < chars; ++i) {
        const uint32_t c = ReadU32(step.Data() + 4 * i);
        if (c == 0)
            return !path.empty();
        path.push_back(wchar_t(c));
    }
    path.clear();
    return false;
}

std::string CAutoSchemeSteps::NestedData(const wchar_t* path)
{
    std::string data;
    for (const wchar_t* p = path ? path : L""; *p; ++p)
        PutU32(data, uint32_t(*p));
    PutU32(data, 0);
    return data;
}

// files is a copy here, but WalkNesting takes it by reference, so the whole tree draws on one
// budget.
bool CAutoSchemeSteps::NestingWithin(int depth, int files) const { return WalkNesting(depth, files); }

bool CAutoSchemeSteps::WalkNesting(int depth, int& files) const
{
    for (const auto& step : m_rgSteps) {
        if (step->type != kNestedScheme)
            continue;
        std::wstring path;
        // depth limits each chain and files the total. With depth 1 and files 2, two schemes that
        // name no others pass and a third fails. A scheme naming itself ends here once either runs
        // out.
        if (depth <= 0 || files <= 0 || !NestedPath(*step, path))
            return false;
        --files;
        CAutoSchemeSteps nested;
        if (!nested.LoadWhole(path.c_str()) || !nested.WalkNesting(depth - 1, files))
            return false;
    }
    return true;
}

void CAutoSchemeSteps::SetName(const wchar_t* name) { CopyText(m_szName, name); }

void CAutoSchemeSteps::SetPath(const wchar_t* path) { CopyText(m_szPath, path); }
