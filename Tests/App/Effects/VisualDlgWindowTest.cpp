// The variations dialog on an edit page, opened through its commands and
// driven by the X server's pointer: the variants drawn around the centre
// are the variations run directly on the crop, a clicked variant glides to
// the centre, zooming shrinks the crop, the colour mode shows its hexagon,
// and OK applies the centre's steps to the layer exactly as the variations
// run directly give them, as one whole-document step. A dragged amount
// slider makes every variant anew at its step size; a drag in the zoomed
// view pans the crop, which stops at the photo's edges. An OK whose run
// fails or whose step cannot be written keeps the layer, records nothing,
// says so and leaves the dialog open for another OK.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "ColorSpace.h"
#include "EffectDialogWindow.h"
#include "EffectDialogs.h"
#include "HisHead.h"
#include "ImageSize.h"
#include "ModalTestSupport.h"
#include "OVHistory.h"
#include "SMessageDlg.h"
#include "SimpleTransform.h"
#include "Visual.h"
#include "VisualDlg.h"

#include <wx/filename.h>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

using L = CVisualLattice;

std::vector<std::wstring> g_said;
int Say(const wxString& text, int, int, bool)
{
    g_said.push_back(text.ToStdWstring());
    return MSGBOX_ID_OK;
}

class VisualDlgWindow : public EffectDialogWindow {
protected:
    // A landscape of soft colours: a blue sky over a green and brown ground.
    void SetUp() override
    {
        g_said.clear();
        OpenPhoto(kWidth, kHeight, [](int x, int y, unsigned char* r, unsigned char* g, unsigned char* b) {
            if (y < kHeight / 2) {
                *r = static_cast<unsigned char>(90 + y / 4);
                *g = static_cast<unsigned char>(130 + y / 4);
                *b = static_cast<unsigned char>(200 - x / 40);
            } else {
                *r = static_cast<unsigned char>(80 + (x * 7 % 60));
                *g = static_cast<unsigned char>(110 + (y % 40));
                *b = static_cast<unsigned char>(50);
            }
        });
    }
    void Shot(const char* name) { EffectDialogWindow::Shot("VisualDlgWindowTest", name); }
    static VISUAL_PARAM Steps(int contrast, int exposure, int red, int green, int blue)
    {
        VISUAL_PARAM p;
        p.nContrast = contrast;
        p.nBrightness = exposure;
        p.nRed = red;
        p.nGreen = green;
        p.nBlue = blue;
        return p;
    }
    // The variations of the steps at the dialog's amount, run directly.
    static bool Direct(const CQuorinImage16& source, VISUAL_PARAM p, int amount, CQuorinImage16* out)
    {
        CVisual visual;
        visual.SetParam(&p);
        return visual.GetChangedImage(&source, out, amount);
    }
    // The cached variant equals the variations run directly on the crop.
    static bool CachedIsDirect(CVisualDlg& dlg, int mode, const int* key, VISUAL_PARAM p)
    {
        const CVisualDlg::_PIC_NODE_* node = dlg.FindInCache(mode, key[0], key[1], key[2]);
        CQuorinImage16 variant;
        CQuorinImage8 shown;
        if (!node || !Direct(dlg.SmallBitmap(), p, dlg.GetAmount(), &variant)
            || !shown.Create(variant.m_nWidth, variant.m_nHeight) || !CColorSpace::ToSRGB(&variant, &shown))
            return false;
        return shown.m_nWidth == node->image.m_nWidth && shown.m_nHeight == node->image.m_nHeight
               && std::memcmp(shown.GetBuffer(), node->image.GetBuffer(), shown.m_nbyteSize) == 0;
    }
    // Clicks the variant of the click map with these steps; false when
    // none is shown.
    bool ClickVariant(CVisualDlg& dlg, const int* steps)
    {
        for (const CVisualDlg::_CLICK_MAP_& entry : dlg.ClickMap())
            if (std::equal(entry.steps, entry.steps + L::kValues, steps)) {
                const wxRect r = entry.rect;
                Click(Screen(dlg, wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
                return true;
            }
        return false;
    }
    static bool At(CVisualDlg& dlg, const int* steps)
    {
        const L::POSITION p = dlg.GetPosition();
        for (int k = 0; k < L::kValues; ++k)
            if (p.v[k] != steps[k])
                return false;
        return dlg.GetAnimation() == CVisualDlg::kStill;
    }
    static int Answer(const wchar_t*, int, int) { return int(MSGBOX_ID_NO); }
    // The dialog glided to more contrast; false (and the dialog given up)
    // when it never got there.
    bool ToMoreContrast(CVisualDlg& dlg)
    {
        const int right[5] = {1, 0, 0, 0, 0};
        if (!PumpUntil([&] { return dlg.ClickMap().size() == 4; }, kLimitMs) || !ClickVariant(dlg, right)
            || !PumpUntil([&] { return At(dlg, right); }, kLimitMs)) {
            GiveUp(dlg, "the right-hand variant never reached the centre");
            return false;
        }
        return true;
    }
    // The dialog is still up, the layer and the history untouched, and the
    // user was told once more.
    void ExpectRefused(CVisualDlg& dlg, size_t said, int stepsBefore, const char* why)
    {
        EXPECT_TRUE(PumpUntil([&] { return g_said.size() == said; }, kLimitMs)) << why << ": no message";
        ASSERT_EQ(g_said.size(), said) << why;
        EXPECT_EQ(g_said.back(), g_App.m_StringTab.Str("unexpect")) << why;
        EXPECT_EQ(dlg.GetEndCode(), 0) << why << ": the dialog closed";
        EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before)) << why << ": the layer changed";
        EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore) << why << ": a step was recorded";
    }
    // The small bitmap is the crop of the photo cut out and scaled.
    bool ShowsCrop(CVisualDlg& dlg)
    {
        const CQuorinImage16& small = dlg.SmallBitmap();
        CQuorinImage16 cut, expected;
        return CSimpleTransform::CopyRect(&before, &cut, dlg.GetCrop())
               && CImageSize().BilinearResize(&cut, &expected, int(small.m_nWidth), int(small.m_nHeight))
               && SamePixels(small, expected);
    }
    // Where the view is empty: the variant diagonally up-left or down-right
    // of the centre is never drawn.
    static wxPoint EmptyPlace(CVisualDlg& dlg, int side)
    {
        const wxRect v = dlg.GetView();
        return wxPoint(v.x + v.width / 2 + side * dlg.GetPitch(), v.y + v.height / 2 + side * dlg.GetPitch());
    }
};

} // namespace

