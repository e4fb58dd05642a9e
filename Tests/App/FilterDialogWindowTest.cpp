// The filter dialog frame on an edit page: a small inverting filter previews
// into the layer, the views show before and after, the blend dialog and the
// mask menu change the result, Apply and Cancel bring the layer back, OK
// keeps it and records one history step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <fstream>
#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/imagpng.h>

#include "Algorithm.h"
#include "BareShellWindow.h"
#include "DialogControl.h"
#include "EditShellWindow.h"
#include "FilterBlendDlg.h"
#include "FilterDialog.h"
#include "HisHead.h"
#include "LosslessCodec.h"
#include "ModalTestSupport.h"
#include "PanelClick.h"
#include "SamePixel.h"
#include "OVHistory.h"
#include "SButton.h"
#include "SMessageDlg.h"

namespace {

constexpr int kLimitMs = kEditShellLimitMs;
// The width divides evenly by two and by three: the colour halves meet at x = 240 and the
// selections of one third are 160 columns wide. Another width should keep both divisions whole.
constexpr int kPhotoWidth = 480;
constexpr int kPhotoHeight = 320;
// Chosen so that the inverses are easy to tell apart on screen: in 8-bit terms (200, 30, 30)
// becomes (55, 225, 225), a cyan, and (30, 30, 200) becomes (225, 225, 55), a yellow.
const wxColour kRed(200, 30, 30), kBlue(30, 30, 200);
constexpr unsigned short kStepId = 77;

// The layout of the test filter: a control column 240 wide.
constexpr const char* kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="IDD_DLG_TESTFILTER">
    <title>Invert</title>
    <size>240,400</size>
    <object class="wxButton" name="5100"><pos>10,300</pos><size>60,25</size><label>msgboxOK</label></object>
    <object class="wxButton" name="5101"><pos>80,300</pos><size>60,25</size><label>Cancel</label></object>
    <object class="wxButton" name="1049"><pos>150,300</pos><size>60,25</size><label>btnApply</label></object>
    <object class="wxTextCtrl" name="1001"><pos>10,20</pos><size>80,26</size><value>50</value></object>
  </object>
</resource>
)";

// Inverts the colours of the source into the destination.
class CInvertColours : public CAlgorithm {
public:
    bool DoAlgorithm() override
    {
        // The loop uses one index for both images, so a destination with more pixels than the
        // source would be read past the source's end; a false return reports the run as failed.
        if (!m_pSrcImage || !m_pDstImage || m_pSrcImage->m_nTotalPixel != m_pDstImage->m_nTotalPixel)
            return false;
        const CPixel16* s = m_pSrcImage->GetBuffer();
        CPixel16* d = m_pDstImage->GetBuffer();
        // The initialiser follows the member order b, g, r, a. Alpha is copied, not inverted, so a
        // sample of 10000 becomes 55535 while the pixel's opacity stays.
        for (uint32_t i = 0; i < m_pDstImage->m_nTotalPixel; ++i)
            d[i] = CPixel16{uint16_t(65535 - s[i].b), uint16_t(65535 - s[i].g), uint16_t(65535 - s[i].r), s[i].a};
        return true;
    }
};

// The smallest filter: previews at once, records its step on OK; its one
// field takes a whole number from 0 to 100.
class CInvertDlg : public CFilterDialog {
public:
    static constexpr unsigned kStrengthId = 1001;

    // The base class goes first and can refuse. The field must be paired with strength before
    // UpdateData(false) copies the 50 into it, and the first preview starts only when the dialog
    // is set up.
    bool OnInitDialog() override
    {
        if (!CFilterDialog::OnInitDialog())
            return false;
        // The largest value comes before the smallest: 100, then 0. The refused OK test types 500
        // to break this range.
        AddUpdateDataPair(kStrengthId, &strength, DATA_RANGE, 100, 0);
        UpdateData(false);
        Preview();
        return true;
    }
    void OnPreview() override
    {
        // Counted before the run starts, so a new count alone does not mean a result. The tests
        // therefore also wait for g_AThread to stop running and look at the pixels or the Apply
        // button.
        ++previews;
        g_AThread->DoAlgorithm(&invert, GetSource(), GetDestination(), nullptr, 0);
    }
    bool OnOK() override
    {
        // The base class may refuse, for instance for a value out of range. Returning here keeps
        // the dialog open and leaves the history without a step.
        if (!CFilterDialog::OnOK())
            return false;
        // The name is the key that SetUp adds to the text table; the recorded step is expected to
        // carry the text found there, "Invert", as its caption.
        recorded = Backup(L"hisTestInvert", kStepId, &record, sizeof record);
        return true;
    }
    // Only counted: the Apply test uses the number to see that one Apply resets the parameters
    // once.
    void ResetParameters() override { ++resets; }

