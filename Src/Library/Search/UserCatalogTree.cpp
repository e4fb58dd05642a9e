/*
 * Copies user catalogs into search nodes and back by recursing over both trees in child order.
 * ToNodes adds to what root already holds, so a reload needs an emptied root.
 */
#include "UserCatalogTree.h"

#include "SearchNode.h"

void UserCatalogTree::ToNodes(const std::vector<USER_CATALOG>& catalogs, CSearchNode* root)
{
    for (const USER_CATALOG& c : catalogs) {
        auto* node = new CSearchNode(c.name.c_str());
        node->m_bHasCondition = 1;
        node->m_bUserNode = 1;
        node->m_Condition = c.condition;
        root->AddChild(node);
        ToNodes(c.children, node);
    }
}

std::vector<USER_CATALOG> UserCatalogTree::FromNodes(const CSearchNode* root)
{
    std::vector<USER_CATALOG> out;
    for (const CTreeNode* child : root->m_childs) {
        const auto* node = dynamic_cast<const CSearchNode*>(child);
        if (!node)
            continue;
        USER_CATALOG c;
        // A node may have no name, and a std::wstring must not be assigned a null pointer.
        c.name = node->GetName() ? node->GetName() : L"";
        c.condition = node->m_Condition;
        c.children = FromNodes(node);
        out.push_back(std::move(c));
    }
    return out;
}
