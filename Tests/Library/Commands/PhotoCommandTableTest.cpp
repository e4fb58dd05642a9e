/*
 * Checks the table behind the photo menus: the order and texts of its rows, and which commands are
 * available for a given selection, view and clipboard. State describes a situation, and Enabled
 * runs all rows through IsShown and IsEnabled to collect the usable ids. Visibility and enabling
 * are separate questions, and the last test asks them apart.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PhotoCommandTable.h"

namespace {
using T = CPhotoCommandTable;

// The ids enabled (and shown) in one situation.
std::set<unsigned> Enabled(const T::STATE& state)
{
    size_t count = 0;
    const T::ROW* rows = T::Rows(count);
    std::set<unsigned> out;
    // A command counts only if it is both shown and enabled. Id 0 marks a separator and is
    // skipped.
    for (size_t i = 0; i < count; ++i)
        if (rows[i].id != 0 && T::IsShown(rows[i], state) && T::IsEnabled(rows[i].rule, state))
            out.insert(rows[i].id);
    return out;
}

// The defaults describe the folder view with an empty clipboard and no tag chosen, so a case names
// only what differs.
T::STATE State(int photos, int folders, bool folderView = true, bool clipboard = false, bool tag = false)
{
    T::STATE s;
    s.photos = photos;
    s.folders = folders;
    s.folderView = folderView;
    s.clipboardFiles = clipboard;
    s.tagNodeChosen = tag;
    return s;
}
} // namespace

TEST(PhotoCommandTable, MenuRowsComeInTheirOrderWithSeparatorsIconsAndHotKey)
{
    size_t count = 0;
    const T::ROW* rows = T::Rows(count);
    std::vector<unsigned> ids;
    for (size_t i = 0; i < count; ++i)
        ids.push_back(rows[i].id);
    // Compared as a list and not as a set, so a moved row or separator fails too.
    EXPECT_EQ(ids, (std::vector<unsigned>{101, 133, 102, 131, 0, 103, 104, 105, 106, 0, 107, 108, 109, 110, 111, 121,
                                          0, 2001, 2002, 2003, 0, 113, 112, 122, 1011}));
    const struct {
        unsigned id;
        const char* key;
        const char* icon;
    } texts[] = {{101, "AlbumView", nullptr},       {106, "Rotate as Exif", nullptr},
                 {109, "FileCopy", "menucopy.png"}, {110, "FileCut", "menucut.png"},
                 {111, "FilePaste", "menupaste.png"}, {121, "FilePasteTag", "menupaste.png"},
                 {2003, "menuMulti3D", nullptr},     {113, "AddTag", nullptr}};
    for (const auto& t : texts) {
        const T::ROW* row = T::Find(t.id);
        ASSERT_NE(row, nullptr) << t.id;
        EXPECT_STREQ(row->key, t.key);
        // First checks that both agree on having an icon, so the text comparison below never meets
        // a null pointer.
        EXPECT_EQ(row->icon == nullptr, t.icon == nullptr) << t.id;
        if (t.icon && row->icon) {
            EXPECT_STREQ(row->icon, t.icon);
        }
    }
    ASSERT_NE(T::Find(1011), nullptr);
    EXPECT_EQ(std::wstring(T::Find(1011)->hotKey), L"F5");
    EXPECT_EQ(T::Find(0), nullptr) << "separators are no command";
    EXPECT_EQ(T::Find(999), nullptr);
}

TEST(PhotoCommandTable, EnablingFollowsTheSelection)
{
    // Usable in the folder view whatever is selected. Id 122 drops out in the search view, so the
    // cases there spell out their sets in full.
    const std::set<unsigned> always = {106, 122, 1011};
    // The set is taken by value, so each case gets its own copy with the common ids merged in.
    const auto with = [&](std::set<unsigned> more) {
        more.insert(always.begin(), always.end());
        return more;
    };
    // The photo counts probe the limits: 101 needs exactly one, 2003 exactly two, 2002 two or
    // three, and 2001 two or more. Commands 107 to 110 also accept a folder alone. A folder beside
    // one photo changes nothing, as the photo rules count photos only.
    const struct {
        const char* what;
        T::STATE state;
        std::set<unsigned> enabled;
    } cases[] = {
        {"nothing selected", State(0, 0), always},
        {"one photo", State(1, 0), with({101, 133, 102, 131, 103, 104, 105, 107, 108, 109, 110, 113, 112})},
        {"two photos", State(2, 0), with({131, 103, 104, 105, 107, 108, 109, 110, 2001, 2002, 2003})},
        {"three photos", State(3, 0), with({131, 103, 104, 105, 107, 108, 109, 110, 2001, 2002})},
        {"four photos", State(4, 0), with({131, 103, 104, 105, 107, 108, 109, 110, 2001})},
        {"a folder", State(0, 1), with({107, 108, 109, 110})},
        {"a photo and a folder",
         State(1, 1), with({101, 133, 102, 131, 103, 104, 105, 107, 108, 109, 110, 113, 112})},
        {"files on the clipboard", State(0, 0, true, true), with({111})},
        {"search view, files and a tag", State(0, 0, false, true, true), {106, 1011, 121}},
        {"search view, files but no tag", State(0, 0, false, true, false), {106, 1011}},
        {"search view, a tag but no files", State(0, 0, false, false, true), {106, 1011}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Enabled(c.state), c.enabled) << c.what;
}

TEST(PhotoCommandTable, TheMenuBarUsesTheSameRulesAsTheContextMenu)
{
    // The menu bar shows every row and asks only the rule: paste is off
    // outside the folder view even with files on the clipboard.
    EXPECT_FALSE(T::IsEnabled(T::Find(T::kPaste)->rule, State(0, 0, false, true)));
    EXPECT_TRUE(T::IsEnabled(T::Find(T::kPaste)->rule, State(0, 0, true, true)));
    // The reverse case: pasting to a tag stays off in the folder view even with files on the
    // clipboard and a tag chosen.
    EXPECT_FALSE(T::IsEnabled(T::Find(T::kPasteTag)->rule, State(0, 0, true, true, true)));
    EXPECT_FALSE(T::IsShown(*T::Find(T::kNewFolder), State(1, 0, false)));
    // Shown although there are no files and no tag, so its rule would disable it: the view decides
    // visibility and the rule decides enabling.
    EXPECT_TRUE(T::IsShown(*T::Find(T::kPasteTag), State(1, 0, false)));
    EXPECT_FALSE(T::IsShown(*T::Find(T::kPaste), State(1, 0, false)));
}
