// The menu table of the editing workspace: the rows of every menu type in
// order, and their enabled and checked states for documents with and
// without a selection and layers, for histories with and without undo and
// redo steps, for the clipboard, the languages and the skins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "EditMenuTable.h"
#include "GlobalData.h"
#include "OVDoc.h"
#include "OVHistory.h"
#include "OVLayer.h"
#include "OrvaneDlg.h"
#include "QuorinApplication.h"
#include "SMenu.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// A separator reads as 0 in Ids(), while commands keep their positive ids, so an expected list
// shows where the groups are divided.
constexpr unsigned kSep = 0;

// Expected captions come from the loaded string table instead of literals, so rewording the
// resource file does not break these tests.
std::wstring Str(const char* key) { return g_App.m_StringTab.Str(key); }

// The menu's ids in order, separators as 0 and sub-menu parents as their
// letter's negative code so that they stand apart from commands.
std::vector<long> Ids(const CSMenu& menu)
{
    // A parent with letter P (code 80) becomes -80. A parent without a letter would give 0 and
    // look like a separator, so every sub-menu parent listed in these tests needs its letter.
    std::vector<long> ids;
    for (size_t i = 0; i < menu.GetItemCount(); ++i) {
        const SPRITE_MENU_ITEM* item = menu.GetItem(int(i));
        ids.push_back(item->subMenu ? -long(item->letter.empty() ? 0 : item->letter[0]) : long(item->id));
    }
    return ids;
}

const SPRITE_MENU_ITEM* Item(const CSMenu& menu, unsigned id)
{
    // A negative index means the id is not in this menu. Rows of a sub-menu are looked up by
    // passing that sub-menu, as in Item(subs[0], 13004). Several callers dereference the result
    // directly, so they rely on the row being there.
    const int index = menu.FindItem(nullptr, id);
    return index >= 0 ? menu.GetItem(index) : nullptr;
}

wxSharedPtr<COVLayer> Layer(int w, int h)
{
    // The function returns a value, so gtest's ASSERT macros, which return void, cannot be used
    // here; a failed Create is reported by EXPECT and the code goes on. The fill counts pixels,
    // not bytes.
    wxSharedPtr<COVLayer> layer(new COVLayer);
    EXPECT_TRUE(layer->m_Bmp.Create(unsigned(w), unsigned(h)));
    std::fill_n(layer->m_Bmp.GetBuffer(), layer->m_Bmp.m_nTotalPixel, CPixel16{0x4000, 0x4000, 0x4000, 0xFFFF});
    return layer;
}

// Each test gets a fresh document, menu and sub-menus from this fixture, but the string table and
// the menu icons belong to the whole process and are shared by all tests.
class EditMenuTable : public ::testing::Test {
protected:
    // gtest runs this once per suite, and ProgramMenu inherits it, so it runs a second time in the
    // same process. The string table and the icons outlive a suite, hence the checks that load
    // them only when they are not there yet; the temporary files are opened and closed per suite.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SuiteTempFiles::Open());
        if (!g_App.m_StringTab.HaveString(L"menuUndo")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
        if (g_MenuImage.m_images.empty()) {
            // The empty wide literal in front makes the compiler join the narrow resource path
            // into one wide string.
            ASSERT_TRUE(g_MenuImage.Create(L"" DORVEX_RESOURCES "/skin/menuicon.png", 16));
        }
    }
    static void TearDownTestSuite() { SuiteTempFiles::Close(); }

    // A 40 x 30 document of `layers` layers.
    void Layers(int layers)
    {
        // Layers are appended to those already there, so a test that calls this repeatedly must
        // clear m_rgpLayers first. With 0 only the canvas size is set.
        doc.m_sizeCavas = wxSize(40, 30);
        for (int i = 0; i < layers; ++i)
            doc.m_rgpLayers.push_back(Layer(40, 30));
    }
    void Select()
    {
        // A selection is a channel of the canvas size, here with every byte at 255, so the whole
        // picture is selected. Its 40 x 30 must stay equal to the size used in Layers(). Here
        // m_nbyteSize counts bytes, which suits a fill of uint8_t.
        ASSERT_TRUE(doc.m_Channel.Create(40, 30));
        std::fill_n(doc.m_Channel.GetBuffer(), doc.m_Channel.m_nbyteSize, uint8_t(255));
    }

