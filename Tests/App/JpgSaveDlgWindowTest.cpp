// The JPEG save dialog on screen over a generated photo: the after view
// follows the quality slider, a resize shows in the information area and in
// the proposed name, Return saves, and ImageMagick reads the file written.
// The save dialog's JPEG tile opens the same dialog.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AlgorithmThread.h"
#include "BareShellWindow.h"
#include "EditedDocument.h"
#include "GlobalData.h"
#include "JpgSaveDlg.h"
#include "ModalTestSupport.h"
#include "OVDoc.h"
#include "PageDocument.h"
#include "QuorinApplication.h"
#include "QuorinImage16.h"
#include "QuorinImage8.h"
#include "SMessageDlg.h"
#include "SaveDlg.h"
#include "SliderSprite.h"
#include "TempFolder.h"

namespace {
constexpr int kLimitMs = BareShellWindow::kLimitMs;

// A photo-like picture: a sky gradient, a red disc and fine stripes, which
// a low quality visibly smears.
::testing::AssertionResult MakePhoto(COVDoc& doc, const wxString& source, unsigned width, unsigned height)
{
    CQuorinImage16 image;
    if (!image.Create(width, height))
        return ::testing::AssertionFailure() << "no image";
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const int dx = int(x) - int(width * 5 / 8), dy = int(y) - int(height / 2);
            const int r = int(height / 4);
            // Blue, green, red, alpha.
            CPixel16 p{60000, uint16_t(30000 + y * 24000 / height), uint16_t(20000 + y * 36000 / height), 65535};
            if (dx * dx + dy * dy < r * r)
                p = CPixel16{6000, 8000, 60000, 65535};
            if (x < width / 3 && ((x / 2 + y / 3) % 2) == 0)
                p = CPixel16{4000, 4000, 4000, 65535};
            image.GetRow(y)[x] = p;
        }
    if (!doc.AddImageLayer(&image, L"Background", -1))
        return ::testing::AssertionFailure() << "no layer";
    const std::wstring name = source.ToStdWstring();
    std::copy(name.begin(), name.end(), doc.m_szName);
    return ::testing::AssertionSuccess();
}

// Waits until a run the dialog started has ended and been handled.
bool WaitIdle(CJpgSaveDlg& dlg, const std::function<bool()>& also)
{
    return PumpUntil(
        [&] { return dlg.m_bPreviewed && g_AThread && !g_AThread->m_bRunning && !dlg.IsPendingPreview() && also(); },
        kLimitMs);
}

int DifferentPixels(const CQuorinImage8& a, const CQuorinImage8& b)
{
    if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight)
        return -1;
    int count = 0;
    for (uint32_t i = 0; i < a.m_nTotalPixel; ++i) {
        const CPixel8 p = a.GetBuffer()[i], q = b.GetBuffer()[i];
        count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 6;
    }
    return count;
}

// ImageMagick's reading of a file: "width height format".
wxString Identify(const wxString& path)
{
    wxArrayString output, errors;
    if (wxExecute("identify -format \"%w %h %m\" \"" + path + "\"", output, errors, wxEXEC_SYNC) != 0 ||
        output.empty())
        return "unreadable";
    return output[0];
}


} // namespace

