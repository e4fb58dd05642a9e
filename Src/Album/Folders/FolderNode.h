#pragma once
#include <cstdint>
#include <string>

#include "TreeNode.h"

// A folder of the photo library's folder trees. A root holds its whole path
// (ending in '/') as its piece and has no parent link; any other node holds
// its own name and a '/', so that its path is its parent's path followed by
// its piece. The shown name keeps the toolkit's name field; the piece always
// keeps the whole name.
class CFolderNode : public CTreeNode {
public:
    // The kind of every node made by a listing; 0 for a freed node.
    static constexpr int32_t kKindFolder = 1;

    CFolderNode() = default;
    ~CFolderNode() override { CFolderNode::Free(); }

    // The toolkit's Free (children, name, picture), then kind, listed flag
    // and piece.
    void Free() override;

    // The whole path: the parent's path followed by the piece (a root's
    // piece alone). Never cut: a shortened path would name another folder.
    std::wstring GetPath() const;
    // Sets the checked flag on the node and all its present descendants.
    void Check(bool checked);

    int32_t m_nKind = 0;
    bool m_bListed = false;
    // Pictures directly in the folder at the last listing.
    int32_t m_nPictureCount = 0;
    std::wstring m_strPathPiece;
    // Chosen in the check-box tree; new children take their parent's value.
    bool m_bChecked = false;
};
