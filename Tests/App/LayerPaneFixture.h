#pragma once
// The layers pane of an edit page without its window: a small document,
// the pane's questions answered by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HisHead.h"
#include "LayerPage.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "Tools/ShapingToolFixture.h"

inline std::wstring Str(const wchar_t* key) { return g_App.m_StringTab.Str(key); }

// A layer of w x h at (x, y) filled with one pixel value.
inline wxSharedPtr<COVLayer> FilledLayer(int w, int h, int x, int y, CPixel16 fill)
{
    wxSharedPtr<COVLayer> layer(new COVLayer);
    EXPECT_TRUE(layer->m_Bmp.Create(unsigned(w), unsigned(h)));
    std::fill_n(layer->m_Bmp.GetBuffer(), layer->m_Bmp.m_nTotalPixel, fill);
    layer->m_x = x;
    layer->m_y = y;
    return layer;
}

class LayerPane : public ShapingToolFixture {
protected:
    static void SetUpTestSuite()
    {
        ShapingToolFixture::SetUpTestSuite();
        if (!g_App.m_StringTab.HaveString(L"LayerCount")) {
            ASSERT_TRUE(g_App.m_StringTab.LoadResFile(DORVEX_RESOURCES "/basic/resource.txt"));
            g_App.m_StringTab.Sort();
        }
    }
    // A 60 x 40 document with extra 10 x 10 layers; the pane's strip is
    // filled (and its list, which renders names and so needs a display,
    // with withList) and its questions answered by the test.
    ::testing::AssertionResult OpenPane(int extraLayers, bool withList = false)
    {
        ::testing::AssertionResult opened = Open(60, 40, extraLayers);
        if (!opened)
            return opened;
        pane().SetEditPage(page.get());
        page->SetAsk([this](const wchar_t* key, int, int) {
            messages.push_back(key);
            return int(MSGBOX_ID_OK);
        });
        pane().SetPrompt([this](wchar_t* buffer, int length, const wchar_t* title, const wchar_t* label, wxPoint) {
            prompts.push_back(std::wstring(buffer) + L"|" + title + L"|" + label + L"|" + std::to_wstring(length));
            if (!answer)
                return false;
            wcsncpy(buffer, answer, size_t(length) - 1);
            buffer[length - 1] = 0;
            return true;
        });
        pane().SetNewLayerAsk([this](std::wstring& name, CPixel16& colour) {
            prompts.push_back(name);
            if (!answer)
                return false;
            name = answer;
            colour = fill;
            return true;
        });
        pane().SetChoosePicture([this] { return chosen; });
        pane().SetExportLayer([this](CQuorinImage16* image, const wchar_t* name) {
            exported = image;
            exportedName = name;
        });
        if (!pane().PrepareTools() || (withList && !pane().UpdateList()))
            return ::testing::AssertionFailure() << "no pane";
        pane().UpdateInterface();
        return ::testing::AssertionSuccess();
    }
    CSLayerPage& pane() { return page->m_layerPage; }
    CSLayerList& list() { return pane().m_list; }
    const HIS_HEAD& LastStep() { return page->m_history.GetStep(page->m_history.GetStepCount() - 1); }
    int Steps() { return page->m_history.GetStepCount(); }
    bool Enabled(unsigned id) { return pane().m_strip.GetItem(id)->enabled; }
    // The row of a layer index.
    int RowOf(int index) { return int(doc().m_rgpLayers.size()) - 1 - index; }

    std::vector<std::wstring> messages, prompts;
    const wchar_t* answer = nullptr;
    CPixel16 fill{0, 0, 0, 0};
    wxString chosen;
    CQuorinImage16* exported = nullptr;
    std::wstring exportedName;
};

