/*
 * Keeps named width and height pairs as fixed-size records in one vector inside m_file, which also
 * reads and writes them. Edits change that vector alone, and the disk copy follows when Save is
 * called. A position in the vector is the handle: Store, FindNoCase and RemoveTerms return one,
 * and MenuId and IndexOfMenuId turn it into a menu command and back. Load, Sort and removals shift
 * positions, so an index or menu id taken before them must not be used afterwards.
 */
#include "LockRatioPresets.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "UserFolders.h"

CLockRatioPresets::CLockRatioPresets() : m_file(&CLockRatioPresets::Mend) {}

wxString CLockRatioPresets::GetUserPath() { return GetUserSettingsFolder() + kFileName; }

wxString CLockRatioPresets::GetFactoryPath()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + kFileName;
}

void CLockRatioPresets::Mend(LOCK_RATIO& preset)
{
    // The search leaves out the last element, so end is at most index 31 and the fill writes at
    // least one zero. A name stored without a terminator keeps its first 31 characters.
    wchar_t* end = std::find(preset.szName, preset.szName + LOCK_RATIO::kNameLength - 1, L'\0');
    std::fill(end, preset.szName + LOCK_RATIO::kNameLength, L'\0');
}

bool CLockRatioPresets::Load(const wxString& userPath, const wxString& factoryPath)
{
    // A first run without a factory copy starts from an empty list.
    if (!wxFileExists(userPath) && (factoryPath.empty() || !wxFileExists(factoryPath)))
        return true;
    if (!m_file.Load(userPath, factoryPath))
        return false;
    auto& items = Items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const LOCK_RATIO& p) { return p.nWidth <= 0 || p.nHeight <= 0; }),
                items.end());
    return true;
}

bool CLockRatioPresets::Save(const wxString& userPath) const { return m_file.Save(userPath); }

void CLockRatioPresets::Sort()
{
    std::stable_sort(Items().begin(), Items().end(),
                     [](const LOCK_RATIO& a, const LOCK_RATIO& b) { return wcscasecmp(a.szName, b.szName) < 0; });
}

int CLockRatioPresets::FindNoCase(const wxString& name) const
{
    const auto& items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (name.CmpNoCase(wxString(items[i].szName)) == 0)
            return int(i);
    return -1;
}

int CLockRatioPresets::Store(const wxString& name, int width, int height)
{
    // Cut before the search, so that a name of 35 characters finds the preset stored earlier under
    // its first 30 instead of adding a second one.
    const wxString typed = name.Left(kMaxNameLength);
    const int found = FindNoCase(typed);
    if (found >= 0) {
        Items()[size_t(found)].nWidth = width;
        Items()[size_t(found)].nHeight = height;
        return found;
    }
    Items().push_back(MakePreset(typed, width, height));
    return int(Items().size()) - 1;
}

int CLockRatioPresets::RemoveTerms(int width, int height)
{
    auto& items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].nWidth == width && items[i].nHeight == height) {
            items.erase(items.begin() + std::ptrdiff_t(i));
            return int(i);
        }
    return -1;
}

unsigned CLockRatioPresets::MenuId(size_t index)
{
    // Index 99 gives id 100 and index 100 gives 1100, so the ids 101 to 1099 are never handed out.
    return index < kLowMenuIds ? unsigned(index) + 1 : kHighMenuBase + unsigned(index);
}

int CLockRatioPresets::IndexOfMenuId(unsigned id, size_t count)
{
    size_t index;
    if (id >= 1 && id <= kLowMenuIds)
        index = id - 1;
    else if (id >= kHighMenuBase + kLowMenuIds)
        index = id - kHighMenuBase;
    else
        return -1;
    // Id 1100 means index 100, which a list of 100 presets refuses.
    return index < count ? int(index) : -1;
}

LOCK_RATIO CLockRatioPresets::MakePreset(const wxString& name, int width, int height)
{
    // The empty braces zero the whole name. At most 30 characters are copied over it, so the
    // terminator is already in place.
    LOCK_RATIO preset{{}, width, height};
    const std::wstring text = name.ToStdWstring();
    std::copy_n(text.begin(), std::min(text.size(), kMaxNameLength), preset.szName);
    return preset;
}

std::vector<LOCK_RATIO> CLockRatioPresets::FactoryPresets()
{
    struct FACTORY {
        const char* name;
        int width, height;
    };
    static const FACTORY kTable[] = {
        {"Square 1:1", 1, 1},  {"Photo 3:2", 3, 2},    {"Photo 2:3", 2, 3},   {"Screen 4:3", 4, 3},
        {"Screen 3:4", 3, 4},  {"Wide 16:9", 16, 9},  {"Tall 9:16", 9, 16},  {"Print 5:4", 5, 4},
        {"Print 7:5", 7, 5},   {"Panorama 3:1", 3, 1},
    };
    std::vector<LOCK_RATIO> presets;
    for (const FACTORY& f : kTable)
        presets.push_back(MakePreset(f.name, f.width, f.height));
    return presets;
}
