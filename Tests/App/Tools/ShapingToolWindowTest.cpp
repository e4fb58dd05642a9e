// The shaping tools on screen, driven with the X server's pointer: a crop
// box applied with a double click, a layer dragged larger by its corner, a
// text typed and confirmed, a reshaping drag and a perspective crop;
// screenshots of each stage.
#include <gtest/gtest.h>

#include <wx/imagpng.h>
#include <wx/uiaction.h>

#include "AlgorithmThread.h"
#include "ModalTestSupport.h"
#include "PicDemoDlg.h"
#include "EditShellWindow.h"
#include "OVLayer.h"
#include "ToolManagement.h"

namespace {

constexpr int kLimitMs = kEditShellLimitMs;

// 800 x 500: blue on the left half, orange on the right, a white band
// across rows 200 to 299.
bool WritePhoto(const wxString& path)
{
    wxImage image(800, 500);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 800; ++x) {
            if (y >= 200 && y < 300)
                image.SetRGB(x, y, 240, 240, 240);
            else if (x < 400)
                image.SetRGB(x, y, 40, 60, 200);
            else
                image.SetRGB(x, y, 230, 140, 30);
        }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

// Moves the pointer in steps to a document point, letting the window see
// every step.
void MoveTo(wxUIActionSimulator& pointer, const EditShell& shell, wxPoint from, wxPoint to)
{
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        const wxPoint p = from + wxPoint((to.x - from.x) * i / steps, (to.y - from.y) * i / steps);
        pointer.MouseMove(shell.ScreenOf(shell.OnScreen(p)));
        PumpUntil([] { return false; }, 30);
    }
}

void Drag(wxUIActionSimulator& pointer, const EditShell& shell, wxPoint from, wxPoint to)
{
    pointer.MouseMove(shell.ScreenOf(shell.OnScreen(from)));
    PumpUntil([] { return false; }, 100);
    pointer.MouseDown();
    PumpUntil([] { return false; }, 50);
    MoveTo(pointer, shell, from, to);
    pointer.MouseUp();
    PumpUntil([] { return false; }, 100);
}

// Frees the tools' panels while the window they were made for still exists
// (the window is destroyed here without the program's closing path).
struct FreeToolsFirst {
    ~FreeToolsFirst() { g_Tools.Free(); }
};

wxImage Shot(const EditShell& shell, const char* name)
{
    PumpUntil([] { return false; }, 400);
    wxImage shot = Screenshot(shell.frame);
    EXPECT_TRUE(shot.SaveFile(name, wxBITMAP_TYPE_PNG));
    return shot;
}

// The photo written, the window started and the photo opened in an edit
// page; null (with the failure reported) when any of that fails.
CSEditPage* OpenPhoto(EditShell& shell)
{
    const wxString photo = shell.m_folder.Path() + "photo.png";
    EXPECT_TRUE(WritePhoto(photo));
    EXPECT_TRUE(shell.Start());
    EXPECT_TRUE(shell.workspace.DevelopFile(photo));
    CSEditPage* page = shell.Page();
    EXPECT_NE(page, nullptr);
    // Nothing is dragged before the window is laid out again.
    EXPECT_TRUE(page && shell.WaitForLayout()) << "the window never settled after the menu bar came";
    return page;
}

} // namespace

