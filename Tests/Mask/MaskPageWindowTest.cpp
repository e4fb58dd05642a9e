// The extraction page on the real window: it opens on a photo in its tab,
// shows each show mode through real clicks on the tool page (screenshots
// MaskPageWindowTest-*.png in the working folder), paints inside and outside
// marks with real drags of the X server's pointer, and undoes and redoes them
// by the tool page's items and by Control+Z.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/uiaction.h>

#include "AlgorithmThread.h"
#include "EditWorkspace.h"
#include "FrameTestSupport.h"
#include "BrushDlg.h"
#include "GlobalData.h"
#include "MaskPage.h"
#include "MaskToolFixture.h"
#include "ModalTestSupport.h"
#include "SMessageDlg.h"
#include "STabFrame.h"
#include "TempFolder.h"

namespace {

constexpr int kLimitMs = 20000;
constexpr unsigned kW = 600;
constexpr unsigned kH = 400;

// Red, its right half fully transparent in the working image only.
bool MakePhoto(CQuorinImage16& photo)
{
    if (!photo.Create(kW, kH))
        return false;
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x)
            photo.GetRow(y)[x] = CPixel16{0, 0, 65535, 65535};
    return true;
}

class MaskPageWindowTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        g_Data.SetFolders(m_folder.Path(), m_folder.Path(), m_folder.Path());
        ASSERT_TRUE(g_Data.GetTempFiles().Open(m_folder.Path()));
        CQuorinImage16 photo;
        ASSERT_TRUE(MakePhoto(photo));
        tabs = new CSTabFrame;
        tabs->m_bAutoDelete = true;
        const wxSize canvas = window->GetCanvasSize();
        ASSERT_TRUE(tabs->Create(nullptr, window, 10, wxRect(0, 0, 100, 100), 1));
        tabs->MoveSprite(0, 0, canvas.x, canvas.y);
        window->AddSprite(tabs);
        page = new CMaskPage(L"Extraction");
        page->m_bAutoDelete = true;
        ASSERT_TRUE(page->PreCreate(&photo, [this](CMaskPage* p) {
            finished.push_back(p);
            return false;
        }));
        CMaskDoc& doc = page->m_Doc;
        for (unsigned y = 0; y < kH; ++y)
            for (unsigned x = kW / 2; x < kW; ++x)
                doc.m_Image.GetRow(y)[x].a = 0;
        ASSERT_TRUE(doc.PrepareMask(3));
        for (int c = 0; c < 2; ++c) {
            CChannel8& plane = *doc.m_rgpChannels[size_t(c)];
            ASSERT_TRUE(plane.Create(kW, kH));
            std::memset(plane.GetBuffer(), c == 0 ? 0 : 255, plane.m_nbyteSize);
        }
        ASSERT_EQ(tabs->AddPage(page), 0);
        ASSERT_TRUE(PumpUntil([&] { return page->m_view.m_Picture.GetBuffer() != nullptr; }, kLimitMs))
            << "the view never built its picture: visible " << page->m_view.m_rcVisible.width << "x" << page->m_view.m_rcVisible.height << " client " << page->m_view.m_rcClient.width << "x" << page->m_view.m_rcClient.height << " ratio " << page->m_view.m_dRatio << " src " << page->m_view.m_nSrcWidth << " page " << page->m_rect.width << "x" << page->m_rect.height << " created " << page->m_canvas.GetBuffer();
    }

    void TearDown() override
    {
        FrameTest::TearDown();
        g_AThread = nullptr;
    }
    // Window canvas point of a document pixel.
    wxPoint CanvasOf(wxPoint doc) const
    {
        return page->m_view.ClientToTop(page->m_view.SrcToClient(doc));
    }
    wxPoint ItemOnScreen(unsigned id) const
    {
        const PanelItemPtr item = page->m_toolPage.m_panel.GetItem(id);
        const wxRect r = item ? item->rect : wxRect();
        return ScreenPoint(page->m_toolPage.m_panel.ClientToTop(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
    }
    // Far enough apart that two clicks are never one double click.
    void ClickItem(unsigned id)
    {
        PumpUntil([] { return false; }, 700);
        ClickAt(ItemOnScreen(id));
    }
    // A picture point (in the picture rectangle) on the window canvas.
    wxPoint PictureCanvas(int x, int y) const
    {
        wxRect picture;
        {
            wxMutexLocker lock(page->m_view.m_mutex);
            picture = page->m_view.m_rcPicture;
        }
        return page->m_view.ClientToTop(wxPoint(picture.x + x, picture.y + y));
    }
    // Waits until the screen shows the colour at the canvas point.
    bool ShowsColour(wxPoint canvas, int r, int g, int b, const char* shotName)
    {
        wxImage shot;
        const bool shown = PumpUntil(
            [&] {
                shot = Screenshot(frame);
                return Near(shot, OnScreen(canvas), r, g, b);
            },
            kLimitMs);
        shot.SaveFile(wxString::Format("MaskPageWindowTest-%s.png", shotName), wxBITMAP_TYPE_PNG);
        return shown;
    }
    // A real drag over document points.
    void Drag(wxPoint from, wxPoint to, int steps)
    {
        wxUIActionSimulator pointer;
        pointer.MouseMove(ScreenPoint(CanvasOf(from)));
        PumpUntil([] { return false; }, 80);
        pointer.MouseDown();
        PumpUntil([] { return false; }, 80);
        for (int i = 1; i <= steps; ++i) {
            const wxPoint p(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
            pointer.MouseMove(ScreenPoint(CanvasOf(p)));
            PumpUntil([] { return false; }, 30);
        }
        pointer.MouseUp();
    }
    uint8_t Mark(int channel, wxPoint p) const { return page->m_Doc.m_rgpChannels[size_t(channel)]->GetRow(unsigned(p.y))[p.x]; }

    TempFolder m_folder;
    // They outlive the page, which the window deletes when it closes.
    MarkBrush inside{CMaskDoc::kInside};
    MarkBrush outside{CMaskDoc::kOutside};
    CSTabFrame* tabs = nullptr;
    CMaskPage* page = nullptr;
    std::vector<CMaskPage*> finished;
};

} // namespace

TEST_F(MaskPageWindowTest, OpensOnThePhotoAndShowsEachModeThroughRealClicks)
{
    EXPECT_TRUE(page->m_nClassID & PAGE_EXTRACTION);
    EXPECT_EQ(tabs->GetCurPage(), page);
    EXPECT_EQ(page->m_History.GetTotalStep(), 1);
    EXPECT_TRUE(page->HaveModified());
    EXPECT_TRUE(page->m_btnFinish.m_bEnabled);
    wxRect picture;
    {
        wxMutexLocker lock(page->m_view.m_mutex);
        picture = page->m_view.m_rcPicture;
    }
    ASSERT_GT(picture.width, 64);
    // Squares of 8 destination pixels: (3, 3) of square (k, k) is light,
    // (11, 3) of square (k + 1, k) dark; both in the transparent right half.
    const int sx = (picture.width * 3 / 4) / 16 * 16;
    const wxPoint light = PictureCanvas(sx + 3, 19), dark = PictureCanvas(sx + 11, 19);
    const wxPoint opaque = PictureCanvas(picture.width / 4, picture.height / 2);

    struct MODE {
        unsigned item;
        int mode;
        int light, dark;  // grey of the two squares
        const char* shot;
    } modes[] = {
        {CMaskToolPage::kShowAlpha, 3, 0, 0, "3-alpha"},
        {CMaskToolPage::kShowBlackWhite, 2, 255, 0, "2-blackwhite"},
        {CMaskToolPage::kShowGrey, 1, 240, 160, "1-grey"},
    };
    int checked = 0;
    for (const MODE& m : modes) {
        ClickItem(m.item);
        ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetShowMode() == m.mode; }, kLimitMs)) << m.shot;
        EXPECT_TRUE(ShowsColour(light, m.light, m.light, m.light, m.shot)) << m.shot;
        EXPECT_TRUE(ShowsColour(dark, m.dark, m.dark, m.dark, m.shot)) << m.shot;
        // The opaque left half: white as alpha, else red.
        EXPECT_TRUE(m.mode == 3 ? ShowsColour(opaque, 255, 255, 255, m.shot) : ShowsColour(opaque, 255, 0, 0, m.shot))
            << m.shot;
        EXPECT_TRUE(page->m_toolPage.m_panel.GetItem(m.item)->checked);
        ++checked;
    }
    EXPECT_EQ(checked, 3);

    // The background colour mode, green here.
    page->m_view.SetBackground(CPixel16{0, 65535, 0, 0});
    ClickItem(CMaskToolPage::kShowColour);
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetShowMode() == 4; }, kLimitMs));
    EXPECT_TRUE(ShowsColour(light, 0, 255, 0, "4-colour"));

    // Holding the first item shows the untouched source; the release goes
    // back to the colour mode.
    wxUIActionSimulator pointer;
    pointer.MouseMove(ItemOnScreen(CMaskToolPage::kShowSource));
    PumpUntil([] { return false; }, 80);
    pointer.MouseDown();
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetShowMode() == 0; }, kLimitMs)) << "holding showed no source";
    EXPECT_TRUE(ShowsColour(light, 255, 0, 0, "0-source"));
    pointer.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetShowMode() == 4; }, kLimitMs)) << "the release kept the source";

    // The ratio menu: at 400 % the picture (2400 x 1600) is larger than the
    // view and both bars show; "67%" fits it again and names itself.
    CMaskView& view = page->m_view;
    view.PostMessage(SMES_MENU_COMMAND, 3, 0, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view.m_dRatio == 4.0; }, kLimitMs));
    EXPECT_TRUE(view.m_hScroll.m_bVisible);
    EXPECT_TRUE(view.m_vScroll.m_bVisible);
    EXPECT_STREQ(view.m_panel.GetItem(CMaskView::kRatioItem)->caption, L"400%");
    view.PostMessage(SMES_MENU_COMMAND, 6, 0, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view.m_dRatio == 0.666667; }, kLimitMs));
    EXPECT_FALSE(view.m_hScroll.m_bVisible);
    EXPECT_FALSE(view.m_vScroll.m_bVisible);
    EXPECT_STREQ(view.m_panel.GetItem(CMaskView::kRatioItem)->caption, L"67%");
}

