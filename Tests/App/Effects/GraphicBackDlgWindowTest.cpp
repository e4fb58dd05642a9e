// The generated-background dialog on an edit page, played with real mouse
// events: the profile's style (an out-of-range one starts the plain colour),
// a style item, dragging a gradient point past the picture's corner, a
// double click that picks a point's colour (a cancelled pick keeps it), the
// shadow box's corner and centre, and Cancel, which leaves the layer as it
// was. Screenshots GraphicBackDlgWindowTest-*.png in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <wx/imagpng.h>
#include <wx/uiaction.h>

#include "EditShellWindow.h"
#include "GraphicBackDlg.h"
#include "ModalTestSupport.h"
#include "OVLayer.h"
#include "SamePixel.h"

namespace {

constexpr int kLimitMs = kEditShellLimitMs;
constexpr int kPhotoWidth = 480;
constexpr int kPhotoHeight = 320;
// CPixel16 is filled in the order blue, green, red, alpha, so this is an opaque red.
constexpr CPixel16 kPicked{0, 0, 65535, 65535};

bool WritePhoto(const wxString& path)
{
    wxImage image(kPhotoWidth, kPhotoHeight);
    for (int y = 0; y < kPhotoHeight; ++y)
        for (int x = 0; x < kPhotoWidth; ++x)
            image.SetRGB(x, y, 40, 120, 60);
    // SaveFile needs a handler for the format. It is added just once, and wxImage owns it from
    // then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

CPixel16 g_nextPick;
// Returns whatever the test put into g_nextPick; the colour passed in is ignored. It is a plain
// function, so the value has to live outside the fixture.
CPixel16 Pick(CPixel16) { return g_nextPick; }

class GraphicBackWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell = std::make_unique<EditShell>(folder);
        const wxString photo = folder.Path() + "photo.png";
        ASSERT_TRUE(WritePhoto(photo));
        ASSERT_TRUE(shell->Start());
        ASSERT_TRUE(shell->workspace.DevelopFile(photo));
        page = shell->Page();
        ASSERT_NE(page, nullptr);
        // A copy of its own, because the previews are written into the page's layer itself.
        ASSERT_TRUE(before.DuplicateFrom(page->GetCurLayerImage()));
        // The object: an orange disc in the middle.
        ASSERT_TRUE(cut.DuplicateFrom(&before));
        for (int y = 0; y < kPhotoHeight; ++y)
            for (int x = 0; x < kPhotoWidth; ++x) {
                // The disc has radius 80 without its rim: (319, 160) gives 79 * 79 = 6241 and is
                // inside, (320, 160) gives exactly 6400 and is transparent.
                const bool in = (x - 240) * (x - 240) + (y - 160) * (y - 160) < 80 * 80;
                cut.GetRow(unsigned(y))[x] = in ? CPixel16{2000, 20000, 60000, 65535} : CPixel16{0, 0, 0, 0};
            }
    }
    void TearDown() override { shell.reset(); }

    // Goes from the sprite's own coordinates to those of the top sprite, then through the scale
    // factor to the screen. At a scale of 1.5 the top point (100, 40) becomes (150, 60).
    wxPoint OnScreen(const CSprite& sprite, wxPoint p) const
    {
        const wxPoint top = sprite.ClientToTop(p);
        const double scale = shell->dlg->GetScaleFactor();
        return shell->ScreenOf(wxPoint(int(top.x * scale), int(top.y * scale)));
    }
    // The condition is never met, so this handles events for the whole time; a plain sleep would
    // leave the window standing still.
    void Pause(int ms) { PumpUntil([] { return false; }, ms); }
    void Click(wxPoint screen)
    {
        // Keeps this click apart from the one before it, since a double click has a meaning of its
        // own in this dialog.
        Pause(500);
        wxUIActionSimulator pointer;
        pointer.MouseMove(screen);
        Pause(60);
        pointer.MouseClick();
    }
    void Shot(const char* name)
    {
        Pause(400);
        const wxImage shot = Screenshot(shell->frame);
        EXPECT_TRUE(shot.IsOk());
        shot.SaveFile(wxString("GraphicBackDlgWindowTest-") + name + ".png", wxBITMAP_TYPE_PNG);
    }
    // The window point of a gradient point of the current style.
    wxPoint PointOnScreen(const CGraphicBackDlg& dlg, wxPoint percent) const
    {
        // The points are percentages of the picture inside its one-pixel border, so (50, 50) is
        // its middle.
        wxRect inner = dlg.GetPictureRect();
        inner.Deflate(1);
        return OnScreen(dlg, CGraphicBackDlg::PointPixel(inner, percent));
    }
    // Both parts are needed: between two previews the thread may have stopped while the next one
    // is still pending.
    static bool Idle(const CGraphicBackDlg& dlg) { return !g_AThread->m_bRunning && !dlg.IsPendingPreview(); }

    // Declared before the shell, which is given this folder, and therefore destroyed after it.
    TempFolder folder;
    std::unique_ptr<EditShell> shell;
    CSEditPage* page = nullptr;
    CQuorinImage16 before;
    CQuorinImage16 cut;
};

} // namespace

