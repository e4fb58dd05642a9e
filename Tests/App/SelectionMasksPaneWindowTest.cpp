// The masks pane on an edit page's document, under a display because its
// rows render their names: storing the selection under a typed name,
// replacing a name in use only on Yes, bringing a saved selection back
// (the replaced one kept as "Lastarea"), refusing one saved on another
// canvas size, deleting; none of it a history step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppWindowSupport.h"
#include "SMaskPage.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "Tools/ShapingToolFixture.h"

namespace {

class MasksPane : public ShapingToolFixture {
protected:
    // A 400 x 300 document whose pane answers with `answer` (null cancels)
    // and says Yes or No to questions as `yes` says.
    ::testing::AssertionResult OpenPane()
    {
        if (!EnsureResources())
            return ::testing::AssertionFailure() << "no resources";
        ::testing::AssertionResult opened = Open(400, 300);
        if (!opened)
            return opened;
        pane().SetEditPage(page.get());
        page->SetAsk([this](const wchar_t* key, int, int) {
            asked.push_back(key);
            return yes ? int(MSGBOX_ID_YES) : int(MSGBOX_ID_NO);
        });
        pane().SetPrompt([this](wchar_t* buffer, int length, const wchar_t* label) {
            prompts.push_back(std::wstring(buffer) + L"|" + label + L"|" + std::to_wstring(length));
            if (!answer)
                return false;
            wcsncpy(buffer, answer, size_t(length) - 1);
            buffer[length - 1] = 0;
            return true;
        });
        if (!pane().PrepareTools())
            return ::testing::AssertionFailure() << "no strip";
        return ::testing::AssertionSuccess();
    }
    // Selects the rectangle (255 inside) as the whole selection.
    void Select(wxRect r)
    {
        ASSERT_TRUE(doc().m_Channel.Create(400, 300));
        std::fill_n(doc().m_Channel.GetBuffer(), 400 * 300, uint8_t(0));
        for (int y = r.y; y < r.GetBottom() + 1; ++y)
            std::fill_n(doc().m_Channel.GetRow(unsigned(y)) + r.x, r.width, uint8_t(255));
    }
    CSMaskPage& pane() { return page->m_maskPage; }
    std::vector<wxSharedPtr<SEL_MASK>>& masks() { return doc().m_rgpSelMasks; }
    std::wstring Str(const wchar_t* key) { return g_App.m_StringTab.Str(key); }

    std::vector<std::wstring> asked, prompts;
    const wchar_t* answer = nullptr;
    bool yes = false;
};

} // namespace

TEST_F(MasksPane, TheSelectionIsStoredCroppedUnderTheTypedName)
{
    ASSERT_TRUE(OpenPane());
    pane().UpdateInterface();
    EXPECT_FALSE(pane().m_strip.GetItem(CSMaskPage::kStore)->enabled) << "nothing selected";
    EXPECT_FALSE(pane().m_strip.GetItem(CSMaskPage::kRecover)->enabled);
    Select(wxRect(100, 200, 10, 5));
    pane().UpdateInterface();
    EXPECT_TRUE(pane().m_strip.GetItem(CSMaskPage::kStore)->enabled);

    // Cancelled: nothing; the first proposal is "01".
    pane().OnAddMask();
    EXPECT_TRUE(masks().empty());
    answer = L"Sky";
    pane().OnAddMask();
    ASSERT_EQ(masks().size(), 1u);
    const SEL_MASK& sky = *masks()[0];
    EXPECT_EQ(std::wstring(sky.szName), L"Sky");
    EXPECT_EQ(sky.mask.m_nWidth, 10u);
    EXPECT_EQ(sky.mask.m_nHeight, 5u);
    EXPECT_EQ(sky.x, 100);
    EXPECT_EQ(sky.y, 200);
    EXPECT_EQ(sky.thumbnail.m_nWidth, 40u);
    EXPECT_EQ(sky.thumbnail.m_nHeight, 30u);
    EXPECT_EQ(pane().m_list.GetRowCount(), 1);
    answer = L"07";
    pane().OnAddMask();
    answer = L"08";
    pane().OnAddMask();
    EXPECT_EQ(prompts, (std::vector<std::wstring>{L"01|" + Str(L"InputChannelName") + L"|31",
                                                   L"01|" + Str(L"InputChannelName") + L"|31",
                                                   L"01|" + Str(L"InputChannelName") + L"|31",
                                                   L"08|" + Str(L"InputChannelName") + L"|31"}));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(page->m_history.GetStepCount(), 1) << "saved selections are no history steps";
}

