/*
 * Builds, orders and tears down a tree whose nodes own their children through raw pointers. Free,
 * FreeChilds and ClearNode empty each child before deleting it, which takes the levels below
 * along, and clear m_childs last, so that no dangling pointer stays in the list.
 */
#include "TreeNode.h"

#include <algorithm>
#include <cwchar>

#include "QuorinMemory.h"

// Virtual calls in a destructor stop at this class, so a subclass frees its own fields in its own
// destructor. After an earlier Free this call finds nothing left.
CTreeNode::~CTreeNode() { CTreeNode::Free(); }

void CTreeNode::FreeChilds()
{
    for (CTreeNode* child : m_childs) {
        child->Free();
        delete child;
    }
    m_childs.clear();
}

void CTreeNode::Free()
{
    FreeChilds();
    m_bExpanded = false;
    m_nameBmp.Free();
    m_pName.reset();
}

void CTreeNode::ClearNode()
{
    for (CTreeNode* child : m_childs) {
        child->ClearNode();
        delete child;
    }
    m_childs.clear();
    m_bExpanded = false;
    m_nameBmp.Free();
    m_pName.reset();
}

void CTreeNode::FreeNameBmp()
{
    m_nameBmp.Free();
    for (CTreeNode* child : m_childs)
        child->FreeNameBmp();
}

int CTreeNode::GetLevel() const
{
    int level = 0;
    for (const CTreeNode* p = m_pParent; p; p = p->m_pParent)
        ++level;
    return level;
}

void CTreeNode::Sort(int key)
{
    if (m_childs.size() < 2)
        return;
    if (key == kSortByName) {
        std::stable_sort(m_childs.begin(), m_childs.end(), [](const CTreeNode* a, const CTreeNode* b) {
            const wchar_t* x = a->GetName();
            const wchar_t* y = b->GetName();
            // Two nameless nodes count as equal, which keeps the strict ordering that stable_sort
            // requires.
            if (!x || !y)
                return !x && y;
            return WideCompareNoCase(x, y) < 0;
        });
    } else if (key == kSortByData) {
        std::stable_sort(m_childs.begin(), m_childs.end(),
                         [](const CTreeNode* a, const CTreeNode* b) { return a->m_nData < b->m_nData; });
    }
}

CTreeNode* CTreeNode::AddChild(CTreeNode* child)
{
    // The child must not be in another node's list, as both would delete it.
    child->m_pParent = this;
    m_childs.push_back(child);
    return child;
}

void CTreeNode::SetName(const wchar_t* name)
{
    if (!name) {
        m_pName.reset();
        return;
    }
    const size_t n = std::wcslen(name);
    m_pName.reset(new wchar_t[n + 1]);
    std::wmemcpy(m_pName.get(), name, n + 1);
}
