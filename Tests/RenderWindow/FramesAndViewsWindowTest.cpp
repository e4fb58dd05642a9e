// The frames and views in the real window: a tab frame whose first page is a
// picture view and whose second holds a tree with its tag bar, a panel, a
// range selector and stacked panes. The picture is shown, zoomed, the pages
// are switched with the cross-fade and back; each state is kept as a
// screenshot (FramesViewsWindowTest-*.png in the working folder).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <wx/display.h>

#include "ColorSpace.h"
#include "GuiTestEnvironment.h"
#include "PageTestSupport.h"
#include "PanelSprite.h"
#include "RangeSelector.h"
#include "RecordingFrame.h"
#include "RenderFrame.h"
#include "RenderWindow.h"
#include "SPicView.h"
#include "STabFrame.h"
#include "STree.h"
#include "STreeTag.h"
#include "SVerticalFrames.h"
#include "ScreenTestSupport.h"

namespace {

// Quadrants of four colours under a grid of light lines every 100 pixels.
void MakePicture(CQuorinImage8& image, int w, int h)
{
    ASSERT_TRUE(image.Create(unsigned(w), unsigned(h)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            CPixel8 p = y < h / 2 ? (x < w / 2 ? CPixel8{40, 40, 200, 255} : CPixel8{60, 160, 40, 255})
                                  : (x < w / 2 ? CPixel8{200, 80, 40, 255} : CPixel8{60, 200, 220, 255});
            if (x % 100 < 3 || y % 100 < 3)
                p = CPixel8{230, 230, 230, 255};
            image.GetRow(unsigned(y))[x] = p;
        }
}

class MainWindow : public CRenderWindow {
public:
    void OnInitDialog() override
    {
        SetReady(true);
        CRenderWindow::OnInitDialog();
    }
};

class PicturePage : public CSTabPage {
public:
    explicit PicturePage(CQuorinImage8* picture) : CSTabPage(L"icon:[defwndicon.png]Picture"), m_pPicture(picture) {}
    bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z) override
    {
        if (!CSTabPage::Create(parent, window, id, rect, z) || !view.Create(this, nullptr, 1, wxRect(0, 0, 100, 100), 1))
            return false;
        m_children.push_back(&view);
        view.MoveSprite(0, 0, rect.width, rect.height);
        view.SetBitmap(m_pPicture, L"quadrants.png", true);
        return true;
    }
    CSPicView view;

private:
    CQuorinImage8* m_pPicture;
};

class FolderPage : public CSTabPage {
public:
    explicit FolderPage(CTreeNode* root) : CSTabPage(L"Folders"), m_pRoot(root) {}
    bool Create(CSprite* parent, CRenderWindow* window, unsigned id, wxRect rect, int z) override
    {
        if (!CSTabPage::Create(parent, window, id, rect, z))
            return false;
        const struct {
            CSprite* sprite;
            wxRect rect;
        } children[] = {
            {&tree, {10, 10, 300, 500}},   {&tags, {330, 10, 560, 30}}, {&panel, {330, 60, 400, 60}},
            {&range, {330, 140, 420, 44}}, {&stack, {330, 200, 300, 300}},
        };
        for (const auto& c : children) {
            if (!c.sprite->Create(this, nullptr, 1, wxRect(0, 0, 100, 100), 1))
                return false;
            m_children.push_back(c.sprite);
            c.sprite->MoveSprite(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        }
        tree.SetRoot(m_pRoot);
        tags.SetCurNode(m_pRoot->m_childs[0]->m_childs[1]);
        for (unsigned i = 0; i < 4; ++i) {
            const wchar_t* captions[] = {L"Cut", L"Copy", L"Paste", L"Delete"};
            if (!panel.AddItem(30001 + i, wxRect(int(i) * 100, 0, 100, 59), 1, captions[i], nullptr, nullptr))
                return false;
        }
        panel.CheckItem(30002, true);
        const CPixel8 colours[] = {{90, 60, 40, 255}, {40, 90, 60, 255}};
        for (int i = 0; i < 2; ++i) {
            panes[i] = std::make_unique<ColourPage>(i ? L"icon:[cross.png]" : L"icon:[close.png]", colours[i]);
            if (stack.AddPage(panes[i].get(), 5 - i, 110) < 0)
                return false;
        }
        return true;
    }
    CSTree tree;
    CSTreeTag tags;
    CPanelSprite panel;
    CRangeSelector range;
    CSVerticalFrames stack;
    std::unique_ptr<ColourPage> panes[2];

private:
    CTreeNode* m_pRoot;
};

} // namespace

TEST(FramesAndViewsWindow, TabFrameShowsZoomsAndSwitchesPictureAndTree)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    InitImageCore();
    CQuorinImage8 picture;
    MakePicture(picture, 1600, 1000);
    CTreeNode root;
    CTreeNode* photos = root.AddChild(new CTreeNode(L"Photos"));
    for (const wchar_t* year : {L"2022", L"2023", L"2024"})
        photos->AddChild(new CTreeNode(year))->AddChild(new CTreeNode(L"Summer"));
    root.AddChild(new CTreeNode(L"Projects"));
    root.AddChild(new CTreeNode(L"Exports"));
    photos->m_bExpanded = true;

