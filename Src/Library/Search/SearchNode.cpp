/*
 * Folds the conditions along a node's path to its branch root into one.
 */
#include "SearchNode.h"

void CSearchNode::GetCombineCondition(SEARCH_CONDITION* out) const
{
    *out = SEARCH_CONDITION{};
    for (const CSearchNode* node = this; node && node->m_bHasCondition == 1; node = node->GetSearchParent())
        out->Combine(node->m_Condition);
}
