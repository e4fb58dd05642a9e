#pragma once
// The GUI toolkit with a display (run under Xvfb) and the resource pack, set
// up once for the whole window test program, whichever files it holds.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include "BlendTable.h"
#include "QuorinApplication.h"

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        CQuorinApplication::PrepareFonts(wxString::FromUTF8(DORVEX_RESOURCES));
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        char name[] = "RenderWindowTestsWindow";
        char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(PrepareBlendingTable());
        ASSERT_TRUE(g_App.InitResources(wxString::FromUTF8(DORVEX_RESOURCES), L""));
        // A failed assertion of the toolkit fails the test; its dialog would
        // wait for a user who is not there. Tests that expect one install
        // their own handler for the moment.
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE() << "assertion " << cond << " failed in " << func << " (" << file << ":" << line << ")"
                          << (msg.empty() ? "" : ": ") << msg;
        });
    }
    void TearDown() override { wxEntryCleanup(); }
};

inline const auto* const g_GuiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
