// Temporary files: unique names under a clock of whole seconds, exclusive
// creation, and the start-up sweep of stale files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>

#include <wx/dir.h>
#include <wx/filefn.h>

#include "AppTestSupport.h"
#include "TempFileStore.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// Serves as the stores' clock and as the base for the file times below, so no age depends on when
// the test runs.
constexpr long kNow = 1700000000;
long FixedClock() { return kNow; }

} // namespace

TEST(TempFileStore, NamesInOneSecondStayApart)
{
    TempFolder folder;
    CTempFileStore store;
    store.SetClock(FixedClock);
    ASSERT_TRUE(store.Open(folder.Path()));
    const wxString first = store.NewFile("his");
    const wxString second = store.NewFile("his");
    const wxString third = store.NewFile("mhis");
    // Within one second only a repeated prefix needs a counter: the first "his" goes without, the
    // second gets _1, and "mhis" is free as it is.
    EXPECT_EQ(first, folder.Path() + "his1700000000.ovtmp");
    EXPECT_EQ(second, folder.Path() + "his1700000000_1.ovtmp");
    EXPECT_EQ(third, folder.Path() + "mhis1700000000.ovtmp");
    for (const wxString& path : {first, second, third})
        EXPECT_TRUE(wxFileExists(path)) << path;
    EXPECT_EQ(store.GetNames(), (std::vector<wxString>{"his1700000000.ovtmp", "his1700000000_1.ovtmp",
                                                      "mhis1700000000.ovtmp"}));

    // A name that a link already takes is passed over, never followed.
    const wxString target = folder.Path() + "target";
    // The link dangles, since target is never created. A check that follows links would take the
    // name for free, and an open that follows them would create target.
    ASSERT_EQ(symlink(target.fn_str(), (folder.Path() + "prt0001700000000.ovtmp").fn_str()), 0);
    EXPECT_EQ(store.NewFile("prt000"), folder.Path() + "prt0001700000000_1.ovtmp");
    EXPECT_FALSE(wxFileExists(target));

    store.RemoveAll();
    for (const wxString& path : {first, second, third})
        EXPECT_FALSE(wxFileExists(path)) << path;
}

TEST(TempFileStore, LongPrefixesGiveWayToTheTime)
{
    EXPECT_EQ(CTempFileStore::MakeName("filter", 42, 0), "filter42.ovtmp");
    EXPECT_EQ(CTempFileStore::MakeName("ovscm", -1, 3), "ovscm-1_3.ovtmp");
    // The 80-character prefix is what gets cut: the 19 characters of time, counter and extension
    // stay whole, because they keep names apart.
    const wxString name = CTempFileStore::MakeName(wxString('p', 80), kNow, 12);
    EXPECT_EQ(name.length(), CTempFileStore::kMaxNameChars);
    EXPECT_TRUE(name.EndsWith("1700000000_12.ovtmp"));
    // Path separators never leave the folder.
    TempFolder folder;
    CTempFileStore store;
    store.SetClock(FixedClock);
    ASSERT_TRUE(store.Open(folder.Path()));
    // Only the slash is replaced, by an underscore; the two dots stay and are harmless within a
    // single file name.
    EXPECT_EQ(store.NewFile("../his"), folder.Path() + ".._his1700000000.ovtmp");
}

TEST(TempFileStore, SweepRemovesOnlyStaleFilesNobodyLists)
{
    TempFolder folder;
    // The limit is in minutes, file times are in seconds.
    const long twoDays = CTempFileStore::kStaleMinutes * 60;
    // Yields an empty string when the time cannot be set, so that a file with the wrong age fails
    // the assertion below instead of skewing the sweep.
    auto make = [&](const char* name, long age) {
        const wxString path = folder.Write(name, "x");
        return SetFileTime(path, kNow - age) ? path : wxString();
    };
    // Exactly at the limit already counts as stale, while 60 seconds less does not. A time ahead
    // of the clock gives a negative age and is kept.
    const wxString stale = make("old1600000000.ovtmp", twoDays);
    const wxString fresh = make("new1699990000.ovtmp", twoDays - 60);
    const wxString future = make("late1800000000.ovtmp", -twoDays * 3);
    const wxString other = make("keep.txt", twoDays * 10);
    const wxString kept = make("crash1600000000.ovtmp", twoDays * 2);
    ASSERT_FALSE(stale.empty() || fresh.empty() || future.empty() || other.empty() || kept.empty());
    // A directory and a link that carry the swept extension; the sweep must leave both, and the
    // link's old target too.
    ASSERT_TRUE(wxFileName::Mkdir(folder.Path() + "dir.ovtmp", 0700, 0));
    ASSERT_EQ(symlink(other.fn_str(), (folder.Path() + "link.ovtmp").fn_str()), 0);

    // Another instance, still running, listed a file of its own that has
    // not changed for days.
    CTempFileStore running;
    // Three times 2880 minutes is 518400 seconds, so this instance names its file for second
    // 1699481600. It has to stay in scope during the sweep to count as running.
    running.SetClock([] { return kNow - 3 * 2880 * 60L; });
    ASSERT_TRUE(running.Open(folder.Path()));
    const wxString busy = running.NewFile("his");
    ASSERT_TRUE(SetFileTime(busy, kNow - twoDays * 3));
    // One that has ended left its list behind, which protects nothing.
    folder.Write("run-gone00.ovlist", "orphan1600000000.ovtmp\n");
    const wxString orphan = make("orphan1600000000.ovtmp", twoDays);

    CTempFileStore store;
    store.SetClock(FixedClock);
    ASSERT_TRUE(store.Open(folder.Path()));
    // The name passed in is spared although its file is twice as old as the limit.
    store.Sweep({"crash1600000000.ovtmp"});
    EXPECT_FALSE(wxFileExists(stale));
    EXPECT_FALSE(wxFileExists(orphan));
    EXPECT_TRUE(wxFileExists(fresh));
    EXPECT_TRUE(wxFileExists(future));
    EXPECT_TRUE(wxFileExists(other));
    EXPECT_TRUE(wxFileExists(kept));
    EXPECT_TRUE(wxFileExists(busy));
    EXPECT_TRUE(wxDirExists(folder.Path() + "dir.ovtmp"));
    // Looks at the link itself; following it would only test keep.txt again.
    EXPECT_TRUE(wxFileName::Exists(folder.Path() + "link.ovtmp", wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));

    wxArrayString lists;
    wxDir::GetAllFiles(folder.Path(), &lists, "*.ovlist", wxDIR_FILES);
    // One list belongs to running and one to store, both still open here.
    EXPECT_EQ(lists.size(), 2u) << "only the running instances' lists stay";
    EXPECT_FALSE(wxFileExists(folder.Path() + "run-gone00.ovlist"));
}