TEST_F(MaskPageWindowTest, RealDragsPaintMarksThatUndoAndRedo)
{
    page->m_view.m_display.trimap = true;
    ASSERT_TRUE(inside.Create(1018, nullptr, L"Inside\\nbrush"));
    ASSERT_TRUE(outside.Create(1122, nullptr, L"Outside brush"));
    page->AddTool(&inside);
    page->AddTool(&outside);

    ASSERT_TRUE(page->SelectTool(&inside));
    EXPECT_STREQ(page->GetStatusText(), L"Inside brush");
    EXPECT_EQ(page->m_view.GetTool(), &inside);
    EXPECT_TRUE(page->m_view.m_overlay.m_bVisible);
    Drag(wxPoint(100, 100), wxPoint(250, 100), 10);
    ASSERT_TRUE(PumpUntil([&] { return page->m_History.GetTotalStep() == 2; }, kLimitMs)) << "no stroke was recorded";
    EXPECT_GT(inside.updates, 1);
    EXPECT_EQ(Mark(0, wxPoint(175, 100)), 255);
    EXPECT_EQ(Mark(0, wxPoint(175, 140)), 0);
    EXPECT_EQ(Mark(0, wxPoint(60, 100)), 0);

    ASSERT_TRUE(page->SelectTool(&outside));
    EXPECT_EQ(inside.entered, 1);
    // The tool's option strip sits in the view's zoom strip; its brush item
    // opens the brush dialog, whose OK gives the tool the brush.
    ASSERT_EQ(page->m_view.m_children.back(), &outside.m_panel);
    EXPECT_EQ(outside.m_panel.m_rect, wxRect(CMaskView::kOptionX, 0, CMaskView::kOptionWidth, 40));
    {
        ModalScript<CBrushDlg> user([](CBrushDlg& box) {
            box.m_brush.m_nSize = 20;
            box.EndDialog(CDialogSprite::kIDOK);
        });
        const PanelItemPtr item = outside.m_panel.GetItem(CMaskPaintTool::kBrushItem);
        ASSERT_TRUE(item);
        ClickAt(ScreenPoint(outside.m_panel.ClientToTop(wxPoint(item->rect.x + 60, item->rect.y + 18))));
        ASSERT_TRUE(PumpUntil([&] { return outside.m_brush.m_nSize == 20; }, kLimitMs)) << "the brush dialog did not set the brush";
    }
    Drag(wxPoint(350, 300), wxPoint(500, 300), 10);
    ASSERT_TRUE(PumpUntil([&] { return page->m_History.GetTotalStep() == 3; }, kLimitMs)) << "no stroke was recorded";
    EXPECT_EQ(Mark(1, wxPoint(425, 300)), 0);
    EXPECT_EQ(Mark(1, wxPoint(425, 250)), 255);
    // The inside mark tints the red picture green: 5 / 6 of its red, a
    // sixth of white in green.
    EXPECT_TRUE(ShowsColour(CanvasOf(wxPoint(175, 100)), 212, 42, 0, "marks"));

    // Undo through the tool page's item, twice, then redo.
    ClickItem(CMaskToolPage::kUndo);
    ASSERT_TRUE(PumpUntil([&] { return Mark(1, wxPoint(425, 300)) == 255; }, kLimitMs)) << "undo kept the outside mark";
    EXPECT_EQ(Mark(0, wxPoint(175, 100)), 255);
    ClickItem(CMaskToolPage::kUndo);
    ASSERT_TRUE(PumpUntil([&] { return Mark(0, wxPoint(175, 100)) == 0; }, kLimitMs)) << "undo kept the inside mark";
    EXPECT_FALSE(page->m_toolPage.m_panel.GetItem(CMaskToolPage::kUndo)->enabled);
    EXPECT_TRUE(page->m_toolPage.m_panel.GetItem(CMaskToolPage::kRedo)->enabled);
    ClickItem(CMaskToolPage::kRedo);
    ASSERT_TRUE(PumpUntil([&] { return Mark(0, wxPoint(175, 100)) == 255; }, kLimitMs)) << "redo lost the mark";
    EXPECT_EQ(Mark(1, wxPoint(425, 300)), 255);

    // Control+Z undoes too (the window's key handler, as the platform calls
    // it; the X server's keyboard goes to whichever window it likes).
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'Z';
    key.m_controlDown = true;
    window->OnKeyDown(key);
    ASSERT_TRUE(PumpUntil([&] { return Mark(0, wxPoint(175, 100)) == 0; }, kLimitMs)) << "Control+Z did not undo";
    EXPECT_EQ(page->m_History.GetCurrentStep(), 0);

    // The current tool's button again turns it off.
    ASSERT_TRUE(page->SelectTool(&outside));
    EXPECT_EQ(page->m_view.GetTool(), nullptr);
    EXPECT_STREQ(page->GetStatusText(), L"");
    EXPECT_FALSE(page->m_view.m_overlay.m_bVisible);
    // A tool that refuses to start never becomes current.
    inside.refuse = true;
    EXPECT_FALSE(page->SelectTool(&inside));
    EXPECT_EQ(page->m_view.GetTool(), nullptr);
    EXPECT_STREQ(page->GetStatusText(), L"");
    EXPECT_TRUE(page->OnClose());
}

