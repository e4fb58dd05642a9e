/*
 * Pins down the stored form of the user catalog tree by comparing it with bytes the tests lay out
 * themselves. Record makes a zeroed record that the Put functions fill, and Join strings records
 * into a whole file for Parse. In the other direction, a tree made by Catalog goes through
 * Serialize or Save. Shape turns a loaded tree into one line of text; it shows names and nesting
 * alone, so conditions are checked by field or by byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "TempFolder.h"
#include "UserCatalogFile.h"

namespace {
using Bytes = std::vector<uint8_t>;
namespace UCF = UserCatalogFile;

// Stores the low byte first, whatever the machine's own byte order: 7855 is 0x1EAF and becomes AF
// 1E. The vector is not grown, so at + 1 must already lie inside it.
void Put16(Bytes& b, size_t at, unsigned v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// Each character takes four bytes, whatever the size of wchar_t. No terminator is written; the
// zeros that Record filled in end the text.
void PutText(Bytes& b, size_t at, const std::wstring& text)
{
    for (size_t i = 0; i < text.size(); ++i)
        Put32(b, at + 4 * i, uint32_t(text[i]));
}

// One record laid out from the file's table: u16 L, the name at 2, the
// condition at 130 (item i at 130 + 268 i, tags at 6830, all-tags at 7854),
// the child count in the record's last two bytes.
Bytes Record(const std::wstring& name, unsigned children, size_t length = 7855)
{
    // The stored length leaves out its own two bytes, so 7855 makes a record of 7857 bytes.
    Bytes r(2 + length, 0);
    Put16(r, 0, unsigned(length));
    PutText(r, 2, name);
    Put16(r, length, children);
    return r;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

USER_CATALOG Catalog(const std::wstring& name, std::vector<USER_CATALOG> children = {})
{
    USER_CATALOG c;
    c.name = name;
    c.children = std::move(children);
    return c;
}

UCF::LoadResult ParseBytes(const Bytes& b, std::vector<USER_CATALOG>& out)
{
    return UCF::Parse(b.data(), b.size(), out);
}

// The shape of a tree as text: "A(B,C),D".
std::wstring Shape(const std::vector<USER_CATALOG>& nodes)
{
    std::wstring s;
    for (const USER_CATALOG& n : nodes) {
        if (!s.empty())
            s += L",";
        s += n.name;
        if (!n.children.empty())
            s += L"(" + Shape(n.children) + L")";
    }
    return s;
}
} // namespace

TEST(UserCatalogFile, WritesTheRecordLayoutByteForByte)
{
    USER_CATALOG sea = Catalog(L"Sea", {Catalog(L"Big")});
    sea.condition.item[8] = {3, 20200101, 20210101, {}};
    sea.condition.item[9].kind = 4;
    std::wcscpy(sea.condition.item[9].text, L"Canon EOS");
    std::wcscpy(sea.condition.tags, L"beach dune");
    sea.condition.allTags = 1;
    sea.children[0].condition.item[4] = {2, 4000, 9000, {}};

    // A parent's record comes first and its children follow directly; the count of 1 is what makes
    // the next record a child rather than a second root.
    Bytes first = Record(L"Sea", 1);
    Put32(first, 130 + 8 * 268, 3);
    Put32(first, 130 + 8 * 268 + 4, 20200101);
    Put32(first, 130 + 8 * 268 + 8, 20210101);
    Put32(first, 130 + 9 * 268, 4);
    PutText(first, 130 + 9 * 268 + 12, L"Canon EOS");
    PutText(first, 6830, L"beach dune");
    first[7854] = 1;
    Bytes second = Record(L"Big", 0);
    Put32(second, 130 + 4 * 268, 2);
    Put32(second, 130 + 4 * 268 + 4, 4000);
    Put32(second, 130 + 4 * 268 + 8, 9000);

    TempFolder temp;
    const wxString path = temp.Path() + "UserSearchTree.db";
    ASSERT_TRUE(UCF::Save(path, {sea}));
    const Bytes written = FileBytes(path);
    ASSERT_EQ(written.size(), 2u * 7857u);
    EXPECT_EQ(written, Join({first, second}));
    EXPECT_EQ(written[0], 0xAF); // 7855
    EXPECT_EQ(written[1], 0x1E);

    std::vector<USER_CATALOG> back;
    ASSERT_EQ(UCF::Load(path, back), UCF::LoadResult::Ok);
    ASSERT_EQ(Shape(back), L"Sea(Big)");
    // Shape does not show the conditions, so writing the loaded tree again and comparing all bytes
    // is what proves that they came back.
    Bytes again;
    ASSERT_TRUE(UCF::Serialize(back, again));
    EXPECT_EQ(again, written);
}

TEST(UserCatalogFile, TreesLoadBackInTheirOrderAndLongNamesAreCut)
{
    const std::wstring forty = L"0123456789abcdefghijABCDEFGHIJklmnopqrst";
    const std::vector<USER_CATALOG> tree = {
        Catalog(L"One"), Catalog(L"Two", {Catalog(L"TwoA"), Catalog(L"TwoB", {Catalog(forty)})}), Catalog(L"Three")};
    Bytes bytes;
    ASSERT_TRUE(UCF::Serialize(tree, bytes));
    EXPECT_EQ(bytes.size(), 6u * 7857u);
    std::vector<USER_CATALOG> back;
    ASSERT_EQ(ParseBytes(bytes, back), UCF::LoadResult::Ok);
    // The cut name has 29 + 2 = 31 characters, which with a terminator fill the 32 places of the
    // name field, bytes 2 to 129.
    EXPECT_EQ(Shape(back), L"One,Two(TwoA,TwoB(0123456789abcdefghijABCDEFGHI..)),Three");

    // Exactly 30 characters fit; 31 are cut like any longer name.
    const std::wstring thirty = forty.substr(0, 30);
    // bytes and back still hold the tree from above, so the comparison passes only if Serialize
    // and Parse replace the old contents instead of adding to them.
    ASSERT_TRUE(UCF::Serialize({Catalog(thirty), Catalog(forty.substr(0, 31))}, bytes));
    ASSERT_EQ(ParseBytes(bytes, back), UCF::LoadResult::Ok);
    EXPECT_EQ(Shape(back), thirty + L"," + forty.substr(0, 29) + L"..");

    // An empty tree is an empty file, which loads as no catalogs.
    ASSERT_TRUE(UCF::Serialize({}, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ParseBytes(bytes, back), UCF::LoadResult::Ok);
    EXPECT_TRUE(back.empty());
}

TEST(UserCatalogFile, OtherRecordLengthsLoadWithTheirConditionCutOrZeroFilled)
{
    // L 4000: the first 3870 condition bytes are read, the rest is zero.
    Bytes shortRec = Record(L"Short", 0, 4000);
    // Stops at 4000 because the child count is there; 0x11 in both its bytes would announce 4369
    // children.
    for (size_t i = 130; i < 4000; ++i)
        shortRec[i] = 0x11;
    // L 8192: the extra bytes after the 7725 of the condition are ignored.
    Bytes longRec = Record(L"Long", 0, 8192);
    Put32(longRec, 130 + 24 * 268 + 4, 123456);
    for (size_t i = 130 + 7725; i < 8192; ++i)
        longRec[i] = 0x22;
    std::vector<USER_CATALOG> back;
    ASSERT_EQ(ParseBytes(Join({shortRec, longRec}), back), UCF::LoadResult::Ok);
    ASSERT_EQ(Shape(back), L"Short,Long");

    uint8_t cond[SEARCH_CONDITION::kStoredSize];
    back[0].condition.ToStored(cond);
    size_t filled = 0, zero = 0;
    for (size_t i = 0; i < sizeof(cond); ++i) {
        // Text terminators were forced: the last character of every item's
        // text and of the tags.
        const bool terminator = (i < 6700 && i % 268 >= 264) || (i >= 7720 && i < 7724);
        // Four bytes of 0x11 make no valid character, yet they are expected back unchanged: unlike
        // a name, a condition's text is not repaired.
        if (i < 3870 && !terminator)
            filled += cond[i] == 0x11;
        else if (i >= 3870)
            zero += cond[i] == 0;
    }
    // 14 * 268 = 3752, so the text of item 14 runs on past byte 3870 and its terminator falls
    // among the zeros: 3870 - 56 = 3814 bytes stay 0x11.
    EXPECT_EQ(filled, 3870u - 14u * 4u); // 14 item texts end below byte 3870
    EXPECT_EQ(zero, 7725u - 3870u);
    EXPECT_EQ(back[1].condition.item[24].a, 123456);
    EXPECT_EQ(back[1].condition.allTags, 0);
}

TEST(UserCatalogFile, DamagedRecordsEndTheReadingAndKeepWhatCameBefore)
{
    const Bytes good = Record(L"Good", 0);
    Bytes withTail = Record(L"Parent", 3);
    struct Case {
        const char* what;
        Bytes bytes;
        // The tree expected to survive together with Damaged; null marks the case that must load
        // fully, as Min and Good.
        const wchar_t* shape;
    } cases[] = {
        {"length 9000", Join({good, Record(L"Huge", 0, 9000), good}), L"Good"},
        {"length 0", Join({good, Bytes{0, 0}, good}), L"Good"},
        {"length 131, no room for the count", Join({good, Record(L"Tiny", 0, 131), good}), L"Good"},
        {"length 132 is the smallest record", Join({Record(L"Min", 0, 132), good}), nullptr},
        {"body shorter than its length", Join({good, Bytes(good.begin(), good.end() - 1)}), L"Good"},
        {"a lone length byte", Join({good, Bytes{0xAF}}), L"Good"},
        {"three children announced, one there", Join({withTail, good}), L"Parent(Good)"},
        {"a bad child stops the rest", Join({Record(L"P", 2), Record(L"X", 0, 9000), good}), L"P"},
    };
    for (const Case& c : cases) {
        std::vector<USER_CATALOG> back;
        const UCF::LoadResult r = ParseBytes(c.bytes, back);
        if (c.shape) {
            EXPECT_EQ(r, UCF::LoadResult::Damaged) << c.what;
            // What was read before the damage stays in the output. Reading does not look for the
            // next intact record: the good one after a bad length is missing from the shape, even
            // where a parent was still waiting for children.
            EXPECT_EQ(Shape(back), c.shape) << c.what;
        } else {
            EXPECT_EQ(r, UCF::LoadResult::Ok) << c.what;
            EXPECT_EQ(Shape(back), L"Min,Good") << c.what;
        }
    }
}

TEST(UserCatalogFile, NamesAndTextsWithoutTerminatorsAreCut)
{
    Bytes r = Record(L"", 0);
    // Fills all 32 places, A to Z and then A to F, so no zero ends the name. Loading keeps 31
    // characters, and the final F is lost.
    for (size_t i = 0; i < 32; ++i)
        Put32(r, 2 + 4 * i, L'A' + i % 26);
    Put32(r, 2 + 4 * 3, 0xD800);     // a lone surrogate
    Put32(r, 2 + 4 * 4, 0x7FFFFFFF); // beyond Unicode
    for (size_t i = 0; i < 64; ++i)
        Put32(r, 130 + 12 + 4 * i, L'x');
    for (size_t i = 0; i < 256; ++i)
        Put32(r, 6830 + 4 * i, L't');
    std::vector<USER_CATALOG> back;
    ASSERT_EQ(ParseBytes(r, back), UCF::LoadResult::Ok);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name, L"ABC\uFFFD\uFFFDFGHIJKLMNOPQRSTUVWXYZABCDE");
    EXPECT_EQ(std::wcslen(back[0].condition.item[0].text), 63u);
    EXPECT_EQ(std::wcslen(back[0].condition.tags), 255u);
}

TEST(UserCatalogFile, NestingIsLimitedWhenReadingAndWriting)
{
    // A chain one level deeper than allowed: the allowed levels load.
    Bytes chain;
    // Each record but the last announces one child, so kMaxDepth + 1 records make as many levels.
    for (int level = 1; level <= UCF::kMaxDepth + 1; ++level) {
        const Bytes r = Record(L"L", level <= UCF::kMaxDepth ? 1 : 0);
        chain.insert(chain.end(), r.begin(), r.end());
    }
    std::vector<USER_CATALOG> back;
    EXPECT_EQ(ParseBytes(chain, back), UCF::LoadResult::Damaged);
    int depth = 0;
    for (const std::vector<USER_CATALOG>* level = &back; !level->empty(); level = &level->front().children)
        ++depth;
    EXPECT_EQ(depth, UCF::kMaxDepth);

    // The deepest loadable tree is written; one level more is refused.
    Bytes bytes;
    EXPECT_TRUE(UCF::Serialize(back, bytes));
    USER_CATALOG deeper = Catalog(L"Top");
    deeper.children = back;
    EXPECT_FALSE(UCF::Serialize({deeper}, bytes));

    // A file of many empty self-announcing records does not recurse at all.
    Bytes flat;
    for (int i = 0; i < 5000; ++i) {
        const Bytes r = Record(L"F", 0, 132);
        flat.insert(flat.end(), r.begin(), r.end());
    }
    EXPECT_EQ(ParseBytes(flat, back), UCF::LoadResult::Ok);
    EXPECT_EQ(back.size(), 5000u);
}

TEST(UserCatalogFile, MissingFilesAndFailedSavesLeaveTheOldFile)
{
    TempFolder temp;
    // The old entry shows that Load empties the output even when there is no file to read.
    std::vector<USER_CATALOG> back = {Catalog(L"stale")};
    EXPECT_EQ(UCF::Load(temp.Path() + "none.db", back), UCF::LoadResult::Missing);
    EXPECT_TRUE(back.empty());

    const wxString path = temp.Path() + "UserSearchTree.db";
    ASSERT_TRUE(UCF::Save(path, {Catalog(L"Kept")}));
    const Bytes before = FileBytes(path);
    USER_CATALOG tooDeep = Catalog(L"D");
    USER_CATALOG* at = &tooDeep;
    // at moves to the child just added, and later additions go into that child's own list, so the
    // pointer stays valid. One root and kMaxDepth additions make one level too many.
    for (int i = 0; i < UCF::kMaxDepth; ++i) {
        at->children.push_back(Catalog(L"D"));
        at = &at->children.back();
    }
    std::string error;
    EXPECT_FALSE(UCF::Save(path, {tooDeep}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(UCF::Save(temp.Path() + "no-such-folder/UserSearchTree.db", {Catalog(L"X")}, &error));
    // Compared after both failures: a refused tree must not have truncated or replaced the file
    // that was saved before.
    EXPECT_EQ(FileBytes(path), before);
    ASSERT_EQ(UCF::Load(path, back), UCF::LoadResult::Ok);
    EXPECT_EQ(Shape(back), L"Kept");
}
