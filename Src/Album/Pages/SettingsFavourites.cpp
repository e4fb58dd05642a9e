/*
 * Serves the favourite folders straight from the global settings list g_Data.m_rgFavorite,
 * converting between wxString and the fixed character arrays of an entry. An index past the end
 * reads as an empty string and changes nothing.
 */
#include "SettingsFavourites.h"

#include "GlobalData.h"

size_t CSettingsFavourites::GetCount() const { return g_Data.m_rgFavorite.size(); }

wxString CSettingsFavourites::GetName(size_t index) const
{
    return index < GetCount() ? LoadChars(g_Data.m_rgFavorite[index].szName, _FAV_FOLDER_::kNameChars) : wxString();
}

wxString CSettingsFavourites::GetPath(size_t index) const
{
    return index < GetCount() ? LoadChars(g_Data.m_rgFavorite[index].szPath, _FAV_FOLDER_::kPathChars) : wxString();
}

void CSettingsFavourites::SetName(size_t index, const wxString& name)
{
    if (index < GetCount()) {
        _FAV_FOLDER_& f = g_Data.m_rgFavorite[index];
        // Clears the whole array first, so that nothing of a longer old name stays behind a
        // shorter new one.
        std::fill(std::begin(f.szName), std::end(f.szName), 0u);
        StoreChars(f.szName, _FAV_FOLDER_::kNameChars, name);
    }
}

void CSettingsFavourites::Remove(size_t index)
{
    if (index < GetCount())
        g_Data.m_rgFavorite.erase(g_Data.m_rgFavorite.begin() + ptrdiff_t(index));
}

void CSettingsFavourites::Append(const wxString& name, const wxString& path)
{
    // A path too long for its array is refused whole rather than cut.
    if (GetCount() >= kMaxCount || path.length() >= _FAV_FOLDER_::kPathChars)
        return;
    _FAV_FOLDER_ f;
    StoreChars(f.szName, _FAV_FOLDER_::kNameChars, name);
    StoreChars(f.szPath, _FAV_FOLDER_::kPathChars, path);
    g_Data.m_rgFavorite.push_back(f);
}
