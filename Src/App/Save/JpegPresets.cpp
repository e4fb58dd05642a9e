/*
 * Keeps a list of named JPEG settings in a record file and looks them up by name or by content.
 * Settings pass through MakeCandidate before they are stored, which zeroes what differs from run
 * to run, so that FindSame can compare whole blocks as bytes. Store and Delete change the list in
 * memory first and then write the user copy.
 */
#include "JpegPresets.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <cstring>

#include "UserFolders.h"

namespace {

// Zeroes the block from kRunTimeOffset to its end as raw bytes, so fields placed after that offset
// are lost from a preset and those before it are kept.
void ClearRunTimePart(JPEG_OPTIMIZE_PARAM& param)
{
    std::memset(reinterpret_cast<uint8_t*>(&param) + JPEG_OPTIMIZE_PARAM::kRunTimeOffset, 0,
                sizeof(JPEG_OPTIMIZE_PARAM) - JPEG_OPTIMIZE_PARAM::kRunTimeOffset);
}

} // namespace

CJpegPresets::CJpegPresets() : m_file(&CJpegPresets::Mend) {}

wxString CJpegPresets::GetUserPath()
{
    // Joined without a separator, so the settings folder has to end with one.
    return GetUserSettingsFolder() + kFileName;
}

wxString CJpegPresets::GetFactoryPath()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + kFileName;
}

bool CJpegPresets::Load(const wxString& userPath, const wxString& factoryPath)
{
    return m_file.Load(userPath, factoryPath);
}

bool CJpegPresets::Save(const wxString& userPath) const
{
    return m_file.Save(userPath);
}

void CJpegPresets::Mend(JPEG_SAVE_PRESET& preset)
{
    // The search stops one short of the end: a name without a terminator is cut to 31 characters,
    // and the last place becomes zero.
    wchar_t* end = std::find(preset.szName, preset.szName + JPEG_SAVE_PRESET::kNameLength - 1, L'\0');
    std::fill(end, preset.szName + JPEG_SAVE_PRESET::kNameLength, L'\0');
    preset.Param.szPath[JPEG_OPTIMIZE_PARAM::kPathLength - 1] = 0;
    ClearRunTimePart(preset.Param);
}

void CJpegPresets::SetName(JPEG_SAVE_PRESET& preset, const wxString& name)
{
    std::fill(preset.szName, preset.szName + JPEG_SAVE_PRESET::kNameLength, L'\0');
    const std::wstring text = name.ToStdWstring();
    // At most 31 characters are copied, so the zero filled in above stays as the terminator.
    std::copy_n(text.begin(), std::min(text.size(), JPEG_SAVE_PRESET::kNameLength - 1), preset.szName);
}

// The result is comparable with FindSame only because path, action and run-time part are zeroed in
// full, not just ended.
JPEG_OPTIMIZE_PARAM CJpegPresets::MakeCandidate(const JPEG_OPTIMIZE_PARAM& current)
{
    JPEG_OPTIMIZE_PARAM candidate = current;
    std::fill(candidate.szPath, candidate.szPath + JPEG_OPTIMIZE_PARAM::kPathLength, L'\0');
    candidate.byAction = 0;
    candidate.bAdpQTable = 0;
    candidate.nBlur = 0;
    // Image references change from run to run: a preset made earlier must
    // still be recognised.
    ClearRunTimePart(candidate);
    return candidate;
}

int CJpegPresets::FindSame(const JPEG_OPTIMIZE_PARAM& candidate) const
{
    const auto& items = Items();
    // A byte comparison: a field added to the block takes part at once, and one that varies
    // between runs must be cleared in MakeCandidate.
    for (size_t i = 0; i < items.size(); ++i)
        if (std::memcmp(&items[i].Param, &candidate, sizeof candidate) == 0)
            return int(i);
    return -1;
}

int CJpegPresets::FindNoCase(const wxString& name) const
{
    const auto& items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (name.CmpNoCase(wxString(items[i].szName)) == 0)
            return int(i);
    return -1;
}

bool CJpegPresets::Store(const JPEG_OPTIMIZE_PARAM& candidate, const wxString& name, const wxString& userPath)
{
    // Cut before the lookup, so that typing the same 35-character name again finds the entry
    // stored under its first 30.
    const wxString typed = name.Left(kMaxNameLength);
    const int found = FindNoCase(typed);
    if (found >= 0) {
        Items()[size_t(found)].Param = candidate;
    } else {
        JPEG_SAVE_PRESET preset;
        SetName(preset, typed);
        preset.Param = candidate;
        Items().push_back(preset);
    }
    return Save(userPath.empty() ? GetUserPath() : userPath);
}

bool CJpegPresets::Delete(const wxString& name, const wxString& userPath)
{
    auto& items = Items();
    // Case matters here, unlike in Store: "web" does not delete "Web".
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&name](const JPEG_SAVE_PRESET& p) { return name == wxString(p.szName); });
    if (it == items.end())
        return false;
    items.erase(it);
    return Save(userPath.empty() ? GetUserPath() : userPath);
}

std::vector<JPEG_SAVE_PRESET> CJpegPresets::FactoryPresets()
{
    // Targets are those of the JPEG data, about 20 KB below the file sizes
    // the names promise, for the metadata.
    struct FACTORY {
        const char* name;
        int quality;
        uint8_t fullColour, metadata, sizeType;
        int sizeValue;
        uint8_t policy;
        int targetKB;
    };
    // Metadata, size type and policy are positions in the save dialog's menu lists: size type 3 is
    // "imagesizelong", policy 2 is "polycyquality". The e-mail row aims at 480 KB of JPEG data for
    // its 500 KB name.
    static const FACTORY kTable[] = {
        {"Web, 1600 pixels", 85, 0, 1, 3, 1600, 0, 0},
        {"E-mail, 500 KB", 92, 0, 1, 3, 2048, 2, 480},
        {"Preview, 800 pixels", 80, 0, 0, 3, 800, 0, 0},
        {"Archive, full quality", 98, 1, 2, 0, 0, 0, 0},
    };
    std::vector<JPEG_SAVE_PRESET> presets;
    for (const FACTORY& f : kTable) {
        JPEG_OPTIMIZE_PARAM p;
        p.nQuality = f.quality;
        p.byHQColor = f.fullColour;
        p.byExif = f.metadata;
        p.bySizeType = f.sizeType;
        p.nSizeValue = f.sizeValue;
        p.byPolicy = f.policy;
        p.nTargetKB = f.targetKB;
        JPEG_SAVE_PRESET preset;
        SetName(preset, f.name);
        // Goes through MakeCandidate like a typed preset, so FindSame can recognise the same
        // settings made in the dialog.
        preset.Param = MakeCandidate(p);
        presets.push_back(preset);
    }
    return presets;
}

JPEG_SAVE_PRESET CJpegPresets::DefaultPreset(const wxString& name)
{
    JPEG_SAVE_PRESET preset;
    SetName(preset, name);
    // Not passed through MakeCandidate, because this preset keeps its write action.
    preset.Param = JPEG_OPTIMIZE_PARAM();
    preset.Param.nQuality = 95;
    preset.Param.byHQColor = 1;
    preset.Param.byExif = 2;
    preset.Param.byAction = JPEG_OPTIMIZE_PARAM::kActionWrite;
    return preset;
}
