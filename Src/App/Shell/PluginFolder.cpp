#include "PluginFolder.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "GlobalData.h"
#include "PlainName.h"
#include "QuorinApplication.h"

namespace {

const wchar_t* Text(const char* key) { return g_App.m_StringTab.Str(key); }

// The parts of a full path, empty parts ("//", the final "/") left out;
// false when the path is relative or a part is not a plain name ("." and
// ".." included), so that what the user named is the folder opened.
bool Parts(const wxString& path, std::vector<wxString>& parts)
{
    if (!path.StartsWith("/"))
        return false;
    for (const wxString& part : wxSplit(path, '/', '\0')) {
        if (part.empty())
            continue;
        if (!IsPlainFileName(part))
            return false;
        parts.push_back(part);
    }
    return true;
}

wxString Join(const std::vector<wxString>& parts)
{
    wxString path;
    for (const wxString& part : parts)
        path += "/" + part;
    return path.empty() ? wxString("/") : path;
}

} // namespace

wxString CPluginFolder::Path(const CGlobalData& settings)
{
    wxString folder;
    settings.GetProfileString(kSection, kKey, wxString(), folder);
    if (folder.empty())
        return settings.GetDataFolder() + kDefaultName;
    return folder.EndsWith("/") ? folder : folder + "/";
}

CPluginFolder::Result CPluginFolder::Show(const wxString& folder, const wxString& dataFolder,
                                          CHelpManual::Launcher open)
{
    std::vector<wxString> parts, data;
    if (!Parts(folder, parts))
        return kRefused;
    const wxString path = Join(parts);
    if (!wxDirExists(path)) {
        // Something else of that name, a dangling link included, is never
        // replaced by a folder.
        if (wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            return kRefused;
        const bool inside = Parts(dataFolder, data) && !data.empty() && parts.size() > data.size()
            && std::equal(data.begin(), data.end(), parts.begin());
        if (!inside)
            return kRefused;
        // The user is told below; the toolkit's own log would say it twice.
        wxLogNull quiet;
        if (!CGlobalData::CreateDir(path))
            return kNotMade;
    }
    return open && open(path) ? kShown : kNotOpened;
}

wxString CPluginFolder::Message(Result result, const wxString& folder)
{
    // By result; none for a folder shown.
    static constexpr const char* kKeys[] = {nullptr, "pluginFolderRefused", "pluginFolderNotMade",
                                            "pluginFolderNotOpened"};
    static_assert(std::size(kKeys) == kNotOpened + 1, "one key per result");
    const char* key = kKeys[result];
    return key ? wxString(Text(key)) + "\n" + folder : wxString();
}