    // A member rather than a local of OnPreview, because the algorithm thread works through this
    // pointer after OnPreview has returned.
    CInvertColours invert;
    uint32_t record = 0x01020304;
    int strength = 50;
    int previews = 0;
    int resets = 0;
    bool recorded = false;
};

bool WritePhoto(const wxString& path)
{
    wxImage image(kPhotoWidth, kPhotoHeight);
    for (int y = 0; y < kPhotoHeight; ++y)
        for (int x = 0; x < kPhotoWidth; ++x) {
            // Columns 0 to 239 are red and 240 to 479 blue, the same in each row, so one look at x
            // tells which colour a pixel had.
            const wxColour& c = x < kPhotoWidth / 2 ? kRed : kBlue;
            image.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
        }
    // Registered only when missing, since wxWidgets keeps image handlers in one list for the whole
    // process and several tests write this photo.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

// Counts the pixels of `image` for which `expect` (given the pixel and its
// index) holds; fails naming the first that does not.
template <class Expect>
::testing::AssertionResult EveryPixel(const CQuorinImage16& image, Expect expect)
{
    // An image without a buffer fails; otherwise the loop below would have nothing to check and
    // the comparison would pass.
    if (!image.GetBuffer())
        return ::testing::AssertionFailure() << "no pixels";
    // Stops at the first mismatch, which keeps the check cheap when PumpUntil repeats it. The
    // message turns the index back into a position: in an image 480 wide, pixel 485 is x 5, y 1.
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        if (!expect(image.GetBuffer()[i], i))
            return ::testing::AssertionFailure()
                   << "pixel " << i << " (x " << i % image.m_nWidth << ", y " << i / image.m_nWidth << ") is "
                   << image.GetBuffer()[i].b << "," << image.GetBuffer()[i].g << "," << image.GetBuffer()[i].r << ","
                   << image.GetBuffer()[i].a;
    return ::testing::AssertionSuccess();
}

// The expected value for CInvertColours, written out separately from it; a change to the filter's
// formula has to be made here as well.
CPixel16 Inverted(const CPixel16& p)
{
    return CPixel16{uint16_t(65535 - p.b), uint16_t(65535 - p.g), uint16_t(65535 - p.r), p.a};
}

// What the screen shows of the photo's halves and of their inverses (the
// view's display curve changes the exact values): which channel stands out.
enum class Hue { Red, Cyan, Yellow };
bool IsHue(const wxImage& shot, int x, int y, Hue hue)
{
    // The limits are wide because only the dominant channels matter. The unchanged blue half,
    // about (30, 30, 200), matches none of the three hues, so it cannot be taken for a result.
    const int r = shot.GetRed(x, y), g = shot.GetGreen(x, y), b = shot.GetBlue(x, y);
    switch (hue) {
    case Hue::Red:
        return r > 150 && g < 80 && b < 80;
    case Hue::Cyan:
        return g > 150 && b > 150 && r < g - 40;
    // Yellow takes the default branch, so a new Hue needs its own case or it would be tested as
    // yellow.
    default:
        return r > 150 && g > 150 && b < g - 40;
    }
}

// Pixels of the window shot inside r (window coordinates) of that hue.
int CountNear(const wxImage& shot, wxRect r, Hue hue)
{
    // Clipped to the shot first, because wxImage must not be asked for pixels outside itself; a
    // rectangle entirely outside gives a count of 0.
    r.Intersect(wxRect(shot.GetSize()));
    int n = 0;
    for (int y = r.y; y < r.GetBottom(); ++y)
        for (int x = r.x; x < r.GetRight(); ++x)
            n += IsHue(shot, x, y, hue);
    return n;
}

// The sprite's own area starts at (0, 0); ClientToTop moves it into window coordinates, the ones
// in which CountNear reads a screenshot.
wxRect OnWindow(const CSprite& sprite) { return sprite.ClientToTop(wxRect(0, 0, sprite.m_rect.width, sprite.m_rect.height)); }

// Hands the key straight to the sprite's handler, so the result does not depend on which control
// or window has the focus.
void PressKey(CMessageSprite* sprite, int key)
{
    wxKeyEvent event = KeyDown(key);
    sprite->OnKeyDown(event);
}

// Each test gets its own folder, shell and opened photo. SetUp leaves page on the edit page and
// before as a copy of the untouched layer; a test then calls Run with a script that plays the
// user, and compares Layer() with before.
class FilterDialogWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell = std::make_unique<EditShell>(folder);
        {
            // Layout and text are written ahead of Start so that the shell finds them when it
            // loads its resources. The inner block closes both streams, which flushes them to
            // disk, before that happens.
            std::ofstream layout(folder.Dir() / "res" / "rc" / "IDD_DLG_TESTFILTER.xrc");
            layout << kLayout;
            // Opened for appending: the table's existing entries stay, and only the test filter's
            // name is added.
            std::ofstream table(folder.Dir() / "res" / "basic" / "resource.txt", std::ios::app);
            table << "\n\"hisTestInvert\"=\"Invert\"\n";
            ASSERT_TRUE(layout && table);
        }
        const wxString photo = folder.Path() + "photo.png";
        ASSERT_TRUE(WritePhoto(photo));
        ASSERT_TRUE(shell->Start());
        ASSERT_TRUE(shell->workspace.DevelopFile(photo));
        page = shell->Page();
        ASSERT_NE(page, nullptr);
        // Has to be taken before a dialog opens, because the preview writes into the layer itself.
        ASSERT_TRUE(before.DuplicateFrom(Layer()));
    }
    // The shell goes first, while the folder with its files still exists. From here on page points
    // to nothing usable.
    void TearDown() override { shell.reset(); }

    // Asked from the page on each call instead of being kept, so that a test which changes the
    // current layer sees the new one.
    CQuorinImage16* Layer() const { return page->GetCurLayerImage(); }
    // Runs the dialog with the script as its user; the dialog's end code.
    int Run(CInvertDlg& box, std::function<void(CInvertDlg&)> script)
    {
        // -1 stands for a dialog that could not be created; the script has not run then.
        if (!box.Create("IDD_DLG_TESTFILTER", wxRect()))
            return -1;
        // The script runs inside DoModal and has to end the dialog on each of its paths, or
        // DoModal would not return.
        ModalScript<CInvertDlg> user(std::move(script));
        const int code = box.DoModal();
        EXPECT_TRUE(user.Ran()) << "the filter dialog never opened";
        return code;
    }
    wxImage Shot(const char* name)
    {
        // Pumps events for 300 ms with a condition that never holds, so pending drawing is done
        // before the window is captured.
        PumpUntil([] { return false; }, 300);
        wxImage shot = Screenshot(shell->frame);
        // An EXPECT, since the fatal ASSERT macros of GoogleTest can only be used in functions
        // returning void; the check below keeps an invalid image from being saved.
        EXPECT_TRUE(shot.IsOk());
        if (shot.IsOk())
            shot.SaveFile(wxString("FilterDialogWindowTest-") + name + ".png", wxBITMAP_TYPE_PNG);
        return shot;
    }
    // The layer before the dialog as the image codec stores every layer
    // (and so the Apply backup keeps it).
    bool StoredBefore(CQuorinImage16* stored)
    {
        // Mode "w+b" empties the file and allows reading as well. After encoding, the position is
        // at the end, so Seek(0) must come before the decoder reads. The first step that fails
        // ends the chain with false.
        wxFFile file(folder.Path() + "roundtrip.bin", "w+b");
        return file.IsOpened() && CLosslessCodec::Encode(&before, &file) && file.Seek(0)
               && CLosslessCodec::Decode(&file, stored);
    }
    bool LayerInverted() const
    {
        // Compares by index with the copy taken before the dialog, so both images must have the
        // same size. It is false while a run has only reached part of the layer, which makes it
        // usable as a waiting condition.
        return EveryPixel(*Layer(), [&](const CPixel16& p, uint32_t i) {
            return SamePixel(p, Inverted(before.GetBuffer()[i]));
        });
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the shell
    // that uses it.
    TempFolder folder;
    std::unique_ptr<EditShell> shell;
    // Not owned: the page belongs to the shell and is valid only as long as that is.
    CSEditPage* page = nullptr;
    CQuorinImage16 before;
};

} // namespace

