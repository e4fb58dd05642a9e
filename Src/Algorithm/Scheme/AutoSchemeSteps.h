#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// One recorded step of an automation scheme: a step type and the parameter
// data of its algorithm. Data of up to 1,023 bytes lives in the step itself
// (zero beyond its length); longer data in a buffer of its own.
struct AUTO_STEP {
    static constexpr uint32_t kInline = 1024;

    uint16_t type = 0;
    uint8_t data[kInline] = {};
    uint32_t len = 0;
    std::unique_ptr<uint8_t[]> heap;

    // Where the step's len bytes are kept.
    const uint8_t* Data() const { return len >= kInline ? heap.get() : data; }
    // Sets type and data; false (the step unchanged) when memory runs out.
    bool Set(uint16_t stepType, const void* bytes, uint32_t length);
};

// An automation scheme in memory: steps in replay order, shared with other
// lists through reference-counted pointers, and the ".ovscm" file form.
//
// The file has no header; it is a sequence of records up to its end, each
// u32 n = 6 + L (at most 65,536), u16 step type, u32 L, then L data bytes,
// little-endian.
class CAutoSchemeSteps {
public:
    static constexpr uint32_t kMaxRecord = 65536;
    static constexpr uint32_t kMaxData = kMaxRecord - 6;
    static constexpr int kPathChars = 1024;
    static constexpr int kNameChars = 256;
    // A step that names another scheme file; never written to a file.
    static constexpr uint16_t kNestedScheme = 36;

    // Appends the records of the file (the list is not emptied first), then
    // takes the name and path from the path and clears the leave-unchanged
    // flag. Reading stops at a record that is short or oversized or whose
    // data length does not fit its size; the records before it stay, and the
    // load still succeeds. False (the scheme untouched) when the file cannot
    // be opened. A null path counts as an empty one.
    bool Load(const wchar_t* path);
    // As Load, but a damaged file (a record cut short or oversized, or bytes
    // after the last record) is refused too: false, the scheme untouched.
    bool LoadWhole(const wchar_t* path);
    // Appends the records read from an open file, as Load does; true when
    // they filled the file to its end.
    bool Read(std::FILE* file);
    // The file form of the steps (nested-scheme steps left out); false when
    // a step's data is too long for a record.
    bool ToBytes(std::string& bytes) const;
    // Writes the file form so that an earlier file is replaced whole or not
    // at all.
    bool Save(const wchar_t* path) const;
    // Appends a step holding a copy of the data; false when memory runs out
    // or the data is too long for a record.
    bool AddStep(uint16_t type, const void* data, uint32_t length);
    void SetName(const wchar_t* name);
    void SetPath(const wchar_t* path);
    // Whether every scheme file these steps name, and every one those name,
    // loads whole with at most `depth` levels of naming below this scheme
    // and `files` loads in all. A scheme that names itself, directly or
    // through others, is always too deep.
    bool NestingWithin(int depth, int files) const;

    // The path a nested-scheme step names: 32-bit characters ending with a
    // zero character inside its data, at most a path field long. False when
    // the step holds none.
    static bool NestedPath(const AUTO_STEP& step, std::wstring& path);
    // The data of a nested-scheme step naming the path: its characters and a
    // zero character, 32 bits each.
    static std::string NestedData(const wchar_t* path);

    std::vector<std::shared_ptr<AUTO_STEP>> m_rgSteps;
    wchar_t m_szPath[kPathChars] = {};
    // Replaying gives a plain copy of the image.
    bool m_bUnchanged = false;
    wchar_t m_szName[kNameChars] = {};

private:
    bool LoadFile(const wchar_t* path, bool whole);
    bool WalkNesting(int depth, int& files) const;
};
