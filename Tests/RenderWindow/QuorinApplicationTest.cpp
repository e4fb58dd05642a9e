/*
 * Checks how the application object takes its resource root, fills its string table, keeps its log
 * and starts up. The tests write a small string table into a temporary folder and load it with
 * InitString, which also supplies the "logpath" entry that names the log file. InitString
 * therefore has to run before InitLog, and InitLog before WriteLog. The user's data folder is
 * redirected through an environment variable, which belongs to the whole process and is put back
 * after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include <wx/filefn.h>

#include "QuorinApplication.h"
#include "TempFolder.h"

namespace {

// Binary mode keeps the "\r\n" line ends that the log test compares. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An application object whose resources and per-user data live in a private
// folder.
class QuorinApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is copied because setenv may invalidate the pointer getenv returned. The
        // separate flag tells an unset variable from an empty one, so TearDown can restore either
        // state.
        const char* old = std::getenv("XDG_DATA_HOME");
        savedXdg = old ? old : "";
        hadXdg = old != nullptr;
        setenv("XDG_DATA_HOME", dir.Path().utf8_str().data(), 1);
        app.SetResourceRoot(dir.Path() + "res");
        app.m_Skin.Init(app.GetResourceRoot(), L"");
    }
    void TearDown() override
    {
        if (hadXdg)
            setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // Replaces the whole table file. The application sees the new pairs only after another
    // InitString.
    void WriteTable(const std::string& pairs) { dir.Write("res/basic/resource.txt", "[StringTab]\n" + pairs); }

    TempFolder dir;
    CQuorinApplication app;
    std::string savedXdg;
    bool hadXdg = false;
};

} // namespace

TEST_F(QuorinApplicationTest, RootEndsWithSlashAndIsBounded)
{
    EXPECT_EQ(app.GetResourceRoot(), dir.Path() + "res/");
    // The bound covers the whole string, with any closing slash counted in it.
    app.SetResourceRoot(wxString('x', 2000));
    EXPECT_EQ(app.GetResourceRoot().length(), 1024u);
}

TEST_F(QuorinApplicationTest, InitStringAddsBuiltInTexts)
{
    EXPECT_FALSE(app.InitString());
    WriteTable("\"errinit\"=\"Start failed\"\n\"Copy\"=\"Copy\"\n");
    ASSERT_TRUE(app.InitString());
    EXPECT_STREQ(app.m_StringTab.Str("errmem"), L"Not enough memory.");
    EXPECT_STREQ(app.m_StringTab.Str("Copy"), L"Copy");
    // The file's own text and the built-in one are both held.
    const std::wstring errinit = app.m_StringTab.Str("errinit");
    EXPECT_TRUE(errinit == L"Start failed" || errinit == L"Can not init application.");
    WriteTable("");
    EXPECT_FALSE(app.InitString()); // the header line alone
    WriteTable("; no pairs\n");
    ASSERT_TRUE(app.InitString());
    // Only the two built-in texts, "errinit" and "errmem", are left: loading again drops the pairs
    // of the earlier table, such as "Copy".
    EXPECT_EQ(app.m_StringTab.GetItems().size(), 2u);
}

TEST_F(QuorinApplicationTest, LogStaysInsideTheLogFolder)
{
    const wxString logs = dir.Path() + "Dorvex/Logs/";
    // Only the part after the last slash or backslash is used, so "../../../etc/evil.log" becomes
    // "evil.log" in the log folder.
    struct Case {
        const char* value;
        const char* file;
    } cases[] = {
        {"dorvex.log", "dorvex.log"},
        {"../../../etc/evil.log", "evil.log"},
        {"/tmp/elsewhere.log", "elsewhere.log"},
        {"C:\\\\logs\\\\win.log", "win.log"},
    };
    for (const Case& c : cases) {
        WriteTable(std::string("\"logpath\"=\"") + c.value + "\"\n");
        ASSERT_TRUE(app.InitString());
        EXPECT_EQ(app.GetLogFilePath(), logs + c.file) << c.value;
    }
    // After that cut these values leave "..", an empty name and ".", none of which can name a
    // file, so the log stays off.
    for (const char* bad : {"..", "logs/", "."}) {
        WriteTable(std::string("\"logpath\"=\"") + bad + "\"\n");
        ASSERT_TRUE(app.InitString());
        app.InitLog();
        EXPECT_FALSE(app.IsLogOn()) << bad;
    }
}

TEST_F(QuorinApplicationTest, LogStartsFreshAndAppendsTimedLines)
{
    WriteTable("\"logpath\"=\"run.log\"\n");
    ASSERT_TRUE(app.InitString());
    const wxString path = dir.Path() + "Dorvex/Logs/run.log";
    dir.Write("Dorvex/Logs/run.log", "previous run\r\n");
    app.InitLog();
    ASSERT_TRUE(app.IsLogOn());
    // InitLog removes the log of the previous run but creates no new one; the file appears with
    // the first line written.
    EXPECT_FALSE(wxFileExists(path));
    app.WriteLog("Image resource loaded.");
    app.WriteLog(wxString(L"caf\u00e9"));
    const std::string text = ReadAll(path);
    // Each line is a 13-digit time, a space, the text and "\r\n". The accented letter must arrive
    // as UTF-8, the two bytes C3 A9.
    EXPECT_TRUE(std::regex_match(text, std::regex("\\d{13} Image resource loaded\\.\r\n\\d{13} caf\xC3\xA9\r\n")))
        << text;
}

TEST_F(QuorinApplicationTest, WithoutLogpathTheLogIsOffAndOldFilesStay)
{
    WriteTable("\"Copy\"=\"Copy\"\n");
    ASSERT_TRUE(app.InitString());
    // With the log off, neither InitLog nor WriteLog may delete or extend a file that is already
    // there.
    const wxString old = dir.Write("Dorvex/Logs/run.log", "kept");
    app.InitLog();
    EXPECT_FALSE(app.IsLogOn());
    app.WriteLog("nothing");
    EXPECT_EQ(ReadAll(old), "kept");
}

TEST_F(QuorinApplicationTest, StartUpStopsAtTheFirstMissingResource)
{
    // The pictures are looked up through the one global application object.
    CQuorinApplication& global = g_App;
    // No string table: the start-up message falls back to the built-in text.
    EXPECT_FALSE(global.InitResources(dir.Path() + "res", L""));
    EXPECT_STREQ(global.m_StringTab.Str("errinit"), L"Error init string");
    // A string table but no pictures: the table's own text is shown.
    WriteTable("\"Copy\"=\"Copy\"\n");
    EXPECT_FALSE(global.InitResources(dir.Path() + "res", L""));
    // The table holds only "Copy", so this text is the built-in one that InitString adds. It
    // differs from the text above, which shows that start-up got past the string table this time.
    EXPECT_STREQ(global.m_StringTab.Str("errinit"), L"Can not init application.");
    EXPECT_STREQ(global.m_StringTab.Str("Copy"), L"Copy");
}
