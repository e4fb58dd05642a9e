// The extraction road on the real window: a photo of an object on a backdrop
// with a known alpha opens in an edit page; its extraction command hands the
// layer to the inside/outside page, where real clicks draw an inside and an
// outside outline and start the matting; the finish button brings the
// after-extraction dialog, whose tile opens the generated background, where
// a gradient and a shadow are chosen; OK leaves the background and the
// object with its shadow as two layers.
// Screenshots ExtractionRoadWindowTest-*.png in the working folder. Also the
// after-extraction dialog on its own: its rows, its menu, and that only a
// tile or menu choice ends it with OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <wx/uiaction.h>

#include "AfterMattingDlg.h"
#include "AlgorithmThread.h"
#include "EditCommandTargets.h"
#include "EditPage.h"
#include "DiscPhoto.h"
#include "FrameTestSupport.h"
#include "GlobalData.h"
#include "GraphicBackDlg.h"
#include "InOutMaskPage.h"
#include "MaskHandOff.h"
#include "ModalTestSupport.h"
#include "OVLayer.h"
#include "STabFrame.h"
#include "TempFolder.h"
#include "ToolManagement.h"

namespace {

constexpr int kLimitMs = 30000;
using namespace DiscPhoto;
// Where a click in the shadow box casts the shadow, in pixels of the photo.
constexpr int kShadowX = 12;
constexpr int kShadowY = 9;

// An orange object over a blue backdrop that darkens to the right.
bool MakePhoto(CQuorinImage16& photo)
{
    return DiscPhoto::Make(
        photo, [](unsigned, unsigned y, double* c) { c[0] = 5000, c[1] = 24000 + 20.0 * y, c[2] = 52000; },
        [](unsigned x, unsigned, double* c) { c[0] = 40000 - 30.0 * x, c[1] = 12000, c[2] = 5000; });
}

// The edit page's later command targets: only the extraction is there.
class HandOffTargets : public IEditCommandTargets {
public:
    explicit HandOffTargets(CMaskHandOff* handOff) : m_pHandOff(handOff) {}
    void DirectOperation(CSEditPage*, unsigned) override {}
    void OpenDialog(CSEditPage*, unsigned id) override { dialogs.push_back(id); }
    void OpenSharpenDialog(CSEditPage*, bool) override {}
    void RevealPlugins() override {}
    void ViewPanelCommand(CSEditPage*, unsigned) override {}
    void Extraction(CSEditPage* page, int type) override { m_pHandOff->ExtractLayer(page, type); }

    std::vector<unsigned> dialogs;

private:
    CMaskHandOff* m_pHandOff;
};

class ExtractionRoadWindowTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        g_Data.SetFolders(m_folder.Path(), m_folder.Path(), m_folder.Path());
        ASSERT_TRUE(g_Data.GetTempFiles().Open(m_folder.Path()));
        tabs = new CSTabFrame;
        tabs->m_bAutoDelete = true;
        const wxSize canvas = window->GetCanvasSize();
        ASSERT_TRUE(tabs->Create(nullptr, window, 10, wxRect(0, 0, 100, 100), 1));
        tabs->MoveSprite(0, 0, canvas.x, canvas.y);
        window->AddSprite(tabs);
        handOff = std::make_unique<CMaskHandOff>(tabs);
        targets = std::make_unique<HandOffTargets>(handOff.get());
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        g_AThread = nullptr;
    }
    // Far enough apart that two clicks are never one double click.
    void Click(wxPoint screen)
    {
        PumpUntil([] { return false; }, 600);
        ClickAt(screen);
    }
    wxPoint StripItem(const CInOutParamPage& panel, unsigned id) const
    {
        const PanelItemPtr item = panel.m_strip.GetItem(id);
        const wxRect r = item ? item->rect : wxRect();
        return ScreenPoint(panel.m_strip.ClientToTop(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
    }
    wxPoint DocumentPoint(const CMaskView& view, double x, double y) const
    {
        return ScreenPoint(view.ClientToTop(view.SrcToClient(wxPoint(int(x), int(y)))));
    }
    // An outline of eight points around the disc's centre, closed by a
    // click on its first point.
    void Outline(const CMaskView& view, double radius)
    {
        for (int k = 0; k <= 8; ++k) {
            const double t = (k % 8) * M_PI / 4;
            Click(DocumentPoint(view, kCx + radius * std::cos(t), kCy + radius * std::sin(t)));
        }
    }
    void Shot(const char* name)
    {
        PumpUntil([] { return false; }, 400);
        Screenshot(frame).SaveFile(wxString::Format("ExtractionRoadWindowTest-%s.png", name), wxBITMAP_TYPE_PNG);
    }

    TempFolder m_folder;
    CSTabFrame* tabs = nullptr;
    std::unique_ptr<CMaskHandOff> handOff;
    std::unique_ptr<HandOffTargets> targets;
};

} // namespace