    COVDoc doc;
    CSMenu menu;
    // Storage for the sub-menus, handed to PrepareMenu through subPtrs. Parent rows point at these
    // objects instead of holding copies, so they must live as long as the rows in use. Type 4
    // fills all three, type 6 with a selection only the first, and types without parents are also
    // called with a null pointer.
    CSMenu subs[3];
    CSMenu* subPtrs[3] = {&subs[0], &subs[1], &subs[2]};
};

TEST_F(EditMenuTable, EachTypeHasItsRowsInOrder)
{
    struct CASE {
        int type;
        std::vector<long> ids;
    };
    // Sub-menu parents show as minus their letter: P sharpening, B blur,
    // Y style, M modify.
    const CASE cases[] = {
        {1, {10002, 10003, 10005, 10006, 10004, kSep, 10007, 10001, 10008, 10012, kSep, 10009, 10010, 10011}},
        {2, {11001, 11002, 11011, 11012, kSep, 11003, 11000, kSep, 11004, 11006, 11008, kSep, 11007, 11005}},
        {3, {12001, 12003, 12002, 12005, kSep, 12008, 12006, kSep, 11007, 12004, 12007}},
        {4, {13001, 13015, 13016, 11008, 13017, 13018, kSep, 13002, 10012, 13003, 13014, kSep, -'P', -'B', -'Y', kSep,
             13011, 13012, 13010, kSep, 13013}},
        {20, {20001, 20002}},
        {21, {22001, 22002, 22003, kSep, 22004, 22005}},
        {25, {23000, 23001, 23002, 23005, 23006, 23007, 23008, 23009, 23010}},
        {26, {23001, 23002, kSep, 23012, 23013}},
    };
    // One layer and no selection: the document for which the one-layer rows of type 1 are enabled.
    Layers(1);
    for (const CASE& c : cases) {
        // The same menu object serves all the cases, so each call also has to replace the rows of
        // the type before.
        PrepareMenu(&menu, c.type, subPtrs, &doc);
        EXPECT_EQ(Ids(menu), c.ids) << "type " << c.type;
        // Nothing in these menus is checked; only the one-layer rows of
        // type 1 and the history rows of type 21 are ever disabled.
        for (size_t i = 0; i < menu.GetItemCount(); ++i) {
            EXPECT_FALSE(menu.GetItem(int(i))->checked) << "type " << c.type << " row " << i;
            // Type 21 is left out because no history is passed here, which disables its undo, redo
            // and apply rows; they have a test of their own.
            if (c.type != 21) {
                EXPECT_TRUE(menu.GetItem(int(i))->enabled) << "type " << c.type << " row " << i;
            }
        }
    }
}