// One long session: preview, side by side view, blend, two Applies and Escape. What exists only
// while the dialog is open is checked in the script; the end code, the restored layer and the
// history are checked after Run.
TEST_F(FilterDialogWindow, PreviewsBlendsAppliesAndCancelsBackToTheLayerBeforeTheDialog)
{
    const int stepsBefore = page->m_history.GetStepCount();
    CInvertDlg box;
    wxString backup;
    bool backupWritten = false;
    const int code = Run(box, [&](CInvertDlg& shown) {
        // The first preview: the layer itself holds the inverted photo.
        if (!PumpUntil([&] { return shown.previews == 1 && !g_AThread->m_bRunning && LayerInverted(); }, kLimitMs)) {
            // A script that cannot go on adds a failure and cancels. An ASSERT would merely leave
            // the lambda, with the dialog still open and DoModal still waiting.
            ADD_FAILURE() << "the first preview never reached the layer";
            return shown.EndDialog(CDialogSprite::kIDCancel);
        }
        EXPECT_EQ(shown.GetViewMode(), CFilterDialog::kModeAfter);
        EXPECT_FALSE(shown.m_viewBefore.m_bVisible);
        EXPECT_EQ(shown.m_viewAfter.m_rect, shown.m_rcView);
        EXPECT_EQ(shown.m_sizeLayout.x, 240);
        // 240 is the width given in kLayout, and the view area starts 35 further right, at x =
        // 275.
        EXPECT_EQ(shown.m_rcView.x, 240 + 35);
        EXPECT_EQ(shown.m_panel.GetItem(CFilterDialog::kMaskItem), nullptr) << "no selection, no mask item";
        CMessageSprite* apply = shown.GetDlgItem(CFilterDialog::kApplyId);
        auto* applyButton = dynamic_cast<CSButton*>(apply);
        if (!applyButton || !shown.m_panel.GetItem(CFilterDialog::kBlendItem)) {
            ADD_FAILURE() << "no Apply button or no blend item";
            return shown.EndDialog(CDialogSprite::kIDCancel);
        }
        // Waited for separately, as the pixels can be complete before the dialog has handled the
        // end of the run and enabled the button.
        EXPECT_TRUE(PumpUntil([&] { return apply->m_bEnabled; }, kLimitMs)) << "a finished preview enables Apply";
        wxImage shot = Shot("1-after");
        // Both inverse colours must show: cyan from the red left half and yellow from the blue
        // right half. One of them alone would mean that only part of the result is visible.
        EXPECT_GT(CountNear(shot, OnWindow(shown.m_viewAfter), Hue::Cyan), 1000);
        EXPECT_GT(CountNear(shot, OnWindow(shown.m_viewAfter), Hue::Yellow), 1000);

        // Side by side: the photo on the left, the result on the right.
        EXPECT_TRUE(ClickPanelItem(shown.m_panel, CFilterDialog::kViewSideItem));
        EXPECT_TRUE(PumpUntil([&] { return shown.GetViewMode() == CFilterDialog::kModeSide; }, kLimitMs));
        EXPECT_TRUE(shown.m_viewBefore.m_bVisible && shown.m_viewAfter.m_bVisible);
        // The two views share the whole width, with no gap between them and no overlap.
        EXPECT_EQ(shown.m_viewBefore.m_rect.width + shown.m_viewAfter.m_rect.width, shown.m_rcView.width);
        shot = Shot("2-side-by-side");
        EXPECT_GT(CountNear(shot, OnWindow(shown.m_viewBefore), Hue::Red), 500);
        // Cyan must stay below a twentieth of red, which tolerates a few odd pixels: with 1000 red
        // pixels, 49 cyan ones pass and 50 do not.
        EXPECT_LT(CountNear(shot, OnWindow(shown.m_viewBefore), Hue::Cyan) * 20,
                  CountNear(shot, OnWindow(shown.m_viewBefore), Hue::Red));
        EXPECT_GT(CountNear(shot, OnWindow(shown.m_viewAfter), Hue::Cyan), 500);
        // Zooming one view zooms the other with it.
        const double ratio = shown.m_viewAfter.m_dRatio;
        EXPECT_TRUE(shown.m_viewBefore.Zoom(true, wxPoint(kPhotoWidth / 2, kPhotoHeight / 2)));
        EXPECT_TRUE(PumpUntil([&] { return shown.m_viewAfter.m_dRatio > ratio; }, kLimitMs))
            << "the after view kept its zoom";
        EXPECT_DOUBLE_EQ(shown.m_viewAfter.m_dRatio, shown.m_viewBefore.m_dRatio);

        // Normal blend at 50 %: every sample is the truncated mean of a
        // value and its inverse, 65535 * 50 / 100 = 32767.
        {
            // Set up before the click, because the blend dialog opens while events are being
            // pumped and runs inside the filter dialog's own modal loop. The block ends this
            // second user before the test goes on.
            ModalScript<CFilterBlendDlg> blendUser([&](CFilterBlendDlg& blend) {
                auto* opacity = dynamic_cast<CDialogControl*>(blend.GetDlgItem(CFilterBlendDlg::kOpacityId));
                CMessageSprite* ok = blend.GetDlgItem(CDialogSprite::kIDOK);
                if (!opacity || !ok)
                    return blend.EndDialog(CDialogSprite::kIDCancel);
                wchar_t typed[] = L"50";
                opacity->SetValue(typed);
                PressKey(ok, WXK_RETURN);
            });
            EXPECT_TRUE(ClickPanelItem(shown.m_panel, CFilterDialog::kBlendItem));
            // Both conditions count: the script may have run while the filter dialog has not yet
            // taken over the opacity.
            EXPECT_TRUE(PumpUntil([&] { return blendUser.Ran() && shown.Session().GetOpacity() == 50; }, kLimitMs))
                << "the blend dialog never handed back 50 %";
        }
        EXPECT_TRUE(PumpUntil(
            [&] {
                // The new blend starts the second preview by itself. A sample of 10000 and its
                // inverse 55535 add up to 65535 and give 32767, as does any other pair, so the
                // whole photo turns into one grey while alpha stays as it was.
                return shown.previews == 2 && !g_AThread->m_bRunning
                       && EveryPixel(*Layer(), [&](const CPixel16& p, uint32_t i) {
                              return p.b == 32767 && p.g == 32767 && p.r == 32767 && p.a == before.GetBuffer()[i].a;
                          });
            },
            kLimitMs))
            << "the blended preview never reached the layer";
        Shot("3-blended");

        // Apply keeps the grey as the new starting point, writing the layer
        // as it was before into the backup first.
        EXPECT_TRUE(PumpUntil([&] { return apply->m_bEnabled; }, kLimitMs));
        applyButton->Click();
        EXPECT_TRUE(PumpUntil([&] { return shown.Session().IsApplied(); }, kLimitMs)) << "Apply never ran";
        backup = shown.Session().GetBackupPath();
        // Noted now, because cancelling deletes the file before the checks after Run can look for
        // it.
        backupWritten = wxFileExists(backup);
        EXPECT_FALSE(apply->m_bEnabled) << "Apply waits for the next preview";
        EXPECT_EQ(shown.resets, 1);
        // Apply has made the blended grey the source, so later previews start from it and no
        // longer from the photo.
        EXPECT_TRUE(EveryPixel(*shown.GetSource(), [](const CPixel16& p, uint32_t) { return p.r == 32767; }));

        // A second Apply after another preview keeps the first backup.
        shown.Preview();
        // The count together with the enabled button shows that the third preview is finished; its
        // pixels do not matter here, only that Apply can be pressed again.
        EXPECT_TRUE(PumpUntil([&] { return shown.previews == 3 && apply->m_bEnabled; }, kLimitMs));
        applyButton->Click();
        EXPECT_TRUE(PumpUntil([&] { return !apply->m_bEnabled; }, kLimitMs));
        // The same path, since the backup has to hold the layer from before the first Apply; one
        // written now would hold the grey, and Cancel would bring that back.
        EXPECT_EQ(shown.Session().GetBackupPath(), backup);
        PressKey(&shown, WXK_ESCAPE);
    });
    EXPECT_EQ(code, CDialogSprite::kIDCancel);
    EXPECT_TRUE(backupWritten) << "the first Apply writes its backup into the temporary folder";
    EXPECT_TRUE(backup.StartsWith(g_Data.GetTempFiles().GetFolder())) << backup;
    EXPECT_FALSE(wxFileExists(backup)) << "Cancel removes the backup";
    // The backup keeps the layer as the image codec stores every layer:
    // exactly what a round trip of the layer before the dialog gives.
    CQuorinImage16 stored;
    ASSERT_TRUE(StoredBefore(&stored));
    EXPECT_TRUE(EveryPixel(*Layer(), [&](const CPixel16& p, uint32_t i) { return SamePixel(p, stored.GetBuffer()[i]); }))
        << "Cancel after two Applies brings the layer back as it was before the dialog";
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore) << "Cancel records nothing";
    // The thread object is global and outlasts the dialog, which is a local here; a pointer left
    // in it would soon refer to a destroyed sprite.
    EXPECT_EQ(g_AThread->m_pNotifySprite, nullptr) << "a closed dialog is no receiver";
}

