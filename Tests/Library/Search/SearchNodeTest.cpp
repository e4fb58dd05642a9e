#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "Search/SearchFixture.h"
#include "SearchMatch.h"
#include "SearchNode.h"

namespace {
// A node with a condition and the given tags, added under parent (owned by it).
CSearchNode* AddNode(CTreeNode* parent, const wchar_t* tags, uint8_t allTags, uint8_t user)
{
    auto* node = new CSearchNode(tags);
    node->m_bHasCondition = 1;
    node->m_bUserNode = user;
    std::wcsncpy(node->m_Condition.tags, tags, SEARCH_CONDITION::kTagChars);
    node->m_Condition.allTags = allTags;
    parent->AddChild(node);
    return node;
}

TEST(SearchNode, StartsEmpty)
{
    const CSearchNode node;
    EXPECT_EQ(node.m_bHasCondition, 0);
    EXPECT_EQ(node.m_bTagNode, 0);
    EXPECT_EQ(node.m_bUserNode, 0);
    EXPECT_EQ(node.m_nPhotoCount, 0);
    std::vector<uint8_t> stored(SEARCH_CONDITION::kStoredSize, 0xEE);
    node.m_Condition.ToStored(stored.data());
    EXPECT_EQ(stored, std::vector<uint8_t>(SEARCH_CONDITION::kStoredSize, 0));
}

TEST(SearchNode, MergedConditionWalksUpToTheBranchRoot)
{
    CSearchNode root(L"dates");
    root.m_Condition.item[kAttrFileType] = Item(COMP_ITEM::kEqual, 8); // a root's condition is never used
    CSearchNode* year = AddNode(&root, L"", 0, 0);
    year->m_Condition.item[kAttrDate] = Item(COMP_ITEM::kDateRange, 20240101, 20250101);
    year->m_Condition.item[kAttrFileName] = Item(COMP_ITEM::kWords, 0, 0, L"beach");
    CSearchNode* month = AddNode(year, L"dog", 1, 0);
    month->m_Condition.item[kAttrExposure] = Item(COMP_ITEM::kRange, 0, 100);
    month->m_Condition.item[kAttrFileName] = Item(COMP_ITEM::kWords, 0, 0, L"sea");
    month->m_Condition.item[kAttrDate] = Item(COMP_ITEM::kDateRange, 20240701, 20240801);

    SEARCH_CONDITION out;
    std::wcscpy(out.tags, L"stale");
    out.item[kAttrWidth] = Item(COMP_ITEM::kEqual, 1);
    month->GetCombineCondition(&out);

    const COMP_ITEM date = out.item[kAttrDate];
    EXPECT_EQ(date.a, 20240701); // the nearest node wins
    EXPECT_EQ(date.b, 20240801);
    EXPECT_EQ(out.item[kAttrExposure].kind, COMP_ITEM::kRange);
    EXPECT_EQ(TextOf(out.item[kAttrFileName]), L"sea beach");
    EXPECT_EQ(out.item[kAttrFileType].kind, COMP_ITEM::kNone);
    EXPECT_EQ(out.item[kAttrWidth].kind, COMP_ITEM::kNone);
    EXPECT_EQ(out.tags[0], L'\0');
    EXPECT_EQ(out.allTags, 0);

    // A node without a condition ends the walk even with conditions above it.
    year->m_bHasCondition = 0;
    month->GetCombineCondition(&out);
    EXPECT_EQ(out.item[kAttrDate].a, 20240701);
    EXPECT_EQ(TextOf(out.item[kAttrFileName]), L"sea");
    root.GetCombineCondition(&out);
    EXPECT_EQ(out.item[kAttrFileType].kind, COMP_ITEM::kNone);
}

struct TagCase {
    const CSearchNode* node;
    const char* what;
    const wchar_t* photo;
    bool met;
};

TEST(SearchNode, TagConditionsOfCatalogsHoldTogether)
{
    // catalogs root (user node, no tags)
    //   any    "dog cat", one suffices
    //   all    "dog cat", both required
    //   cat    "cat"
    //     dog  "dog" (a sub-catalog)
    //     none (no tags of its own)
    // tags root (not a user node)
    //   cat    "cat" (tag node)
    //     dog  "dog" (tag node: its parent is not a user node)
    // plain    a node with an all-zero condition
    CSearchNode catalogs(L"catalogs");
    catalogs.m_bUserNode = 1;
    const CSearchNode* any = AddNode(&catalogs, L"dog cat", 0, 1);
    const CSearchNode* all = AddNode(&catalogs, L"dog cat", 1, 1);
    CSearchNode* cat = AddNode(&catalogs, L"cat", 0, 1);
    const CSearchNode* sub = AddNode(cat, L"dog", 0, 1);
    const CSearchNode* none = AddNode(cat, L"", 0, 1);
    CSearchNode tags(L"tags");
    CSearchNode* tagCat = AddNode(&tags, L"cat", 0, 0);
    const CSearchNode* tagDog = AddNode(tagCat, L"dog", 0, 0);
    const CSearchNode plain;

    const TagCase cases[] = {
        {any, "any", L"Cat", true},
        {any, "any", L"bird", false},
        {any, "any", L"", false},
        {any, "any", L"dogcat", false},
        {all, "all", L"Cat", false},
        {all, "all", L"cat  DOG", true},
        {all, "all", L"dog bird cat", true},
        {sub, "sub", L"dog", false},
        {sub, "sub", L"cat", false},
        {sub, "sub", L"DOG Cat", true},
        {none, "none", L"cat", true},
        {none, "none", L"dog", false},
        {none, "none", L"", false},
        {tagDog, "tagDog", L"dog", true},
        {tagDog, "tagDog", L"cat", false},
        {&plain, "plain", L"x", true},
        {&plain, "plain", L"", true},
    };
    for (const TagCase& c : cases)
        EXPECT_EQ(MeetTag(c.photo, c.node), c.met)
            << c.what << " with photo tags " << testing::PrintToString(std::wstring(c.photo));
    EXPECT_TRUE(MeetTag(nullptr, &plain));
    EXPECT_FALSE(MeetTag(nullptr, any));
}
} // namespace
