// The batch dialog on screen: files added through its panel, the output
// format chosen from its menu, a run through a scheme with the progress
// strip, the overwrite question, a stop, a cancel during a run and an empty
// run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/evtloop.h>
#include <wx/filefn.h>

#include "AlgorithmThread.h"
#include "AutoSchemeSteps.h"
#include "AutomationScheme.h"
#include "BareShellWindow.h"
#include "BatchDlg.h"
#include "BatchSchemes.h"
#include "BrightnessContrast.h"
#include "MessageCodes.h"
#include "ModalTestSupport.h"
#include "PanelClick.h"
#include "SButton.h"
#include "SMessageDlg.h"
#include "TempFolder.h"

namespace {

// Limit in milliseconds for waits on the dialog, the run and the thread; running into it is
// reported as a failure.
constexpr int kLimitMs = 30000;

// A smooth picture, different for every seed.
wxString WritePhoto(const wxString& path, int seed)
{
    // Each channel is cut to its low 8 bits by the cast, so large seeds wrap round: with seed 8
    // the first channel at x = 319 is 159 + 160 = 319, stored as 63. Nothing compares these pixels
    // with a formula, only sizes and the strip are looked at.
    CQuorinImage8 p;
    p.Create(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            p.GetBuffer()[y * 320 + x] =
                CPixel8{uint8_t(x / 2 + seed * 20), uint8_t(y + seed * 9), uint8_t(200 - x / 3 + seed), 255};
    EXPECT_TRUE(p.SaveToFile(path, false)) << path;
    return path;
}

// A file that is missing or cannot be decoded gives 0 x 0, which equals none of the expected
// sizes, so a failed load shows up as a failed comparison.
wxSize SizeOf(const wxString& path)
{
    CQuorinImage8 image;
    return image.LoadFile(path) ? wxSize(int(image.m_nWidth), int(image.m_nHeight)) : wxSize();
}

// An id without a control reads as disabled, the same as a control that is greyed out.
bool ButtonEnabled(CBatchDlg& dlg, unsigned id)
{
    CMessageSprite* control = dlg.GetDlgItem(id);
    return control && control->m_bEnabled;
}

// What the message boxes of the dialog were asked, answered by `answer`.
struct Told {
    std::vector<wxString> texts;
    // Used until a test puts its own answer here; that has to happen before the dialog can ask
    // anything.
    std::function<int(const wxString&)> answer = [](const wxString&) { return int(MSGBOX_ID_OK); };
};
// Record is a free function without captures and reaches the running test's Told through this
// pointer. It is set at the end of SetUp and cleared in TearDown, and Record uses it unchecked, so
// a dialog may ask only in between.
Told* g_told = nullptr;
int Record(const wxString& text, int, int, bool)
{
    // The text is stored before the answer is worked out, so an answer that looks at the list, or
    // a wait on its size, already counts the question being asked.
    g_told->texts.push_back(text);
    return g_told->answer(text);
}

// Hands the key straight to the OK control, whatever has the focus. The control is not checked for
// null, so Create must have succeeded first.
void PressReturn(CBatchDlg& dlg)
{
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    dlg.GetDlgItem(CDialogSprite::kIDOK)->OnKeyDown(enter);
}

class BatchDlgWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell.Start("BatchDlgWindowTest"));
        // The batch runs on the algorithm thread of the window's second
        // start-up stage.
        ASSERT_TRUE(PumpUntil([] { return g_AThread != nullptr; }, BareShellWindow::kLimitMs))
            << "the window made no algorithm thread";
        // Reached only when both assertions above hold. Google Test skips the test body after a
        // fatal failure here but still runs TearDown, which therefore has to cope with a window
        // that started only partly.
        g_told = &told;
    }
    void TearDown() override
    {
        g_told = nullptr;
        EXPECT_TRUE(shell.Close());
    }

    void Shot(const char* name)
    {
        // The condition is never true, so this simply lets events run for 300 ms and gives pending
        // paints time to reach the screen before the picture is taken.
        PumpUntil([] { return false; }, 300);
        wxImage shot = Screenshot(shell.frame);
        ASSERT_TRUE(shot.IsOk());
        shot.SaveFile(wxString("BatchDlgWindowTest-") + name + ".png", wxBITMAP_TYPE_PNG);
    }

    wxGUIEventLoop loop;
    // Takes the address of the loop, so it must be declared after it; destruction in reverse order
    // then deactivates the loop before it goes.
    wxEventLoopActivator active{&loop};
    BareShellWindow shell;
    TempFolder dir;
    Told told;
};

} // namespace

