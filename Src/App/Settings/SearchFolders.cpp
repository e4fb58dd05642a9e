/*
 * Converts search folders between fixed-size settings records and plain path strings, keeping
 * their order.
 */
#include "SearchFolders.h"

std::vector<std::wstring> SearchFolderPaths(const std::vector<_SEARCH_PATH_>& records)
{
    std::vector<std::wstring> paths;
    for (const _SEARCH_PATH_& r : records)
        paths.push_back(LoadChars(r.szPath, _SEARCH_PATH_::kPathChars).ToStdWstring());
    return paths;
}

std::vector<_SEARCH_PATH_> SearchFolderRecords(const std::vector<std::wstring>& paths)
{
    std::vector<_SEARCH_PATH_> records;
    for (const std::wstring& path : paths) {
        // The array needs one element for the terminator, so the longest path kept has 1023
        // characters; empty paths are dropped too.
        if (path.empty() || path.size() >= _SEARCH_PATH_::kPathChars)
            continue;
        _SEARCH_PATH_ r;
        StoreChars(r.szPath, _SEARCH_PATH_::kPathChars, path);
        records.push_back(r);
    }
    return records;
}