TEST(ShapingToolWindow, ACropAndATransformMadeWithThePointer)
{
    TempFolder folder;
    EditShell shell(folder, &g_Tools);
    FreeToolsFirst freeTools;
    CSEditPage* page = OpenPhoto(shell);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_doc.m_sizeCavas, wxSize(800, 500));

    // The crop: a box from (100, 150) to (600, 400), dragged with the
    // pointer; a double click inside applies it.
    CCropTool& crop = g_Tools.m_cropTool;
    ASSERT_TRUE(page->SelectTool(&crop));
    wxUIActionSimulator pointer;
    Drag(pointer, shell, {100, 150}, {600, 400});
    ASSERT_TRUE(PumpUntil([&] { return crop.GetBox().exists; }, kLimitMs)) << "no crop box";
    const wxPoint c0 = crop.GetBox().pt[0], c3 = crop.GetBox().pt[3];
    EXPECT_LE(std::abs(c0.x - 100) + std::abs(c0.y - 150), 4) << c0.x << "," << c0.y;
    EXPECT_LE(std::abs(c3.x - 600) + std::abs(c3.y - 400), 4) << c3.x << "," << c3.y;
    Shot(shell, "ShapingToolWindowTest-1-cropbox.png");

    const int steps = page->m_history.GetStepCount();
    pointer.MouseMove(shell.ScreenOf(shell.OnScreen({300, 250})));
    PumpUntil([] { return false; }, 100);
    pointer.MouseDblClick();
    ASSERT_TRUE(PumpUntil([&] { return page->m_doc.m_sizeCavas.x < 800; }, kLimitMs)) << "the crop was not applied";
    EXPECT_EQ(page->m_doc.m_sizeCavas, wxSize(c3.x - c0.x + 1, c3.y - c0.y + 1));
    EXPECT_EQ(page->m_history.GetStepCount(), steps + 1);
    EXPECT_EQ(page->m_view.GetObject(), nullptr) << "applying ends the tool";
    Shot(shell, "ShapingToolWindowTest-2-cropped.png");

    // The transform: a green 100 x 60 layer, its bottom-right corner dragged
    // out by 100 x 60 in keep-ratio mode.
    CQuorinImage16 green;
    ASSERT_TRUE(green.Create(100, 60));
    std::fill_n(green.GetBuffer(), green.m_nTotalPixel, CPixel16{0x2000, 0xD000, 0x2000, 0xFFFF});
    {
        wxMutexLocker lock(page->m_doc.m_Lock);
        ASSERT_TRUE(page->m_doc.AddImageLayer(&green, L"green", -1));
    }
    page->SetModified();
    const wxSharedPtr<COVLayer> layer = page->m_doc.GetCurLayer();
    const wxPoint at(layer->m_x, layer->m_y);
    CTransTool& trans = g_Tools.m_transTool;
    ASSERT_TRUE(page->SelectTool(&trans));
    Drag(pointer, shell, at + wxPoint(100, 60), at + wxPoint(200, 120));
    ASSERT_TRUE(PumpUntil([&] { return layer->m_Bmp.m_nWidth > 150; }, kLimitMs)) << "the layer did not follow";
    Shot(shell, "ShapingToolWindowTest-3-transform.png");

    const int before = page->m_history.GetStepCount();
    pointer.MouseMove(shell.ScreenOf(shell.OnScreen(at + wxPoint(50, 30))));
    PumpUntil([] { return false; }, 100);
    pointer.MouseDblClick();
    ASSERT_TRUE(PumpUntil([&] { return page->m_history.GetStepCount() == before + 1; }, kLimitMs))
        << "the transform was not applied";
    EXPECT_NEAR(int(layer->m_Bmp.m_nWidth), 201, 4);
    EXPECT_NEAR(int(layer->m_Bmp.m_nHeight), 121, 4);
    const wxImage last = Shot(shell, "ShapingToolWindowTest-4-transformed.png");
    // The grown layer shows green where the old one ended.
    const wxPoint inside = shell.OnScreen(at + wxPoint(150, 90));
    ASSERT_TRUE(wxRect(last.GetSize()).Contains(inside));
    EXPECT_GT(last.GetGreen(inside.x, inside.y), 150);
    EXPECT_LT(last.GetRed(inside.x, inside.y), 100);
    EXPECT_EQ(page->m_view.GetObject(), nullptr);
}

TEST(ShapingToolWindow, ATextTypedOnThePhotoWithTheKeyboard)
{
    TempFolder folder;
    EditShell shell(folder, &g_Tools);
    FreeToolsFirst freeTools;
    CSEditPage* page = OpenPhoto(shell);
    ASSERT_NE(page, nullptr);
    // Large black text, to be read on the screenshot.
    ASSERT_TRUE(g_Data.WriteProfileInt("TextTool", "Size", 48));

    CTextTool& text = g_Tools.m_textTool;
    ASSERT_TRUE(page->SelectTool(&text));
    wxUIActionSimulator pointer;
    pointer.MouseMove(shell.ScreenOf(shell.OnScreen({60, 215})));
    PumpUntil([] { return false; }, 100);
    pointer.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return bool(text.GetLayer()); }, kLimitMs)) << "no text layer";
    EXPECT_EQ(page->m_doc.m_rgpLayers.size(), 2u);

    // The keys reach the frame as the toolkit's character events (the X
    // server's keyboard focus is not the window's to take under Xvfb).
    page->m_view.m_pTopWnd->Focus(&page->m_view, false);
    const std::string typed = "Dorvex 2026";
    for (char c : typed) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = c;
        key.m_uniChar = wxChar(c);
        key.SetEventObject(shell.frame);
        shell.frame->GetEventHandler()->ProcessEvent(key);
        PumpUntil([] { return false; }, 20);
    }
    ASSERT_TRUE(PumpUntil([&] { return text.GetChars().size() == typed.size(); }, kLimitMs))
        << "typed " << text.GetChars().size() << " characters";
    EXPECT_EQ(std::wstring(text.GetTextLayer()->m_szText), L"Dorvex 2026");
    const wxSharedPtr<COVLayer> layer = text.GetLayer();
    EXPECT_GT(layer->m_Bmp.m_nWidth, 150u) << "glyphs were drawn";
    Shot(shell, "ShapingToolWindowTest-5-typing.png");

    const int steps = page->m_history.GetStepCount();
    pointer.MouseMove(shell.ScreenOf(shell.OnScreen({layer->m_x + 20, layer->m_y + 20})));
    PumpUntil([] { return false; }, 100);
    pointer.MouseDblClick();
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetObject() == nullptr; }, kLimitMs)) << "not confirmed";
    EXPECT_EQ(page->m_history.GetStepCount(), steps + 1);
    const wxImage shot = Shot(shell, "ShapingToolWindowTest-6-text.png");
    // Dark text pixels on the white band where the layer lies.
    int dark = 0;
    const wxPoint a = shell.OnScreen({layer->m_x, layer->m_y});
    const wxPoint b = shell.OnScreen({layer->m_x + int(layer->m_Bmp.m_nWidth), layer->m_y + int(layer->m_Bmp.m_nHeight)});
    for (int y = std::max(a.y, 0); y < std::min(b.y, shot.GetHeight()); ++y)
        for (int x = std::max(a.x, 0); x < std::min(b.x, shot.GetWidth()); ++x)
            dark += shot.GetRed(x, y) < 60 && shot.GetGreen(x, y) < 60;
    EXPECT_GT(dark, 300);
}