TEST_F(VisualDlgWindow, ClickedVariantsGlideToTheCentreAndOkAppliesThem)
{
    const int stepsBefore = page->m_history.GetStepCount();
    ModalScript<CVisualDlg> user([&](CVisualDlg& shown) {
        EXPECT_EQ(shown.GetMode(), CVisualDlg::kExposureMode);
        EXPECT_EQ(shown.GetAmount(), 50);
        EXPECT_EQ(shown.GetCrop(), wxRect(200, 0, 800, 800)) << "the centred square";
        EXPECT_EQ(int(std::max(shown.SmallBitmap().m_nWidth, shown.SmallBitmap().m_nHeight)), shown.GetPitch() - 20);
        if (!PumpUntil([&] { return shown.ClickMap().size() == 4; }, kLimitMs))
            return GiveUp(shown, "the four neighbours were never drawn");
        const int more[3] = {1, 0, 0};
        EXPECT_TRUE(CachedIsDirect(shown, CVisualDlg::kExposureMode, more, Steps(1, 0, 0, 0, 0)))
            << "more contrast, as the variations make it";
        Shot("1-exposure");

        // More contrast, then more exposure.
        const int right[5] = {1, 0, 0, 0, 0};
        if (!ClickVariant(shown, right) || !PumpUntil([&] { return At(shown, right); }, kLimitMs))
            return GiveUp(shown, "the right-hand variant never reached the centre");
        if (!PumpUntil([&] { return shown.ClickMap().size() == 4; }, kLimitMs))
            return GiveUp(shown, "the new neighbours were never drawn");
        const int up[5] = {1, 1, 0, 0, 0};
        if (!ClickVariant(shown, up) || !PumpUntil([&] { return At(shown, up); }, kLimitMs))
            return GiveUp(shown, "the upper variant never reached the centre");

        // Zoom in through the panel: the crop shrinks to two thirds.
        PanelItemPtr zoomIn = shown.m_panel.GetItem(CVisualDlg::kZoomInItem);
        if (!zoomIn)
            return GiveUp(shown, "no zoom item");
        Click(Screen(shown.m_panel, zoomIn->rect.GetPosition() + wxPoint(15, 15)));
        if (!PumpUntil([&] { return shown.GetCrop().width == 533; }, kLimitMs))
            return GiveUp(shown, "zooming in did not shrink the crop");
        EXPECT_EQ(shown.GetCrop(), wxRect(333, 133, 533, 533));
        Shot("2-contrast-exposure-zoomed");

        // The colour mode: six neighbours on a hexagon.
        PanelItemPtr colour = shown.m_panel.GetItem(CVisualDlg::kColourItem);
        Click(Screen(shown.m_panel, colour->rect.GetPosition() + wxPoint(40, 15)));
        if (!PumpUntil([&] { return shown.GetMode() == CVisualDlg::kColourMode && shown.GetAnimation() == CVisualDlg::kStill
                                    && shown.ClickMap().size() == 6; },
                       kLimitMs))
            return GiveUp(shown, "the colour mode never settled");
        EXPECT_TRUE(shown.m_panel.GetItem(CVisualDlg::kColourItem)->checked);
        EXPECT_FALSE(shown.m_panel.GetItem(CVisualDlg::kExposureItem)->checked);
        const int redKey[3] = {1, 0, 0};
        EXPECT_TRUE(CachedIsDirect(shown, CVisualDlg::kColourMode, redKey, Steps(1, 1, 1, 0, 0)))
            << "more red, on top of the chosen contrast and exposure";
        const int red[5] = {1, 1, 1, 0, 0};
        if (!ClickVariant(shown, red) || !PumpUntil([&] { return At(shown, red); }, kLimitMs))
            return GiveUp(shown, "the red variant never reached the centre");
        Pause(200);
        Shot("3-colour");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_TRUE(CEffectDialogs::Open(*page, 11000, &Answer));
    EXPECT_TRUE(user.Ran()) << "the command opened no dialog";
    CQuorinImage16 expected;
    ASSERT_TRUE(Direct(before, Steps(1, 1, 1, 0, 0), 50, &expected));
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), expected)) << "the layer is the variations run directly";
    ExpectOneDocumentStep(stepsBefore, "VisualChanges");
}

