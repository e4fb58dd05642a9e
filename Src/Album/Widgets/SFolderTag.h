#pragma once
#include "STreeTag.h"

// The breadcrumb bar over the folder page's grid: a root's tag reads its
// path without the final '/', any other folder's tag its name.
class CSFolderTag : public CSTreeTag {
public:
    static constexpr size_t kNameChars = 127;

    // The node's path piece (at most 127 characters), one trailing '/' or
    // '\' removed when at least 2 characters remain.
    std::wstring GetNodeName(CTreeNode* node) override;
};