    auto* frame = new RecordingFrame(std::make_unique<MainWindow>(), nullptr, "Dorvex");
    CRenderWindow* window = frame->GetRenderWindow();
    ASSERT_TRUE(frame->Create());
    // The window deletes the frame sprite, and with it its pages.
    auto* tabs = new CSTabFrame;
    tabs->m_bAutoDelete = true;
    ASSERT_TRUE(tabs->Create(nullptr, window, 10, wxRect(20, 40, 100, 100), 1));
    tabs->MoveSprite(20, 40, 940, 640);
    window->AddSprite(tabs);
    auto* picturePage = new PicturePage(&picture);
    auto* folderPage = new FolderPage(&root);
    picturePage->m_bAutoDelete = folderPage->m_bAutoDelete = true;
    ASSERT_EQ(tabs->AddPage(picturePage), 0);
    ASSERT_EQ(tabs->AddPage(folderPage), 1);
    CSPicView& view = picturePage->view;

    frame->Show();
    frame->OnInitDialog();
    wxActivateEvent activate(wxEVT_ACTIVATE, true, frame->GetId());
    frame->GetEventHandler()->ProcessEvent(activate);
    const double scale = window->GetScaleFactor();
    auto onScreen = [scale](int x, int y) { return wxPoint(int(x * scale), int(y * scale)); };