TEST_F(MaskPageWindowTest, ProgressStripIsADashedBarOfTheReportedShare)
{
    page->PostMessage(SMES_ALGORITHM, 100, 0, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return page->GetProgress() == 100; }, kLimitMs));
    const CPixel8 bar = g_App.m_Skin.GetColor(2), back = g_App.m_Skin.GetColor(5);
    const auto same = [](CPixel8 a, CPixel8 b) { return a.b == b.b && a.g == b.g && a.r == b.r; };
    int lit = 0, gaps = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            wxMutexLocker lock(page->m_mutex);
            const int W = int(page->m_canvas.m_nWidth), H = int(page->m_canvas.m_nHeight);
            lit = gaps = 0;
            for (int x = W - CMaskPage::kStripLeft; x < W - CMaskPage::kStripLeft + CMaskPage::kStripWidth; ++x) {
                const CPixel8 p = page->m_canvas.GetRow(unsigned(H - CMaskPage::kStripTop + 3))[x];
                lit += same(p, bar);
                gaps += x % 5 == 4 && same(p, back);
            }
            return lit == 192 && gaps == 48;
        },
        kLimitMs))
        << lit << " lit, " << gaps << " gaps";
    // The end of a job takes the strip back to empty.
    page->PostMessage(SMES_ALGORITHM, ALGORITHM_END, 1, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return page->GetProgress() == 0; }, kLimitMs));
    EXPECT_TRUE(finished.empty());
}