TEST_F(EditMenuTable, RowsCarryTheirCaptionsLettersIconsTipsAndShortcuts)
{
    // One row of one menu type. The icon is an index into g_MenuImage.m_images, with -1 for no
    // icon, and a null tip stands for an empty text. The type matters as much as the id: 10012 is
    // "menuShape" with icon 4 in type 1, but "menuDBShape" without icon or tip in type 4.
    struct CASE {
        int type;
        unsigned id;
        const char* caption;
        const wchar_t* letter;
        int icon;
        const char* tip;
    };
    const CASE cases[] = {
        {1, 10001, "menuCrop", L"T", 5, nullptr},
        {1, 10008, "menuFreeCrop", L"", 2, "mtipFreeCrop"},
        {1, 10012, "menuShape", L"", 4, "mtipShape"},
        {2, 11005, "menuExCurve", L"P", 11, "mtipCurve"},
        {3, 12005, "menuColorEnhance", L"", -1, "mtipVivid"},
        {3, 11007, "menuFilm", L"F", 10, "mtipPhotoAdjust"},
        {4, 10012, "menuDBShape", L"", -1, nullptr},
        {4, 13010, "menuDiffuse", L"", 21, nullptr},
        {4, 13013, "menuFilters", L"", 19, nullptr},
        {4, 13015, "menuSmartErase", L"R", 20, "mtipSmartErase"},
        {20, 20002, "menuPrint", L"P", 25, nullptr},
        {21, 22003, "menuApplyonothers", L"", 28, nullptr},
        {25, 23009, "bmsoftlight", L"", -1, "mtipSoft"},
        {26, 23002, "maskInout", L"", -1, nullptr},
    };
    for (const CASE& c : cases) {
        PrepareMenu(&menu, c.type, subPtrs, nullptr);
        const SPRITE_MENU_ITEM* item = Item(menu, c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->text, Str(c.caption)) << c.id;
        EXPECT_EQ(item->letter, c.letter) << c.id;
        EXPECT_EQ(item->tip, c.tip ? Str(c.tip) : std::wstring()) << c.id;
        if (c.icon < 0) {
            EXPECT_EQ(item->icon.GetBuffer(), nullptr) << c.id;
        } else {
            const CQuorinImage8& cell = *g_MenuImage.m_images[size_t(c.icon)];
            // The comparison below reads as many pixels from the row's icon as the cell has, so a
            // different width has to end the test before it.
            ASSERT_EQ(item->icon.m_nWidth, cell.m_nWidth) << c.id;
            EXPECT_TRUE(std::equal(cell.GetBuffer(), cell.GetBuffer() + cell.m_nTotalPixel, item->icon.GetBuffer(),
                                   [](CPixel8 a, CPixel8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }))
                << c.id << " shows another icon than cell " << c.icon;
        }
    }
    // The selection commands show their keys; the others none.
    Select();
    // Without a selection type 6 holds 16001 alone, and the lookups of the other ids would return
    // null.
    PrepareMenu(&menu, 6, subPtrs, &doc);
    // The name of the modifier key is itself a text of the string table, so the expected shortcuts
    // are put together from it.
    const std::wstring ctrl = Str("Command");
    EXPECT_EQ(Item(menu, 16001)->shortcut, ctrl + L"+A");
    EXPECT_EQ(Item(menu, 16003)->shortcut, ctrl + L"+D");
    EXPECT_EQ(Item(menu, 16002)->shortcut, ctrl + L"+I");
    EXPECT_EQ(Item(menu, 16004)->shortcut, L"");
    EXPECT_EQ(Item(menu, 16009)->shortcut, Str("Del"));
    EXPECT_EQ(Item(menu, 16009)->letter, L"R");
    EXPECT_EQ(Item(menu, 16009)->text, Str("menudelSel"));
    EXPECT_EQ(Item(menu, 16005)->text, Str("selinpaint"));
    EXPECT_EQ(Item(menu, 16005)->shortcut, L"");
}

TEST_F(EditMenuTable, TypesWithoutRowsLeaveTheMenuEmpty)
{
    for (int type : {0, 5, 8, 19, 22, 24, 27, -1, 1000}) {
        // The menu is filled with type 2 first; otherwise an empty result could just mean that it
        // had been empty all along.
        PrepareMenu(&menu, 2, subPtrs, nullptr);
        ASSERT_GT(menu.GetItemCount(), 0u);
        PrepareMenu(&menu, type, subPtrs, &doc);
        EXPECT_EQ(menu.GetItemCount(), 0u) << "type " << type;
    }
}

