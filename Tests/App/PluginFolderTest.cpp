// The host-editor plug-ins' folder: chosen from the settings, made only
// inside the data folder, refused when the setting reaches elsewhere with a
// missing folder or with "." and "..", and handed to the opener as one path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include <wx/filefn.h>

#include "AppTestSupport.h"
#include "PluginFolder.h"
#include "QuorinApplication.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// The opener is a plain function with no object to keep its record in, so the calls and the answer
// live here. SetUp resets both before each test.
std::vector<wxString> g_opened;
bool g_openWorks = true;
bool RecordOpen(const wxString& path)
{
    g_opened.push_back(path);
    return g_openWorks;
}

class PluginFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The string table belongs to the global application object and outlives the tests, so it
        // is loaded only when the key is not there yet.
        if (!g_App.m_StringTab.HaveString(L"pluginFolderRefused")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
    }
    void SetUp() override
    {
        g_opened.clear();
        g_openWorks = true;
        // The data folder must be there beforehand; the tests are about folders made inside it.
        ASSERT_TRUE(wxFileName::Mkdir(s.Data(), 0700, wxPATH_MKDIR_FULL));
    }
    // The folder the settings name (none: the default), as the pages show it.
    CPluginFolder::Result Show(const wxString& setting, wxString* folder = nullptr)
    {
        // An empty setting writes nothing, so it means the default only while the test has not
        // stored another one.
        if (!setting.empty()) {
            EXPECT_TRUE(s.data.WriteProfileString("Program", "PluginFolder", setting));
        }
        const wxString path = CPluginFolder::Path(s.data);
        if (folder)
            *folder = path;
        // Show gets RecordOpen in place of the real opener, so no file manager starts and the path
        // it would receive can be checked.
        return CPluginFolder::Show(path, s.data.GetDataFolder(), RecordOpen);
    }

    ScopedSettings s;
};

TEST_F(PluginFolder, TheDefaultIsMadeInTheDataFolderAndOpenedAsOnePath)
{
    wxString folder;
    EXPECT_EQ(Show("", &folder), CPluginFolder::kShown);
    EXPECT_EQ(folder, s.Data() + "Plugins/");
    EXPECT_TRUE(wxDirExists(s.Data() + "Plugins"));
    // Path returns the folder with a final "/", but the opener receives it without.
    EXPECT_EQ(g_opened, std::vector<wxString>{s.Data() + "Plugins"});

    // Shown again as it is; a setting without the final "/" gets one.
    EXPECT_EQ(Show(s.Data() + "Plugins", &folder), CPluginFolder::kShown);
    EXPECT_EQ(folder, s.Data() + "Plugins/");
    EXPECT_EQ(g_opened.size(), 2u);
}

TEST_F(PluginFolder, OnlyAPlainFullPathIsShownAndOnlyInsideTheDataFolderMade)
{
    const wxString root = s.Folder().Path();
    ASSERT_TRUE(wxFileName::Mkdir(root + "outside/plugins", 0700, wxPATH_MKDIR_FULL));
    s.Folder().Write("data/Dorvex/notes.txt", "a file");
    s.Folder().Write("outside/file.txt", "a file");
    // The link lies inside the data folder but leads outside it to nothing; making the folder
    // through it would create "nowhere".
    ASSERT_EQ(symlink((root + "nowhere").fn_str(), (s.Data() + "dangling").fn_str()), 0);
    // The data folder's parent is ".../data/": a sibling whose name starts
    // like the data folder's is still outside it.
    const wxString sibling = root + "data/DorvexOther/Plugins";
    struct CASE {
        wxString setting;
        CPluginFolder::Result result;
        wxString opened; // empty: nothing reached the opener
        wxString made;   // a folder that must exist afterwards
        wxString absent; // a path that must not exist afterwards
    };
    // The rows share one data folder and run in order. The "./Plugins/" row expects no "Plugins"
    // there afterwards, so no earlier row may make it. The last row is inside the data folder and
    // passes the path rules, but a file stands where a parent folder is needed: not made, rather
    // than refused.
    const CASE cases[] = {
        {s.Data() + "deep/er/Plugins", CPluginFolder::kShown, s.Data() + "deep/er/Plugins", s.Data() + "deep/er/Plugins", ""},
        {s.Data() + "/two//slashes/", CPluginFolder::kShown, s.Data() + "two/slashes", s.Data() + "two/slashes", ""},
        {root + "outside/plugins/", CPluginFolder::kShown, root + "outside/plugins", "", ""},
        {root + "outside/missing/", CPluginFolder::kRefused, "", "", root + "outside/missing"},
        {sibling, CPluginFolder::kRefused, "", "", sibling},
        {s.Data() + "../../escape/", CPluginFolder::kRefused, "", "", root + "escape"},
        {s.Data() + "./Plugins/", CPluginFolder::kRefused, "", "", s.Data() + "Plugins"},
        {"Plugins/", CPluginFolder::kRefused, "", "", ""},
        {s.Data() + "bad\x01name/", CPluginFolder::kRefused, "", "", s.Data() + "bad\x01name"},
        {root + "outside/file.txt", CPluginFolder::kRefused, "", "", ""},
        {s.Data() + "dangling", CPluginFolder::kRefused, "", "", root + "nowhere"},
        {s.Data() + "notes.txt/Plugins", CPluginFolder::kNotMade, "", "", ""},
    };
    for (const CASE& c : cases) {
        g_opened.clear();
        EXPECT_EQ(Show(c.setting), c.result) << c.setting;
        // No opened path means an empty list, not a list holding one empty string.
        EXPECT_EQ(g_opened, c.opened.empty() ? std::vector<wxString>{} : std::vector<wxString>{c.opened})
            << c.setting;
        if (!c.made.empty()) {
            EXPECT_TRUE(wxDirExists(c.made)) << c.setting;
        }
        if (!c.absent.empty()) {
            // Without following links, even a dangling link left at the path counts as something
            // that exists.
            EXPECT_FALSE(wxFileName::Exists(c.absent, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW)) << c.setting;
        }
    }
    EXPECT_TRUE(wxFileExists(root + "outside/file.txt")) << "a file in the way is kept";
}

TEST_F(PluginFolder, AnOpenerThatFailsIsToldAndEveryRefusalNamesTheFolder)
{
    g_openWorks = false;
    // The folder is made and the opener called once before its failure is reported, so the result
    // differs from both a refusal and a folder that could not be made.
    EXPECT_EQ(Show(""), CPluginFolder::kNotOpened);
    EXPECT_EQ(g_opened.size(), 1u);

    const wxString folder = "/some/folder/";
    const std::pair<CPluginFolder::Result, const wchar_t*> cases[] = {
        {CPluginFolder::kRefused, L"pluginFolderRefused"},
        {CPluginFolder::kNotMade, L"pluginFolderNotMade"},
        {CPluginFolder::kNotOpened, L"pluginFolderNotOpened"},
    };
    for (const auto& [result, key] : cases) {
        // The key is checked on its own because the comparison below looks it up too, and a
        // missing text could look the same on both sides.
        EXPECT_TRUE(g_App.m_StringTab.HaveString(key)) << key;
        EXPECT_EQ(CPluginFolder::Message(result, folder), wxString(g_App.m_StringTab.Str(key)) + "\n" + folder) << key;
    }
    // Success has no message, so an empty string means there is nothing to tell.
    EXPECT_EQ(CPluginFolder::Message(CPluginFolder::kShown, folder), "");
}

} // namespace
