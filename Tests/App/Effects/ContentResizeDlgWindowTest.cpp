// The content-aware resize on an edit page, opened through its command and
// driven by the X server's pointer: the handle dragged to the left previews
// exactly the seam carving run directly on the photo; OK with a selection
// answered No makes the layer and the document the new size and cuts the
// selection to it, as one whole-document step without a record; OK with
// nothing changed closes as cancelled, and the protection button without
// any selection says so. An OK whose full-size run fails, or whose step
// cannot be written, keeps the layer, the canvas and the selection, records
// nothing, says so and leaves the dialog open for an OK that works.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <functional>
#include <string>

#include <wx/filename.h>

#include "ContentAwareScale.h"
#include "ContentResizeDlg.h"
#include "EffectDialogWindow.h"
#include "EffectDialogs.h"
#include "HisHead.h"
#include "LockRatioPresets.h"
#include "ModalTestSupport.h"
#include "OVHistory.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The user's settings folder in the test's folder while it lives.
class ScopedConfigHome {
public:
    explicit ScopedConfigHome(const wxString& dir)
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_bHad = old != nullptr;
        m_old = old ? old : "";
        ::setenv("XDG_CONFIG_HOME", dir.fn_str(), 1);
    }
    ~ScopedConfigHome()
    {
        if (m_bHad)
            ::setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    bool m_bHad = false;
    std::string m_old;
};

// The keys the dialog asked about, and the answer it gets.
std::wstring g_asked;
int AnswerNo(const wxString& text, int, int, bool)
{
    g_asked += text.ToStdWstring() + L"|";
    return MSGBOX_ID_NO;
}

class ContentResizeDlgWindow : public EffectDialogWindow {
protected:
    // Two dark posts on a smooth sky: the seams go through the sky.
    void SetUp() override
    {
        g_asked.clear();
        OpenPhoto(kWidth, kHeight, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            const bool post = (x >= 80 && x < 110) || (x >= 280 && x < 310);
            *r = static_cast<unsigned char>(post ? 60 : 120 + y / 6);
            *g = static_cast<unsigned char>(post ? 40 : 160 + y / 8);
            *b = static_cast<unsigned char>(post ? 30 : 220 - x / 10);
        });
    }
    void Shot(const char* name) { EffectDialogWindow::Shot("ContentResizeDlgWindowTest", name); }
    // The dialog is idle and its result is the seam carving of the photo to
    // the target, run directly.
    bool ShowsDirectRun(const CContentResizeDlg& dlg)
    {
        const wxSize target = dlg.GetTarget();
        if (g_AThread->m_bRunning || dlg.IsPendingPreview() || dlg.IsAnalysing()
            || int(dlg.Destination().m_nWidth) != target.x || int(dlg.Destination().m_nHeight) != target.y)
            return false;
        CContentAwareScale scale;
        CONTENTSCALE_PARAM p;
        p.nWidth = target.x;
        p.nHeight = target.y;
        CQuorinImage16 expected;
        scale.m_pSrcImage = &before;
        scale.m_pDstImage = &expected;
        scale.m_pParam = &p;
        return scale.DoAlgorithm() && SamePixels(dlg.Destination(), expected);
    }
    // Narrows the picture by dragging the handle a quarter to the left;
    // the size chosen, or 0 x 0 (the dialog given up) when it never came.
    wxSize Narrow(CContentResizeDlg& shown)
    {
        if (!PumpUntil([&] { return !shown.IsAnalysing() && shown.GetHandle().x >= 0 && ShowsDirectRun(shown); },
                       kLimitMs)) {
            GiveUp(shown, "the analysis never showed the picture");
            return wxSize();
        }
        const wxPoint handle = shown.GetHandle() - wxPoint(8, 8);
        Drag(Screen(shown, handle), Screen(shown, handle - wxPoint(shown.GetFullRect().width / 4, 10)));
        if (!PumpUntil([&] { return shown.GetTarget().x < kWidth && ShowsDirectRun(shown); }, kLimitMs)) {
            GiveUp(shown, "the narrower picture never came");
            return wxSize();
        }
        return shown.GetTarget();
    }
    // A selection over the right half.
    void SelectRightHalf()
    {
        COVDoc& doc = page->m_doc;
        ASSERT_TRUE(doc.m_Channel.Create(kWidth, kHeight));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                doc.m_Channel.GetRow(unsigned(y))[x] = x >= kWidth / 2 ? 255 : 0;
    }
    // OK was refused: the dialog up, the layer, canvas and selection as
    // they were, no step, and "unexpect" the only word.
    void ExpectRefused(CContentResizeDlg& shown, int stepsBefore, const char* why)
    {
        EXPECT_TRUE(PumpUntil([&] { return !g_asked.empty(); }, kLimitMs)) << why << ": no message";
        EXPECT_EQ(g_asked, std::wstring(g_App.m_StringTab.Str("unexpect")) + L"|") << why;
        EXPECT_EQ(shown.GetEndCode(), 0) << why << ": the dialog closed";
        EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before)) << why << ": the layer changed";
        EXPECT_EQ(page->m_doc.m_sizeCavas, wxSize(kWidth, kHeight)) << why;
        EXPECT_EQ(wxSize(int(page->m_doc.m_Channel.m_nWidth), int(page->m_doc.m_Channel.m_nHeight)),
                  wxSize(kWidth, kHeight))
            << why << ": the selection was cut";
        EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore) << why;
        g_asked.clear();
    }
    // After the second OK: the layer is the seams run directly to the
    // size, the selection cut to it (answered No), one step.
    void ExpectResized(wxSize chosen, int stepsBefore)
    {
        CContentAwareScale scale;
        CONTENTSCALE_PARAM p;
        p.nWidth = chosen.x;
        p.nHeight = chosen.y;
        CQuorinImage16 expected;
        scale.m_pSrcImage = &before;
        scale.m_pDstImage = &expected;
        scale.m_pParam = &p;
        ASSERT_TRUE(scale.DoAlgorithm());
        EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), expected)) << "the second OK did not resize";
        EXPECT_EQ(page->m_doc.m_sizeCavas, chosen);
        EXPECT_EQ(wxSize(int(page->m_doc.m_Channel.m_nWidth), int(page->m_doc.m_Channel.m_nHeight)), chosen);
        ExpectOneDocumentStep(stepsBefore, "CAR");
    }
    static bool Open(CSEditPage& page)
    {
        return CEffectDialogs::Open(page, 10011, [](const wchar_t*, int, int) { return int(MSGBOX_ID_NO); });
    }
};

} // namespace