// Apply writes the backup, an OK is refused, then Escape cancels. If the refused OK had already
// dropped the backup, Cancel would have nothing from which to restore the layer.
TEST_F(FilterDialogWindow, AnOkRefusedForAValueKeepsTheBackupForALaterCancel)
{
    const int stepsBefore = page->m_history.GetStepCount();
    CInvertDlg box;
    wxString backup;
    // Filled in by the script, because the Cancel that follows removes the file and closes the
    // dialog.
    bool refusedKeptBackup = false;
    std::vector<std::wstring> told;
    const int code = Run(box, [&](CInvertDlg& shown) {
        CMessageSprite* apply = shown.GetDlgItem(CFilterDialog::kApplyId);
        auto* applyButton = dynamic_cast<CSButton*>(apply);
        auto* field = dynamic_cast<CDialogControl*>(shown.GetDlgItem(CInvertDlg::kStrengthId));
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        if (!applyButton || !field || !ok
            || !PumpUntil([&] { return shown.previews == 1 && apply->m_bEnabled && LayerInverted(); }, kLimitMs)) {
            ADD_FAILURE() << "no controls or no preview";
            return shown.EndDialog(CDialogSprite::kIDCancel);
        }
        applyButton->Click();
        if (!PumpUntil([&] { return shown.Session().IsApplied(); }, kLimitMs)) {
            ADD_FAILURE() << "Apply never ran";
            return shown.EndDialog(CDialogSprite::kIDCancel);
        }
        backup = shown.Session().GetBackupPath();

        // OK with a value out of range: the user is told, and the dialog
        // and its backup stay.
        wchar_t typed[] = L"500";
        // 500 is above the limit of 100 that OnInitDialog sets for this field.
        field->SetValue(typed);
        {
            // The user for the message box that OK brings up. It copies the text before ending the
            // box, and the text is checked after Run.
            ModalScript<CSMessageDlg> reader([&](CSMessageDlg& message) {
                told.push_back(message.m_szText);
                message.EndDialog(CDialogSprite::kIDOK);
            });
            PressKey(ok, WXK_RETURN);
            // Having run is not enough: the message must also have left the top of the popups, so
            // that the following Escape meets the filter dialog with nothing open above it.
            EXPECT_TRUE(PumpUntil([&] { return reader.Ran() && !dynamic_cast<CSMessageDlg*>(g_pMainWindow->GetTopPopup()); },
                                  kLimitMs))
                << "the refusal was never shown";
        }
        // End code 0 means that nothing has ended the dialog yet; together with its visibility and
        // the existing file this shows that the refusal changed nothing.
        refusedKeptBackup = shown.GetEndCode() == 0 && shown.m_bVisible && wxFileExists(backup);
        PressKey(&shown, WXK_ESCAPE);
    });
    EXPECT_EQ(code, CDialogSprite::kIDCancel);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(L"100"), std::wstring::npos) << "the refusal names the largest value";
    EXPECT_TRUE(refusedKeptBackup) << "a refused OK keeps the dialog open and the Apply backup in place";
    EXPECT_FALSE(wxFileExists(backup)) << "Cancel removes the backup";
    CQuorinImage16 stored;
    ASSERT_TRUE(StoredBefore(&stored));
    EXPECT_TRUE(EveryPixel(*Layer(), [&](const CPixel16& p, uint32_t i) { return SamePixel(p, stored.GetBuffer()[i]); }))
        << "Cancel after the refused OK brings back the layer as it was before the Apply";
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore) << "nothing is recorded";
    // Still false, because OnOK returned at the base class's refusal, before its call to Backup.
    EXPECT_FALSE(box.recorded);
}

