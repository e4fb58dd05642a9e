/*
 * Builds a tag's text from the node's path piece, cutting it to length before dropping one final
 * slash, so a lone "/" stays.
 */
#include "SFolderTag.h"

#include "FolderNode.h"

std::wstring CSFolderTag::GetNodeName(CTreeNode* node)
{
    if (!node)
        return CSTreeTag::GetNodeName(node);
    std::wstring name = static_cast<const CFolderNode*>(node)->m_strPathPiece.substr(0, kNameChars);
    if (name.size() >= 2 && (name.back() == L'/' || name.back() == L'\\'))
        name.pop_back();
    return name;
}
