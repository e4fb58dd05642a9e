/*
 * Sends a tree of search nodes through UserCatalogTree::FromNodes, a saved and reloaded file, and
 * ToNodes, then compares the result as text. The year in each date range serves as a marker that
 * shows whether a condition stayed with its node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Search/SearchFixture.h"
#include "SearchNode.h"
#include "TempFolder.h"
#include "UserCatalogTree.h"

namespace {
CSearchNode* Catalog(CTreeNode* parent, const wchar_t* name, int year)
{
    auto* node = new CSearchNode(name);
    node->m_bHasCondition = 1;
    node->m_bUserNode = 1;
    // The year 2021 becomes 20210000 to 20219999, and Dump divides the lower bound by 10000 to get
    // 2021 back.
    node->m_Condition.item[kAttrDate] = Item(COMP_ITEM::kDateRange, year * 10000, year * 10000 + 9999);
    parent->AddChild(node);
    return node;
}

// Names, flags and years of a node tree, as "name:year(child ...)".
std::string Dump(const CTreeNode* node)
{
    std::string out;
    for (const CTreeNode* c : node->m_childs) {
        const auto* s = static_cast<const CSearchNode*>(c);
        // A node that lacks either flag gets a "!" after its year, so the expected text also
        // demands both flags.
        out += (out.empty() ? "" : " ") + wxString(s->GetName()).ToStdString() + ":"
            + std::to_string(s->m_Condition.item[kAttrDate].a / 10000) + (s->m_bUserNode && s->m_bHasCondition ? "" : "!");
        if (!c->m_childs.empty())
            out += "(" + Dump(c) + ")";
    }
    return out;
}
} // namespace

TEST(UserCatalogTree, NodesGoThroughTheCatalogsFileAndBack)
{
    CSearchNode root(L"catalogs");
    Catalog(&root, L"Holidays", 2019);
    CSearchNode* family = Catalog(&root, std::wstring(40, L'f').c_str(), 2020);
    Catalog(family, L"Birthdays", 2021);
    Catalog(family, L"Weddings", 2022);
    Catalog(&root, L"Work", 2023);

    TempFolder temp;
    const wxString file = temp.Path() + "UserSearchTree.db";
    ASSERT_TRUE(UserCatalogFile::Save(file, UserCatalogTree::FromNodes(&root)));
    std::vector<USER_CATALOG> read;
    ASSERT_EQ(UserCatalogFile::Load(file, read), UserCatalogFile::LoadResult::Ok);
    CSearchNode again(L"catalogs");
    UserCatalogTree::ToNodes(read, &again);
    // A name of 40 characters comes back as its first 29 and "..".
    EXPECT_EQ(Dump(&again), "Holidays:2019 " + std::string(29, 'f') + "..:2020(Birthdays:2021 Weddings:2022) Work:2023");
    // Dump only walks down, so the link from a child up to its parent needs its own check.
    EXPECT_EQ(again.m_childs[1]->m_childs[0]->m_pParent, again.m_childs[1]);
}