TEST_F(EditMenuTable, FreeRotationBarrelFreeCropAndContentResizeWantOneLayer)
{
    struct CASE {
        int layers; // -1: no document
        bool enabled;
    };
    // The rule is exactly one layer, or no document at all. A document with 0 layers disables the
    // rows just as one with 2 does.
    const CASE cases[] = {{-1, true}, {1, true}, {2, false}, {3, false}, {0, false}};
    for (const CASE& c : cases) {
        doc.m_rgpLayers.clear();
        if (c.layers >= 0)
            Layers(c.layers);
        PrepareMenu(&menu, 1, nullptr, c.layers < 0 ? nullptr : &doc);
        for (size_t i = 0; i < menu.GetItemCount(); ++i) {
            const SPRITE_MENU_ITEM* item = menu.GetItem(int(i));
            // These four ids follow the layer count and the other rows stay enabled. With 2
            // layers, for example, 10004 is disabled while 10002 is not.
            const bool oneLayerRow =
                item->id == 10004 || item->id == 10007 || item->id == 10008 || item->id == 10011;
            EXPECT_EQ(item->enabled, oneLayerRow ? c.enabled : true)
                << "layers " << c.layers << " row " << item->id;
        }
    }
}

TEST_F(EditMenuTable, SelectionMenuGrowsWithASelection)
{
    Layers(1);
    // A document without a selection and no document at all must give the same single row.
    PrepareMenu(&menu, 6, subPtrs, &doc);
    EXPECT_EQ(Ids(menu), std::vector<long>({16001}));
    PrepareMenu(&menu, 6, subPtrs, nullptr);
    EXPECT_EQ(Ids(menu), std::vector<long>({16001}));

    Select();
    PrepareMenu(&menu, 6, subPtrs, &doc);
    EXPECT_EQ(Ids(menu), std::vector<long>({16001, 16003, 16002, kSep, -'M', 16004, 16009, 16005, kSep, 22004, 16010}));
    // Separators count as rows: 16001, 16003, 16002 and a separator take 0 to 3, which puts the
    // parent with letter M at 4.
    const SPRITE_MENU_ITEM* modify = menu.GetItem(4);
    EXPECT_EQ(modify->subMenu, &subs[0]);
    EXPECT_EQ(modify->text, Str("munuSelModify"));
    EXPECT_EQ(Ids(subs[0]), std::vector<long>({16006, 16007, 16008}));
    EXPECT_EQ(subs[0].GetItem(2)->letter, L"D");
}

TEST_F(EditMenuTable, EnhancementSubMenusAreRebuiltNotDoubled)
{
    // If the second round appended to the sub-menus, subs[0] would hold eight rows instead of
    // four.
    for (int round = 0; round < 2; ++round) {
        PrepareMenu(&menu, 4, subPtrs, nullptr);
        // The parents follow ten commands and two separators, hence rows 12 to 14, and they take
        // the caller's sub-menus in the order given.
        EXPECT_EQ(menu.GetItem(12)->subMenu, &subs[0]);
        EXPECT_EQ(menu.GetItem(13)->subMenu, &subs[1]);
        EXPECT_EQ(menu.GetItem(14)->subMenu, &subs[2]);
        EXPECT_EQ(Ids(subs[0]), std::vector<long>({13004, 13006, 13019, 13005})) << "round " << round;
        EXPECT_EQ(Ids(subs[1]), std::vector<long>({13007, 13008, 13009})) << "round " << round;
        EXPECT_EQ(Ids(subs[2]), std::vector<long>({13031, 13032})) << "round " << round;
    }
    EXPECT_EQ(Item(subs[0], 13004)->tip, Str("mtipSharpen"));
    EXPECT_EQ(Item(subs[1], 13009)->letter, L"L");
    // A sub-menu holding rows from elsewhere is emptied first.
    subs[2].AddMenuItemI(L"Q", 99, L"stale", nullptr, nullptr, nullptr, wxITEM_NORMAL);
    PrepareMenu(&menu, 4, subPtrs, nullptr);
    EXPECT_EQ(Ids(subs[2]), std::vector<long>({13031, 13032}));
}

