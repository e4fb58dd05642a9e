#pragma once
#include <wx/string.h>

#include <cstddef>
#include <vector>

#include "JpegOptimize.h"
#include "StructFile.h"

// A named set of JPEG save settings: the optimiser block as the JPEG save
// dialog fills it. 4544 bytes, stored as they are in "jpgsave_mac.set".
// Param.nTargetKB is the target of the JPEG data alone: the metadata
// estimate was taken off once, when the preset was made, and every user
// hands it to the optimiser as it is.
struct JPEG_SAVE_PRESET {
    static constexpr size_t kNameLength = 32;
    wchar_t szName[kNameLength]; // UTF-32, zero-terminated, zero after the terminator
    JPEG_OPTIMIZE_PARAM Param;
};
static_assert(sizeof(JPEG_SAVE_PRESET) == 4544, "a JPEG save preset is 4544 bytes");
static_assert(offsetof(JPEG_SAVE_PRESET, Param) == 128, "the block follows the 128-byte name");

// The JPEG save presets: a user copy of "jpgsave_mac.set" in the per-user
// settings folder, a factory copy beside the program. A stored preset never
// carries an output path, an action, the adaptive table, softening or image
// references; names are unique ignoring case and no two presets hold the same
// settings, as far as Store keeps them.
class CJpegPresets {
public:
    static constexpr const char* kFileName = "jpgsave_mac.set";
    // Names typed for a preset are cut to this many characters.
    static constexpr size_t kMaxNameLength = 30;

    CJpegPresets();

    // From the user copy, else the factory copy; false (list unchanged) when
    // neither can be read or the file's record size is refused.
    bool Load() { return Load(GetUserPath(), GetFactoryPath()); }
    bool Load(const wxString& userPath, const wxString& factoryPath);
    // Writes the user copy; false leaves the old file as it was.
    bool Save() { return Save(GetUserPath()); }
    bool Save(const wxString& userPath) const;

    // What a preset keeps of the current settings: the block without path,
    // action, adaptive table, softening and run-time part.
    static JPEG_OPTIMIZE_PARAM MakeCandidate(const JPEG_OPTIMIZE_PARAM& current);
    // The first preset whose block equals the candidate byte for byte; -1.
    int FindSame(const JPEG_OPTIMIZE_PARAM& candidate) const;
    // The first preset named so, ignoring case; -1.
    int FindNoCase(const wxString& name) const;
    // Puts the candidate under the name: into the first preset of that name
    // ignoring case (which keeps its stored name), else as a new preset at
    // the end; then writes the user copy (userPath; empty: the usual place).
    // False when the file could not be written (the list holds the change).
    bool Store(const JPEG_OPTIMIZE_PARAM& candidate, const wxString& name, const wxString& userPath = wxString());
    // Removes the first preset whose name equals this one exactly and writes
    // the user copy; false when there is none or the write failed.
    bool Delete(const wxString& name, const wxString& userPath = wxString());

    // The built-in preset, never stored: quality 95, colour at full
    // resolution, all metadata, the file written.
    static JPEG_SAVE_PRESET DefaultPreset(const wxString& name);

    // The presets the program ships as its factory copy, as the JPEG save
    // dialog would have stored them.
    static std::vector<JPEG_SAVE_PRESET> FactoryPresets();

    static wxString GetUserPath();
    static wxString GetFactoryPath();
    // Makes a stored preset safe to use: a terminated name zero after its
    // end, a terminated path, no run-time part.
    static void Mend(JPEG_SAVE_PRESET& preset);
    static void SetName(JPEG_SAVE_PRESET& preset, const wxString& name);

    std::vector<JPEG_SAVE_PRESET>& Items() { return m_file.m_rgItems; }
    const std::vector<JPEG_SAVE_PRESET>& Items() const { return m_file.m_rgItems; }

private:
    CStructFile<JPEG_SAVE_PRESET> m_file;
};
