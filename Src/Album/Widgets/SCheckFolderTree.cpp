/*
 * Swaps each row's icon for a check-box cell just before the base tree draws it, taking the
 * checked cell when the node or a node above it is marked.
 */
#include "SCheckFolderTree.h"

#include "BasicImageResource.h"
#include "FolderNode.h"

CSCheckFolderTree::CSCheckFolderTree()
{
    m_bShowSelection = false;
    m_bClickWave = false;
}

bool CSCheckFolderTree::OnCreate()
{
    if (!CSTree::OnCreate())
        return false;
    m_checkBoxes.Free();
    // Both cells must be present, because DrawItem indexes the strip up to kChecked; a strip of
    // one cell makes the creation fail.
    return m_checkBoxes.Create(CBasicImageResource::GetResourcePath("checkbox.png").wc_str(), 20)
           && m_checkBoxes.m_images.size() > size_t(kChecked);
}

bool CSCheckFolderTree::IsCheckedOrInChecked(const CTreeNode* node)
{
    for (const CTreeNode* n = node; n; n = n->m_pParent)
        if (static_cast<const CFolderNode*>(n)->m_bChecked)
            return true;
    return false;
}

bool CSCheckFolderTree::DrawItem(int row)
{
    CTreeNode* node = m_rows[size_t(row)].node;
    if (node && m_checkBoxes.m_images.size() > size_t(kChecked))
        node->m_pIcon = m_checkBoxes.m_images[IsCheckedOrInChecked(node) ? kChecked : kUnchecked];
    return CSTree::DrawItem(row);
}