TEST_F(FilterDialogWindow, OkKeepsTheResultAndRecordsOneAutomatableStep)
{
    const int stepsBefore = page->m_history.GetStepCount();
    CInvertDlg box;
    const int code = Run(box, [&](CInvertDlg& shown) {
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        // OK is pressed only after the finished preview has reached the layer, so this covers
        // keeping an existing result, not making one on OK.
        if (!ok || !PumpUntil([&] { return shown.previews == 1 && !g_AThread->m_bRunning && LayerInverted(); },
                              kLimitMs)) {
            ADD_FAILURE() << "no OK button or no preview";
            return shown.EndDialog(CDialogSprite::kIDCancel);
        }
        PressKey(ok, WXK_RETURN);
    });
    EXPECT_EQ(code, CDialogSprite::kIDOK);
    EXPECT_TRUE(LayerInverted());
    EXPECT_TRUE(box.recorded);
    // Has to be an ASSERT: the next line reads the step at index stepsBefore, which exists only if
    // one was added. With one step before, the new one is at index 1.
    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    const HIS_HEAD& step = page->m_history.GetStep(stepsBefore);
    // A document of one layer keeps its layer steps whole.
    EXPECT_TRUE(step.nType == CFilterDialog::kHistoryType || step.nType == HIS_DOCUMENT) << int(step.nType);
    // This run had no mask, and the step is marked as automatable; the test with a selection
    // expects 0 in the same place.
    EXPECT_EQ(step.bAutomation, 1);
    EXPECT_EQ(step.nStepID, kStepId);
    // The caption is the text from the table entry that SetUp appended, not the key handed to
    // Backup.
    EXPECT_EQ(std::wstring(step.szCaption), L"Invert");
}