TEST_F(VisualDlgWindow, TheColourCommandOpensTheHexagonAndCancelKeepsTheLayer)
{
    const int stepsBefore = page->m_history.GetStepCount();
    ModalScript<CVisualDlg> user([&](CVisualDlg& shown) {
        EXPECT_EQ(shown.GetMode(), CVisualDlg::kColourMode);
        if (!PumpUntil([&] { return shown.ClickMap().size() == 6; }, kLimitMs))
            return GiveUp(shown, "the six neighbours were never drawn");
        const int blue[5] = {0, 0, 0, 0, 1};
        if (!ClickVariant(shown, blue) || !PumpUntil([&] { return At(shown, blue); }, kLimitMs))
            return GiveUp(shown, "the blue variant never reached the centre");
        // The tip resets like the reset item.
        PanelItemPtr tip;
        for (const PanelItemPtr& item : shown.m_panel.m_items)
            if (item->id == CVisualDlg::kResetItem && item->rect.height == 90)
                tip = item;
        if (!tip)
            return GiveUp(shown, "no tip");
        Click(Screen(shown.m_panel, tip->rect.GetPosition() + wxPoint(75, 45)));
        const int zero[5] = {};
        EXPECT_TRUE(PumpUntil([&] { return At(shown, zero); }, kLimitMs)) << "reset";
        EXPECT_EQ(shown.GetTarget().v[L::kBlue], 1.0) << "the target stays";
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    });
    EXPECT_TRUE(CEffectDialogs::Open(*page, 12002, &Answer));
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before));
    EXPECT_EQ(page->m_history.GetStepCount(), stepsBefore);
}

