// The chroma-key page on the real window: the extraction wizard's chroma-key
// tile opens it for a photo of an orange disc before a green backdrop; real
// clicks pick the backdrop, drag a tag of the hue range and run the key
// again; a real drag of the feather brush softens part of the edge; the
// finish button ends the extraction. Screenshots BlueMaskPageWindowTest-*.png
// in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <wx/uiaction.h>

#include "AlgorithmThread.h"
#include "BlueMaskPage.h"
#include "DiscPhoto.h"
#include "FrameTestSupport.h"
#include "GlobalData.h"
#include "MaskHandOff.h"
#include "MatWizardDlg.h"
#include "ModalTestSupport.h"
#include "STabFrame.h"
#include "TempFolder.h"

namespace {

constexpr int kLimitMs = 30000;
using namespace DiscPhoto;

// An orange disc over a green backdrop that darkens to the right.
bool MakePhoto(CQuorinImage16& photo)
{
    return DiscPhoto::Make(
        photo, [](unsigned, unsigned, double* c) { c[0] = 5000, c[1] = 24000, c[2] = 52000; },
        [](unsigned x, unsigned, double* c) { c[0] = 6000, c[1] = 40000 - 20.0 * x, c[2] = 4000; });
}

class BlueMaskPageWindowTest : public FrameTest {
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
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        g_AThread = nullptr;
    }
    void Pause(int ms) { PumpUntil([] { return false; }, ms); }
    // Far enough apart that two clicks are never one double click.
    void Click(wxPoint screen)
    {
        Pause(600);
        ClickAt(screen);
    }
    wxPoint DocumentPoint(const CMaskView& view, int x, int y) const
    {
        return ScreenPoint(view.ClientToTop(view.SrcToClient(wxPoint(x, y))));
    }
    wxPoint ToolItem(const CBlueMaskPage& page, unsigned id) const
    {
        const PanelItemPtr item = page.m_toolPage.m_panel.GetItem(id);
        const wxRect r = item ? item->rect : wxRect();
        return ScreenPoint(page.m_toolPage.m_panel.ClientToTop(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
    }
    // A real drag of the pointer between screen points.
    void Drag(wxPoint from, wxPoint to, int steps)
    {
        wxUIActionSimulator pointer;
        pointer.MouseMove(from);
        Pause(100);
        pointer.MouseMove(from + wxPoint(0, 1));
        Pause(100);
        pointer.MouseMove(from);
        Pause(100);
        pointer.MouseDown();
        Pause(100);
        for (int i = 1; i <= steps; ++i) {
            pointer.MouseMove(from + wxPoint((to.x - from.x) * i / steps, (to.y - from.y) * i / steps));
            Pause(30);
        }
        pointer.MouseUp();
        Pause(100);
    }
    void Shot(const char* name)
    {
        Pause(400);
        Screenshot(frame).SaveFile(wxString::Format("BlueMaskPageWindowTest-%s.png", name), wxBITMAP_TYPE_PNG);
    }
    // The mean absolute alpha error over the band around the edge.
    static double EdgeError(const CQuorinImage16& work)
    {
        double sad = 0;
        int band = 0;
        for (unsigned y = 0; y < kH; ++y)
            for (unsigned x = 0; x < kW; ++x) {
                if (!InBand(x, y))
                    continue;
                sad += std::fabs(work.GetRow(y)[x].a / 65535.0 - KnownAlpha(x, y));
                ++band;
            }
        return band ? sad / band : 1.0;
    }

    TempFolder m_folder;
    CSTabFrame* tabs = nullptr;
    std::unique_ptr<CMaskHandOff> handOff;
};

} // namespace

TEST_F(BlueMaskPageWindowTest, GreenBackdropKeyedOutRefinedAndFinishedThroughRealEvents)
{
    auto* worker = new CAlgorithmThread(window);
    g_AThread = worker;
    ASSERT_EQ(worker->Create(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(worker->Run(), wxTHREAD_NO_ERROR);

    CQuorinImage16 photo;
    ASSERT_TRUE(MakePhoto(photo));
    std::vector<CMaskPage*> finished;
    // The wizard: a real click on its third tile.
    bool tileClicked = false;
    ModalScript<CMatWizardDlg> user([&](CMatWizardDlg& box) {
        const PanelItemPtr tile = box.m_tiles.GetItem(3);
        if (!tile) {
            ADD_FAILURE() << "no chroma-key tile";
            return box.EndDialog(CDialogSprite::kIDCancel);
        }
        Shot("0-wizard");
        const wxRect r = tile->rect;
        ClickAt(ScreenPoint(box.m_tiles.ClientToTop(wxPoint(r.x + r.width / 2, r.y + r.height / 2))));
        tileClicked = true;
    });
    ASSERT_TRUE(handOff->ExtractByWizard(&photo, L"/photos/green.jpg", [&](CMaskPage* p) {
        finished.push_back(p);
        return false;
    }));
    EXPECT_TRUE(tileClicked);
    CBlueMaskPage* page = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            page = dynamic_cast<CBlueMaskPage*>(tabs->GetCurPage());
            return page && page->m_view.m_Picture.GetBuffer();
        },
        kLimitMs))
        << "the wizard's choice opened no chroma-key page";
    EXPECT_STREQ(page->m_Doc.m_szSrcPath, L"/photos/green.jpg");
    EXPECT_EQ(page->m_Doc.GetChannelCount(), 0) << "no mark channels on this page";
    CBlueMaskParamPage& panel = page->m_panel;
    EXPECT_FALSE(panel.m_btnApply.m_bEnabled);
    EXPECT_FALSE(panel.m_btnBatch.m_bEnabled);
    EXPECT_FALSE(panel.m_range.IsActive());
    EXPECT_EQ(panel.m_feather.GetValue(), 0);
    EXPECT_EQ(panel.m_edge.GetValue(), 2);
    EXPECT_EQ(panel.m_reflection.GetValue(), 0);
    EXPECT_FALSE(page->m_btnFinish.m_bEnabled);
    Shot("1-opened");

