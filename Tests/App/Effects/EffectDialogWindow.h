#pragma once
// An edit page holding a generated photo, for the effect dialogs' window
// tests, with the X server's pointer and keyboard aimed at sprites and
// screenshots saved under the test's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <wx/imagpng.h>
#include <wx/time.h>
#include <wx/uiaction.h>

#include "AlgorithmDialog.h"
#include "AlgorithmThread.h"
#include "EditShellWindow.h"
#include "FileSizeLimit.h"
#include "HisHead.h"
#include "OVHistory.h"
#include "QuorinImage16.h"
#include "SamePixel.h"

// The photo's colour at (x, y).
using PhotoPainter = std::function<void(int x, int y, unsigned char* r, unsigned char* g, unsigned char* b)>;

// Two images of one size with the same pixels.
inline bool SamePixels(const CQuorinImage16& a, const CQuorinImage16& b)
{
    return a.m_nWidth == b.m_nWidth && a.m_nHeight == b.m_nHeight && a.GetBuffer() && b.GetBuffer()
           && std::equal(a.GetBuffer(), a.GetBuffer() + a.m_nTotalPixel, b.GetBuffer(), SamePixel);
}

class EffectDialogWindow : public ::testing::Test {
protected:
    static constexpr int kLimitMs = kEditShellLimitMs;