TEST_F(ExtractionRoadWindowTest, PhotoToObjectLayerThroughRealEvents)
{
    auto* worker = new CAlgorithmThread(window);
    g_AThread = worker;
    ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);

    CQuorinImage16 photo;
    ASSERT_TRUE(MakePhoto(photo));
    auto* edit = new CSEditPage(L"Photo");
    edit->m_bAutoDelete = true;
    ASSERT_TRUE(edit->m_doc.AddImageLayer(&photo, L"Background", -1));
    edit->SetCommandTargets(targets.get());
    ASSERT_EQ(tabs->AddPage(edit), 0);
    ASSERT_TRUE(edit->m_history.Backup(255, -1, L"open", false, 0, nullptr, 0));
    Shot("0-edit");

    // The edit page's inside/outside command.
    edit->PostMessage(SMES_MENU_COMMAND, 23002, 0);
    CInOutMaskPage* page = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            page = dynamic_cast<CInOutMaskPage*>(tabs->GetCurPage());
            return page && page->m_view.m_Picture.GetBuffer();
        },
        kLimitMs))
        << "no extraction page came up";
    EXPECT_EQ(page->m_pCallingPage, edit);
    EXPECT_FALSE(page->m_panel.m_apply.m_bEnabled) << "nothing to extract without marks";
    Shot("1-extraction");

    Click(StripItem(page->m_panel, CInOutParamPage::kInPolygon));
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetTool() == &page->m_panel.m_inPolygon; }, kLimitMs));
    Outline(page->m_view, 70);
    ASSERT_TRUE(PumpUntil([&] { return page->m_Doc.GetMark(0) != nullptr; }, kLimitMs)) << "no inside marks";
    Click(StripItem(page->m_panel, CInOutParamPage::kOutPolygon));
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetTool() == &page->m_panel.m_outPolygon; }, kLimitMs));
    Outline(page->m_view, 115);
    ASSERT_TRUE(PumpUntil([&] { return page->m_Doc.GetMark(1) != nullptr; }, kLimitMs)) << "no outside marks";
    EXPECT_EQ(page->m_Doc.GetMark(0)->GetRow(160)[240], 255);
    EXPECT_EQ(page->m_Doc.GetMark(0)->GetRow(160)[330], 0);
    EXPECT_EQ(page->m_Doc.GetMark(1)->GetRow(160)[330], 255);
    EXPECT_EQ(page->m_Doc.GetMark(1)->GetRow(5)[5], 0);
    EXPECT_TRUE(page->m_panel.m_apply.m_bEnabled);
    Shot("2-marks");

    ClickOn(&page->m_panel.m_apply);
    ASSERT_TRUE(PumpUntil(
        [&] { return page->HaveModified() && page->m_History.GetTotalStep() == 1 && page->m_panel.m_apply.m_bEnabled; },
        kLimitMs))
        << "the matting never ended";
    EXPECT_FALSE(page->m_History.CanUndo()) << "the result is the only step";
    EXPECT_TRUE(page->m_btnFinish.m_bEnabled);
    Shot("3-matte");

    // The next steps: a preset background, a linear gradient with the
    // object's shadow cast down and to the right, all through real clicks.
    bool offeredRow = true;
    ModalScript<CAfterMattingDlg> choose([&](CAfterMattingDlg& dlg) {
        offeredRow = dlg.m_tiles.GetItem(CAfterMattingDlg::kSeparate) != nullptr;
        Shot("4-next-steps");
        const PanelItemPtr tile = dlg.m_tiles.GetItem(CAfterMattingDlg::kGraphicBack);
        ASSERT_TRUE(tile);
        ClickAt(ScreenPoint(dlg.m_tiles.ClientToTop(wxPoint(tile->rect.x + tile->rect.width / 2,
                                                            tile->rect.y + tile->rect.height / 2))));
    });
    bool linear = false, shadowed = false;
    ModalScript<CGraphicBackDlg> background([&](CGraphicBackDlg& dlg) {
        const PanelItemPtr item = dlg.m_stylePanel.GetItem(CGraphicMaker::kLinear);
        ASSERT_TRUE(item);
        Click(ScreenPoint(dlg.m_stylePanel.ClientToTop(wxPoint(item->rect.x + item->rect.width / 2,
                                                               item->rect.y + item->rect.height / 2))));
        linear = PumpUntil([&] { return dlg.GetType() == CGraphicMaker::kLinear; }, kLimitMs);
        const wxRect box = dlg.GetShadowBox();
        Click(ScreenPoint(dlg.ClientToTop(wxPoint(box.x + 33 + kShadowX, box.y + 33 + kShadowY))));
        shadowed = PumpUntil(
            [&] {
                return dlg.m_ptShadowOffset == wxPoint(kShadowX, kShadowY) && dlg.HasShadow() &&
                       !g_AThread->m_bRunning && !dlg.IsPendingPreview();
            },
            kLimitMs);
        Shot("5-graphic-background");
        Click(CentreOf(dlg.GetDlgItem(CDialogSprite::kIDOK)));
    });
    const int stepsBefore = edit->m_history.GetStepCount();
    ClickOn(&page->m_btnFinish);
    ASSERT_TRUE(PumpUntil([&] { return edit->m_doc.m_rgpLayers.size() == 2 && tabs->GetCurPage() == edit; }, kLimitMs))
        << "the object never came back on a new background";
    EXPECT_TRUE(choose.Ran());
    EXPECT_TRUE(background.Ran());
    EXPECT_TRUE(linear) << "the style item did not take";
    EXPECT_TRUE(shadowed) << "the shadow box click did not cast a shadow";
    EXPECT_FALSE(offeredRow) << "a background layer offers no delete or separate";
    EXPECT_EQ(edit->m_history.GetStepCount(), stepsBefore + 1) << "one whole-document step";
    EXPECT_EQ(edit->m_view.GetObject(), &g_Tools.m_transTool) << "the object is ready to be placed";
    EXPECT_EQ(edit->m_doc.m_nCurLayer, 1);
    Shot("6-two-layers");

    // The background: the linear gradient from white at the top to black at
    // the bottom, the photo's size.
    const COVLayer& back = *edit->m_doc.m_rgpLayers[0];
    ASSERT_EQ(back.m_Bmp.m_nWidth, kW);
    ASSERT_EQ(back.m_Bmp.m_nHeight, kH);
    EXPECT_GT(back.m_Bmp.GetRow(1)[10].g, 64000);
    EXPECT_LT(back.m_Bmp.GetRow(kH - 2)[10].g, 1000);

    // The object layer's alpha against the known one over the edge band; the
    // hard shadow (half opacity, moved by the box offset in pixels on a
    // photo under 1000 pixels) lies under it.
    const COVLayer& object = *edit->m_doc.m_rgpLayers[1];
    const auto expected = [](unsigned x, unsigned y) {
        const double a = KnownAlpha(x, y);
        const double s = x >= unsigned(kShadowX) && y >= unsigned(kShadowY) ? 0.5 * KnownAlpha(x - kShadowX, y - kShadowY)
                                                                           : 0.0;
        return a + s * (1 - a);
    };
    double sad = 0;
    int band = 0;
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            if (!InBand(x, y))
                continue;
            const int lx = int(x) - object.m_x, ly = int(y) - object.m_y;
            const bool inside = lx >= 0 && ly >= 0 && lx < int(object.m_Bmp.m_nWidth) && ly < int(object.m_Bmp.m_nHeight);
            const double a = inside ? object.m_Bmp.GetRow(unsigned(ly))[lx].a / 65535.0 : 0.0;
            sad += std::fabs(a - expected(x, y));
            ++band;
        }
    ASSERT_GT(band, 3000);
    const double mean = sad / band;
    RecordProperty("edge_band_mean_abs_alpha_error", std::to_string(mean));
    EXPECT_LT(mean, 0.1) << "SAD " << sad << " over " << band << " band pixels";
    // Far inside the object, and in its shadow beyond it.
    EXPECT_EQ(object.m_Bmp.GetRow(unsigned(160 - object.m_y))[240 - object.m_x].a, 65535);
    const CPixel16 shade =
        object.m_Bmp.GetRow(unsigned(kCy + kRadius + 5 - object.m_y))[int(kCx) + kShadowX - object.m_x];
    EXPECT_NEAR(shade.a, 32767, 300) << "the half-opaque shadow below the object";
    EXPECT_LT(shade.g, 100) << "a shadow is black";

    // An effect choice, on a second page with the photo: the object on a
    // layer of its own, its place in the photo filled, the photo current and
    // its effect dialog asked for; the option is dropped.
    auto* second = new CSEditPage(L"Photo 2");
    second->m_bAutoDelete = true;
    ASSERT_TRUE(second->m_doc.AddImageLayer(&photo, L"Background", -1));
    second->SetCommandTargets(targets.get());
    ASSERT_GE(tabs->AddPage(second), 0);
    ASSERT_TRUE(second->m_history.Backup(255, -1, L"open", false, 0, nullptr, 0));
    const int steps = second->m_history.GetStepCount();
    EXPECT_EQ(handOff->DoChoice(second, &page->m_Doc.m_Image, CAfterMattingDlg::kBlurBack, 1), CMaskHandOff::kDone);
    EXPECT_EQ(second->m_doc.m_rgpLayers.size(), 2u);
    EXPECT_EQ(second->m_doc.m_nCurLayer, 0);
    EXPECT_EQ(second->m_history.GetStepCount(), steps + 1);
    const CPixel16 filled = second->m_doc.m_rgpLayers[0]->m_Bmp.GetRow(160)[int(kCx + kRadius - 2)];
    EXPECT_LT(filled.r, 30000) << "the object's edge in the photo gave way to what lies around it";
    EXPECT_EQ(second->m_doc.m_Channel.GetBuffer(), nullptr) << "the option is dropped";
    // The step holds the filled photo: rebuilt from it, the fill is there.
    ASSERT_TRUE(second->m_history.RestoreTop());
    ASSERT_EQ(second->m_doc.m_rgpLayers.size(), 2u);
    EXPECT_LT(second->m_doc.m_rgpLayers[0]->m_Bmp.GetRow(160)[int(kCx + kRadius - 2)].r, 30000)
        << "the effect choice's step was taken before the fill";
    ASSERT_TRUE(PumpUntil([&] { return !targets->dialogs.empty(); }, kLimitMs)) << "no effect dialog asked for";
    EXPECT_EQ(targets->dialogs.front(), 13009u);

    // A new background whose picture choice is cancelled asks again, and so
    // does a cancelled generated background; neither changes the document.
    handOff->m_choosePicture = [] { return wxString(); };
    EXPECT_EQ(handOff->DoChoice(second, &page->m_Doc.m_Image, CAfterMattingDlg::kChangeBack, 0),
              CMaskHandOff::kAskAgain);
    handOff->m_runGraphicBack = [](CGraphicBackDlg&) { return int(CDialogSprite::kIDCancel); };
    EXPECT_EQ(handOff->DoChoice(second, &page->m_Doc.m_Image, CAfterMattingDlg::kGraphicBack, 0),
              CMaskHandOff::kAskAgain);
    // A generated background whose dialog cannot open fails the choice.
    handOff->m_runGraphicBack = [](CGraphicBackDlg&) { return 0; };
    EXPECT_EQ(handOff->DoChoice(second, &page->m_Doc.m_Image, CAfterMattingDlg::kGraphicBack, 0),
              CMaskHandOff::kFailed);
    EXPECT_EQ(second->m_doc.m_rgpLayers.size(), 2u);
    EXPECT_EQ(second->m_history.GetStepCount(), steps + 1);
}

