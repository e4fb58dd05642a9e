#pragma once
#include <gtest/gtest.h>

#include "BlendTable.h"
#include "QuorinApplication.h"
#include "RenderTestSupport.h"

// The blend tables and the built resource pack's skin with its pictures, which
// the toolkit's own sprites draw with; false when any of it is missing.
inline bool LoadSkinResources()
{
    if (!PrepareBlendingTable())
        return false;
    g_App.SetResourceRoot(wxString::FromUTF8(DORVEX_RESOURCES));
    g_App.m_Skin.Init(g_App.GetResourceRoot(), L"");
    return g_App.m_ImageResource.LoadImages();
}

// A window on the fake host, with the skin loaded once for the suite.
class SkinnedWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadSkinResources()) << "the skin of the built resource pack"; }

    FakeHost host;
    TestWindow window;
};
