// The canvas size dialog on an edit page: the bottom-right anchor and a fill
// colour chosen with the pointer (a cancelled picker first keeps the
// colour), OK enlarges the canvas and records one step; a step that cannot
// be written brings the document back and keeps the dialog open.
#include <gtest/gtest.h>

#include <vector>

#include "CavasSizeDlg.h"
#include "EditSprite.h"
#include "EffectDialogWindow.h"
#include "HisHead.h"
#include "ModalTestSupport.h"
#include "OVHistory.h"
#include "SMessageDlg.h"

#include <wx/filename.h>

namespace {

// Below 256 on purpose: the photo's red is x (0 to 199) and its green 2 * y (0 to 198), so neither
// wraps as an unsigned char and no two pixels share a colour. A picture shifted by even one pixel
// is then noticed.
constexpr int kWidth = 200;
constexpr int kHeight = 100;
// The channels stand in the order blue, green, red, alpha, 16 bits each, so this is opaque red.
const CPixel16 kRed{0, 0, 65535, 65535};

std::vector<wxString> g_messages;
// Answers OK at once, so no message box waits for a click, and keeps the text for the test to
// check.
int RecordMessage(const wxString& text, int, int, bool)
{
    g_messages.push_back(text);
    return MSGBOX_ID_OK;
}

// The picker is cancelled once (alpha 0 with the colour it was given), then
// answers red.
int g_picks = 0;
CPixel16 CancelThenRed(CPixel16 colour)
{
    // The count is raised on every call: the first sees 0 and cancels, leaving 1, and later ones
    // return red.
    if (g_picks++ == 0)
        return CPixel16{colour.b, colour.g, colour.r, 0};
    return kRed;
}

class CavasSizeDlgWindow : public EffectDialogWindow {
protected:
    void SetUp() override
    {
        // These globals outlive a single test, so each test starts by clearing them.
        g_messages.clear();
        g_picks = 0;
        OpenPhoto(kWidth, kHeight, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            *r = static_cast<unsigned char>(x);
            *g = static_cast<unsigned char>(2 * y);
            *b = 90;
        });
    }
    void Shot(const char* name) { EffectDialogWindow::Shot("CavasSizeDlgWindowTest", name); }
    // A dialog for the page's document, answered by the fakes.
    bool Prepare(CCavasSizeDlg& dlg)
    {
        if (!dlg.Create("IDD_DLG_CAVAS", wxRect()))
            return false;
        // The dialog works on the page's own document and history through pointers, so the page
        // must outlive it. The two fakes have to be in place before DoModal starts.
        dlg.m_nWidth = kWidth;
        dlg.m_nHeight = kHeight;
        dlg.m_pDoc = &page->m_doc;
        dlg.m_pHistory = &page->m_history;
        dlg.m_pChooseColour = &CancelThenRed;
        dlg.m_pMessageBox = &RecordMessage;
        return true;
    }
    // False when either edit is missing or of another type; the width is entered before the
    // height.
    bool TypeSize(CCavasSizeDlg& shown, const wchar_t* width, const wchar_t* height)
    {
        auto* w = dynamic_cast<CEditSprite*>(shown.GetDlgItem(CCavasSizeDlg::kWidthEdit));
        auto* h = dynamic_cast<CEditSprite*>(shown.GetDlgItem(CCavasSizeDlg::kHeightEdit));
        return w && h && w->SetText(width, false) && h->SetText(height, false);
    }
};

} // namespace

