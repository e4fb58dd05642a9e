// The user manual chosen by the language and handed to the viewer.
#include <gtest/gtest.h>

#include <vector>

#include "HelpManual.h"
#include "TempFolder.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// Open is given RecordLaunch as a plain function, which can reach no locals of a test, so its
// record and its answer live here. A test has to set both before its first call.
std::vector<wxString> g_launched;
bool g_launchWorks = true;
bool RecordLaunch(const wxString& path)
{
    g_launched.push_back(path);
    return g_launchWorks;
}

} // namespace

TEST(HelpManual, FileNameByLanguage)
{
    // No language means English, and case does not matter for the English and German names. Other
    // plain names are put into the Dorvex5Pro pattern as they are; a name that could lead to
    // another folder gives an empty file name.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Dorvex6Pro_User Manual_ENG.pdf"},
        {"English", "Dorvex6Pro_User Manual_ENG.pdf"},
        {"english", "Dorvex6Pro_User Manual_ENG.pdf"},
        {"DEUTSCH", "Dorvex6Pro_User Manual_GER.pdf"},
        {"Francais", "Dorvex5Pro_Francais.pdf"},
        {"../../etc/passwd", ""},
        {"..", ""},
        {"a/b", ""},
    };
    for (const auto& [language, want] : cases)
        EXPECT_EQ(CHelpManual::FileName(language), want) << language;
}

TEST(HelpManual, OpensOnlyAManualThatIsThere)
{
    TempFolder folder;
    // Path() ends in a slash, which is taken off here because Open puts its own between folder and
    // file name.
    const wxString dir = folder.Path().BeforeLast('/');
    folder.Write("Dorvex5Pro_Italiano.pdf", "%PDF-1.4\n");
    g_launched.clear();
    g_launchWorks = true;
    EXPECT_EQ(CHelpManual::Open(dir, "Italiano", RecordLaunch), CHelpManual::kOpened);
    ASSERT_EQ(g_launched.size(), 1u);
    EXPECT_EQ(g_launched[0], dir + "/Dorvex5Pro_Italiano.pdf");

    // A missing manual and a name that is no plain name never reach the viewer.
    EXPECT_EQ(CHelpManual::Open(dir, "English", RecordLaunch), CHelpManual::kMissing);
    EXPECT_EQ(CHelpManual::Open(dir, "../Italiano", RecordLaunch), CHelpManual::kMissing);
    EXPECT_EQ(g_launched.size(), 1u);

    // With the viewer now failing, the two results tell the causes apart: "italiano" finds no file
    // and is missing, while "Italiano" is found, handed over and not opened.
    g_launchWorks = false;
    EXPECT_EQ(CHelpManual::Open(dir, "italiano", RecordLaunch), CHelpManual::kMissing) << "file names keep their case";
    EXPECT_EQ(CHelpManual::Open(dir, "Italiano", RecordLaunch), CHelpManual::kNotOpened);
}
