// The edit page's history pane, under a display because its rows render
// their captions: the rows follow the history, undo, redo and a row's click
// restore steps and deselect the tool unless it wrote the step, and the
// batch button collects the automatable steps with its questions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AppWindowSupport.h"
#include "AutomationBatch.h"
#include "HistoryPage.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "Tool.h"
#include "Tools/ShapingToolFixture.h"

namespace {

// Notes what the batch side is asked.
class FakeBatch : public IAutomationBatch {
public:
    bool AskImageSizeType(unsigned char* record) override
    {
        calls.push_back("size");
        // The mark is set even when the question is then cancelled. The batch test looks for it to
        // tell the copy handed on from the history's own record.
        record[0] = 99;
        return sizeOk;
    }
    bool MakeScheme(const std::vector<AUTOMATION_STEP>& list) override
    {
        calls.push_back("scheme " + std::to_string(list.size()));
        // The list belongs to the caller, so it is copied to be looked at after the command has
        // returned.
        steps = list;
        return schemeOk;
    }
    void RunBatch(const CQuorinImage16& photo, const wchar_t* path) override
    {
        calls.push_back("run " + std::to_string(photo.m_nWidth) + "x" + std::to_string(photo.m_nHeight));
        runPath = path;
    }
    std::vector<std::string> calls;
    std::vector<AUTOMATION_STEP> steps;
    std::wstring runPath;
    bool sizeOk = true, schemeOk = true;
};

// Adds nothing to CTool: the tests need only an object with an id that can be selected in the
// view.
class StepTool : public CTool {};

class HistoryPane : public ShapingToolFixture {
protected:
    ::testing::AssertionResult OpenPane()
    {
        if (!EnsureResources())
            return ::testing::AssertionFailure() << "no resources";
        ::testing::AssertionResult opened = Open(40, 30);
        if (!opened)
            return opened;
        pane().SetEditPage(page.get());
        pane().SetBatch(&batch);
        // The mark's pixels do not matter, because Marked() compares the icon's address and not
        // its picture.
        if (!pane().m_autoMark.Create(16, 16) || !pane().AddButtons())
            return ::testing::AssertionFailure() << "no pane";
        // From here on each recorded step refills the rows by itself. The opening step was
        // recorded before the observer was set, so the first fill has to be asked for below.
        page->m_history.SetObserver([this] { pane().UpdateList(); });
        pane().UpdateList();
        // Questions are answered here without showing a box. The lambda reads answer when it is
        // asked, so a test can change it after the pane is open.
        page->SetAsk([this](const wchar_t* key, int, int) {
            asked.push_back(key);
            return answer;
        });
        return ::testing::AssertionSuccess();
    }
    CSHistoryPage& pane() { return page->m_historyPage; }
    COVHistory& history() { return page->m_history; }
    int Rows() { return pane().m_list.GetRowCount(); }
    bool Marked(int row) { return pane().m_list.GetRow(row).node->m_pIcon == &pane().m_autoMark; }
    bool BatchEnabled() { return pane().m_bar.GetItem(CSHistoryPage::kBatch)->enabled; }
    // A tool's step: a rectangle step keeps the tool's id.
    void ToolStep(unsigned short id)
    {
        const int32_t rect[4] = {0, 0, 4, 4};
        ASSERT_TRUE(history().Backup(HIS_RECT, 0, L"brush", false, id, reinterpret_cast<const unsigned char*>(rect),
                                     int(sizeof rect)));
    }
    // One step of each kind: automatable or not, with a step id.
    void Step(bool automatable, unsigned short id = 5)
    {
        // An automatable step carries a record of one zero byte, a plain one carries none. The
        // zero matters to the batch test, which later checks that it has not become 99.
        const unsigned char record[1] = {0};
        ASSERT_TRUE(history().Backup(HIS_LAYER, 0, automatable ? L"auto" : L"plain", automatable, id,
                                     automatable ? record : nullptr, automatable ? 1 : 0));
    }

    FakeBatch batch;
    std::vector<std::wstring> asked;
    int answer = MSGBOX_ID_YES;
};

TEST_F(HistoryPane, RowsFollowTheHistoryAndTheButtonsStep)
{
    ASSERT_TRUE(OpenPane());
    EXPECT_EQ(Rows(), 1);
    EXPECT_FALSE(BatchEnabled()) << "the opening step cannot be repeated";
    pane().OnButton(CSHistoryPage::kUndo);
    EXPECT_EQ(history().GetCurStep(), 0) << "nothing before the first step";

    // The node's address is kept so that, after two more steps, it can be seen that the list was
    // extended and not rebuilt.
    const CTreeNode* opened = pane().m_list.GetRow(0).node;
    Step(true);
    Step(false);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(pane().m_list.GetRow(0).node, opened) << "kept rows are not made anew";
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(2));
    EXPECT_TRUE(BatchEnabled());
    EXPECT_EQ(pane().m_list.GetCurSel(), 2);
    EXPECT_EQ(pane().m_list.GetRow(2).node->GetName(), std::wstring(L"plain"));

    // Undo moves the current row but removes none: three rows stay, with row 2 waiting for a redo.
    pane().OnButton(CSHistoryPage::kUndo);
    EXPECT_EQ(history().GetCurStep(), 1);
    EXPECT_EQ(pane().m_list.GetCurSel(), 1);
    EXPECT_EQ(pane().m_list.m_nCurrent, 1) << "the last row is a redo step, drawn dimmed";
    pane().OnButton(CSHistoryPage::kRedo);
    pane().OnButton(CSHistoryPage::kRedo);
    EXPECT_EQ(history().GetCurStep(), 2) << "nothing after the last step";

