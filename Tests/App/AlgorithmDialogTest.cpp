// The algorithm dialog base without a window: the bar's drawing, progress
// values and the pending re-run.
#include <gtest/gtest.h>

#include <vector>

#include "AlgorithmDialog.h"
#include "AlgorithmThread.h"
#include "MessageCodes.h"
#include "QuorinApplication.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

std::vector<wxString> g_told;
int Record(const wxString& text, int, int, bool)
{
    g_told.push_back(text);
    return 5100;
}

// Counts its runs; its canvas and frame picture are made by hand.
class CountingDialog : public CAlgorithmDialog {
public:
    CountingDialog()
    {
        g_App.m_Skin.Init("/nonexistent/", L"");
        SetMessageBox(Record);
    }
    void OnPreview() override { ++previews; }
    bool MakeCanvas(unsigned w, unsigned h, uint8_t frameGrey)
    {
        if (!m_canvas.Create(w, h) || !m_frameImage.Create(8, 8))
            return false;
        std::fill_n(m_canvas.GetBuffer(), m_canvas.m_nTotalPixel, CPixel8{1, 2, 3, 200});
        std::fill_n(m_frameImage.GetBuffer(), m_frameImage.m_nTotalPixel, CPixel8{frameGrey, frameGrey, frameGrey, 255});
        return true;
    }
    void Deliver(uint64_t wparam, int64_t lparam)
    {
        SpriteMesPtr mes(new SPRITE_MES);
        mes->code = SMES_ALGORITHM;
        mes->wparam = wparam;
        mes->lparam = lparam;
        ProcessMessage(mes);
    }
    int previews = 0;
};

// An algorithm thread that is not started, installed as g_AThread.
class IdleThread {
public:
    IdleThread() { g_AThread = &thread; }
    ~IdleThread() { g_AThread = nullptr; }
    CAlgorithmThread thread;
};

} // namespace

TEST(AlgorithmDialog, HorizontalBarWithTicks)
{
    CountingDialog dlg;
    ASSERT_TRUE(dlg.MakeCanvas(20, 6, 40));
    dlg.m_rcProgress = wxRect(5, 2, 10, 2);
    dlg.SetProgress(50);
    dlg.DrawProgress();
    // Background grey 40 (the frame), bar grey 235 (the first skin colour
    // 0xebebeb); t = 128 k / 10 + 64, halved on every fifth column, 0 past
    // column 5; grey = ((256 - t) 40 + t 235) >> 8, worked out by hand.
    const int expected[10] = {64, 97, 107, 117, 127, 88, 40, 40, 40, 40};
    for (int k = 0; k < 10; ++k) {
        for (unsigned y : {2u, 3u}) {
            const CPixel8 p = dlg.m_canvas.GetRow(y)[5 + k];
            EXPECT_EQ(p.r, expected[k]) << k;
            EXPECT_EQ(p.g, expected[k]) << k;
            EXPECT_EQ(p.b, expected[k]) << k;
            EXPECT_EQ(p.a, 200) << "alpha untouched";
        }
    }
    EXPECT_EQ(dlg.m_canvas.GetRow(1)[5].r, 3) << "outside the bar";
    EXPECT_EQ(dlg.m_canvas.GetRow(2)[15].r, 3) << "outside the bar";
}

TEST(AlgorithmDialog, VerticalBarFillsFromTheBottom)
{
    CountingDialog dlg;
    ASSERT_TRUE(dlg.MakeCanvas(6, 20, 40));
    dlg.m_rcProgress = wxRect(2, 4, 2, 10);
    dlg.SetProgress(30);
    dlg.DrawProgress();
    // Rows top to bottom carry k = 10 .. 1; only k <= 3 is filled.
    const int expected[10] = {40, 40, 40, 40, 40, 40, 40, 117, 107, 97};
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(dlg.m_canvas.GetRow(unsigned(4 + row))[2].g, expected[row]) << row;
}