TEST_F(ContentResizeDlgWindow, ADraggedHandlePreviewsTheSeamsAndOkKeepsTheCutSelection)
{
    // A selection over the right half.
    COVDoc& doc = page->m_doc;
    ASSERT_TRUE(doc.m_Channel.Create(kWidth, kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            doc.m_Channel.GetRow(unsigned(y))[x] = x >= kWidth / 2 ? 255 : 0;
    const int stepsBefore = page->m_history.GetStepCount();
    wxSize chosen;
    ModalScript<CContentResizeDlg> user([&](CContentResizeDlg& shown) {
        shown.SetMessageBox(&AnswerNo);
        if (!PumpUntil([&] { return !shown.IsAnalysing() && shown.GetHandle().x >= 0 && ShowsDirectRun(shown); },
                       kLimitMs))
            return GiveUp(shown, "the analysis never showed the picture");
        EXPECT_EQ(shown.GetTarget(), wxSize(kWidth, kHeight));
        const wxRect full = shown.GetFullRect();
        EXPECT_EQ(shown.GetHandle(), wxPoint(full.GetRight() + 1, full.GetBottom() + 1));
        Shot("1-analysed");

        // Pulled to the left by a quarter: narrower only.
        const wxPoint handle = shown.GetHandle() - wxPoint(8, 8);
        Drag(Screen(shown, handle), Screen(shown, handle - wxPoint(full.width / 4, 10)));
        if (!PumpUntil([&] { return shown.GetTarget().x < kWidth && ShowsDirectRun(shown); }, kLimitMs))
            return GiveUp(shown, "the narrower picture never came");
        chosen = shown.GetTarget();
        EXPECT_NEAR(chosen.x, 300, 6);
        EXPECT_EQ(chosen.y, kHeight) << "one axis at a time";
        Pause(200);
        Shot("2-narrower");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_TRUE(Open(*page));
    EXPECT_TRUE(user.Ran()) << "the command opened no dialog";
    EXPECT_EQ(g_asked, std::wstring(g_App.m_StringTab.Str("CavasChangeToDeleteMask")) + L"|");
    const CQuorinImage16* layer = page->GetCurLayerImage();
    EXPECT_EQ(wxSize(int(layer->m_nWidth), int(layer->m_nHeight)), chosen);
    EXPECT_EQ(doc.m_sizeCavas, chosen);
    ASSERT_EQ(wxSize(int(doc.m_Channel.m_nWidth), int(doc.m_Channel.m_nHeight)), chosen) << "the selection is cut";
    EXPECT_EQ(doc.m_Channel.GetRow(10)[kWidth / 2 + 10], 255);
    EXPECT_EQ(doc.m_Channel.GetRow(10)[10], 0);
    ExpectOneDocumentStep(stepsBefore, "CAR");
}

TEST_F(ContentResizeDlgWindow, OkWithoutAChangeClosesAsCancelled)
{
    const int stepsBefore = page->m_history.GetStepCount();
    ModalScript<CContentResizeDlg> user([&](CContentResizeDlg& shown) {
        shown.SetMessageBox(&AnswerNo);
        if (!PumpUntil([&] { return !shown.IsAnalysing() && shown.GetHandle().x >= 0; }, kLimitMs))
            return GiveUp(shown, "the analysis never ended");
        // Nothing to protect: the button says so.
        Click(Centre(*shown.GetDlgItem(CContentResizeDlg::kMaskButton)));
        EXPECT_EQ(g_asked, std::wstring(g_App.m_StringTab.Str("nomasktoselect")) + L"|");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_TRUE(Open(*page));
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before));
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
}

TEST_F(ContentResizeDlgWindow, ASquarePresetMakesTheLandscapeSquare)
{
    ScopedConfigHome config(folder.Path() + "config");
    CLockRatioPresets presets;
    presets.Items() = {CLockRatioPresets::MakePreset("Square", 1, 1), CLockRatioPresets::MakePreset("Tall", 2, 3),
                       CLockRatioPresets::MakePreset("Wide", 16, 9)};
    ASSERT_TRUE(presets.Save());
    ModalScript<CContentResizeDlg> user([&](CContentResizeDlg& shown) {
        shown.SetMessageBox(&AnswerNo);
        if (!PumpUntil([&] { return !shown.IsAnalysing() && shown.GetHandle().x >= 0 && ShowsDirectRun(shown); },
                       kLimitMs))
            return GiveUp(shown, "the analysis never showed the picture");
        ASSERT_EQ(shown.OfferedPresets().size(), 2u) << "the tall preset does not suit a landscape photo";
        Click(Centre(*shown.GetDlgItem(CContentResizeDlg::kRatioButton)));
        if (!PumpUntil([&] { return shown.Menu().m_bVisible && shown.Menu().GetItemCount() == 4; }, kLimitMs))
            return GiveUp(shown, "the ratio menu never opened");
        Shot("3-ratio-menu");
        shown.Menu().ClickMenuItem(shown.Menu().FindItem(nullptr, CContentResizeDlg::PresetCommand(0)));
        // The square's side is the photo's height, through the screen's
        // rounding.
        if (!PumpUntil([&] { return shown.GetTarget().x < kWidth && ShowsDirectRun(shown); }, kLimitMs))
            return GiveUp(shown, "the square never came");
        EXPECT_NEAR(shown.GetTarget().x, kHeight, 2);
        EXPECT_EQ(shown.GetTarget().y, kHeight);
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    });
    EXPECT_TRUE(Open(*page));
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before)) << "Cancel keeps the layer";
}

TEST_F(ContentResizeDlgWindow, AFailedRunKeepsEverythingAndASecondOkResizes)
{
    SelectRightHalf();
    const int stepsBefore = page->m_history.GetStepCount();
    int runs = 0;
    wxSize chosen;
    ModalScript<CContentResizeDlg> user([&](CContentResizeDlg& shown) {
        shown.SetMessageBox(&AnswerNo);
        // The first full-size run fails, the next ones run.
        shown.SetFinalRun([&runs](const std::function<bool()>& work) { return ++runs > 1 && work(); });
        chosen = Narrow(shown);
        if (chosen.x == 0)
            return;
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
        ExpectRefused(shown, stepsBefore, "a failed run");
        Shot("4-run-failed");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_TRUE(Open(*page));
    EXPECT_TRUE(user.Ran());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(g_asked, std::wstring(g_App.m_StringTab.Str("CavasChangeToDeleteMask")) + L"|");
    ExpectResized(chosen, stepsBefore);
}

TEST_F(ContentResizeDlgWindow, AStepThatCannotBeWrittenPutsTheLayerAndCanvasBack)
{
    SelectRightHalf();
    const int stepsBefore = page->m_history.GetStepCount();
    const wxULongLong written = wxFileName::GetSize(page->m_history.GetFilePath());
    ASSERT_NE(written, wxInvalidSize);
    bool limited = false;
    wxSize chosen;
    ModalScript<CContentResizeDlg> user([&](CContentResizeDlg& shown) {
        shown.SetMessageBox(&AnswerNo);
        chosen = Narrow(shown);
        if (chosen.x == 0)
            return;
        // The history file cannot take a whole document more.
        limited = ClickWithHistoryFull(*shown.GetDlgItem(CDialogSprite::kIDOK), written, [&] { return !g_asked.empty(); });
        ExpectRefused(shown, stepsBefore, "an unwritten step");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_TRUE(Open(*page));
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(limited);
    EXPECT_EQ(g_asked, std::wstring(g_App.m_StringTab.Str("CavasChangeToDeleteMask")) + L"|");
    ExpectResized(chosen, stepsBefore);
}
