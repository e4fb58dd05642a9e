#pragma once
#include <wx/string.h>

#include <cstddef>
#include <vector>

#include "StructFile.h"

// One paper preset of the batch print dialog: a print size in inches and
// its name. 144 bytes, stored as they are in "papersize_mac.set".
struct PAPER_SIZE {
    static constexpr size_t kNameLength = 32;
    double dWidth;
    double dHeight;
    wchar_t szName[kNameLength]; // UTF-32, zero-terminated, zero after the terminator
};
static_assert(sizeof(PAPER_SIZE) == 144, "a paper preset is 144 bytes");
static_assert(offsetof(PAPER_SIZE, szName) == 16, "the name follows the two sizes");

// The paper presets: a user copy of "papersize_mac.set" in the per-user
// settings folder, a factory copy beside the program; in memory sorted by
// area once loaded, later presets appended.
class CPaperPresets {
public:
    static constexpr const char* kFileName = "papersize_mac.set";
    // Names typed for a preset are cut to this many characters.
    static constexpr size_t kMaxNameLength = PAPER_SIZE::kNameLength - 1;
    // A stored side outside 0 (excluded) to this many inches is damage.
    static constexpr double kMaxSide = 1000.0;

    CPaperPresets();

    // From the user copy, else the factory copy, sorted ascending by area
    // (equal areas keep their stored order). Presets whose sizes are not
    // positive numbers of at most kMaxSide inches are dropped. False (list
    // emptied) when neither file can be read or the record size is refused.
    bool Load() { return Load(GetUserPath(), GetFactoryPath()); }
    bool Load(const wxString& userPath, const wxString& factoryPath);
    // Writes the user copy through a temporary file; false leaves the old
    // file as it was.
    bool Save() const { return Save(GetUserPath()); }
    bool Save(const wxString& userPath) const;

    // Whether a size fits a paper in one of its orientations: longer side
    // within the paper's longer side, shorter within its shorter (inches,
    // equality fits).
    static bool Fits(double width, double height, double paperW, double paperH);
    // Index of the k-th preset (from 0) that fits the paper; -1 when fewer
    // presets fit.
    int GetRealIndex(int k, double paperW, double paperH) const;
    // The first preset of exactly this size in either orientation; -1.
    int FindSize(double width, double height) const;
    // The first preset named so, ignoring case; -1.
    int FindNoCase(const wxString& name) const;
    // Puts the size under the name: into the first preset of that name
    // ignoring case (which keeps its stored name), else as a new preset at
    // the end. Returns its index.
    int Store(double width, double height, const wxString& name);

    // The presets the program ships as its factory copy.
    static std::vector<PAPER_SIZE> FactoryPresets();
    static PAPER_SIZE MakePreset(double width, double height, const wxString& name);

    static wxString GetUserPath();
    static wxString GetFactoryPath();
    // Makes a stored preset's name safe to use: terminated, zero after.
    static void Mend(PAPER_SIZE& preset);

    std::vector<PAPER_SIZE>& Items() { return m_file.m_rgItems; }
    const std::vector<PAPER_SIZE>& Items() const { return m_file.m_rgItems; }

private:
    CStructFile<PAPER_SIZE> m_file;
};
