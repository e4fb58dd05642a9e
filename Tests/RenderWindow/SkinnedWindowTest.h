#pragma once
#include <gtest/gtest.h>

#include "BlendTable.h"
#include "QuorinApplication.h"
#include "RenderTestSupport.h"

// The blend tables and the built resource pack's skin with its pictures, which
// the toolkit's own sprites draw with.
inline void LoadSkinResources()
{
    ASSERT_TRUE(PrepareBlendingTable());
    g_App.SetResourceRoot(wxString::FromUTF8(DORVEX_RESOURCES));
    g_App.m_Skin.Init(g_App.GetResourceRoot(), L"");
    ASSERT_TRUE(g_App.m_ImageResource.LoadImages());
}

// A window on the fake host, with the skin loaded once for the suite.
class SkinnedWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadSkinResources(); }

    FakeHost host;
    TestWindow window;
};