TEST(JpgSaveDlgWindow, PreviewFollowsQualityAndReturnWritesAJpeg)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    TempFolder files;
    const std::string oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", (files.Path() + "config").fn_str(), 1);
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("jpgsave.log"));
    CRenderFrame* frame = shell.frame;
    ASSERT_TRUE(PumpUntil([] { return g_AThread != nullptr; }, kLimitMs)) << "no algorithm thread";

    // The photo the document came from lies on disk: its size is the
    // source's in the information area.
    const wxString photo = files.Path() + "photo.png";
    PageDocument page;
    ASSERT_TRUE(MakePhoto(page.doc, photo, 1200, 900));
    {
        CQuorinImage16 flat;
        CQuorinImage8 picture;
        ASSERT_TRUE(page.doc.GetFlatImage(&flat, true, CPixel16{65535, 65535, 65535, 65535}));
        ASSERT_TRUE(flat.To8BitWithDither(&picture, 1));
        ASSERT_TRUE(picture.SaveToFile(photo, false));
    }

    std::vector<wxString> proposed;
    CJpgSaveDlg dlg;
    dlg.m_pDoc = &page.doc;
    dlg.m_chooseFile = [&](const wxString& folder, const wxString& name, const wxString&, wxString* path) {
        proposed.push_back(folder + "|" + name);
        // Typed without an extension: the dialog adds it.
        *path = files.Path() + "saved";
        return true;
    };
    ASSERT_TRUE(dlg.Create("IDD_DLG_JPG", wxRect()));

    uint32_t size90 = 0, size10 = 0;
    int changed = -1;
    wxImage first, second;
    ModalScript<CJpgSaveDlg> script([&](CJpgSaveDlg& d) {
        if (!WaitIdle(d, [] { return true; })) {
            ADD_FAILURE() << "the first preview never ended";
            return;
        }
        EXPECT_EQ(d.m_nQuality, 90);
        EXPECT_TRUE(d.m_bHasFile);
        EXPECT_EQ(d.m_nOrgSize, uint32_t(wxFileName::GetSize(photo).GetValue()));
        size90 = d.Optimizer().m_nTrialSize;
        CQuorinImage8 after90;
        after90.DuplicateFrom(&d.m_imgAfter);
        EXPECT_EQ(d.GetViewMode(), CFilterDialog::kModeAfter);
        PumpUntil([] { return false; }, 400);
        first = Screenshot(frame);

        // The user drags the quality down to 10: a new trial replaces the
        // after view.
        if (!d.m_quality) {
            ADD_FAILURE() << "no quality slider";
            return;
        }
        d.m_quality->SetValue(10, true);
        if (!WaitIdle(d, [&] { return d.Optimizer().m_nTrialSize != size90; })) {
            ADD_FAILURE() << "the quality change never previewed";
            return;
        }
        size10 = d.Optimizer().m_nTrialSize;
        changed = DifferentPixels(after90, d.m_imgAfter);

        // Resized to a width of 160 pixels.
        d.m_nSizeValue = 160;
        d.UpdateData(false);
        d.OnMenuCommand(CJpgSaveDlg::kMenuSizeGroup * 100 + 1);
        if (!WaitIdle(d, [&] { return d.m_imgAfter.m_nWidth == 160; })) {
            ADD_FAILURE() << "the resize never previewed";
            return;
        }
        EXPECT_EQ(d.m_imgAfter.m_nHeight, 120u);
        PumpUntil([] { return false; }, 400);
        second = Screenshot(frame);

        // Return is OK: the save runs, then the dialog closes.
        wxKeyEvent enter = KeyDown(WXK_RETURN);
        d.OnKeyDown(enter);
        EXPECT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; }, kLimitMs)) << "the save never closed the dialog";
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(script.Ran());
    wxString last;
    EXPECT_TRUE(g_Data.GetProfileString("Last Path", "SaveJPG", wxString(), last));
    EXPECT_TRUE(shell.Close());
    setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);

    ASSERT_TRUE(first.IsOk());
    ASSERT_TRUE(second.IsOk());
    EXPECT_TRUE(first.SaveFile("JpgSaveDlgWindowTest-1-quality90.png", wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(second.SaveFile("JpgSaveDlgWindowTest-2-quality10-resized.png", wxBITMAP_TYPE_PNG));
    EXPECT_GT(size90, 0u);
    EXPECT_LT(size10, size90);
    EXPECT_GT(changed, 100) << "the after view did not follow the quality";

    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], files.Path().BeforeLast('/') + "|photo-160x120");
    EXPECT_EQ(Identify(files.Path() + "saved.jpg"), "160 120 JPEG");
    // The red disc is still red in the file, at its place (quality 10
    // washes its colour, not its hue).
    CQuorinImage8 saved;
    ASSERT_TRUE(saved.LoadFile(files.Path() + "saved.jpg"));
    ASSERT_EQ(saved.m_nWidth, 160u);
    const CPixel8 disc = saved.GetRow(60)[100];
    EXPECT_GT(disc.r, 180);
    EXPECT_GT(disc.r, disc.g + 60);
    EXPECT_GT(disc.r, disc.b + 60);
    EXPECT_EQ(last, files.Path().BeforeLast('/'));
    EXPECT_FALSE(page.modified) << "saving changed the document";
}