TEST_F(VisualDlgWindow, ADraggedAmountMakesTheVariantsAnewAtItsStepSize)
{
    ModalScript<CVisualDlg> user([&](CVisualDlg& shown) {
        const int moreKey[3] = {1, 0, 0};
        const VISUAL_PARAM more = Steps(1, 0, 0, 0, 0);
        if (!PumpUntil([&] { return shown.FindInCache(CVisualDlg::kExposureMode, 1, 0, 0) != nullptr; }, kLimitMs))
            return GiveUp(shown, "the neighbours were never drawn");
        CQuorinImage8 atFifty;
        ASSERT_TRUE(atFifty.DuplicateFrom(&shown.FindInCache(CVisualDlg::kExposureMode, 1, 0, 0)->image));

        // The knob dragged a quarter of the track to the right.
        const wxRect knob = shown.m_amount.GetKnobRect();
        const wxPoint from(knob.x + knob.width / 2, knob.y + knob.height / 2);
        Drag(Screen(shown.m_amount, from), Screen(shown.m_amount, from + wxPoint(shown.m_amount.GetTrackRect().width / 4, 0)));
        if (!PumpUntil(
                [&] {
                    return !shown.m_amount.IsDragging() && shown.GetAmount() > 60
                           && shown.FindInCache(CVisualDlg::kExposureMode, 1, 0, 0) != nullptr;
                },
                kLimitMs))
            return GiveUp(shown, "the amount never changed");
        EXPECT_LT(shown.GetAmount(), 100);
        EXPECT_TRUE(CachedIsDirect(shown, CVisualDlg::kExposureMode, moreKey, more))
            << "more contrast at amount " << shown.GetAmount() << " is not the variations run directly";
        const CQuorinImage8& now = shown.FindInCache(CVisualDlg::kExposureMode, 1, 0, 0)->image;
        EXPECT_NE(std::memcmp(now.GetBuffer(), atFifty.GetBuffer(), now.m_nbyteSize), 0)
            << "the variant kept its old step size";
        Pause(200);
        Shot("4-amount");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    });
    EXPECT_TRUE(CEffectDialogs::Open(*page, 11000, &Answer));
    EXPECT_TRUE(user.Ran());
}

TEST_F(VisualDlgWindow, ADragPansTheZoomedCropAndStopsAtTheEdges)
{
    ModalScript<CVisualDlg> user([&](CVisualDlg& shown) {
        // The whole square shows nothing to pan: zoom in first.
        PanelItemPtr zoomIn = shown.m_panel.GetItem(CVisualDlg::kZoomInItem);
        if (!zoomIn)
            return GiveUp(shown, "no zoom item");
        Click(Screen(shown.m_panel, zoomIn->rect.GetPosition() + wxPoint(15, 15)));
        if (!PumpUntil([&] { return shown.GetCrop() == wxRect(333, 133, 533, 533); }, kLimitMs))
            return GiveUp(shown, "zooming in did not shrink the crop");
        const int pitch = shown.GetPitch();
        // 533 photo pixels a pitch: 60 view pixels right and 30 down move
        // the crop 60 * 533 / pitch left and half that up.
        const wxPoint upLeft = EmptyPlace(shown, -1);
        Drag(Screen(shown, upLeft), Screen(shown, upLeft + wxPoint(60, 30)));
        if (!PumpUntil([&] { return shown.GetCrop().x < 333; }, kLimitMs))
            return GiveUp(shown, "the drag never panned");
        const double perPixel = 533.0 / pitch;
        wxRect crop = shown.GetCrop();
        EXPECT_NEAR(crop.x, 333 - 60 * perPixel, perPixel + 1);
        EXPECT_NEAR(crop.y, 133 - 30 * perPixel, perPixel + 1);
        EXPECT_EQ(crop.GetSize(), wxSize(533, 533));
        EXPECT_TRUE(ShowsCrop(shown)) << "the variants do not show the panned crop";
        Pause(200);
        Shot("5-panned");

        // A pitch to the right and down is more than is left: the top-left
        // corner.
        Drag(Screen(shown, upLeft), Screen(shown, upLeft + wxPoint(pitch, pitch)));
        EXPECT_TRUE(PumpUntil([&] { return shown.GetCrop() == wxRect(0, 0, 533, 533); }, kLimitMs))
            << "stopped at " << shown.GetCrop().x << "," << shown.GetCrop().y;
        // One and a half pitches back is more than the photo holds: the
        // bottom-right corner.
        const wxPoint downRight = EmptyPlace(shown, 1);
        Drag(Screen(shown, downRight), Screen(shown, downRight - wxPoint(pitch * 3 / 2, pitch * 3 / 2)));
        EXPECT_TRUE(PumpUntil([&] { return shown.GetCrop() == wxRect(kWidth - 533, kHeight - 533, 533, 533); },
                              kLimitMs))
            << "stopped at " << shown.GetCrop().x << "," << shown.GetCrop().y;
        EXPECT_TRUE(ShowsCrop(shown)) << "the variants do not show the corner";
        EXPECT_EQ(shown.GetPosition().v[L::kContrast], 0.0) << "a pan is no click on a variant";
        Pause(200);
        Shot("6-panned-to-the-corner");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDCancel)));
    });
    EXPECT_TRUE(CEffectDialogs::Open(*page, 11000, &Answer));
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), before));
}

