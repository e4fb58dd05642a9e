#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchFolders.h"

TEST(SearchFolders, PathsGoIntoRecordsAndBackUnlessTheyWouldBeCut)
{
    const std::wstring longest(_SEARCH_PATH_::kPathChars - 1, L'a');
    const std::wstring tooLong(_SEARCH_PATH_::kPathChars, L'b');
    const std::vector<_SEARCH_PATH_> records =
        SearchFolderRecords({L"/home/anna/Pictures/", L"", tooLong, L"/media/anna/Fotos \u00e9t\u00e9/", longest});
    // The empty path and the one that would lose its last character are
    // left out; the others come back as they went in.
    EXPECT_EQ(SearchFolderPaths(records),
              (std::vector<std::wstring>{L"/home/anna/Pictures/", L"/media/anna/Fotos \u00e9t\u00e9/", longest}));
}