TEST_F(MaskPageWindowTest, FinishAndCancelCallTheCallbackAfterTheQuestion)
{
    // The finish button hands the page over.
    ASSERT_TRUE(PumpUntil([&] { return page->m_btnFinish.m_bEnabled; }, kLimitMs));
    ClickOn(&page->m_btnFinish);
    ASSERT_TRUE(PumpUntil([&] { return finished.size() == 1; }, kLimitMs)) << "finish did not call back";
    EXPECT_EQ(finished[0], page);

    // Cancel asks first: No leaves the page as it was, Yes calls back with
    // null (the callback keeps the page open here).
    for (int answer : {MSGBOX_ID_NO, MSGBOX_ID_YES}) {
        ModalScript<CSMessageDlg> user([answer](CSMessageDlg& box) { box.EndDialog(answer); });
        PumpUntil([] { return false; }, 700);
        ClickOn(&page->m_btnCancel);
        ASSERT_TRUE(PumpUntil([&] { return user.Ran() && !window->GetTopPopup(); }, kLimitMs)) << "no question";
    }
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1], nullptr);
    EXPECT_EQ(tabs->GetCurPage(), page);
}

TEST_F(MaskPageWindowTest, FeatherBrushSoftensTheEdgeThroughARealDrag)
{
    ASSERT_NE(page->m_toolPage.m_panel.GetItem(CMaskToolPage::kFeather), nullptr) << "no feather item";
    ClickItem(CMaskToolPage::kFeather);
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetTool() == &page->m_toolPage.m_feather; }, kLimitMs))
        << "the feather brush did not become current";
    EXPECT_TRUE(page->m_toolPage.m_panel.GetItem(CMaskToolPage::kFeather)->checked);
    const int steps = page->m_History.GetTotalStep();
    // Down the edge between the opaque left and the clear right half.
    const int edge = int(kW / 2);
    Drag(wxPoint(edge, 120), wxPoint(edge, 280), 12);
    ASSERT_TRUE(PumpUntil([&] { return page->m_History.GetTotalStep() == steps + 1; }, kLimitMs))
        << "the stroke recorded no undo step";
    // Both sides of the edge now lie between clear and opaque; far away
    // nothing changed.
    const CQuorinImage16& work = page->m_Doc.m_Image;
    const uint16_t left = work.GetRow(200)[edge - 1].a, right = work.GetRow(200)[edge].a;
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 65535);
    EXPECT_GT(right, 0);
    EXPECT_LT(right, 65535);
    EXPECT_EQ(work.GetRow(200)[edge - 40].a, 65535);
    EXPECT_EQ(work.GetRow(200)[edge + 40].a, 0);
    ClickItem(CMaskToolPage::kShowAlpha);
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetShowMode() == 3; }, kLimitMs));
    PumpUntil([] { return false; }, 300);
    Screenshot(frame).SaveFile("MaskPageWindowTest-feather.png", wxBITMAP_TYPE_PNG);

    // Undo puts the hard edge back.
    ClickItem(CMaskToolPage::kUndo);
    ASSERT_TRUE(PumpUntil([&] { return page->m_History.GetCurrentStep() == steps - 1; }, kLimitMs)) << "no undo";
    EXPECT_EQ(work.GetRow(200)[edge - 1].a, 65535);
    EXPECT_EQ(work.GetRow(200)[edge].a, 0);
}

