// The folder page's back and forward history as visits, back and forward
// steps and choices from the tree make it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FolderHistory.h"

namespace {
using Entries = std::vector<std::wstring>;

// Steps as the page takes them: a back or forward button revisits its
// target; any other letter is a folder chosen in the tree.
void Play(CFolderHistory& h, const std::wstring& steps)
{
    for (wchar_t s : steps) {
        if (s == L'<') {
            ASSERT_NE(h.BackTarget(), nullptr);
            h.Visit(*h.BackTarget());
        } else if (s == L'>') {
            ASSERT_NE(h.ForwardTarget(), nullptr);
            h.Visit(*h.ForwardTarget());
        } else {
            h.Visit(std::wstring(1, s));
        }
    }
}
} // namespace

TEST(FolderHistory, VisitsBackForwardAndNewChoices)
{
    struct Case {
        const wchar_t* steps;
        Entries entries;
        int index;
        bool back, forward;
    };
    const Case cases[] = {
        {L"", {}, -1, false, false},
        {L"A", {L"A"}, 0, false, false},
        {L"ABC", {L"A", L"B", L"C"}, 2, true, false},
        // Back twice, then a new folder: everything after A goes.
        {L"ABC<<D", {L"A", L"D"}, 1, true, false},
        // Back to B, then C chosen in the tree: forward to C, no new entry.
        {L"ABC<C", {L"A", L"B", L"C"}, 2, true, false},
        {L"ABC<", {L"A", L"B", L"C"}, 1, true, true},
        {L"ABC<<>", {L"A", L"B", L"C"}, 1, true, true},
        // The current folder chosen again changes nothing.
        {L"ABB", {L"A", L"B"}, 1, true, false},
        // From the first entry, choosing the last one jumps to it.
        {L"ABC<<C", {L"A", L"B", L"C"}, 2, true, false},
        // A folder met earlier but not beside the current one is new.
        {L"ABCA", {L"A", L"B", L"C", L"A"}, 3, true, false},
        {L"ABC<<B<", {L"A", L"B", L"C"}, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "steps " << testing::PrintToString(std::wstring(c.steps)));
        CFolderHistory h;
        Play(h, c.steps);
        EXPECT_EQ(h.GetEntries(), c.entries);
        EXPECT_EQ(h.GetIndex(), c.index);
        EXPECT_EQ(h.CanGoBack(), c.back);
        EXPECT_EQ(h.CanGoForward(), c.forward);
    }
}

TEST(FolderHistory, LongPathsAreCutAndClearingEmpties)
{
    CFolderHistory h;
    h.Visit(std::wstring(3000, L'x'));
    ASSERT_EQ(h.GetEntries().size(), 1u);
    EXPECT_EQ(h.GetEntries()[0].size(), CFolderHistory::kPathChars);
    h.Visit(L"/b/");
    h.Clear();
    EXPECT_TRUE(h.GetEntries().empty());
    EXPECT_EQ(h.GetIndex(), -1);
    EXPECT_EQ(h.BackTarget(), nullptr);
    EXPECT_EQ(h.ForwardTarget(), nullptr);
    h.Visit(L"/c/");
    EXPECT_EQ(h.GetIndex(), 0);
}