TEST_F(FilterDialogWindow, TheSelectionLimitsTheResultAndTheMaskMenuChangesIt)
{
    // The selection covers the left third of the canvas.
    {
        // The selection is made before the dialog opens, because the dialog takes an existing
        // selection as its first mask.
        CChannel8& selection = page->m_doc.m_Channel;
        ASSERT_TRUE(selection.Create(kPhotoWidth, kPhotoHeight));
        for (int y = 0; y < kPhotoHeight; ++y)
            for (int x = 0; x < kPhotoWidth; ++x)
                selection.GetRow(unsigned(y))[x] = x < kPhotoWidth / 3 ? 255 : 0;
        // A saved selection: the right third, kept as its bounding box.
        wxSharedPtr<SEL_MASK> saved(new SEL_MASK);
        // Only the box is stored, 160 columns wide and filled with 255; its place on the canvas
        // comes from x.
        ASSERT_TRUE(saved->mask.Create(kPhotoWidth / 3, kPhotoHeight));
        std::fill_n(saved->mask.GetBuffer(), size_t(kPhotoWidth / 3) * kPhotoHeight, uint8_t(255));
        std::wcscpy(saved->szName, L"right");
        // 480 - 160 = 320, so the mask covers columns 320 to 479. The canvas size must equal the
        // document's, since a selection saved on another size is not expanded and leaves the mask
        // unchanged.
        saved->x = kPhotoWidth - kPhotoWidth / 3;
        saved->nCanvasWidth = kPhotoWidth;
        saved->nCanvasHeight = kPhotoHeight;
        page->m_doc.m_rgpSelMasks.push_back(saved);
    }
    // The remainder gives the column: pixel 1000 is in column 40 and has to be inverted, pixel 800
    // is in column 320 and has to be untouched.
    auto limited = [&](const CPixel16& p, uint32_t i) {
        const bool inside = int(i % kPhotoWidth) < kPhotoWidth / 3;
        return SamePixel(p, inside ? Inverted(before.GetBuffer()[i]) : before.GetBuffer()[i]);
    };
    // The mirror case for the saved selection: pixel 800, in column 320, is the first one inverted
    // in its row.
    auto rightThird = [&](const CPixel16& p, uint32_t i) {
        const bool inside = int(i % kPhotoWidth) >= kPhotoWidth - kPhotoWidth / 3;
        return SamePixel(p, inside ? Inverted(before.GetBuffer()[i]) : before.GetBuffer()[i]);
    };
    const int stepsBefore = page->m_history.GetStepCount();
    CInvertDlg box;
    const int code = Run(box, [&](CInvertDlg& shown) {
        if (!PumpUntil([&] { return shown.previews == 1 && !g_AThread->m_bRunning && EveryPixel(*Layer(), limited); },
                       kLimitMs)) {
            ADD_FAILURE() << "the first preview was not limited to the selection";
            return shown.EndDialog(CDialogSprite::kIDCancel);
        }
        // The same address, not just equal content: the session uses the document's own channel as
        // its mask.
        EXPECT_EQ(shown.Session().GetMask(), &page->m_doc.m_Channel);
        EXPECT_NE(shown.m_panel.GetItem(CFilterDialog::kMaskItem), nullptr);

        // The menu: the whole image, the current selection (ticked), a
        // separator and the saved selection.
        EXPECT_TRUE(ClickPanelItem(shown.m_panel, CFilterDialog::kMaskItem));
        CSMenu& menu = shown.m_menuMask;
        if (!PumpUntil([&] { return menu.m_bVisible && menu.GetItemCount() == 4; }, kLimitMs)) {
            ADD_FAILURE() << "the mask menu never opened";
            return shown.EndDialog(CDialogSprite::kIDCancel);
        }
        const int whole = menu.FindItem(nullptr, CFilterDialog::kMaskWhole);
        const int current = menu.FindItem(nullptr, CFilterDialog::kMaskSelection);
        // A missing entry gives a negative index, which must not reach GetItem.
        if (whole < 0 || current < 0) {
            ADD_FAILURE() << "the menu lacks an entry";
            return shown.EndDialog(CDialogSprite::kIDCancel);
        }
        EXPECT_FALSE(menu.GetItem(whole)->checked);
        EXPECT_TRUE(menu.GetItem(current)->checked);
        Shot("4-mask-menu");
        menu.ClickMenuItem(whole);
        // Choosing from the menu starts a preview without further help, hence the count of 2. With
        // no mask left, the inversion reaches all columns.
        EXPECT_TRUE(PumpUntil([&] { return shown.previews == 2 && !g_AThread->m_bRunning && LayerInverted(); },
                              kLimitMs))
            << "the whole image was not inverted";
        EXPECT_EQ(shown.Session().GetMask(), nullptr);

        // The saved selection, expanded to the canvas, limits the next one.
        EXPECT_TRUE(ClickPanelItem(shown.m_panel, CFilterDialog::kMaskItem));
        if (!PumpUntil([&] { return menu.m_bVisible && menu.GetItemCount() == 4; }, kLimitMs)) {
            ADD_FAILURE() << "the mask menu did not open again";
            return shown.EndDialog(CDialogSprite::kIDCancel);
        }
        const int savedItem = menu.FindItem(nullptr, CFilterDialog::kFirstSavedMask);
        if (savedItem < 0) {
            ADD_FAILURE() << "the saved selection is not listed";
            return shown.EndDialog(CDialogSprite::kIDCancel);
        }
        EXPECT_EQ(menu.GetItem(savedItem)->text, L"right");
        // The tick has moved from the selection to the whole image, following the choice made
        // before.
        EXPECT_TRUE(menu.GetItem(menu.FindItem(nullptr, CFilterDialog::kMaskWhole))->checked);
        menu.ClickMenuItem(savedItem);
        EXPECT_TRUE(PumpUntil([&] { return shown.previews == 3 && !g_AThread->m_bRunning && EveryPixel(*Layer(), rightThird); },
                              kLimitMs))
            << "the saved selection did not limit the result";
        // 0 is the position in the document's list of saved selections, where this is the only
        // one.
        EXPECT_EQ(shown.GetSavedMaskIndex(), 0);

        // Back to the selection: the step then joins no scheme.
        EXPECT_TRUE(shown.ChooseMask(CFilterDialog::kMaskSelection));
        // ChooseMask called directly only changes the mask, so the preview has to be asked for
        // here, unlike after a click in the menu.
        shown.Preview();
        EXPECT_TRUE(PumpUntil([&] { return shown.previews == 4 && !g_AThread->m_bRunning && EveryPixel(*Layer(), limited); },
                              kLimitMs));
        Shot("5-selection");
        PressKey(shown.GetDlgItem(CDialogSprite::kIDOK), WXK_RETURN);
    });
    EXPECT_EQ(code, CDialogSprite::kIDOK);
    EXPECT_TRUE(EveryPixel(*Layer(), limited));
    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    // A step limited by the current selection is marked as not automatable, in contrast to the
    // unmasked one in the OK test.
    EXPECT_EQ(page->m_history.GetStep(stepsBefore).bAutomation, 0);
}