TEST_F(ExtractionRoadWindowTest, StrokeModeFallbackAndCancelOnTheWayBack)
{
    // The stroke tool segments the photo on the algorithm thread as it enters.
    auto* worker = new CAlgorithmThread(window);
    g_AThread = worker;
    ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);

    CQuorinImage16 photo;
    ASSERT_TRUE(MakePhoto(photo));
    auto* edit = new CSEditPage(L"Photo");
    edit->m_bAutoDelete = true;
    ASSERT_TRUE(edit->m_doc.AddImageLayer(&photo, L"Background", -1));
    edit->SetCommandTargets(targets.get());
    ASSERT_GE(tabs->AddPage(edit), 0);
    ASSERT_TRUE(edit->m_history.Backup(255, -1, L"open", false, 0, nullptr, 0));
    std::vector<std::string> said;
    handOff->m_say = [&](const char* key) { said.push_back(key); };

    // The page in stroke mode opens the extraction with the drop stroke.
    edit->m_nStroke = 1;
    edit->DispatchCommand(23002);
    auto* page = dynamic_cast<CInOutMaskPage*>(tabs->GetCurPage());
    ASSERT_NE(page, nullptr) << "no extraction page";
    EXPECT_TRUE(page->IsStrokeMode());
    EXPECT_EQ(page->m_view.GetTool(), &page->m_panel.StrokeTool(CInOutParamPage::kStrokeOut));

    // Nothing extracted: the way back asks nothing and changes nothing.
    int shown = 0;
    handOff->m_runDialog = [&](CAfterMattingDlg&) { return ++shown, 0; };
    EXPECT_TRUE(handOff->OnMaskingOverFromDoc(page));
    EXPECT_EQ(shown, 0);
    // A matte, as a run leaves it: the disc's alpha on the working picture.
    CQuorinImage16& work = page->m_Doc.m_Image;
    for (unsigned y = 0; y < work.m_nHeight; ++y)
        for (unsigned x = 0; x < work.m_nWidth; ++x)
            work.GetRow(y)[x].a = uint16_t(std::lround(KnownAlpha(x, y) * 65535));
    ASSERT_TRUE(page->HaveModified());
    const int steps = edit->m_history.GetStepCount();

    // The dialog cancelled: the edit document stays as it was.
    handOff->m_runDialog = [&](CAfterMattingDlg&) { return ++shown, int(CDialogSprite::kIDCancel); };
    EXPECT_TRUE(handOff->OnMaskingOverFromDoc(page));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(edit->m_doc.m_rgpLayers.size(), 1u);
    EXPECT_EQ(edit->m_history.GetStepCount(), steps);
    EXPECT_EQ(edit->m_doc.m_rgpLayers[0]->m_Bmp.GetRow(3)[3].a, 65535) << "the photo untouched";
    EXPECT_TRUE(said.empty());

    // A dialog that cannot be shown: the object is kept on a layer of its
    // own as one step, and the user is told.
    handOff->m_runDialog = [&](CAfterMattingDlg&) { return ++shown, 0; };
    EXPECT_TRUE(handOff->OnMaskingOverFromDoc(page));
    ASSERT_EQ(edit->m_doc.m_rgpLayers.size(), 2u);
    EXPECT_EQ(edit->m_history.GetStepCount(), steps + 1);
    EXPECT_EQ(std::wstring(edit->m_history.GetStep(steps).szCaption), std::wstring(g_App.m_StringTab.Str("matduplicate")));
    EXPECT_EQ(said, std::vector<std::string>{"aftermatfailed"});
    const COVLayer& object = *edit->m_doc.m_rgpLayers[1];
    const int cx = int(kCx) - object.m_x, cy = int(kCy) - object.m_y;
    ASSERT_TRUE(cx >= 0 && cy >= 0 && cx < int(object.m_Bmp.m_nWidth) && cy < int(object.m_Bmp.m_nHeight));
    EXPECT_EQ(object.m_Bmp.GetRow(unsigned(cy))[cx].a, 65535) << "the object's middle is opaque on its layer";
}