    // A new step after an undo drops the redo row.
    pane().OnButton(CSHistoryPage::kUndo);
    // The current step was 1, so the new step takes the place of the undone step 2 and the count
    // stays at three instead of growing to four.
    Step(false);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(pane().m_list.m_nCurrent, 2);

    // A report of a row that a later refill has overtaken is ignored: it
    // would step back and forth on its own.
    SpriteMesPtr stale(new SPRITE_MES);
    stale->code = SMES_TREE_SELECT;
    stale->wparam = 1;
    stale->sender = &pane().m_list;
    pane().ProcessMessage(stale);
    EXPECT_EQ(history().GetCurStep(), 2);

    // The page's commands reach the same buttons.
    page->DispatchCommand(22001);
    EXPECT_EQ(history().GetCurStep(), 1);
    page->DispatchCommand(22002);
    EXPECT_EQ(history().GetCurStep(), 2);
}

TEST_F(HistoryPane, ARowClickKeepsOnlyTheToolThatWroteTheStep)
{
    ASSERT_TRUE(OpenPane());
    CQuorinImage8 icon;
    ASSERT_TRUE(icon.Create(4, 4));
    StepTool tool;
    ASSERT_TRUE(tool.Create(16, &icon, L"brush"));
    // With the opening step as 0, steps 1 and 3 belong to the tool with id 16 and step 2 to
    // another id. Row numbers equal step numbers, which the clicks below rely on.
    ToolStep(16);
    ToolStep(3);
    ToolStep(16);
    ASSERT_TRUE(page->SelectTool(&tool));

    pane().OnSelectRow(3);
    EXPECT_EQ(history().GetCurStep(), 3) << "the current row restores nothing";
    pane().OnSelectRow(1);
    EXPECT_EQ(history().GetCurStep(), 1);
    EXPECT_EQ(view().GetObject(), static_cast<CPreviewObject*>(&tool)) << "the tool wrote step 1";
    // Step 2 is ahead of the current step now, so this click goes forward through the redo steps.
    pane().OnSelectRow(2);
    EXPECT_EQ(history().GetCurStep(), 2);
    EXPECT_EQ(view().GetObject(), nullptr) << "step 2 is another's";
    // An index before the first step is answered with false.
    EXPECT_FALSE(pane().IsToolsHistory(-1));
}

// Each case records its steps, sends the batch command and compares the questions asked and the
// calls made, both in order.
TEST_F(HistoryPane, TheBatchCollectsTheAutomatableSteps)
{
    struct Case {
        const char* name;
        std::vector<int> steps; // 1 automatable, 0 not, 12 an automatable image size
        int answer;
        bool sizeOk;
        std::vector<std::wstring> asked;
        std::vector<std::string> calls;
    } const cases[] = {
        {"nothing to repeat", {0, 0}, MSGBOX_ID_YES, true, {L"NoAutomation"}, {}},
        {"mixed, yes", {1, 0, 1}, MSGBOX_ID_YES, true, {L"NoAutomationwarning"}, {"scheme 2", "run 40x30"}},
        {"mixed, no", {1, 0, 1}, MSGBOX_ID_NO, true, {L"NoAutomationwarning"}, {}},
        {"mixed, box not shown", {1, 0, 1}, MSGBOX_NOT_CREATED, true, {L"NoAutomationwarning"}, {}},
        {"plain first", {0, 1}, MSGBOX_ID_NO, true, {}, {"scheme 1", "run 40x30"}},
        {"image size", {12, 1}, MSGBOX_ID_YES, true, {}, {"size", "scheme 2", "run 40x30"}},
        {"image size cancelled", {1, 12}, MSGBOX_ID_YES, false, {}, {"size"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening anew gives each case a fresh history, so the numbers in the expected calls count
        // its own steps alone.
        ASSERT_TRUE(OpenPane());
        // One place less than the array's length is copied, because wcsncpy writes no terminator
        // when the text fills the space it is given.
        std::wcsncpy(doc().m_szName, L"/photos/trip/a.jpg", COVDoc::kNameLength - 1);
        // The fake is reset by assignment, in place, because the pane holds its address.
        batch = FakeBatch();
        batch.sizeOk = c.sizeOk;
        asked.clear();
        answer = c.answer;
        for (int s : c.steps)
            Step(s != 0, s == 12 ? CSHistoryPage::kImageSizeStep : 5);
        page->DispatchCommand(22003);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(batch.calls, c.calls);
        // rfind with position 0 tests whether the last call begins with "run"; the path is set
        // only by such a call.
        if (!c.calls.empty() && c.calls.back().rfind("run", 0) == 0) {
            EXPECT_EQ(batch.runPath, L"/photos/trip/a.jpg");
            for (const AUTOMATION_STEP& s : batch.steps)
                EXPECT_TRUE(s.head.bAutomation);
        }
        // The opening step is 0 in the history but is not handed on, so the first step of the
        // batch is step 1 of the history.
        if (c.steps[0] == 12 && c.sizeOk) {
            ASSERT_FALSE(batch.steps.empty());
            ASSERT_FALSE(batch.steps[0].param.empty());
            EXPECT_EQ(batch.steps[0].param[0], 99) << "the question adjusts the copy handed on";
            EXPECT_EQ(history().GetStep(1).Param[0], 0) << "the history keeps its own record";
        }
    }
}

} // namespace
