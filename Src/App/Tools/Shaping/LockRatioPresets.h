#pragma once
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "StructFile.h"

// One aspect-ratio preset: a name and the ratio's two terms as the user
// typed them (4:3 and 8:6 are different presets). 136 bytes, stored as they
// are in "lockratio_mac.set".
struct LOCK_RATIO {
    static constexpr size_t kNameLength = 32;
    wchar_t szName[kNameLength]; // UTF-32, zero-terminated, zero after the terminator
    int32_t nWidth;
    int32_t nHeight;
};
static_assert(sizeof(wchar_t) == 4, "names are stored as UTF-32");
static_assert(sizeof(LOCK_RATIO) == 136, "an aspect-ratio preset is 136 bytes");
static_assert(offsetof(LOCK_RATIO, nWidth) == 128 && offsetof(LOCK_RATIO, nHeight) == 132,
              "the terms follow the 128-byte name");

// The aspect-ratio presets of the crop tool's lock dialog and of the
// content-aware resize: a user copy of "lockratio_mac.set" in the per-user
// settings folder, a factory copy beside the program. Every holder loads its
// own copy; the last save wins.
class CLockRatioPresets {
public:
    static constexpr const char* kFileName = "lockratio_mac.set";
    // Names typed for a preset are cut to this many characters.
    static constexpr size_t kMaxNameLength = 30;
    // Preset menus: the first presets take the ids 1 to kLowMenuIds, later
    // ones kHighMenuBase + their index, so that no preset ever takes an id
    // of the menu's own commands (101 and up).
    static constexpr unsigned kLowMenuIds = 100;
    static constexpr unsigned kHighMenuBase = 1000;

    CLockRatioPresets();

    // From the user copy, else the factory copy. True with the list
    // unchanged when neither file exists; false (list unchanged) when the
    // file that exists cannot be read or its record size is refused (0, or
    // larger than a record). Presets whose terms are not both positive are
    // dropped: they could never lock a ratio.
    bool Load() { return Load(GetUserPath(), GetFactoryPath()); }
    bool Load(const wxString& userPath, const wxString& factoryPath);
    // Writes the user copy through a temporary file (making its folder);
    // false, with the old file as it was, when it cannot be written whole.
    bool Save() const { return Save(GetUserPath()); }
    bool Save(const wxString& userPath) const;

    // Sorts the presets by name, ignoring case (equal names keep their
    // order).
    void Sort();
    // The first preset named so, ignoring case; -1.
    int FindNoCase(const wxString& name) const;
    // Puts the terms under the name (cut to kMaxNameLength): into the first
    // preset of that name ignoring case, which keeps its stored name, else
    // as a new preset at the end. Returns its index.
    int Store(const wxString& name, int width, int height);
    // Removes the first preset with exactly these terms, whatever its name;
    // returns the index it had, -1 when there is none.
    int RemoveTerms(int width, int height);

    // The menu id of the preset at index, and back (-1 for an id that names
    // no preset of a list of count presets).
    static unsigned MenuId(size_t index);
    static int IndexOfMenuId(unsigned id, size_t count);

    // The presets the program ships as its factory copy.
    static std::vector<LOCK_RATIO> FactoryPresets();
    static LOCK_RATIO MakePreset(const wxString& name, int width, int height);

    static wxString GetUserPath();
    static wxString GetFactoryPath();
    // Makes a stored preset's name safe to use: terminated, zero after.
    static void Mend(LOCK_RATIO& preset);

    std::vector<LOCK_RATIO>& Items() { return m_file.m_rgItems; }
    const std::vector<LOCK_RATIO>& Items() const { return m_file.m_rgItems; }

private:
    CStructFile<LOCK_RATIO> m_file;
};