TEST_F(BatchDlgWindow, RunsAListThroughASchemeWithProgressAndAsksOnceBeforeOverwriting)
{
    // With PNG output a and b get new files beside them, while c.png and d.png would be written
    // over themselves. That mix lets the test see two files pass without a question and the third
    // raise it.
    const wxString a = WritePhoto(dir.Path() + "a.bmp", 1), b = WritePhoto(dir.Path() + "b.bmp", 2),
                   c = WritePhoto(dir.Path() + "c.png", 3), d = WritePhoto(dir.Path() + "d.png", 4);
    CBatchDlg box;
    ASSERT_TRUE(box.Create("IDD_DLG_BATCH", wxRect()));
    box.SetMessageBox(Record);
    box.m_pScheme = BrightenAndTurn();
    box.m_pScheme->SetName(L"Brighten and turn");
    box.m_strFolder = dir.Path().ToStdWstring();
    // Five paths are offered, the last differing from the first only in letter case; four entries
    // are expected in the list.
    std::vector<wxString> offered = {a, b, c, d, dir.Path() + "A.BMP"};
    // Stands in for the file chooser, so that the panel's Add item runs its normal path without a
    // second modal window.
    box.m_chooseFiles = [&](const wxString&, const wxString&, bool several, std::vector<wxString>* paths) {
        EXPECT_TRUE(several);
        *paths = offered;
        return true;
    };

    // The state at the overwrite question: statuses and the strip as shown.
    std::vector<int> statusAtQuestion;
    CQuorinImage8 stripAtQuestion;
    // Called in the middle of the run, which waits for the answer. This is the one moment at which
    // a half-finished list and strip can be observed at a known file.
    told.answer = [&](const wxString& text) {
        if (text != g_App.m_StringTab.Str("Askoverwrite"))
            return int(MSGBOX_ID_OK);
        for (const BATCH_FILE& f : box.m_rgFiles)
            statusAtQuestion.push_back(f.nStatus);
        // A copy, because the strip goes on changing once the question is answered.
        stripAtQuestion.DuplicateFrom(&box.Strip());
        Shot("1-run-at-question");
        return int(MSGBOX_ID_YES);
    };

    // The script has to exist before DoModal, which blocks until the dialog ends; the checks
    // inside it run while the dialog is shown.
    ModalScript<CBatchDlg> user([&](CBatchDlg& shown) {
        auto* scheme = dynamic_cast<CSButton*>(shown.GetDlgItem(CBatchDlg::kSchemeId));
        ASSERT_NE(scheme, nullptr);
        EXPECT_FALSE(ButtonEnabled(shown, CBatchDlg::kFolderId)) << "saving beside the source hides the folder";
        EXPECT_TRUE(ButtonEnabled(shown, CBatchDlg::kNoSchemeId));
        EXPECT_FALSE(shown.m_panel.GetItem(CBatchDlg::kDelItem)->enabled) << "nothing selected";

        ASSERT_TRUE(ClickPanelItem(shown.m_panel, CBatchDlg::kAddItem));
        ASSERT_TRUE(PumpUntil([&] { return shown.m_rgFiles.size() == 4; }, kLimitMs)) << "the files were not added";
        EXPECT_EQ(std::wstring(shown.m_rgFiles[2].szName), L"c.png");
        EXPECT_EQ(std::wstring(shown.m_rgFiles[2].szPath), c.ToStdWstring());
        // The same file named in other letter case is not listed twice.
        ASSERT_TRUE(ClickPanelItem(shown.m_panel, CBatchDlg::kAddItem));
        // A rejected file changes nothing that could be waited for, so events are given a fixed
        // 100 ms before the count is checked again.
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(shown.m_rgFiles.size(), 4u);

        // PNG from the format menu: the preset no longer applies.
        EXPECT_TRUE(ButtonEnabled(shown, CBatchDlg::kPresetId));
        shown.OnBtnClicked(CBatchDlg::kFormatId);
        ASSERT_EQ(shown.m_menu.GetItemCount(), 3u);
        // Index 2 is the last of the three entries counted above. The new format is waited for
        // instead of read at once, since the choice may arrive through the event loop.
        shown.m_menu.ClickMenuItem(2);
        ASSERT_TRUE(PumpUntil([&] { return shown.m_nFormat == BATCH_NAMING::FORMAT_PNG; }, kLimitMs));
        EXPECT_FALSE(ButtonEnabled(shown, CBatchDlg::kPresetId));
        Shot("0-ready");
        PressReturn(shown);
        ASSERT_TRUE(PumpUntil([&] { return shown.IsRunning(); }, kLimitMs)) << "the run did not start";
        EXPECT_FALSE(ButtonEnabled(shown, CBatchDlg::kFormatId)) << "options are fixed while the run goes";
    });
    // The script returns while the run is still going, so this call also covers the rest of the
    // run, including the question and its answer.
    ASSERT_EQ(box.DoModal(), CDialogSprite::kIDOK) << "the dialog closes itself after the last file";
    ASSERT_TRUE(user.Ran());

    // Two sources would be written over; the question came once, at c.
    ASSERT_EQ(told.texts.size(), 1u);
    // Files are handled in list order: a and b are finished, c is held by the question and d has
    // not been touched. Yes for c also covers d, hence the single recorded text.
    EXPECT_EQ(statusAtQuestion, (std::vector<int>{BATCH_FILE::STATUS_DONE, BATCH_FILE::STATUS_DONE,
                                                  BATCH_FILE::STATUS_RUNNING, BATCH_FILE::STATUS_WAITING}));
    for (const BATCH_FILE& f : box.m_rgFiles)
        EXPECT_EQ(f.nStatus, BATCH_FILE::STATUS_DONE) << f.szName;
    // Every result is turned to 240 x 320.
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        EXPECT_EQ(SizeOf(dir.Path() + name), wxSize(240, 320)) << name;
    EXPECT_TRUE(wxFileExists(a)) << "a different output leaves the source";

    // The strip at the question: black, the thumbnails of a and b (70 high,
    // 93 wide) right of each other, part of c's at the right edge, the
    // percentage in light grey.
    ASSERT_TRUE(stripAtQuestion.GetBuffer());
    const int W = int(stripAtQuestion.m_nWidth), H = int(stripAtQuestion.m_nHeight);
    // Exact black is the strip's background, so whatever differs from it counts as drawn.
    auto isBlack = [&](int x, int y) {
        const CPixel8 p = stripAtQuestion.GetRow(unsigned(y))[x];
        return p.r == 0 && p.g == 0 && p.b == 0;
    };
    EXPECT_TRUE(isBlack(2, 2));
    EXPECT_TRUE(isBlack(2, H - 2)) << "nothing drawn at the strip's left end yet";
    // Columns are counted along one row, seven from the bottom, which crosses the thumbnails. A
    // 320 x 240 photo at height 70 is 320 * 70 / 240 = 93 wide, so two whole thumbnails and part
    // of a third give between 186 and 279 columns.
    int thumbColumns = 0, grey = 0;
    for (int x = 0; x < W; ++x)
        thumbColumns += !isBlack(x, H - 7);
    // Only the last 70 columns are searched, and only pixels of exactly 230 in all three channels
    // count, so softened edges of the digits are left out of the sum.
    for (int y = 0; y < H; ++y)
        for (int x = W - 70; x < W; ++x) {
            const CPixel8 p = stripAtQuestion.GetRow(unsigned(y))[x];
            grey += p.r == 230 && p.g == 230 && p.b == 230;
        }
    EXPECT_GE(thumbColumns, 2 * 93) << "a's and b's thumbnails and part of c's";
    EXPECT_LE(thumbColumns, 3 * 93);
    EXPECT_GT(grey, 50) << "the percentage";
}

