// Fuzzes the reading of the user catalogs file "UserSearchTree.db": whatever
// is accepted is written again, and the written bytes read back to the same
// tree.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "UserCatalogFile.h"

namespace {
void CheckNames(const std::vector<USER_CATALOG>& nodes, int depth)
{
    for (const USER_CATALOG& n : nodes) {
        if (depth > UserCatalogFile::kMaxDepth || n.name.size() >= UserCatalogFile::kNameChars ||
            std::wcslen(n.condition.tags) > 255)
            __builtin_trap();
        CheckNames(n.children, depth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<USER_CATALOG> tree;
    UserCatalogFile::Parse(data, size, tree);
    CheckNames(tree, 1);
    std::vector<uint8_t> written;
    if (!UserCatalogFile::Serialize(tree, written))
        __builtin_trap();
    std::vector<USER_CATALOG> back;
    if (UserCatalogFile::Parse(written.data(), written.size(), back) != UserCatalogFile::LoadResult::Ok)
        __builtin_trap();
    std::vector<uint8_t> again;
    if (!UserCatalogFile::Serialize(back, again) || again != written)
        __builtin_trap();
    return 0;
}
