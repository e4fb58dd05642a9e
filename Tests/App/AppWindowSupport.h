#pragma once
// The GUI toolkit with a display (run under Xvfb) for the application
// shell's window tests, and a resource pack of their own with the log on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/init.h>

#include "BlendTable.h"
#include "QuorinApplication.h"
#include "TempFolder.h"

class AppGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        CQuorinApplication::PrepareFonts(wxString::FromUTF8(DORVEX_RESOURCES));
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "AppTestsWindow";
        char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(PrepareBlendingTable());
    }
    void TearDown() override { wxEntryCleanup(); }
};

inline const auto* const g_AppGuiEnvironment = ::testing::AddGlobalTestEnvironment(new AppGuiEnvironment);

// A copy of the built resource pack in `folder`, its string table naming a
// log file so that the program writes its start-up milestones. False when
// the copy cannot be made.
inline bool CopyResourcesWithLog(const std::filesystem::path& folder, const std::string& logName)
{
    std::error_code error;
    std::filesystem::copy(DORVEX_RESOURCES, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    if (error)
        return false;
    std::ofstream table(folder / "basic" / "resource.txt", std::ios::app);
    table << "\n\"logpath\"=\"" << logName << "\"\n";
    return bool(table);
}

// The built resource pack loaded once for the whole window program (skin
// pictures and the text context), for tests that need no main window.
inline bool EnsureResources()
{
    static const bool loaded = g_App.InitResources(wxString::FromUTF8(DORVEX_RESOURCES), L"");
    return loaded;
}