TEST_F(EditMenuTable, EditMenuFollowsTheHistoryAndTheClipboard)
{
    Layers(1);
    COVHistory history;
    ASSERT_TRUE(history.Create(&doc));
    struct STATE {
        bool undo, redo, apply, paste;
    };
    // Builds the Edit menu anew for the given history and clipboard state and copies out the
    // enabled flags, so a result stays valid after the next rebuild. The paste flag is handed in,
    // so no real clipboard is involved.
    const auto states = [&](const COVHistory* h, bool paste) {
        PrepareMenu(&menu, 21, nullptr, &doc, EDIT_MENU_STATE{h, paste, nullptr});
        return STATE{Item(menu, 22001)->enabled, Item(menu, 22002)->enabled, Item(menu, 22003)->enabled,
                     Item(menu, 22005)->enabled};
    };
    const auto expect = [](STATE got, STATE want, const char* when) {
        EXPECT_EQ(got.undo, want.undo) << when;
        EXPECT_EQ(got.redo, want.redo) << when;
        EXPECT_EQ(got.apply, want.apply) << when;
        EXPECT_EQ(got.paste, want.paste) << when;
    };
    expect(states(nullptr, false), {false, false, false, false}, "no history");
    expect(states(nullptr, true), {false, false, false, true}, "a picture or file list to paste");

    // The first backup becomes step 0. There is nothing before it to return to, so undo stays
    // disabled although the history is no longer empty.
    ASSERT_TRUE(history.Backup(255, -1, L"hisopen", false, 0, nullptr, 0));
    expect(states(&history, false), {false, false, false, false}, "just opened");
    ASSERT_TRUE(history.Backup(12, 0, L"hisRR", false, 0, nullptr, 0));
    expect(states(&history, false), {true, false, false, false}, "one step more, not automatable");
    // Of steps 0 and 1 the current one is now 0, so undo and redo change places.
    ASSERT_TRUE(history.Restore(0, true));
    expect(states(&history, false), {false, true, false, false}, "undone to the start");
    // Returning to step 1 first makes the next backup step 2, the newest one: undo is enabled and
    // redo is not. This backup passes true and a two-byte record where the earlier ones passed
    // false and none, and that enables 22003.
    ASSERT_TRUE(history.Restore(1, true));
    const unsigned char record[2] = {2, 0};
    ASSERT_TRUE(history.Backup(12, 0, L"hisRR", true, 2, record, 2));
    expect(states(&history, true), {true, false, true, true}, "an automatable step");
    history.RemoveFile();
}

// The program menu: help, the languages, the skins, the plug-in folder,
// settings and about.
class ProgramMenu : public EditMenuTable {
protected:
    void SetUp() override
    {
        // Saved before anything can fail, because gtest calls TearDown even after a fatal failure
        // in SetUp. The language files written below hold a single key that no expectation reads.
        m_oldRoot = g_App.GetResourceRoot();
        ASSERT_TRUE(s.data.Init());
        for (const char* name : {"Deutsch", "Francais", "Italiano"})
            s.Folder().Write(wxString("res/basic/Localize/") + name + ".txt", "[StringTab]\n\"languagetestonly\"=\"-\"\n");
    }
    // The resource root belongs to the process-wide application object, so leaving the test's
    // folder in place would affect the tests that run later.
    void TearDown() override { g_App.SetResourceRoot(m_oldRoot); }
    // The settings' language is `language` (none when empty), listed from
    // the test's resource root.
    void Choose(const char* language)
    {
        // The language has to be in the settings before TryTranslate runs. The root points to the
        // test's folder only during that call; if the call fails, the ASSERT returns early and
        // TearDown puts the root back.
        if (*language) {
            ASSERT_TRUE(s.data.WriteProfileString("Program", "Language", language));
        }
        g_App.SetResourceRoot(s.Folder().Path() + "res/");
        ASSERT_TRUE(s.data.m_Localize.TryTranslate());
        g_App.SetResourceRoot(m_oldRoot);
        // Exactly the three files written by SetUp, which shows that the list was read from the
        // test's folder.
        ASSERT_EQ(s.data.m_Localize.GetFiles().size(), 3u);
    }
    void Prepare() { PrepareMenu(&menu, 7, nullptr, nullptr, EDIT_MENU_STATE{nullptr, false, &s.data}); }
    std::vector<unsigned> Checked()
    {
        // The ids come in row order, so expected lists name the language before the skin.
        std::vector<unsigned> ids;
        for (size_t i = 0; i < menu.GetItemCount(); ++i)
            if (menu.GetItem(int(i))->checked)
                ids.push_back(menu.GetItem(int(i))->id);
        return ids;
    }
    // The list position of a language file, which decides its id.
    unsigned LanguageId(const wchar_t* name)
    {
        // Id 21500 is the row of the base texts, so the files start at 21501; a file at position 1
        // has id 21502. The position is looked up so that the tests do not depend on the order of
        // the list.
        const auto& files = s.data.m_Localize.GetFiles();
        for (size_t i = 0; i < files.size(); ++i)
            if (files[i].name == name)
                return 21501 + unsigned(i);
        ADD_FAILURE() << "no language file " << name;
        return 0;
    }

