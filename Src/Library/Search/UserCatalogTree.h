#pragma once
#include <vector>

#include "UserCatalogFile.h"

class CSearchNode;

// The user catalogs between the catalogs file's records and the search
// page's nodes under the catalogs root.
namespace UserCatalogTree {
// Appends a node per catalog (name, condition, children; with a condition
// and the user-node flag, no icon) under root.
void ToNodes(const std::vector<USER_CATALOG>& catalogs, CSearchNode* root);
// The catalogs under root, in order.
std::vector<USER_CATALOG> FromNodes(const CSearchNode* root);
} // namespace UserCatalogTree
