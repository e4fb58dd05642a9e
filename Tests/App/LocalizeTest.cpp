// Languages over the base string table, and storing a new choice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "AppTestSupport.h"
#include "QuorinApplication.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

std::vector<wxString> g_told;
int Record(const wxString& text, int, int, bool)
{
    g_told.push_back(text);
    return 5100;
}

// The global table holds the base texts of a root in the settings' folder,
// with the language files given; the table and root come back afterwards.
class LocalizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldRoot = g_App.GetResourceRoot();
        s.Folder().Write("res/basic/resource.txt",
                         "[StringTab]\n\"open\"=\"Open\"\n\"save\"=\"Save\"\n\"unexpect\"=\"Oops\"\n"
                         "\"restartTosee\"=\"Restart\"\n\"quit\"=\"Quit\"\n");
        g_App.SetResourceRoot(s.Folder().Path() + "res/");
        g_App.m_Skin.Init(g_App.GetResourceRoot(), L"");
        ASSERT_TRUE(g_App.InitString());
        ASSERT_TRUE(s.data.Init());
        s.data.m_Localize.SetMessageBox(Record);
        g_told.clear();
    }
    void TearDown() override
    {
        g_App.SetResourceRoot(m_oldRoot);
        g_App.m_StringTab.Free();
    }
    void Language(const char* file, const std::string& text) { s.Folder().Write(wxString("res/basic/Localize/") + file, text); }

    ScopedSettings s;
    wxString m_oldRoot;
};

} // namespace

TEST_F(LocalizeTest, ChosenLanguageReplacesOnlyItsKeys)
{
    // Encoded as UTF-16 with its mark; the key "extra" is not in the base.
    const std::u16string text = u"\uFEFF[StringTab]\n\"open\"=\"\u00D6ffnen\"\n\"extra\"=\"Mehr\"\n";
    Language("Deutsch.txt", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    Language("Francais.txt", "[StringTab]\n\"open\"=\"Ouvrir\"\n");
    // Stored in lower case: the file is found all the same.
    ASSERT_TRUE(s.data.WriteProfileString("Program", "Language", "deutsch"));
    CLocalize& localize = s.data.m_Localize;
    EXPECT_TRUE(localize.TryTranslate());
    EXPECT_EQ(localize.GetFiles().size(), 2u);
    EXPECT_STREQ(g_App.m_StringTab.Str("open"), L"\u00D6ffnen");
    EXPECT_STREQ(g_App.m_StringTab.Str("save"), L"Save");
    EXPECT_FALSE(g_App.m_StringTab.HaveString(L"extra"));
    EXPECT_EQ(localize.GetLanguage(), "deutsch");
}

TEST_F(LocalizeTest, SharedProfileAnswersWhenTheUserHasNoChoice)
{
    Language("Francais.txt", "[StringTab]\n\"save\"=\"Enregistrer\"\n");
    ASSERT_TRUE(s.data.WriteProfileString("Program", "Language", "Francais", false));
    EXPECT_TRUE(s.data.m_Localize.TryTranslate());
    EXPECT_STREQ(g_App.m_StringTab.Str("save"), L"Enregistrer");
}

TEST_F(LocalizeTest, UnknownBrokenAndUnsafeChoices)
{
    Language("Broken.txt", "no header\n\"open\"=\"X\"\n");
    // A link named like a language file is never listed.
    s.Folder().Write("elsewhere.txt", "[StringTab]\n\"open\"=\"Linked\"\n");
    ASSERT_EQ(symlink((s.Folder().Path() + "elsewhere.txt").fn_str(),
                      (s.Folder().Path() + "res/basic/Localize/Linked.txt").fn_str()),
              0);
    struct Case {
        const char* stored;
        bool result;
        const char* language;
    };
    const Case cases[] = {
        {"Klingon", true, ""}, {"Broken", false, "Broken"}, {"Linked", true, ""}, {"../../elsewhere", true, ""}};
    for (const Case& c : cases) {
        CGlobalData data;
        data.SetFolders(s.Data(), s.Shared(), s.Temp());
        ASSERT_TRUE(data.WriteProfileString("Program", "Language", c.stored));
        EXPECT_EQ(data.m_Localize.TryTranslate(), c.result) << c.stored;
        EXPECT_EQ(data.m_Localize.GetLanguage(), c.language) << c.stored;
        EXPECT_STREQ(g_App.m_StringTab.Str("open"), L"Open") << c.stored;
        EXPECT_EQ(data.m_Localize.GetFiles().size(), 1u) << c.stored;
    }
}

TEST_F(LocalizeTest, ChangingTheLanguageStoresItForTheNextStart)
{
    Language("Deutsch.txt", "[StringTab]\n\"open\"=\"Oeffnen\"\n");
    CLocalize& localize = s.data.m_Localize;
    ASSERT_TRUE(localize.TryTranslate());
    EXPECT_TRUE(localize.OnLanguageCommand(CLocalize::kFirstLanguageId));
    wxString stored;
    EXPECT_TRUE(s.data.GetProfileString("Program", "Language", "", stored));
    EXPECT_EQ(stored, "Deutsch");
    // The same choice again is stored and told again; the texts stay.
    EXPECT_TRUE(localize.OnLanguageCommand(CLocalize::kFirstLanguageId));
    EXPECT_EQ(g_told, (std::vector<wxString>{"Restart", "Restart"}));
    EXPECT_STREQ(g_App.m_StringTab.Str("open"), L"Open");
    // The base texts, an id past the list, an id of another menu.
    EXPECT_TRUE(localize.OnLanguageCommand(CLocalize::kDefaultLanguageId));
    EXPECT_TRUE(s.data.GetProfileString("Program", "Language", "", stored));
    EXPECT_EQ(stored, "");
    EXPECT_TRUE(localize.OnLanguageCommand(CLocalize::kFirstLanguageId + 5));
    EXPECT_FALSE(localize.OnLanguageCommand(21600));
    EXPECT_EQ(g_told.size(), 3u);
}

TEST_F(LocalizeTest, AProfileThatCannotBeWrittenIsTold)
{
    CGlobalData data;
    s.Folder().Write("file", "x");
    data.SetFolders(s.Folder().Path() + "file/sub", s.Shared(), s.Temp());
    data.m_Localize.SetMessageBox(Record);
    data.m_Localize.ChangeLanguage(L"Deutsch");
    EXPECT_EQ(g_told, (std::vector<wxString>{"Oops"}));
}
