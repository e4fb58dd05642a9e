/*
 * Joins a folder's path from the pieces along its parent links and spreads the check flag down its
 * branch.
 */
#include "FolderNode.h"

#include <vector>

void CFolderNode::Free()
{
    CTreeNode::Free();
    m_nKind = 0;
    m_bListed = false;
    m_strPathPiece.clear();
}

std::wstring CFolderNode::GetPath() const
{
    std::vector<const CFolderNode*> chain;
    // Collected from the node up and joined in reverse: "/home/u/" and "Pics/" give
    // "/home/u/Pics/".
    for (const CTreeNode* n = this; n; n = n->m_pParent)
        chain.push_back(static_cast<const CFolderNode*>(n));
    std::wstring path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path += (*it)->m_strPathPiece;
    return path;
}

void CFolderNode::Check(bool checked)
{
    // Iterative: folder trees can be as deep as the disk.
    std::vector<CFolderNode*> todo{this};
    while (!todo.empty()) {
        CFolderNode* n = todo.back();
        todo.pop_back();
        n->m_bChecked = checked;
        for (CTreeNode* c : n->m_childs)
            todo.push_back(static_cast<CFolderNode*>(c));
    }
}