// The save dialog's JPEG tile: the JPEG dialog opens over it, and its OK
// closes both.
TEST(JpgSaveDlgWindow, SaveDialogTileOpensIt)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    TempFolder files;
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("jpgtile.log"));
    ASSERT_TRUE(PumpUntil([] { return g_AThread != nullptr; }, kLimitMs)) << "no algorithm thread";

    PageDocument page;
    ASSERT_TRUE(MakePhoto(page.doc, "", 320, 240));
    CSaveDlg save;
    save.m_pEdited = &page;
    std::vector<wxString> proposed;
    save.m_chooseFile = [&](const wxString& folder, const wxString& name, const wxString&, wxString* path) {
        proposed.push_back(folder + "|" + name);
        *path = files.Path() + "tile.jpg";
        return true;
    };
    ASSERT_TRUE(save.Create("IDD_DLG_SAVE", wxRect()));
    bool saveHidden = false;
    ModalScript<CJpgSaveDlg> jpeg([&](CJpgSaveDlg& d) {
        saveHidden = !save.m_bVisible;
        if (!WaitIdle(d, [] { return true; })) {
            ADD_FAILURE() << "the first preview never ended";
            return;
        }
        wxKeyEvent enter = KeyDown(WXK_RETURN);
        d.OnKeyDown(enter);
    });
    ModalScript<CSaveDlg> user([&](CSaveDlg& d) {
        PanelItemPtr item = d.m_Panel.GetItem(CSaveDlg::kTileJpeg);
        if (!item || !item->enabled) {
            ADD_FAILURE() << "no JPEG tile to click";
            return;
        }
        const wxPoint at(item->rect.x + item->rect.width / 2, item->rect.y + item->rect.height / 2);
        wxMouseEvent move(wxEVT_MOTION), down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
        d.m_Panel.OnMouseMove(at, move);
        d.m_Panel.OnLButtonDown(at, down);
        d.m_Panel.OnLButtonUp(at, up);
        EXPECT_TRUE(PumpUntil([&] { return d.GetEndCode() != 0; }, kLimitMs)) << "the JPEG dialog did not close both";
    });
    EXPECT_EQ(save.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(shell.Close());
    EXPECT_TRUE(jpeg.Ran()) << "the JPEG dialog never showed";
    EXPECT_TRUE(saveHidden) << "the save dialog stayed visible under the JPEG dialog";
    ASSERT_EQ(proposed.size(), 1u);
    // A document without a name is proposed as untitled.
    EXPECT_EQ(proposed[0].AfterFirst('|'), g_App.m_StringTab.Str("untitle"));
    EXPECT_EQ(Identify(files.Path() + "tile.jpg"), "320 240 JPEG");
}

namespace {
std::vector<wxString> g_said;
int Record(const wxString& text, int, int, bool)
{
    g_said.push_back(text);
    return MSGBOX_ID_OK;
}
} // namespace

