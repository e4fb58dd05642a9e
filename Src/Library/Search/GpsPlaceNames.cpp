/*
 * Keeps the user's names for GPS places as fixed-size records in a CStructFile and finds the one
 * that belongs to a search node. Find compares both place items of the node with those of the
 * records and returns the first match; SetName builds on it to rename that record or append one.
 * Changes stay in memory until Save is called.
 */
#include "GpsPlaceNames.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "QuorinMemory.h"
#include "UserFolders.h"

namespace {

void MendName(GPS_NAME& record)
{
    TerminateCompItem(record.latitude);
    TerminateCompItem(record.longitude);
    record.name[std::size(record.name) - 1] = 0;
}

// The centres are read from a file: their difference is taken in 64 bits.
bool Near(const COMP_ITEM& stored, const COMP_ITEM& node)
{
    // The limit itself is outside: with tolerance 200, centres 523100 and 523299 match, 523100 and
    // 523300 do not.
    return stored.b == node.b && std::llabs(int64_t(stored.a) - int64_t(node.a)) < int64_t(stored.b);
}

} // namespace

CGpsPlaceNames::CGpsPlaceNames() : m_file(MendName) {}

int CGpsPlaceNames::Find(const SEARCH_CONDITION& place) const
{
    const COMP_ITEM& lat = place.item[SEARCH_CONDITION::kLatitude];
    const COMP_ITEM& lon = place.item[SEARCH_CONDITION::kLongitude];
    const std::vector<GPS_NAME>& items = m_file.m_rgItems;
    for (size_t i = 0; i < items.size(); ++i)
        if (Near(items[i].latitude, lat) && Near(items[i].longitude, lon))
            return int(i);
    return -1;
}

void CGpsPlaceNames::SetName(const SEARCH_CONDITION& place, const wchar_t* name)
{
    const int found = Find(place);
    if (found >= 0) {
        sscpy(m_file.m_rgItems[size_t(found)].name, int(std::size(GPS_NAME().name)), name);
        return;
    }
    GPS_NAME record;
    record.latitude = place.item[SEARCH_CONDITION::kLatitude];
    record.longitude = place.item[SEARCH_CONDITION::kLongitude];
    sscpy(record.name, int(std::size(record.name)), name);
    m_file.m_rgItems.push_back(record);
}

wxString CGpsPlaceNames::GetUserPath()
{
    return GetUserSettingsFolder() + kFileName;
}

wxString CGpsPlaceNames::GetFactoryPath()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + kFileName;
}
