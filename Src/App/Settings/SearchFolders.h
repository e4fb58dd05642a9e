#pragma once
#include <string>
#include <vector>

#include "SettingsFile.h"

// The settings' search folders (the folders the photo scanner indexes) as
// paths, and back.
std::vector<std::wstring> SearchFolderPaths(const std::vector<_SEARCH_PATH_>& records);
// A path that does not fit a record is left out: a shortened path would name
// another folder.
std::vector<_SEARCH_PATH_> SearchFolderRecords(const std::vector<std::wstring>& paths);
