#pragma once
#include <wx/string.h>

#include <cstddef>
#include <string>
#include <vector>

#include "SearchCondition.h"
#include "StructFile.h"

// One named place: the latitude and longitude conditions of the place node
// that was named (kind 6, centre in ten-thousandths of a degree, tolerance
// 1000 for coarse and 200 for fine places) and the user's name for it.
// Stored in "gpsname_mac.set" as it lies in memory (664 bytes).
struct GPS_NAME {
    COMP_ITEM latitude;
    COMP_ITEM longitude;
    wchar_t name[32] = {}; // NUL-terminated, at most 31 characters
};
static_assert(sizeof(GPS_NAME) == 664, "stored layout");
static_assert(offsetof(GPS_NAME, longitude) == 268 && offsetof(GPS_NAME, name) == 536, "stored layout");

// The user's names of GPS places, kept in the settings file
// "gpsname_mac.set" (a factory copy beside the program is read while the
// user has none). A place node shows the first stored name whose centres
// lie within its tolerance of the node's and whose tolerances equal the
// node's, so coarse and fine names stay apart.
class CGpsPlaceNames {
public:
    static constexpr const char* kFileName = "gpsname_mac.set";

    CGpsPlaceNames();

    bool Load() { return Load(GetUserPath(), GetFactoryPath()); }
    bool Load(const wxString& userPath, const wxString& factoryPath) { return m_file.Load(userPath, factoryPath); }
    bool LoadBytes(const std::string& bytes) { return m_file.LoadBytes(bytes); }
    bool Save() const { return Save(GetUserPath()); }
    bool Save(const wxString& userPath) const { return m_file.Save(userPath); }

    // The index of the name that belongs to a place node's condition (its
    // latitude and longitude items), or -1.
    int Find(const SEARCH_CONDITION& place) const;
    // Names the place of a node: replaces the name of the record found for
    // it, or appends a record with copies of its two place items. A name of
    // 31 characters or more is cut to 29 and "..". The caller saves.
    void SetName(const SEARCH_CONDITION& place, const wchar_t* name);

    const std::vector<GPS_NAME>& Items() const { return m_file.m_rgItems; }

    static wxString GetUserPath();
    static wxString GetFactoryPath();

private:
    CStructFile<GPS_NAME> m_file;
};