    // 1. The picture at best fit: 557 / 1000 of its size, drawn at (44, 114)
    // of the canvas (frame at 20, 40; page area 34 down; client 4, 35 in).
    EXPECT_DOUBLE_EQ(view.m_dRatio, 0.557);
    wxImage shot;
    ASSERT_TRUE(PumpUntil([&] {
        shot = Screenshot(frame);
        return Near(shot, onScreen(44 + 150, 114 + 100), 200, 40, 40);
    })) << "the picture page never reached the screen";
    EXPECT_TRUE(shot.SaveFile("FramesViewsWindowTest-1-picture.png", wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(Near(shot, onScreen(44 + 600, 114 + 400), 220, 200, 60));

    // 2. Two steps in through the tool bar, each about the middle of the
    // picture as last drawn: 0.66666666666, then real size; a navigator now
    // shows where the view lies.
    view.m_toolbar.m_items[0].button->Click();
    ASSERT_TRUE(PumpUntil([&] { return view.m_dRatio < 0.7 && view.m_rcPicture.width == 932; }))
        << "the first zoom step was never drawn";
    view.m_toolbar.m_items[0].button->Click();
    ASSERT_TRUE(PumpUntil([&] {
        shot = Screenshot(frame);
        return view.m_dRatio == 1.0 && !view.m_rcNavigator.IsEmpty()
               && Near(shot, onScreen(20 + 859, 40 + 34 + 82), 0, 0, 0);
    })) << "the zoomed picture with its navigator never reached the screen";
    EXPECT_EQ(view.m_rcVisible, wxRect(333, 216, 932, 567));
    EXPECT_TRUE(shot.SaveFile("FramesViewsWindowTest-2-zoomed.png", wxBITMAP_TYPE_PNG));
    // The quadrants meet at source (800, 500), view (471, 319).
    EXPECT_TRUE(Near(shot, onScreen(20 + 471 - 10, 40 + 34 + 319 - 10), 200, 40, 40));
    EXPECT_TRUE(Near(shot, onScreen(20 + 471 + 10, 40 + 34 + 319 + 10), 220, 200, 60));

    // 3. The cross-fade to the folder page: the screen is put up frame by
    // frame while the switch waits for the render thread.
    g_bAnimation = true;
    frame->recording = true;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(tabs->SetCurPage(folderPage, false));
    const auto waited = std::chrono::steady_clock::now() - start;
    frame->recording = false;
    EXPECT_LT(waited, std::chrono::milliseconds(CSTabFrame::kSwitchWaitMs)) << "the render thread never ended the fade";
    ASSERT_FALSE(frame->shots.empty());
    // Some frame shows the picture's red half faded toward the page.
    const wxPoint probe = onScreen(20 + 100, 40 + 34 + 35 + 100);
    const wxImage* middle = nullptr;
    for (const wxImage& s : frame->shots) {
        const int red = s.GetRed(probe.x, probe.y);
        if (red > 40 && red < 180)
            middle = &s;
    }
    ASSERT_NE(middle, nullptr) << "no frame of the cross-fade was on the screen";
    EXPECT_TRUE(middle->SaveFile("FramesViewsWindowTest-3-switching.png", wxBITMAP_TYPE_PNG));

    // 4. The folder page: tree, tag bar, panel, hue ramp and stacked panes.
    // The ramp starts red 8 pixels inside the selector.
    ASSERT_TRUE(PumpUntil([&] {
        shot = Screenshot(frame);
        return Near(shot, onScreen(20 + 330 + 8, 40 + 34 + 140 + 20), 255, 0, 0);
    })) << "the folder page never reached the screen";
    EXPECT_FALSE(picturePage->m_bVisible);
    EXPECT_TRUE(shot.SaveFile("FramesViewsWindowTest-4-folders.png", wxBITMAP_TYPE_PNG));

    // A row expanded and selected, the tag bar following it.
    CSTree& tree = folderPage->tree;
    tree.ExpandItem(2);
    tree.UpdateTable();
    tree.SelectItem(3, true, true);
    folderPage->tags.SetCurNode(tree.GetCurSelNode());
    ASSERT_EQ(tree.GetRowCount(), 7);
    // The band in the accent, shown through the idle tree's fade (a quarter
    // of the page below shows through).
    const wxPoint band = onScreen(20 + 10 + 3, 40 + 34 + 10 + 3 * 20 + 10);
    ASSERT_TRUE(PumpUntil([&] {
        shot = Screenshot(frame);
        return shot.GetBlue(band.x, band.y) > 170 && shot.GetGreen(band.x, band.y) > 130
               && shot.GetRed(band.x, band.y) < 110;
    })) << "the selected row never showed";
    // Let the band finish its glide before the picture is kept.
    PumpUntil([] { return false; }, 500);
    shot = Screenshot(frame);
    EXPECT_TRUE(shot.SaveFile("FramesViewsWindowTest-5-tree.png", wxBITMAP_TYPE_PNG));

    // 5. Back to the picture, still at real size.
    ASSERT_TRUE(tabs->SetCurPage(picturePage, false));
    ASSERT_TRUE(PumpUntil([&] {
        shot = Screenshot(frame);
        return Near(shot, onScreen(20 + 859, 40 + 34 + 82), 0, 0, 0);
    })) << "the picture page did not come back";
    EXPECT_EQ(view.m_dRatio, 1.0);
    EXPECT_TRUE(shot.SaveFile("FramesViewsWindowTest-6-back.png", wxBITMAP_TYPE_PNG));

    frame->Close(true);
    ASSERT_TRUE(PumpUntil([&] { return g_pMainWindow == nullptr && wxTopLevelWindows.empty(); }))
        << "the window did not close";
}