    // Opens a width x height photo painted by `paint` in an edit page.
    void OpenPhoto(int width, int height, const PhotoPainter& paint)
    {
        shell = std::make_unique<EditShell>(folder);
        wxImage image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char r, g, b;
                paint(x, y, &r, &g, &b);
                image.SetRGB(x, y, r, g, b);
            }
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        const wxString photo = folder.Path() + "photo.png";
        ASSERT_TRUE(image.SaveFile(photo, wxBITMAP_TYPE_PNG));
        ASSERT_TRUE(shell->Start());
        ASSERT_TRUE(shell->workspace.DevelopFile(photo));
        page = shell->Page();
        ASSERT_NE(page, nullptr);
        // Nothing is clicked before the window is laid out again.
        ASSERT_TRUE(shell->WaitForLayout()) << "the window never settled after the menu bar came";
        ASSERT_TRUE(before.DuplicateFrom(page->GetCurLayerImage()));
    }
    void TearDown() override { shell.reset(); }

    // The screen point of a point of a sprite.
    wxPoint Screen(const CSprite& sprite, wxPoint local) const
    {
        const wxPoint top = sprite.ClientToTop(local);
        const double scale = shell->dlg->GetScaleFactor();
        return shell->ScreenOf(wxPoint(int(top.x * scale), int(top.y * scale)));
    }
    wxPoint Centre(const CSprite& sprite) const
    {
        return Screen(sprite, wxPoint(sprite.m_rect.width / 2, sprite.m_rect.height / 2));
    }
    void Pause(int ms) { PumpUntil([] { return false; }, ms); }
    // The current layer as the history's last step stores it (its samples
    // may differ from the decoded photo's in their lowest bits).
    bool StoredLayer(CQuorinImage16* stored)
    {
        return page->m_history.RestoreTop() && stored->DuplicateFrom(page->GetCurLayerImage());
    }
    // Clicks `ok` while the history file may grow only a little past
    // `written` (its size before), so that the step OK records cannot be
    // written, then waits until `told` holds. False when the limit could not
    // be set.
    bool ClickWithHistoryFull(const CSprite& ok, wxULongLong written, const std::function<bool()>& told)
    {
        return WithFileSizeLimit(rlim_t(written.GetValue()) + 1000, [&] {
            Click(Centre(ok));
            PumpUntil(told, kLimitMs);
        });
    }
    // A script that cannot go on: the failure, and the dialog cancelled.
    static void GiveUp(CDialogSprite& shown, const char* why)
    {
        ADD_FAILURE() << why;
        shown.EndDialog(CDialogSprite::kIDCancel);
    }
    // A press soon after the last one would be a double click.
    void AfterDoubleClickTime()
    {
        const long waited = (wxGetLocalTimeMillis() - m_lastPress).ToLong();
        if (waited < kDoubleClickMs)
            Pause(int(kDoubleClickMs - waited));
        m_lastPress = wxGetLocalTimeMillis();
    }
    // The pointer comes from beside the point, so that the sprite under it
    // sees it arrive.
    void Click(wxPoint screen)
    {
        AfterDoubleClickTime();
        pointer.MouseMove(screen + wxPoint(6, 6));
        Pause(40);
        pointer.MouseMove(screen);
        Pause(80);
        pointer.MouseClick();
        Pause(80);
    }
    // The pointer comes from beside the start, so that the sprite sees it
    // arrive there.
    void Drag(wxPoint from, wxPoint to)
    {
        AfterDoubleClickTime();
        pointer.MouseMove(from + wxPoint(12, 12));
        Pause(60);
        pointer.MouseMove(from);
        Pause(100);
        pointer.MouseDown();
        Pause(50);
        for (int i = 1; i <= 8; ++i) {
            pointer.MouseMove(from + wxPoint((to.x - from.x) * i / 8, (to.y - from.y) * i / 8));
            Pause(30);
        }
        pointer.MouseUp();
        Pause(100);
    }
    // A key as the window hands it to the focused sprite: a character, or
    // a key press for the others.
    void Key(int key)
    {
        const bool printable = key >= 32 && key < 127;
        wxKeyEvent event(printable ? wxEVT_CHAR : wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_uniChar = wxChar(key);
        if (printable)
            shell->dlg->OnChar(event);
        else
            shell->dlg->OnKeyDown(event);
        Pause(40);
    }
    // The dialog is idle and `shown` holds what the algorithm makes of the
    // photo with the record when run directly (`prepare` sets what the
    // dialog sets besides the record: a seed, a region).
    template <class Algorithm, class Record>
    bool ShowsDirectRun(const CAlgorithmDialog& dlg, Record record, const CQuorinImage16& shown,
                        const std::function<void(Algorithm&)>& prepare = {})
    {
        if (g_AThread->m_bRunning || dlg.IsPendingPreview())
            return false;
        CQuorinImage16 source, expected;
        if (!source.DuplicateFrom(&before) || !expected.DuplicateFrom(&before))
            return false;
        Algorithm algorithm;
        if (prepare)
            prepare(algorithm);
        algorithm.m_pSrcImage = &source;
        algorithm.m_pDstImage = &expected;
        algorithm.m_pParam = &record;
        return algorithm.DoAlgorithm() && SamePixels(shown, expected);
    }
    // The page's history grew by one whole-document step under the caption,
    // not automatable and without a record.
    void ExpectOneDocumentStep(int stepsBefore, const char* captionKey)
    {
        ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
        const HIS_HEAD& step = page->m_history.GetStep(stepsBefore);
        EXPECT_EQ(step.nType, HIS_DOCUMENT);
        EXPECT_EQ(step.bAutomation, 0);
        EXPECT_EQ(step.nStepID, 0);
        EXPECT_EQ(step.nParamLen, 0);
        EXPECT_EQ(std::wstring(step.szCaption), g_App.m_StringTab.Str(captionKey));
    }
    // Saves the window as "<prefix>-<name>.png" in the working folder.
    void Shot(const char* prefix, const char* name)
    {
        Pause(300);
        wxImage shot = Screenshot(shell->frame);
        EXPECT_TRUE(shot.IsOk() && shot.SaveFile(wxString(prefix) + "-" + name + ".png", wxBITMAP_TYPE_PNG)) << name;
    }

    TempFolder folder;
    std::unique_ptr<EditShell> shell;
    CSEditPage* page = nullptr;
    CQuorinImage16 before;
    wxUIActionSimulator pointer;

private:
    static constexpr long kDoubleClickMs = 700;
    wxLongLong m_lastPress = 0;
};
