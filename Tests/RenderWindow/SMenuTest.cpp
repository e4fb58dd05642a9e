// The item list of sprite menus and the choice posted to the owner.
#include <gtest/gtest.h>

#include <string>

#include "QuorinApplication.h"
#include "RenderTestSupport.h"
#include "SMenu.h"

namespace {

// Each test starts with an empty menu and an owner sprite on the same window, but m_pOwner stays
// null until a test sets it.
class SMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.SetHost(&host);
        ASSERT_TRUE(window.Create());
        ASSERT_TRUE(owner.Create(nullptr, &window, 1, wxRect(0, 0, 10, 10), 0));
        ASSERT_TRUE(menu.Create(nullptr, &window, 2, wxRect(0, 0, 10, 10), 0));
    }

    // Members are destroyed in reverse order, so the menu and the owner go before the window and
    // the host they were set up on.
    FakeHost host;
    TestWindow window;
    RecordingSprite owner;
    CSMenu menu;
};

} // namespace

TEST_F(SMenuTest, ItemsSeparatorsAndDuplicates)
{
    CSMenu sub;
    menu.AddMenuItemI(nullptr, 10, L"Open", nullptr, L"Ctrl+O", nullptr, wxITEM_NORMAL);
    // No id and no text makes a separator even though the kind asked for is normal. The table
    // below expects height 10 for it.
    menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(L"G", 11, L"Grid", nullptr, nullptr, nullptr, wxITEM_CHECK);
    menu.AddMenuItemI(nullptr, 12, nullptr, nullptr, nullptr, nullptr, wxITEM_SEPARATOR);
    // Id 0 is already on the separator at position 1, yet this item is added: 0 means no id and
    // does not count as a duplicate.
    menu.AddMenuItemI(L"R", 0, L"Recent", nullptr, nullptr, &sub, wxITEM_NORMAL);
    // The same id or letter again adds nothing; an empty letter is none.
    menu.AddMenuItemI(nullptr, 10, L"Again", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    // Id 13 is new, so it is the letter alone, taken by Grid, that turns this item away.
    menu.AddMenuItemI(L"G", 13, L"Again", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(L"", 14, L"Close", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    ASSERT_EQ(menu.GetItemCount(), 6u);

    struct Expect {
        int kind;
        int height;
        uint32_t id;
        const wchar_t* text;
    };
    const Expect expected[] = {{wxITEM_NORMAL, 20, 10, L"Open"},   {wxITEM_SEPARATOR, 10, 0, L""},
                               {wxITEM_CHECK, 20, 11, L"Grid"},    {wxITEM_SEPARATOR, 10, 12, L""},
                               {wxITEM_NORMAL, 20, 0, L"Recent"}, {wxITEM_NORMAL, 20, 14, L"Close"}};
    for (int i = 0; i < 6; ++i) {
        const SPRITE_MENU_ITEM* item = menu.GetItem(i);
        EXPECT_EQ(item->kind, expected[i].kind) << i;
        EXPECT_EQ(item->height, expected[i].height) << i;
        EXPECT_EQ(item->id, expected[i].id) << i;
        EXPECT_EQ(item->text, expected[i].text) << i;
    }
    EXPECT_EQ(menu.GetItem(0)->shortcut, L"Ctrl+O");
    EXPECT_EQ(menu.GetItem(4)->subMenu, &sub);
    // Adding a sub menu links both ways: the item points to it and it points back to its parent.
    EXPECT_EQ(sub.m_pParentMenu, &menu);
    // Position 1 also has id 0, so getting 4 shows that the letter decides here.
    EXPECT_EQ(menu.FindItem(L"R", 0), 4);
    EXPECT_EQ(menu.FindItem(nullptr, 14), 5);
    EXPECT_EQ(menu.FindItem(L"X", 99), -1);
    EXPECT_EQ(menu.GetItem(6), nullptr);
}

TEST_F(SMenuTest, TextsAreCutToTheirRoom)
{
    const std::wstring longText(300, L'a');
    const std::wstring longTip(600, L't');
    menu.AddMenuItemI(longText.c_str(), 1, longText.c_str(), nullptr, longText.c_str(), nullptr,
                      wxITEM_NORMAL);
    // The tip is set by id, which is 1 here, while GetItem below takes position 0.
    menu.SetItemTip(1, longTip.c_str());
    const SPRITE_MENU_ITEM* item = menu.GetItem(0);
    EXPECT_EQ(item->letter.size(), 31u);
    EXPECT_EQ(item->text.size(), 63u);
    EXPECT_EQ(item->shortcut.size(), 9u);
    EXPECT_EQ(item->tip.size(), 511u);
    // A null tip clears the text, and the item pointer taken earlier sees the change because the
    // item is edited in place.
    menu.SetItemTip(1, nullptr);
    EXPECT_TRUE(item->tip.empty());
}

TEST_F(SMenuTest, StateOfItems)
{
    menu.AddMenuItemI(nullptr, 1, L"One", nullptr, nullptr, nullptr, wxITEM_CHECK);
    menu.AddMenuItemI(nullptr, 2, L"Two", nullptr, nullptr, nullptr, wxITEM_RADIO);
    menu.CheckItem(1, true);
    // Checking 2 must leave 1 checked; ClearCheck is what resets both.
    menu.CheckItem(2, true);
    menu.EnableItem(2, false);
    // No item has id 7, so the call must change nothing.
    menu.EnableItem(7, false);
    EXPECT_TRUE(menu.GetItem(0)->checked && menu.GetItem(1)->checked);
    EXPECT_TRUE(menu.GetItem(0)->enabled);
    EXPECT_FALSE(menu.GetItem(1)->enabled);
    menu.ClearCheck();
    EXPECT_FALSE(menu.GetItem(0)->checked || menu.GetItem(1)->checked);
}

TEST_F(SMenuTest, ClickPostsTheCommandToTheOwner)
{
    // The separator takes position 0, so that the command's position, 1, differs from its id, 42.
    menu.AddMenuItemI(nullptr, 0, nullptr, nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(nullptr, 42, L"Save", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.OnClick(1);
    EXPECT_EQ(host.PendingEvents(), 0u);  // no owner yet
    menu.m_pOwner = &owner;
    menu.OnClick(1);
    // Position 5 is past the two items and must post nothing, which is why one message is expected
    // below.
    menu.OnClick(5);
    // Messages wait in the host's queue, so the owner has received nothing before this call.
    host.DispatchEvents(window);
    ASSERT_EQ(owner.received.size(), 1u);
    const SPRITE_MES& mes = owner.received[0];
    EXPECT_EQ(mes.code, uint32_t(SMES_MENU_COMMAND));
    EXPECT_EQ(mes.wparam, 42u);
    // The message carries the address of the menu's own item, not of a copy.
    EXPECT_EQ(mes.lparam, reinterpret_cast<long long>(menu.GetItem(1)));
    EXPECT_EQ(mes.sender, &menu);
}

TEST_F(SMenuTest, FreeEmptiesSubMenusAndDeadSubMenusAreForgotten)
{
    CSMenu sub;
    sub.AddMenuItemI(nullptr, 5, L"Five", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItemI(L"S", 0, L"More", nullptr, nullptr, &sub, wxITEM_NORMAL);
    menu.m_nAnimFlags = 2; // closing after a choice
    // Free reaches into the sub menu and empties its list too, but the object itself belongs to
    // the test and lives on. It also ends the closing state.
    menu.Free(false);
    EXPECT_EQ(menu.GetItemCount(), 0u);
    EXPECT_EQ(menu.m_nAnimFlags, 0u);
    EXPECT_EQ(sub.GetItemCount(), 0u);

    auto gone = std::make_unique<CSMenu>();
    // Letter S can be used again because Free dropped the item that held it.
    menu.AddMenuItemI(L"S", 0, L"More", nullptr, nullptr, gone.get(), wxITEM_NORMAL);
    gone.reset();
    // The item stays in the list when its sub menu is destroyed and only loses the pointer, so the
    // Free below has no dead menu to follow.
    EXPECT_EQ(menu.GetItem(0)->subMenu, nullptr);
    menu.Free(false);
}

TEST_F(SMenuTest, IconFilesComeFromTheSkinOrBasicFolderAndShortcutLabels)
{
    // The root comes first, because the skin is initialised from it, and the strings are needed
    // for the shortcut labels at the end.
    g_App.SetResourceRoot(wxString::FromUTF8(DORVEX_RESOURCES));
    g_App.m_Skin.Init(g_App.GetResourceRoot(), L"");
    ASSERT_TRUE(g_App.InitString());

    menu.AddMenuItem(nullptr, 1, L"Copy", L"menucopy.png", nullptr, nullptr, wxITEM_NORMAL); // basic folder
    menu.AddMenuItem(nullptr, 2, L"Exif", L"exif.png", nullptr, nullptr, wxITEM_NORMAL);     // skin folder
    menu.AddMenuItem(nullptr, 3, L"Lost", L"missing.png", nullptr, nullptr, wxITEM_NORMAL);  // dropped
    menu.AddMenuItem(nullptr, 4, L"Plain", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    menu.AddMenuItem(nullptr, 5, L"Empty", L"", nullptr, nullptr, wxITEM_NORMAL);
    // The item with the missing picture is not added at all, so id 4 moves up to position 2. A
    // null or empty file name just means an item without an icon.
    ASSERT_EQ(menu.GetItemCount(), 4u);
    EXPECT_EQ(menu.GetItem(0)->id, 1u);
    EXPECT_TRUE(menu.GetItem(0)->icon.GetBuffer());
    EXPECT_TRUE(menu.GetItem(1)->icon.GetBuffer());
    EXPECT_EQ(menu.GetItem(2)->id, 4u);
    EXPECT_FALSE(menu.GetItem(2)->icon.GetBuffer());
    EXPECT_EQ(menu.GetItem(3)->id, 5u);

    // The expected label is read from the string table, so the test holds whatever its wording is.
    const wxString copy(g_App.m_StringTab.Str("Copy"));
    // A space as the key gives the label alone; other keys are appended after a plus sign.
    EXPECT_EQ(CSMenu::GetTempEndString("Copy", L' '), copy);
    EXPECT_EQ(CSMenu::GetTempEndString("Copy", L'C'), copy + "+C");
}