TEST_F(VisualDlgWindow, AFailedRunKeepsTheLayerAndASecondOkApplies)
{
    const int stepsBefore = page->m_history.GetStepCount();
    int runs = 0;
    ModalScript<CVisualDlg> user([&](CVisualDlg& shown) {
        shown.SetMessageBox(&Say);
        // The first full-size run fails, the next ones run.
        shown.SetFinalRun([&runs](const std::function<bool()>& work) { return ++runs > 1 && work(); });
        if (!ToMoreContrast(shown))
            return;
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
        ExpectRefused(shown, 1, stepsBefore, "a failed run");
        Shot("7-run-failed");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_TRUE(CEffectDialogs::Open(*page, 11000, &Answer));
    EXPECT_TRUE(user.Ran());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(g_said.size(), 1u);
    CQuorinImage16 expected;
    ASSERT_TRUE(Direct(before, Steps(1, 0, 0, 0, 0), 50, &expected));
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), expected)) << "the second OK did not apply";
    ExpectOneDocumentStep(stepsBefore, "VisualChanges");
}

TEST_F(VisualDlgWindow, AStepThatCannotBeWrittenPutsTheLayerBack)
{
    const int stepsBefore = page->m_history.GetStepCount();
    const wxULongLong written = wxFileName::GetSize(page->m_history.GetFilePath());
    ASSERT_NE(written, wxInvalidSize);
    bool limited = false;
    ModalScript<CVisualDlg> user([&](CVisualDlg& shown) {
        shown.SetMessageBox(&Say);
        if (!ToMoreContrast(shown))
            return;
        // The history file cannot take a whole document more.
        limited = ClickWithHistoryFull(*shown.GetDlgItem(CDialogSprite::kIDOK), written, [&] { return !g_said.empty(); });
        ExpectRefused(shown, 1, stepsBefore, "an unwritten step");
        Click(Centre(*shown.GetDlgItem(CDialogSprite::kIDOK)));
    });
    EXPECT_TRUE(CEffectDialogs::Open(*page, 11000, &Answer));
    EXPECT_TRUE(user.Ran());
    EXPECT_TRUE(limited);
    EXPECT_EQ(g_said.size(), 1u);
    CQuorinImage16 expected;
    ASSERT_TRUE(Direct(before, Steps(1, 0, 0, 0, 0), 50, &expected));
    EXPECT_TRUE(SamePixels(*page->GetCurLayerImage(), expected)) << "the second OK did not apply";
    ExpectOneDocumentStep(stepsBefore, "VisualChanges");
}