TEST_F(MasksPane, ANameInUseIsReplacedInItsPlaceOnlyOnYes)
{
    ASSERT_TRUE(OpenPane());
    Select(wxRect(10, 10, 4, 4));
    answer = L"first";
    pane().OnAddMask();
    answer = L"second";
    pane().OnAddMask();
    Select(wxRect(50, 60, 20, 10));
    answer = L"FIRST";
    pane().OnAddMask();
    EXPECT_EQ(asked, std::vector<std::wstring>{L"Areaexist"});
    ASSERT_EQ(masks().size(), 2u);
    EXPECT_EQ(masks()[0]->mask.m_nWidth, 4u) << "No keeps it unchanged";
    yes = true;
    pane().OnAddMask();
    ASSERT_EQ(masks().size(), 2u);
    EXPECT_EQ(masks()[0]->mask.m_nWidth, 20u) << "Yes replaces it where it was";
    EXPECT_EQ(masks()[0]->x, 50);
    EXPECT_EQ(std::wstring(masks()[1]->szName), L"second");
}

TEST_F(MasksPane, BringingBackKeepsTheReplacedSelectionAndRefusesAnotherCanvas)
{
    ASSERT_TRUE(OpenPane());
    Select(wxRect(10, 10, 4, 4));
    answer = L"small";
    pane().OnAddMask();
    Select(wxRect(100, 100, 50, 40));
    pane().RecoverMask(0);
    // The selection is the small square again, the larger one kept.
    ASSERT_EQ(masks().size(), 2u);
    EXPECT_EQ(std::wstring(masks()[1]->szName), Str(L"Lastarea"));
    EXPECT_EQ(masks()[1]->mask.m_nWidth, 50u);
    ASSERT_EQ(doc().m_Channel.m_nWidth, 400u);
    EXPECT_EQ(doc().m_Channel.GetRow(10)[10], 255);
    EXPECT_EQ(doc().m_Channel.GetRow(13)[13], 255);
    EXPECT_EQ(doc().m_Channel.GetRow(14)[14], 0);
    EXPECT_EQ(doc().m_Channel.GetRow(120)[120], 0);
    // Bringing back "Lastarea" swaps the two.
    pane().RecoverMask(1);
    EXPECT_EQ(doc().m_Channel.GetRow(120)[120], 255);
    EXPECT_EQ(masks()[1]->mask.m_nWidth, 4u);
    // Out of range: nothing.
    pane().RecoverMask(2);
    pane().DeleteMask(-1);
    EXPECT_EQ(masks().size(), 2u);
    EXPECT_TRUE(asked.empty());

    // After the canvas grew the mask is refused and goes; no selection.
    doc().m_sizeCavas = wxSize(500, 300);
    pane().RecoverMask(0);
    EXPECT_EQ(asked, std::vector<std::wstring>{L"failedmaskbycavaschanged"});
    ASSERT_EQ(masks().size(), 1u) << "the refused mask went, the replaced selection was kept";
    EXPECT_EQ(std::wstring(masks()[0]->szName), Str(L"Lastarea"));
    EXPECT_EQ(masks()[0]->mask.m_nWidth, 50u);
    EXPECT_EQ(doc().m_Channel.GetBuffer(), nullptr);
    pane().DeleteMask(0);
    EXPECT_TRUE(masks().empty());
    EXPECT_EQ(pane().m_list.GetRowCount(), 0);
    EXPECT_EQ(page->m_history.GetStepCount(), 1);
}