TEST_F(BatchDlgWindow, NoToTheQuestionStopsTheRunAndCancelDuringARunClosesAtTheNextFile)
{
    // As PNG, p would replace its own source and raise the question, while q.bmp would become a
    // new q.png.
    const wxString p = WritePhoto(dir.Path() + "p.png", 5), q = WritePhoto(dir.Path() + "q.bmp", 6);
    {
        // No: the run stops, the dialog stays open and idle, p is untouched.
        CBatchDlg box;
        ASSERT_TRUE(box.Create("IDD_DLG_BATCH", wxRect()));
        box.SetMessageBox(Record);
        box.m_pScheme = BrightenAndTurn();
        box.AddFiles({p});
        box.m_nFormat = BATCH_NAMING::FORMAT_PNG;
        told.answer = [](const wxString&) { return int(MSGBOX_ID_NO); };
        ModalScript<CBatchDlg> user([&](CBatchDlg& shown) {
            PressReturn(shown);
            // Both parts are needed: the text is recorded while the run still waits for its
            // answer, so the count alone would be true too early. On a timeout the dialog is ended
            // here, as DoModal would otherwise not return.
            if (!PumpUntil([&] { return told.texts.size() == 1 && !shown.IsRunning(); }, kLimitMs))
                return shown.EndDialog(CDialogSprite::kIDCancel);
            EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";
            EXPECT_TRUE(ButtonEnabled(shown, CDialogSprite::kIDOK));
            EXPECT_TRUE(ButtonEnabled(shown, CBatchDlg::kFormatId));
            // The refused file goes back to waiting instead of failed, so a later start can take
            // it up again.
            EXPECT_EQ(shown.m_rgFiles[0].nStatus, BATCH_FILE::STATUS_WAITING);
            Shot("2-stopped");
            wxKeyEvent escape(wxEVT_KEY_DOWN);
            escape.m_keyCode = WXK_ESCAPE;
            shown.OnKeyDown(escape);
        });
        EXPECT_EQ(box.DoModal(), CDialogSprite::kIDCancel);
        // A written result would have been turned to 240 x 320.
        EXPECT_EQ(SizeOf(p), wxSize(320, 240)) << "the source was not written";
    }
    // The record is shared by the blocks of this test, and the next one expects exactly one text.
    told.texts.clear();
    {
        // Cancel while p is in work: p is finished, q never started.
        CBatchDlg box;
        ASSERT_TRUE(box.Create("IDD_DLG_BATCH", wxRect()));
        box.SetMessageBox(Record);
        box.m_pScheme = BrightenAndTurn();
        box.AddFiles({p, q});
        box.m_nFormat = BATCH_NAMING::FORMAT_PNG;
        // Cancelling from inside the question fixes the moment: p is certainly in work. Yes then
        // lets p be written, and the cancel takes effect before q.
        told.answer = [&](const wxString&) {
            box.OnCancel();
            EXPECT_TRUE(box.IsRunning()) << "a cancel only asks the run to stop";
            return int(MSGBOX_ID_YES);
        };
        ModalScript<CBatchDlg> user([&](CBatchDlg& shown) { PressReturn(shown); });
        // The result is Cancel although one file was completed; the end code tells how the run
        // ended, not whether anything was written.
        EXPECT_EQ(box.DoModal(), CDialogSprite::kIDCancel);
        EXPECT_EQ(told.texts.size(), 1u);
        EXPECT_EQ(box.m_rgFiles[0].nStatus, BATCH_FILE::STATUS_DONE);
        EXPECT_EQ(box.m_rgFiles[1].nStatus, BATCH_FILE::STATUS_WAITING);
        EXPECT_EQ(SizeOf(p), wxSize(240, 320));
        EXPECT_FALSE(wxFileExists(dir.Path() + "q.png"));
    }
    {
        // An empty list closes at once with OK.
        CBatchDlg box;
        ASSERT_TRUE(box.Create("IDD_DLG_BATCH", wxRect()));
        ModalScript<CBatchDlg> user([&](CBatchDlg& shown) { PressReturn(shown); });
        EXPECT_EQ(box.DoModal(), CDialogSprite::kIDOK);
    }
}

