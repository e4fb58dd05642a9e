/*
 * Holds the paper presets through a record file object and answers which of them suit a given
 * paper. Load filters and sorts the list; the lookups scan it from the front, so the first match
 * wins and an index is good only until the list is loaded again or edited. Store changes memory
 * alone, and Save has to follow for the change to last.
 */
#include "PaperPresets.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <cmath>

#include "UserFolders.h"

CPaperPresets::CPaperPresets() : m_file(&CPaperPresets::Mend) {}

wxString CPaperPresets::GetUserPath()
{
    return GetUserSettingsFolder() + kFileName;
}

wxString CPaperPresets::GetFactoryPath()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + kFileName;
}

void CPaperPresets::Mend(PAPER_SIZE& preset)
{
    // The search stops one character short of the end. A name that fills all 32 places without a
    // zero therefore loses its last character to the terminator.
    wchar_t* end = std::find(preset.szName, preset.szName + PAPER_SIZE::kNameLength - 1, L'\0');
    std::fill(end, preset.szName + PAPER_SIZE::kNameLength, L'\0');
}

bool CPaperPresets::Load(const wxString& userPath, const wxString& factoryPath)
{
    if (!m_file.Load(userPath, factoryPath)) {
        Items().clear();
        return false;
    }
    auto& items = Items();
    const auto sane = [](double v) { return std::isfinite(v) && v > 0 && v <= kMaxSide; };
    // Dropping comes before sorting because a NaN area would break the ordering that the sort
    // relies on.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const PAPER_SIZE& p) { return !sane(p.dWidth) || !sane(p.dHeight); }),
                items.end());
    std::stable_sort(items.begin(), items.end(), [](const PAPER_SIZE& a, const PAPER_SIZE& b) {
        return a.dWidth * a.dHeight < b.dWidth * b.dHeight;
    });
    return true;
}

bool CPaperPresets::Save(const wxString& userPath) const
{
    return m_file.Save(userPath);
}

bool CPaperPresets::Fits(double width, double height, double paperW, double paperH)
{
    // A 7 x 5 size fits 6 x 8 paper, since 7 <= 8 and 5 <= 6; 4 x 9 does not, since 9 > 8.
    return std::max(width, height) <= std::max(paperW, paperH) && std::min(width, height) <= std::min(paperW, paperH);
}

int CPaperPresets::GetRealIndex(int k, double paperW, double paperH) const
{
    const auto& items = Items();
    // k counts down only on presets that fit, because the test before it short-circuits. If
    // presets 0 and 2 fit, k = 1 returns 2.
    for (size_t i = 0; i < items.size(); ++i)
        if (Fits(items[i].dWidth, items[i].dHeight, paperW, paperH) && k-- == 0)
            return int(i);
    return -1;
}

int CPaperPresets::FindSize(double width, double height) const
{
    const auto& items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if ((items[i].dWidth == width && items[i].dHeight == height) ||
            (items[i].dWidth == height && items[i].dHeight == width))
            return int(i);
    return -1;
}

int CPaperPresets::FindNoCase(const wxString& name) const
{
    const auto& items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (name.CmpNoCase(wxString(items[i].szName)) == 0)
            return int(i);
    return -1;
}

int CPaperPresets::Store(double width, double height, const wxString& name)
{
    // Cut before the search, so an overlong name finds the preset stored earlier under its
    // shortened form instead of adding a duplicate.
    const wxString typed = name.Left(kMaxNameLength);
    const int found = FindNoCase(typed);
    if (found >= 0) {
        Items()[size_t(found)].dWidth = width;
        Items()[size_t(found)].dHeight = height;
        return found;
    }
    Items().push_back(MakePreset(width, height, typed));
    return int(Items().size()) - 1;
}

PAPER_SIZE CPaperPresets::MakePreset(double width, double height, const wxString& name)
{
    // The empty braces zero the whole name, and at most 31 characters are copied over it, so a
    // terminator remains.
    PAPER_SIZE preset{width, height, {}};
    const std::wstring text = name.ToStdWstring();
    std::copy_n(text.begin(), std::min(text.size(), kMaxNameLength), preset.szName);
    return preset;
}

std::vector<PAPER_SIZE> CPaperPresets::FactoryPresets()
{
    struct FACTORY {
        double width, height;
        const char* name;
    };
    static const FACTORY kTable[] = {
        {2.0, 3.0, "Wallet 2 x 3"},   {3.5, 5.0, "3.5 x 5"}, {4.0, 6.0, "4 x 6"},
        {5.0, 7.0, "5 x 7"},          {8.0, 10.0, "8 x 10"}, {2.0, 2.0, "Square 2 x 2"},
        {1.378, 1.772, "Passport 35 x 45 mm"},
    };
    std::vector<PAPER_SIZE> presets;
    for (const FACTORY& f : kTable)
        presets.push_back(MakePreset(f.width, f.height, f.name));
    return presets;
}
