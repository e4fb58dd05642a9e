#pragma once
#include <cstdint>

#include "SearchCondition.h"
#include "TreeNode.h"

// A node of the search page's tree: a date, place, tag or file-type node, a
// user catalog, or a branch root. Nodes that list photos carry their own
// condition; the listing uses it merged with those of their ancestors.
class CSearchNode : public CTreeNode {
public:
    CSearchNode() = default;
    explicit CSearchNode(const wchar_t* name) : CTreeNode(name) {}

    // The node's condition merged with those of its condition-bearing
    // ancestors, nearest first; the walk ends at the first node without a
    // condition (a branch root). The tag fields stay empty.
    void GetCombineCondition(SEARCH_CONDITION* out) const;
    // The parent when it is a search node, else null.
    const CSearchNode* GetSearchParent() const { return dynamic_cast<const CSearchNode*>(m_pParent); }

    // 1 when selecting the node lists photos; 0 on the branch roots.
    uint8_t m_bHasCondition = 0;
    // 1 on the tag branch: pictures dropped on the node receive its tag.
    uint8_t m_bTagNode = 0;
    SEARCH_CONDITION m_Condition;
    // Photos admitted by the node's last listing.
    int32_t m_nPhotoCount = 0;
    // 1 on user catalogs and the catalogs root.
    uint8_t m_bUserNode = 0;
};