    // The picker shows the photo; a second click leaves it and gives the
    // view its mode back; a click on the backdrop keys it out.
    const int modeBefore = page->m_view.GetShowMode();
    Click(CentreOf(&panel.m_btnPicker));
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetTool() == &panel.m_picker; }, kLimitMs))
        << "the picker did not become current";
    EXPECT_EQ(page->m_view.GetShowMode(), 0);
    Click(CentreOf(&panel.m_btnPicker));
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetTool() == nullptr; }, kLimitMs)) << "the picker stayed";
    EXPECT_EQ(page->m_view.GetShowMode(), modeBefore);
    Click(CentreOf(&panel.m_btnPicker));
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetTool() == &panel.m_picker; }, kLimitMs))
        << "the picker did not become current";
    EXPECT_EQ(page->m_view.GetShowMode(), 0);
    Shot("2-picker");
    Click(DocumentPoint(page->m_view, 40, 40));
    // The batch button comes on when a good run has ended.
    ASSERT_TRUE(PumpUntil([&] { return panel.m_btnBatch.m_bEnabled; }, kLimitMs)) << "the pick ran no key";
    ASSERT_EQ(page->GetSamples().size(), 1u);
    EXPECT_NEAR(page->GetSamples()[0].x, 40, 2);
    EXPECT_EQ(page->m_view.GetTool(), nullptr) << "the pick leaves the picker";
    EXPECT_EQ(page->m_view.GetShowMode(), modeBefore) << "and gives the view its mode back";
    EXPECT_TRUE(panel.m_range.IsActive());
    EXPECT_EQ(page->m_History.GetTotalStep(), 1);
    EXPECT_TRUE(page->m_btnFinish.m_bEnabled);
    const CQuorinImage16& work = page->m_Doc.m_Image;
    EXPECT_LT(work.GetRow(20)[20].a, 1000);
    // The backdrop's far side, a quarter darker than the picked place,
    // keeps at most a faint trace.
    EXPECT_LT(work.GetRow(300)[460].a, 4000) << "the darker backdrop on the right too";
    EXPECT_GT(work.GetRow(160)[240].a, 64000);
    const double firstError = EdgeError(work);
    RecordProperty("edge_band_mean_abs_alpha_error", std::to_string(firstError));
    EXPECT_LT(firstError, 0.12);
    Shot("3-keyed");

    // A real drag of the right tag to the far right widens the key above the
    // backdrop's hue; the apply button then runs it again.
    Pause(300);
    const wxRect tag = panel.m_range.GetTagRect(CSChromeRange::kUpperTag);
    ASSERT_GT(tag.width, 0);
    const wxPoint tagCentre = ScreenPoint(panel.m_range.ClientToTop(wxPoint(tag.x + 6, tag.y + 8)));
    const wxPoint farRight = ScreenPoint(panel.m_range.ClientToTop(wxPoint(panel.m_range.m_rect.width - 2, tag.y + 8)));
    Drag(tagCentre, farRight, 8);
    ASSERT_TRUE(PumpUntil([&] { return panel.m_range.GetUpperSpread() > 9000 && panel.m_btnApply.m_bEnabled; },
                          kLimitMs))
        << "the tag drag changed nothing: upper spread " << panel.m_range.GetUpperSpread();
    EXPECT_EQ(panel.m_range.GetLowerSpread(), CSChromeRange::kDefaultLower);
    Shot("4-range");
    Click(CentreOf(&panel.m_btnApply));
    ASSERT_TRUE(PumpUntil([&] { return page->GetParam().nHueAbove > 9000 && panel.m_btnBatch.m_bEnabled; }, kLimitMs))
        << "apply ran no key";
    EXPECT_EQ(page->m_History.GetTotalStep(), 1);
    Shot("5-applied");

    // The feather brush along the top of the disc's edge.
    Click(ToolItem(*page, CMaskToolPage::kFeather));
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetTool() == &page->m_toolPage.m_feather; }, kLimitMs))
        << "the feather brush did not become current";
    const int top = int(kCy - kRadius);
    std::vector<uint16_t> before(size_t(kW) * kH);
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x)
            before[y * kW + x] = work.GetRow(y)[x].a;
    Drag(DocumentPoint(page->m_view, int(kCx) - 40, top), DocumentPoint(page->m_view, int(kCx) + 40, top), 12);
    ASSERT_TRUE(PumpUntil([&] { return page->m_History.GetTotalStep() == 2; }, kLimitMs))
        << "the stroke recorded no undo step";
    // Pixels changed along the stroke only.
    int changed = 0, farAway = 0;
    for (unsigned y = 0; y < kH; ++y)
        for (unsigned x = 0; x < kW; ++x) {
            if (work.GetRow(y)[x].a == before[y * kW + x])
                continue;
            ++changed;
            if (std::abs(int(y) - top) > 40 || std::abs(int(x) - int(kCx)) > 80)
                ++farAway;
        }
    EXPECT_GT(changed, 50) << "the stroke softened nothing";
    EXPECT_EQ(farAway, 0) << "pixels far from the stroke changed";
    Click(ToolItem(*page, CMaskToolPage::kShowAlpha));
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetShowMode() == 3; }, kLimitMs));
    Shot("6-feathered");

    // Finish hands the page to the callback.
    Click(ToolItem(*page, CMaskToolPage::kFeather));
    ASSERT_TRUE(PumpUntil([&] { return page->m_view.GetTool() == nullptr; }, kLimitMs));
    Click(CentreOf(&page->m_btnFinish));
    ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }, kLimitMs)) << "finish did nothing";
    EXPECT_EQ(finished[0], page);
    Shot("7-finished");
}

TEST_F(BlueMaskPageWindowTest, WizardClosedWithoutAChoiceOpensNothing)
{
    CQuorinImage16 photo;
    ASSERT_TRUE(MakePhoto(photo));
    ModalScript<CMatWizardDlg> user([&](CMatWizardDlg& box) { box.OnCancel(); });
    EXPECT_FALSE(handOff->ExtractByWizard(&photo, L"", [](CMaskPage*) { return false; }));
    EXPECT_TRUE(user.Ran());
    EXPECT_EQ(tabs->GetPageCount(), 0);
}
