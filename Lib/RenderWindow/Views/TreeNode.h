#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "QuorinImage8.h"

// One node of a tree that a tree view shows: a name, an optional icon,
// owned children and an expanded flag. The owner builds and changes the
// children; the view only flips the flag and draws. Subclasses (folders,
// catalogs, property rows) add their own fields.
class CTreeNode {
public:
    // Sort keys.
    enum : int { kSortByName = 0, kSortByData = 9 };

    CTreeNode() = default;
    explicit CTreeNode(const wchar_t* name) { SetName(name); }
    virtual ~CTreeNode();
    CTreeNode(const CTreeNode&) = delete;
    CTreeNode& operator=(const CTreeNode&) = delete;

    // Frees and deletes the children, keeping this node's name and state.
    virtual void FreeChilds();
    // Frees and deletes the children, collapses, drops the name and its
    // picture.
    virtual void Free();
    // Free, reaching every descendant through ClearNode.
    void ClearNode();
    // Drops the name pictures of the node and all descendants.
    void FreeNameBmp();
    // Number of ancestors.
    int GetLevel() const;
    // Sorts the direct children when there are two or more: by name ignoring
    // case (nameless first) or by data as unsigned numbers; other keys do
    // nothing.
    void Sort(int key);

    // Appends an owned child and makes this node its parent.
    CTreeNode* AddChild(CTreeNode* child);
    void SetName(const wchar_t* name);
    // Null for a node without a name.
    const wchar_t* GetName() const { return m_pName.get(); }

    CTreeNode* m_pParent = nullptr;
    // Owned.
    std::vector<CTreeNode*> m_childs;
    bool m_bExpanded = false;
    // Free for the owner; sort key 9.
    uint32_t m_nData = 0;
    // The rendered name, made when the row is first listed or drawn; written
    // under the showing view's mutex.
    CQuorinImage8 m_nameBmp;
    // Not owned; null for none.
    CQuorinImage8* m_pIcon = nullptr;

private:
    std::unique_ptr<wchar_t[]> m_pName;
};