TEST_F(FilterDialogWindow, TheBottomLayerUnderAVisibleLayerPreviewsOnTheDocument)
{
    CQuorinImage16 patch;
    ASSERT_TRUE(patch.Create(60, 40));
    // Opaque green, small enough to leave most of the bottom layer visible around it.
    std::fill_n(patch.GetBuffer(), patch.m_nTotalPixel, CPixel16{0, 65535, 0, 65535});
    {
        // The document's lock is held while its layers change, and the block releases it before
        // the dialog starts its run on the same document.
        wxMutexLocker lock(page->m_doc.m_Lock);
        ASSERT_TRUE(page->m_doc.AddImageLayer(&patch, L"patch", -1));
        // Makes the bottom layer current again, under the visible patch; this is the case in which
        // the dialog opens in document mode.
        page->m_doc.SetCurLayer(0);
    }
    ASSERT_TRUE(before.DuplicateFrom(Layer()));
    CInvertDlg box;
    const int code = Run(box, [&](CInvertDlg& shown) {
        EXPECT_EQ(shown.GetViewMode(), CFilterDialog::kModeDocument);
        // Without its own views the dialog shrinks to the control column and a margin: 240 + 35 =
        // 275.
        EXPECT_EQ(shown.m_rect.width, shown.m_sizeLayout.x + 35);
        EXPECT_FALSE(shown.m_viewAfter.m_bVisible);
        if (!PumpUntil([&] { return shown.previews == 1 && !g_AThread->m_bRunning && LayerInverted(); }, kLimitMs)) {
            ADD_FAILURE() << "no preview";
            return shown.EndDialog(CDialogSprite::kIDCancel);
        }
        // The edit view beside the narrow dialog shows the result in place.
        const wxRect view = OnWindow(page->m_view);
        // The part of the edit view that the dialog does not cover. If the dialog's last column is
        // 274 and the view's is 999, the strip starts at 275 and is 725 wide, ending at 999.
        const wxRect right(shown.m_rect.GetRight() + 1, view.y, view.GetRight() - shown.m_rect.GetRight(), view.height);
        // Yellow is the inverted blue half. A new screenshot is taken on each try, since the edit
        // view may be redrawn some time after the layer has changed.
        EXPECT_TRUE(PumpUntil([&] { return CountNear(Screenshot(shell->frame), right, Hue::Yellow) > 500; }, kLimitMs))
            << "the edit view never showed the result";
        Shot("6-on-the-document");
        // Back to the views: the dialog takes its width again.
        EXPECT_TRUE(ClickPanelItem(shown.m_panel, CFilterDialog::kViewAfterItem));
        EXPECT_TRUE(PumpUntil([&] { return shown.GetViewMode() == CFilterDialog::kModeAfter; }, kLimitMs));
        EXPECT_EQ(shown.m_rect.width, shown.m_sizeLayout.x + shown.m_rcView.width + 40);
        PressKey(&shown, WXK_ESCAPE);
    });
    EXPECT_EQ(code, CDialogSprite::kIDCancel);
    // Compared with the copy itself and not with a codec round trip: nothing was applied here, so
    // no backup file was involved in the way back.
    EXPECT_TRUE(EveryPixel(*Layer(), [&](const CPixel16& p, uint32_t i) { return SamePixel(p, before.GetBuffer()[i]); }));
}