// A file size no quality reaches: the preview shows it without a box, and a
// save says so and writes nothing instead of ending as if it had saved.
TEST(JpgSaveDlgWindow, UnreachableSizeIsReportedAndNothingWritten)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    TempFolder files;
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("jpgmissed.log"));
    ASSERT_TRUE(PumpUntil([] { return g_AThread != nullptr; }, kLimitMs)) << "no algorithm thread";

    PageDocument page;
    ASSERT_TRUE(MakePhoto(page.doc, "", 1200, 900));
    g_said.clear();
    CJpgSaveDlg dlg;
    dlg.m_pDoc = &page.doc;
    dlg.SetMessageBox(&Record);
    const wxString target = files.Path() + "small.jpg";
    dlg.m_chooseFile = [&](const wxString&, const wxString&, const wxString&, wxString* path) {
        *path = target;
        return true;
    };
    ASSERT_TRUE(dlg.Create("IDD_DLG_JPG", wxRect()));
    int failure = -1;
    size_t saidAfterPreview = 99;
    bool stillOpen = false;
    ModalScript<CJpgSaveDlg> script([&](CJpgSaveDlg& d) {
        if (!WaitIdle(d, [] { return true; })) {
            ADD_FAILURE() << "the first preview never ended";
            return;
        }
        // Lower the quality until the file is 1 KB: no quality does that.
        d.m_nTargetKB = 1;
        d.UpdateData(false);
        d.OnMenuCommand(CJpgSaveDlg::kMenuPolicyGroup * 100 + 2);
        if (!WaitIdle(d, [&] { return d.Optimizer().GetFailure() != CJpegOptimize::kNone; })) {
            ADD_FAILURE() << "the preview at 1 KB never ended";
            return;
        }
        failure = d.Optimizer().GetFailure();
        saidAfterPreview = g_said.size();
        // Apply saves and stays open.
        d.OnApply();
        EXPECT_TRUE(PumpUntil([&] { return !d.IsSaving() && !g_said.empty(); }, kLimitMs)) << "the save said nothing";
        stillOpen = d.GetEndCode() == 0;
        wxKeyEvent escape = KeyDown(WXK_ESCAPE);
        d.OnKeyDown(escape);
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(shell.Close());
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(failure, CJpegOptimize::kTargetMissed);
    EXPECT_EQ(saidAfterPreview, 0u) << "a preview should not raise a box";
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(g_said.size(), 1u);
    EXPECT_EQ(g_said[0], g_App.m_StringTab.Str("jpgtargetmissed"));
    EXPECT_FALSE(wxFileName::Exists(target)) << "a file was written at a size no quality reaches";
}

// A setting changed while a save runs waits for the save's end: the save is
// not aborted for the preview (which would leave no file while the dialog
// went on as after a save), and the preview of the new setting follows.
TEST(JpgSaveDlgWindow, SettingChangedDuringASaveWaitsForIt)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    TempFolder files;
    BareShellWindow shell;
    ASSERT_TRUE(shell.Start("jpgbusy.log"));
    ASSERT_TRUE(PumpUntil([] { return g_AThread != nullptr; }, kLimitMs)) << "no algorithm thread";

    // Large enough that the save is still running when the change arrives.
    PageDocument page;
    ASSERT_TRUE(MakePhoto(page.doc, "", 3000, 2000));
    g_said.clear();
    CJpgSaveDlg dlg;
    dlg.m_pDoc = &page.doc;
    dlg.SetMessageBox(&Record);
    const wxString target = files.Path() + "busy.jpg";
    dlg.m_chooseFile = [&](const wxString&, const wxString&, const wxString&, wxString* path) {
        *path = target;
        return true;
    };
    ASSERT_TRUE(dlg.Create("IDD_DLG_JPG", wxRect()));
    bool changedWhileSaving = false;
    int previewedQuality = 0;
    ModalScript<CJpgSaveDlg> script([&](CJpgSaveDlg& d) {
        if (!WaitIdle(d, [] { return true; }) || !d.m_quality) {
            ADD_FAILURE() << "the first preview never ended";
            return;
        }
        // The slower optimisations, then Apply and at once a new quality.
        d.m_nOptMore = 1;
        d.m_nAdpQTable = 1;
        d.UpdateData(false);
        d.OnApply();
        d.m_quality->SetValue(30, true);
        PumpUntil([] { return false; }, 20);
        changedWhileSaving = d.IsSaving();
        EXPECT_TRUE(WaitIdle(d, [&] { return !d.IsSaving() && d.GetParamQuality() == 30; }))
            << "the preview of the new quality never ran";
        previewedQuality = d.GetParamQuality();
        wxKeyEvent escape = KeyDown(WXK_ESCAPE);
        d.OnKeyDown(escape);
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(shell.Close());
    EXPECT_TRUE(changedWhileSaving) << "the save ended before the change; the case was not tried";
    EXPECT_EQ(previewedQuality, 30);
    EXPECT_TRUE(g_said.empty()) << (g_said.empty() ? wxString() : g_said[0]);
    EXPECT_EQ(Identify(target), "3000 2000 JPEG") << "the save was dropped for the preview";
}