TEST(AlgorithmDialog, ABarOutsideTheCanvasDrawsNothing)
{
    for (const wxRect& r : {wxRect(15, 2, 10, 2), wxRect(-1, 0, 5, 2), wxRect(0, 5, 5, 2), wxRect(0, 0, 0, 4)}) {
        CountingDialog dlg;
        ASSERT_TRUE(dlg.MakeCanvas(20, 6, 40));
        dlg.m_rcProgress = r;
        dlg.SetProgress(100);
        dlg.DrawProgress();
        int changed = 0;
        for (unsigned i = 0; i < dlg.m_canvas.m_nTotalPixel; ++i)
            changed += dlg.m_canvas.GetBuffer()[i].r != 3;
        EXPECT_EQ(changed, 0) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

TEST(AlgorithmDialog, ProgressValuesAreClamped)
{
    IdleThread idle;
    CountingDialog dlg;
    struct Case {
        int64_t value;
        int shown;
    };
    for (const Case& c : {Case{42, 42}, Case{150, 100}, Case{-5, 0}, Case{999, 100}, Case{0, 0}}) {
        dlg.Deliver(uint64_t(c.value), 0);
        EXPECT_EQ(dlg.GetProgress(), c.shown) << c.value;
    }
    dlg.Deliver(77, 0);
    dlg.Deliver(ALGORITHM_END, 1);
    EXPECT_EQ(dlg.GetProgress(), 0) << "a finished step resets the bar";
    EXPECT_TRUE(g_told.empty());
}

TEST(AlgorithmDialog, RequestsDuringARunCollapseIntoOneRerun)
{
    IdleThread idle;
    CountingDialog dlg;
    g_told.clear();
    idle.thread.m_bRunning = true;
    idle.thread.m_bCompletionDue = true;
    dlg.Preview();
    dlg.Preview();
    dlg.Preview();
    EXPECT_EQ(dlg.previews, 0);
    EXPECT_TRUE(dlg.IsPendingPreview());
    EXPECT_TRUE(idle.thread.CheckAbort(false)) << "the running job was asked to stop";
    idle.thread.m_bCompletionDue = false;
    idle.thread.m_bRunning = false;

    // The aborted run ends (failed) without a word: the user asked for a
    // newer result, which runs now.
    dlg.Deliver(ALGORITHM_END, 0);
    EXPECT_EQ(dlg.previews, 1);
    EXPECT_FALSE(dlg.IsPendingPreview());
    EXPECT_TRUE(g_told.empty());
    {
        std::lock_guard<std::recursive_mutex> lock(idle.thread.m_mutexNotify);
        EXPECT_EQ(idle.thread.m_pNotifySprite, static_cast<IMessageReceiver*>(&dlg));
    }
    dlg.Deliver(ALGORITHM_END, 1);
    EXPECT_EQ(dlg.previews, 1);

    // Idle: a request runs at once.
    dlg.Preview();
    EXPECT_EQ(dlg.previews, 2);
    // That run fails with nothing waiting: the user is told.
    dlg.Deliver(ALGORITHM_END, 0);
    EXPECT_EQ(g_told.size(), 1u);

    // Cancel leaves the thread without a receiver.
    dlg.OnCancel();
    EXPECT_EQ(dlg.GetEndCode(), CDialogSprite::kIDCancel);
    std::lock_guard<std::recursive_mutex> lock(idle.thread.m_mutexNotify);
    EXPECT_EQ(idle.thread.m_pNotifySprite, nullptr);
}

TEST(AlgorithmDialog, ARequestAfterTheCompletionWasPostedRunsAtOnce)
{
    // The thread has posted the completion of the last run, and the dialog
    // has handled it, but the thread has not yet put the run away. A request
    // now must not wait for a completion that will never come.
    IdleThread idle;
    CountingDialog dlg;
    g_told.clear();
    idle.thread.m_bRunning = true;
    idle.thread.m_bCompletionDue = false;
    dlg.Deliver(ALGORITHM_END, 1);
    dlg.Preview();
    EXPECT_EQ(dlg.previews, 1) << "the request ran";
    EXPECT_FALSE(dlg.IsPendingPreview());
    idle.thread.m_bRunning = false;
}