TEST_F(MaskPageWindowTest, ModifyLassoRemovesInsideItsOutlineAndUndoes)
{
    // The smart edge pass runs on the algorithm thread under its progress box.
    auto* worker = new CAlgorithmThread(window);
    g_AThread = worker;
    ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);
    ClickItem(CMaskToolPage::kModify);
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetTool() == &page->m_toolPage.m_modify; }, kLimitMs))
        << "the modify lasso did not become current";
    const int steps = page->m_History.GetTotalStep();
    // A square in the opaque left half, closed on its first point.
    const wxPoint corners[] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}};
    for (const wxPoint& c : corners) {
        PumpUntil([] { return false; }, 700);
        ClickAt(ScreenPoint(CanvasOf(c)));
    }
    ASSERT_TRUE(PumpUntil([&] { return page->m_History.GetTotalStep() == steps + 1; }, kLimitMs))
        << "the outline recorded no step";
    const CQuorinImage16& work = page->m_Doc.m_Image;
    EXPECT_EQ(work.GetRow(150)[150].a, 0) << "inside the outline";
    EXPECT_EQ(work.GetRow(50)[50].a, 65535) << "outside the outline";
    EXPECT_EQ(work.GetRow(150)[240].a, 65535) << "right of the outline and its smart edge band";
    ClickItem(CMaskToolPage::kShowAlpha);
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetShowMode() == 3; }, kLimitMs));
    PumpUntil([] { return false; }, 300);
    Screenshot(frame).SaveFile("MaskPageWindowTest-modify.png", wxBITMAP_TYPE_PNG);

    // Undo gives every pixel back.
    std::vector<uint16_t> after;
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x)
            after.push_back(work.GetRow(y)[x].a);
    ClickItem(CMaskToolPage::kUndo);
    ASSERT_TRUE(PumpUntil([&] { return page->m_History.GetCurrentStep() == steps - 1; }, kLimitMs)) << "no undo";
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW / 2; ++x)
            ASSERT_EQ(work.GetRow(y)[x].a, 65535) << x << "," << y;
    // The step's rectangle reaches the smart edge band left of and above the
    // outline; redo gives the change back (the history keeps alpha to 8 bits).
    const wxRect step = page->m_toolPage.m_modify.GetLastStepRect();
    EXPECT_EQ(step.x, 90);
    EXPECT_EQ(step.y, 90);
    ClickItem(CMaskToolPage::kRedo);
    ASSERT_TRUE(PumpUntil([&] { return page->m_History.GetCurrentStep() == steps; }, kLimitMs)) << "no redo";
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x)
            ASSERT_LE(std::abs(int(work.GetRow(y)[x].a) - int(after[y * kW + x])), 256) << x << "," << y;
}