    ScopedSettings s;
    wxString m_oldRoot;
};

TEST_F(ProgramMenu, ListsEveryLanguageAndChecksTheCurrentOneIgnoringCase)
{
    // A failed ASSERT inside Choose leaves only Choose, so this wrapper is needed to stop the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(Choose("fRANCAIS"));
    Prepare();
    // Three language files give 21501 to 21503 after the base row 21500.
    EXPECT_EQ(Ids(menu), std::vector<long>({21004, kSep, 21500, 21501, 21502, 21503, kSep, 21010, 21011, kSep,
                                             21007, 21006, 21003}));
    // The setting "fRANCAIS" must match the file named Francais. The dark skin's row is checked as
    // well, though the test sets no skin.
    EXPECT_EQ(Checked(), std::vector<unsigned>({LanguageId(L"Francais"), 21010}));
    EXPECT_EQ(Item(menu, LanguageId(L"Italiano"))->text, L"Italiano");
    EXPECT_EQ(Item(menu, 21500)->text, Str("defaultLang"));
    EXPECT_EQ(Item(menu, 21500)->kind, wxITEM_RADIO);
    EXPECT_EQ(Item(menu, 21010)->tip, Str("menuDarkTip"));
    EXPECT_EQ(Item(menu, 21004)->letter, L"H");
    EXPECT_EQ(Item(menu, 21006)->letter, L"S");
    EXPECT_EQ(Item(menu, 21003)->letter, L"A");
    EXPECT_EQ(Item(menu, 21007)->text, Str("pluginfolder"));
    EXPECT_EQ(Item(menu, 21007)->kind, wxITEM_NORMAL);
    EXPECT_TRUE(Item(menu, 21007)->enabled);
}

TEST_F(ProgramMenu, ChecksTheBaseTextsWithoutALanguageAndTheSkinByName)
{
    ASSERT_NO_FATAL_FAILURE(Choose(""));
    struct CASE {
        const wchar_t* skin;
        std::vector<unsigned> checked;
    };
    // An empty name counts as the dark skin, and "Bright" matches in either case. An unknown name
    // such as "sepia" checks neither skin row, leaving only the language.
    const CASE cases[] = {
        {L"", {21500, 21010}},
        {L"Bright", {21500, 21011}},
        {L"bright", {21500, 21011}},
        {L"sepia", {21500}},
    };
    for (const CASE& c : cases) {
        // Clearing the whole array keeps characters of the previous case's name from remaining
        // behind a shorter one.
        std::fill(std::begin(s.data.m_szSkinName), std::end(s.data.m_szSkinName), L'\0');
        std::wcsncpy(s.data.m_szSkinName, c.skin, CGlobalData::kSkinChars);
        // The checks are set while the menu is built, so each skin name needs a rebuild before
        // they are read.
        Prepare();
        EXPECT_EQ(Checked(), c.checked) << "skin \"" << wxString(c.skin) << "\"";
    }
}

} // namespace