TEST(ShapingToolWindow, APerspectiveCropAndAReshapeMadeWithThePointer)
{
    TempFolder folder;
    EditShell shell(folder, &g_Tools);
    FreeToolsFirst freeTools;
    CSEditPage* page = OpenPhoto(shell);
    ASSERT_NE(page, nullptr);

    // The reshape: the white band pushed down in the middle of the left half.
    CShapeChangeTool& shape = g_Tools.m_shapeTool;
    ASSERT_TRUE(page->SelectTool(&shape));
    wxUIActionSimulator pointer;
    const int before = page->m_history.GetStepCount();
    Drag(pointer, shell, {200, 250}, {200, 330});
    ASSERT_TRUE(PumpUntil([&] { return shape.IsChanged(); }, kLimitMs)) << "no warp finished";
    g_AThread->WaitWhileBusy();
    const CPixel16 pushed = page->m_doc.m_rgpLayers[0]->m_Bmp.GetRow(310)[200];
    EXPECT_GT(pushed.r, 40000) << "the white band reached row 310";
    Shot(shell, "ShapingToolWindowTest-7-reshaped.png");
    ASSERT_TRUE(page->SelectTool(nullptr));
    EXPECT_EQ(page->m_history.GetStepCount(), before + 1);

    // The perspective crop: a box, its top-right corner pulled in, applied
    // with the button that hangs from its centre.
    CFreeCropTool& free = g_Tools.m_freeCropTool;
    ASSERT_TRUE(page->SelectTool(&free));

    // The panel's demonstration button shows the feature's photo.
    CPanelSprite* panel = free.GetPanel();
    ASSERT_NE(panel, nullptr);
    const PanelItemPtr demo = panel->GetItem(CFreeCropTool::kDemoItem);
    ASSERT_TRUE(demo);
    {
        wxSize picture;
        ModalScript<CPicDemoDlg> user([&](CPicDemoDlg& box) {
            picture = wxSize(int(box.m_picture.m_nWidth), int(box.m_picture.m_nHeight));
            EXPECT_TRUE(PumpUntil([&] { return box.m_nAlpha == 255; }, kLimitMs)) << "the demonstration never showed";
            Shot(shell, "ShapingToolWindowTest-8a-demonstration.png");
            box.EndDialog(CDialogSprite::kIDOK);
        });
        const wxRect r = demo->rect;
        const wxPoint top = panel->ClientToTop(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        const double scale = shell.dlg->GetScaleFactor();
        pointer.MouseMove(shell.ScreenOf(wxPoint(int(top.x * scale), int(top.y * scale))));
        PumpUntil([] { return false; }, 100);
        pointer.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return user.Ran(); }, kLimitMs)) << "the demonstration button did nothing";
        EXPECT_EQ(picture, wxSize(480, 260)) << "the free crop's own photo";
    }
    Drag(pointer, shell, {100, 100}, {700, 400});
    ASSERT_TRUE(PumpUntil([&] { return free.HasBox(); }, kLimitMs)) << "no box";
    Drag(pointer, shell, free.GetCorners()[1], {640, 160});
    EXPECT_LE(std::abs(free.GetCorners()[1].x - 640) + std::abs(free.GetCorners()[1].y - 160), 6);
    Shot(shell, "ShapingToolWindowTest-8-perspective.png");
    const wxPoint button = free.ScreenToLogic(free.ApplyButtonCorner() + wxPoint(12, 12));
    pointer.MouseMove(shell.ScreenOf(shell.OnScreen(button)));
    PumpUntil([] { return false; }, 100);
    pointer.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return page->m_doc.m_sizeCavas.x < 800; }, kLimitMs)) << "not applied";
    EXPECT_NEAR(page->m_doc.m_sizeCavas.x, 570, 10);
    EXPECT_NEAR(page->m_doc.m_sizeCavas.y, 270, 10);
    EXPECT_EQ(page->m_view.GetObject(), nullptr);
    Shot(shell, "ShapingToolWindowTest-9-straightened.png");
}