TEST_F(ExtractionRoadWindowTest, AfterMattingDialogEndsWithOKOnlyForAChoice)
{
    COVDoc doc;
    CQuorinImage16 photo;
    ASSERT_TRUE(MakePhoto(photo));
    ASSERT_TRUE(doc.AddImageLayer(&photo, L"Background", -1));
    ASSERT_TRUE(doc.AddImageLayer(&photo, L"Floating", -1));

    // A floating current layer: three rows; the more tile opens the menu
    // and the dialog stays; its first item ends it with 102.
    {
        CAfterMattingDlg dlg;
        dlg.m_pDoc = &doc;
        dlg.m_pResult = &photo;
        int asked = 0, saved = 0;
        dlg.m_ask = [&](const wchar_t*) { return ++asked > 1; };
        dlg.m_saveLayer = [&](CQuorinImage16* result, const wchar_t* name) {
            ++saved;
            EXPECT_EQ(result, &photo);
            EXPECT_STREQ(name, L"Floating");
        };
        ASSERT_TRUE(dlg.Create("IDD_DLG_AFTERMAT", wxRect()));
        bool rowShown = false, openAfterSave = false, openAfterNo = false, menuShown = false;
        ModalScript<CAfterMattingDlg> script([&](CAfterMattingDlg& d) {
            rowShown = d.m_tiles.GetItem(CAfterMattingDlg::kDeleteOutside) && d.m_tiles.GetItem(CAfterMattingDlg::kSeparate);
            Shot("dialog-three-rows");
            d.PostMessage(SMES_BUTTON, CAfterMattingDlg::kSaveID, 0);
            PumpUntil([&] { return saved == 1; }, kLimitMs);
            openAfterSave = d.GetEndCode() == 0;
            // The first cancel is answered No.
            d.PostMessage(SMES_BUTTON, CDialogSprite::kIDCancel, 0);
            PumpUntil([&] { return asked == 1; }, kLimitMs);
            openAfterNo = d.GetEndCode() == 0;
            d.PostMessage(SMES_PANEL_CLICK, CAfterMattingDlg::kMoreTile, 0);
            menuShown = PumpUntil([&] { return d.m_menu.m_bVisible.load(); }, kLimitMs);
            Shot("dialog-menu");
            d.PostMessage(SMES_MENU_COMMAND, CAfterMattingDlg::kBlurBack, 0);
        });
        EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDOK);
        EXPECT_TRUE(rowShown);
        EXPECT_TRUE(openAfterSave);
        EXPECT_TRUE(openAfterNo);
        EXPECT_TRUE(menuShown);
        EXPECT_EQ(dlg.m_nChoice, CAfterMattingDlg::kBlurBack);
        EXPECT_EQ(saved, 1);
    }

    // The background layer current: one row less; OK asks and, on Yes,
    // ends like cancel.
    doc.SetCurLayer(0);
    {
        CAfterMattingDlg dlg;
        dlg.m_pDoc = &doc;
        dlg.m_pResult = &photo;
        int asked = 0;
        dlg.m_ask = [&](const wchar_t*) { return ++asked > 0; };
        ASSERT_TRUE(dlg.Create("IDD_DLG_AFTERMAT", wxRect()));
        const int fullHeight = dlg.m_rect.height;
        bool rowShown = true;
        int height = 0;
        ModalScript<CAfterMattingDlg> script([&](CAfterMattingDlg& d) {
            rowShown = d.m_tiles.GetItem(CAfterMattingDlg::kDeleteOutside) != nullptr;
            height = d.m_rect.height;
            Shot("dialog-two-rows");
            d.OnBtnClicked(CDialogSprite::kIDOK);
        });
        EXPECT_EQ(dlg.DoModal(), CDialogSprite::kIDCancel);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(rowShown);
        EXPECT_LT(height, fullHeight);
    }
}
