#pragma once
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "SearchCondition.h"

// One user catalog as "UserSearchTree.db" keeps it: a name, its own search
// condition and the catalogs beneath it, in order.
struct USER_CATALOG {
    std::wstring name;
    SEARCH_CONDITION condition;
    std::vector<USER_CATALOG> children;
};

// The file "UserSearchTree.db": the user's catalogs depth first, each a
// record of a u16 length L, a 128-byte UTF-32 name, the condition and, in
// the record's last two bytes, the number of child records that follow.
namespace UserCatalogFile {
constexpr uint16_t kRecordSize = 7855; // L as written: name, condition, child count
constexpr size_t kNameChars = 32;
constexpr size_t kNameBytes = kNameChars * 4;
// A record needs room for the name and the child count; older or newer
// files with other condition sizes still load.
constexpr size_t kMinRecordSize = kNameBytes + 4;
constexpr size_t kMaxRecordSize = 8192;
// Catalogs nest this deep at most; deeper records are not read (and such a
// tree is not written), so a crafted file cannot exhaust the stack.
constexpr int kMaxDepth = 32;
// The file is refused from its size above this (about 8000 catalogs).
constexpr size_t kMaxFileBytes = size_t(64) << 20;

enum class LoadResult {
    Ok,      // every record was read
    Missing, // no file (or it cannot be opened): no catalogs yet
    Damaged, // a bad record ended the reading; the catalogs before it are kept
};

// Reads the records of a whole file. On Damaged, `out` holds what was read
// before the bad record (a catalog keeps the children read so far).
LoadResult Parse(const uint8_t* data, size_t size, std::vector<USER_CATALOG>& out);
LoadResult Load(const wxString& path, std::vector<USER_CATALOG>& out);

// The file's bytes; names longer than 30 characters are cut to 29 and "..".
// False for a tree that cannot be stored (deeper than kMaxDepth, or more
// than 65535 children under one catalog).
bool Serialize(const std::vector<USER_CATALOG>& catalogs, std::vector<uint8_t>& out);
// Writes the file through a temporary file beside it; false (with the
// reason) leaves the old file as it was.
bool Save(const wxString& path, const std::vector<USER_CATALOG>& catalogs, std::string* error = nullptr);
} // namespace UserCatalogFile