TEST_F(BatchDlgWindow, TwoSourcesWritingOneFileAreRefusedBeforeAnythingIsWritten)
{
    // Nothing chooses a format here, so both names lead to x.jpg in the same folder.
    const wxString one = WritePhoto(dir.Path() + "x.bmp", 7), two = WritePhoto(dir.Path() + "x.png", 8);
    CBatchDlg box;
    ASSERT_TRUE(box.Create("IDD_DLG_BATCH", wxRect()));
    box.SetMessageBox(Record);
    box.AddFiles({one, two});
    ModalScript<CBatchDlg> user([&](CBatchDlg& shown) {
        PressReturn(shown);
        EXPECT_TRUE(PumpUntil([&] { return !told.texts.empty(); }, kLimitMs)) << "the clash was not told";
        EXPECT_FALSE(shown.IsRunning());
        EXPECT_EQ(shown.GetEndCode(), 0);
        // A refused start leaves the dialog open, so the script has to end it.
        shown.EndDialog(CDialogSprite::kIDCancel);
    });
    EXPECT_EQ(box.DoModal(), CDialogSprite::kIDCancel);
    ASSERT_EQ(told.texts.size(), 1u);
    // The message must name both sources, so that the user can tell which two entries clash.
    EXPECT_TRUE(told.texts[0].Contains("x.bmp") && told.texts[0].Contains("x.png")) << told.texts[0];
    EXPECT_FALSE(wxFileExists(dir.Path() + "x.jpg"));
}
