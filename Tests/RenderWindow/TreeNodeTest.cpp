// Tree nodes: levels, sorting by name and by data, and freeing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TreeNode.h"

namespace {

// Counts the deletions of its kind.
class CountedNode : public CTreeNode {
public:
    CountedNode(const wchar_t* name, int* deleted) : CTreeNode(name), m_pDeleted(deleted) {}
    // This overrides a virtual destructor, so the count also rises when the tree deletes the node
    // through a CTreeNode pointer.
    ~CountedNode() override { ++*m_pDeleted; }

private:
    // Borrowed from the test; the counter must outlive every node that points to it.
    int* m_pDeleted;
};

std::vector<std::wstring> Names(const CTreeNode& node)
{
    std::vector<std::wstring> out;
    // A wstring cannot be built from a null name, so nameless nodes get a placeholder.
    for (const CTreeNode* c : node.m_childs)
        out.push_back(c->GetName() ? c->GetName() : L"(none)");
    return out;
}

} // namespace

TEST(TreeNode, LevelsCountAncestors)
{
    CTreeNode root;
    CTreeNode* a = root.AddChild(new CTreeNode(L"a"));
    CTreeNode* b = a->AddChild(new CTreeNode(L"b"));
    EXPECT_EQ(root.GetLevel(), 0);
    EXPECT_EQ(a->GetLevel(), 1);
    EXPECT_EQ(b->GetLevel(), 2);
    EXPECT_EQ(b->m_pParent, a);
}

TEST(TreeNode, SortsChildrenByNameOrData)
{
    CTreeNode root;
    const struct {
        const wchar_t* name;
        uint32_t data;
    } children[] = {{L"beta", 7}, {L"Alpha", 0xffffffffu}, {nullptr, 3}, {L"alpha2", 1}, {L"Gamma", 0}};
    for (const auto& c : children)
        root.AddChild(new CTreeNode(c.name))->m_nData = c.data;
    // Before sorting, index 3 is "alpha2"; its children go in as z, y so that a recursive sort
    // would show.
    root.m_childs[3]->AddChild(new CTreeNode(L"z"));
    root.m_childs[3]->AddChild(new CTreeNode(L"y"));

    root.Sort(CTreeNode::kSortByName);
    // The nameless node comes first and case is ignored: by character code, "Gamma" would precede
    // "alpha2".
    EXPECT_EQ(Names(root), (std::vector<std::wstring>{L"(none)", L"Alpha", L"alpha2", L"beta", L"Gamma"}));
    // Only the direct children.
    EXPECT_EQ(Names(*root.m_childs[2]), (std::vector<std::wstring>{L"z", L"y"}));

    // As unsigned numbers: 0xffffffff comes after 1.
    root.Sort(CTreeNode::kSortByData);
    // The data now runs 0, 1, 3, 7, 0xffffffff; a signed comparison would put "Alpha", as -1,
    // first.
    EXPECT_EQ(Names(root), (std::vector<std::wstring>{L"Gamma", L"alpha2", L"(none)", L"beta", L"Alpha"}));
    // Sorting with 5 must leave the order of the data sort untouched.
    root.Sort(5);
    EXPECT_EQ(Names(root), (std::vector<std::wstring>{L"Gamma", L"alpha2", L"(none)", L"beta", L"Alpha"}));
}

TEST(TreeNode, FreeingDeletesTheSubtree)
{
    // Declared before root, so it is destroyed after it.
    int deleted = 0;
    CTreeNode root(L"root");
    CTreeNode* a = root.AddChild(new CountedNode(L"a", &deleted));
    a->AddChild(new CountedNode(L"a1", &deleted));
    a->AddChild(new CountedNode(L"a2", &deleted));
    root.AddChild(new CountedNode(L"b", &deleted));
    root.m_bExpanded = true;
    ASSERT_TRUE(root.m_nameBmp.Create(4, 4));
    ASSERT_TRUE(a->m_nameBmp.Create(4, 4));

    // Called on the root alone, yet the child's picture must go too.
    root.FreeNameBmp();
    EXPECT_EQ(root.m_nameBmp.GetBuffer(), nullptr);
    EXPECT_EQ(a->m_nameBmp.GetBuffer(), nullptr);

    // Only the children go: the node keeps its name and state.
    a->FreeChilds();
    EXPECT_EQ(deleted, 2);
    EXPECT_STREQ(a->GetName(), L"a");
    root.FreeChilds();
    // The two from before plus a and b.
    EXPECT_EQ(deleted, 4);
    EXPECT_TRUE(root.m_bExpanded);

    // Free and ClearNode also collapse and drop the name.
    root.AddChild(new CountedNode(L"c", &deleted))->AddChild(new CountedNode(L"c1", &deleted));
    root.ClearNode();
    EXPECT_EQ(deleted, 6);
    EXPECT_FALSE(root.m_bExpanded);
    EXPECT_EQ(root.GetName(), nullptr);
    // Named again so that the last check proves Free drops the name, not the earlier ClearNode.
    root.SetName(L"again");
    root.AddChild(new CountedNode(L"d", &deleted));
    root.Free();
    EXPECT_EQ(deleted, 7);
    EXPECT_EQ(root.GetName(), nullptr);
}