TEST_F(GraphicBackWindow, PointsColoursShadowBoxAndCancel)
{
    // Written before the dialog is constructed, so that the style is already in the profile
    // whenever the dialog reads it.
    ASSERT_TRUE(g_Data.WriteProfileInt("Mask", "GraphicBackType", 9));
    CGraphicBackDlg dlg;
    dlg.SetCutOut(&cut);
    dlg.SetEditedDocument(page);
    dlg.m_pChooseColour = Pick;
    ASSERT_TRUE(dlg.Create("IDD_DLG_GRAPHBK", wxRect()));
    ModalScript<CGraphicBackDlg> user([&](CGraphicBackDlg& d) {
        // Plain white behind the orange object.
        EXPECT_EQ(d.GetType(), CGraphicMaker::kSolid) << "an unknown profile style starts the plain colour";
        CQuorinImage16* layer = page->GetCurLayerImage();
        // Being idle is not enough, as that may also hold before the first preview starts. The
        // photo's green is only 120 of 255, so 65535 at (5, 5), outside the disc, proves that the
        // white background has arrived.
        ASSERT_TRUE(PumpUntil([&] { return Idle(d) && layer->GetRow(5)[5].g == 65535; }, kLimitMs))
            << "the first preview never reached the layer";
        EXPECT_EQ(layer->GetRow(160)[240].r, 60000);
        Shot("1-plain");

        const PanelItemPtr radial = d.m_stylePanel.GetItem(CGraphicMaker::kRadial);
        ASSERT_TRUE(radial);
        Click(OnScreen(d.m_stylePanel, wxPoint(radial->rect.x + 25, radial->rect.y + 25)));
        ASSERT_TRUE(PumpUntil([&] { return d.GetType() == CGraphicMaker::kRadial && Idle(d); }, kLimitMs));

        // Point 2 dragged beyond the picture's top-left corner stops at 0, 0.
        const wxPoint from = PointOnScreen(d, d.Style(CGraphicMaker::kRadial).point2);
        // Aims 30 screen pixels outside the corner on both axes, so the point reaches 0, 0 only by
        // being stopped there.
        const wxPoint corner = PointOnScreen(d, wxPoint(0, 0)) - wxPoint(30, 30);
        wxUIActionSimulator pointer;
        pointer.MouseMove(from);
        Pause(60);
        pointer.MouseDown();
        for (int k = 1; k <= 8; ++k) {
            Pause(30);
            // Multiplying before dividing makes the last move land exactly on the target. For a
            // distance of -100 the third move is at -300 / 8 = -37 and the eighth at -100;
            // dividing first would end at -96.
            pointer.MouseMove(from + (corner - from) * k / 8);
        }
        Pause(60);
        pointer.MouseUp();
        EXPECT_TRUE(PumpUntil([&] { return d.Style(CGraphicMaker::kRadial).point2 == wxPoint(0, 0); }, kLimitMs))
            << "the point stands at " << d.Style(CGraphicMaker::kRadial).point2.x << ", "
            << d.Style(CGraphicMaker::kRadial).point2.y;
        EXPECT_EQ(d.Style(CGraphicMaker::kRadial).point1, wxPoint(50, 50));

        // A double click on point 1 picks its colour; a cancelled pick keeps
        // it.
        g_nextPick = kPicked;
        Pause(500);
        pointer.MouseMove(PointOnScreen(d, wxPoint(50, 50)));
        Pause(60);
        pointer.MouseDblClick();
        EXPECT_TRUE(PumpUntil([&] { return SamePixel(d.Style(CGraphicMaker::kRadial).colour1, kPicked); }, kLimitMs));
        // Alpha 0 is how the picker reports a cancelled choice. The white that comes with it
        // differs from kPicked, so storing it by mistake would be noticed.
        g_nextPick = CPixel16{65535, 65535, 65535, 0};
        Pause(500);
        pointer.MouseDblClick();
        // Nothing is expected to change, so there is no condition to wait for, just a fixed time
        // in which a wrong change could appear.
        Pause(300);
        EXPECT_TRUE(SamePixel(d.Style(CGraphicMaker::kRadial).colour1, kPicked));

        // The shadow box: its top-left corner and its centre.
        const wxRect box = d.GetShadowBox();
        // The box reaches 33 units from its centre to each side, so its top-left corner means an
        // offset of (-33, -33) and the point 33 in from it means none.
        Click(OnScreen(d, box.GetTopLeft()));
        EXPECT_TRUE(PumpUntil([&] { return d.m_ptShadowOffset == wxPoint(-33, -33); }, kLimitMs));
        ASSERT_TRUE(PumpUntil([&] { return Idle(d) && d.HasShadow(); }, kLimitMs)) << "no shadow was made";
        Shot("2-radial-shadow");
        // Red near the centre, black in the far corner.
        EXPECT_GT(layer->GetRow(160)[325].r, 40000);
        EXPECT_LT(layer->GetRow(kPhotoHeight - 1)[kPhotoWidth - 1].r, 2000);
        EXPECT_LT(layer->GetRow(kPhotoHeight - 1)[kPhotoWidth - 1].g, 100);
        Click(OnScreen(d, wxPoint(box.x + 33, box.y + 33)));
        EXPECT_TRUE(PumpUntil([&] { return d.m_ptShadowOffset == wxPoint(0, 0) && Idle(d) && !d.HasShadow(); },
                              kLimitMs));

        // The button's rectangle is in the dialog's coordinates, so the dialog is the sprite to
        // convert from; the click lands 20 by 10 inside the button.
        Click(OnScreen(d, wxPoint(d.GetDlgItem(CDialogSprite::kIDCancel)->m_rect.GetPosition()) + wxPoint(20, 10)));
    });
    EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDCancel);
    EXPECT_TRUE(user.Ran());
    ASSERT_EQ(page->m_doc.m_rgpLayers.size(), 1u);
    const CQuorinImage16* layer = page->GetCurLayerImage();
    // Has to hold before the comparison below, which reads as many pixels from the layer as the
    // copy has.
    ASSERT_EQ(layer->m_nTotalPixel, before.m_nTotalPixel);
    EXPECT_TRUE(std::equal(before.GetBuffer(), before.GetBuffer() + before.m_nTotalPixel, layer->GetBuffer(),
                           SamePixel))
        << "Cancel leaves the layer as it was";
}