TEST_F(CavasSizeDlgWindow, TheBottomRightAnchorAndARedFillEnlargeTheCanvas)
{
    const int stepsBefore = page->m_history.GetStepCount();
    CCavasSizeDlg dlg;
    ASSERT_TRUE(Prepare(dlg));
    // Set up before DoModal, which returns only once the dialog has ended; the lambda plays the
    // user in the meantime.
    ModalScript<CCavasSizeDlg> user([&](CCavasSizeDlg& shown) {
        PanelItemPtr corner = shown.m_anchorPanel.GetItem(7);
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        if (!corner || !ok || !TypeSize(shown, L"300", L"160")) {
            return GiveUp(shown, "a control is missing");
        }
        // Anchor 0 is the centre, which would put the photo at (50, 30) instead of (100, 60), so
        // the click on item 7 matters.
        EXPECT_EQ(shown.m_nAnchor, 0);
        Click(Screen(shown.m_anchorPanel, corner->rect.GetPosition() + wxPoint(12, 12)));
        EXPECT_TRUE(PumpUntil([&] { return shown.m_nAnchor == 7; }, kLimitMs)) << "the anchor did not move";
        EXPECT_TRUE(shown.m_anchorPanel.GetItem(7)->checked);
        // The picker cancelled: still black; then red.
        Click(Centre(shown.m_colourPanel));
        EXPECT_TRUE(PumpUntil([&] { return g_picks == 1; }, kLimitMs));
        EXPECT_EQ(shown.m_color.r, 0);
        // The cancelled answer had the same colour but alpha 0, so a dialog that took it would
        // show 0 here.
        EXPECT_EQ(shown.m_color.a, 65535) << "a cancelled picker keeps the colour";
        Click(Centre(shown.m_colourPanel));
        // Waits for the colour itself, since the pick count rises before the dialog has the
        // answer.
        EXPECT_TRUE(PumpUntil([&] { return shown.m_color.r == 65535; }, kLimitMs)) << "red was not taken";
        Shot("1-anchor-and-colour");
        Click(Centre(*ok));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDOK);
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(g_messages.empty());
    ASSERT_EQ(page->m_doc.m_sizeCavas, wxSize(300, 160));
    const CQuorinImage16& layer = *page->GetCurLayerImage();
    // The loop below steps through the buffer in rows of 300 pixels, so another width must stop
    // the test here.
    ASSERT_EQ(layer.m_nWidth, 300u);
    // The photo sits flush with the right and bottom edges, red above and
    // to the left of it.
    bool placed = true, filled = true;
    // The offset is 300 - 200 = 100 across and 160 - 100 = 60 down: layer pixel (100, 60) is photo
    // pixel (0, 0), and (299, 159) is (199, 99). The flags gather the result, so a fault gives one
    // message rather than one for each of 48000 pixels.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 300; ++x) {
            const CPixel16& p = layer.GetBuffer()[y * 300 + x];
            if (x >= 100 && y >= 60) {
                const CPixel16& q = before.GetBuffer()[(y - 60) * kWidth + (x - 100)];
                placed = placed && SamePixel(p, q);
            } else {
                filled = filled && SamePixel(p, kRed);
            }
        }
    EXPECT_TRUE(placed) << "the old picture moved or changed";
    EXPECT_TRUE(filled) << "the new area is not red";
    ASSERT_EQ(page->m_history.GetStepCount(), stepsBefore + 1);
    // Steps count from 0, so the old count is the index of the new step.
    const HIS_HEAD& step = page->m_history.GetStep(stepsBefore);
    EXPECT_EQ(step.nType, HIS_DOCUMENT);
    EXPECT_EQ(step.bAutomation, 0);
    EXPECT_EQ(std::wstring(step.szCaption), std::wstring(g_App.m_StringTab.Str("hisCavasSize")));
    Shot("2-enlarged");
}

TEST_F(CavasSizeDlgWindow, AStepThatCannotBeWrittenBringsTheDocumentBack)
{
    const int stepsBefore = page->m_history.GetStepCount();
    const wxULongLong written = wxFileName::GetSize(page->m_history.GetFilePath());
    // Without a valid size there would be no limit to set for the file.
    ASSERT_NE(written, wxInvalidSize);
    CQuorinImage16 stored;
    ASSERT_TRUE(StoredLayer(&stored));
    CCavasSizeDlg dlg;
    ASSERT_TRUE(Prepare(dlg));
    bool limited = false;
    ModalScript<CCavasSizeDlg> user([&](CCavasSizeDlg& shown) {
        CMessageSprite* ok = shown.GetDlgItem(CDialogSprite::kIDOK);
        if (!ok || !TypeSize(shown, L"400", L"300")) {
            return GiveUp(shown, "a control is missing");
        }
        // The history file cannot grow past what it holds now.
        limited = ClickWithHistoryFull(*ok, written, [&] { return !g_messages.empty(); });
        EXPECT_FALSE(g_messages.empty()) << "no message";
        EXPECT_EQ(shown.GetEndCode(), 0) << "the dialog stays open";
        EXPECT_EQ(page->m_doc.m_sizeCavas, wxSize(kWidth, kHeight)) << "the canvas change was kept";
        Shot("3-not-written");
        // The dialog is still open after the refused OK, so it has to be cancelled for DoModal to
        // return.
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(limited);
    // Exactly one message, checked first because the next line reads entry 0.
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], wxString(g_App.m_StringTab.Str("unexpect")));
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), stored)) << "the layer did not come back";
}
