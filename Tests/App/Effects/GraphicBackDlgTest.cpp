// The generated-background dialog without a window: the preview it lays into
// the layer, the two-layer document OK builds from it (which must look like
// the preview, also where the shadow leaves the background), and what OK does
// to the edited document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "DialogDocument.h"
#include "GraphicBackDlg.h"
#include "OVDoc.h"
#include "OVLayer.h"
#include "QuorinApplication.h"
#include "SMessageDlg.h"
#include "SamePixel.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

constexpr unsigned kW = 60;
constexpr unsigned kH = 40;
constexpr CPixel16 kPhoto{9000, 20000, 30000, 65535};
constexpr CPixel16 kObject{4000, 40000, 60000, 65535};

// The object: an opaque 20 x 20 square at (20, 10) whose left column is
// half transparent, nothing elsewhere; the image has the photo's size.
bool MakeCutOut(CQuorinImage16& cut)
{
    if (!cut.Create(kW, kH))
        return false;
    std::fill_n(cut.GetBuffer(), cut.m_nTotalPixel, CPixel16{0, 0, 0, 0});
    for (unsigned y = 10; y < 30; ++y)
        for (unsigned x = 20; x < 40; ++x) {
            cut.GetRow(y)[x] = kObject;
            if (x == 20)
                cut.GetRow(y)[x].a = 32768;
        }
    return true;
}

class GraphicBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_App.m_Skin.Init("/nonexistent/", L"");
        // The built string table, once for the program.
        static const bool table = [] {
            const bool loaded =
                g_App.m_StringTab.LoadResFile(wxString::FromUTF8(DORVEX_RESOURCES) + "/basic/resource.txt");
            g_App.m_StringTab.Sort();
            return loaded;
        }();
        ASSERT_TRUE(table);
        CQuorinImage16 photo;
        ASSERT_TRUE(photo.Create(kW, kH));
        std::fill_n(photo.GetBuffer(), photo.m_nTotalPixel, kPhoto);
        ASSERT_TRUE(edited.m_doc.AddImageLayer(&photo, L"Photo", -1));
        std::wcscpy(edited.m_doc.m_szName, L"/photos/cat.jpg");
        ASSERT_TRUE(MakeCutOut(cut));
        dlg.SetCutOut(&cut);
        dlg.SetEditedDocument(&edited);
        ASSERT_TRUE(dlg.SetDoc(&edited));
        dlg.SetMessageBox([](const wxString& text, int, int, bool) {
            said.push_back(text.ToStdWstring());
            return int(MSGBOX_ID_OK);
        });
        said.clear();
    }
    const CQuorinImage16& Layer() { return edited.m_doc.m_rgpLayers[0]->m_Bmp; }

    CDialogDocument edited;
    CQuorinImage16 cut;
    CGraphicBackDlg dlg;
    static std::vector<std::wstring> said;
};
std::vector<std::wstring> GraphicBack::said;

} // namespace

TEST_F(GraphicBack, WithoutSoftnessAndOffsetThereIsNoShadowAndTheObjectIsTheSecondLayer)
{
    dlg.m_nOpacity = 100;
    dlg.SetType(CGraphicMaker::kRadial);
    dlg.Style(CGraphicMaker::kRadial).point2 = wxPoint(50, 50);
    ASSERT_TRUE(dlg.MakeNow());
    EXPECT_FALSE(dlg.HasShadow()) << "opacity alone casts no shadow";
    // Coinciding points: a plain white background; the object over it.
    const CQuorinImage16& layer = Layer();
    EXPECT_TRUE(SamePixel(layer.GetRow(5)[5], CPixel16{65535, 65535, 65535, 65535}));
    EXPECT_TRUE(SamePixel(layer.GetRow(15)[30], kObject));
    EXPECT_EQ(layer.GetRow(15)[20].r, (60000u * 32768 + 65535u * 32767) / 65535) << "half the object's edge";

    COVDoc doc;
    ASSERT_TRUE(dlg.BuildDocument(&doc, L"Cat"));
    ASSERT_EQ(doc.m_rgpLayers.size(), 2u);
    EXPECT_EQ(doc.m_sizeCavas, wxSize(kW, kH));
    const COVLayer& object = *doc.m_rgpLayers[1];
    EXPECT_STREQ(object.m_szName, L"Cat");
    EXPECT_EQ(wxPoint(object.m_x, object.m_y), wxPoint(0, 0));
    ASSERT_EQ(object.m_Bmp.m_nTotalPixel, cut.m_nTotalPixel);
    EXPECT_TRUE(std::equal(cut.GetBuffer(), cut.GetBuffer() + cut.m_nTotalPixel, object.m_Bmp.GetBuffer(),
                           SamePixel))
        << "the object itself";
}

TEST_F(GraphicBack, ShadowPastTheRightEdgeWidensTheObjectLayerAndTheDocumentLooksLikeThePreview)
{
    struct Case {
        int softness;
        int opacity;
    };
    // A hard full shadow and a soft half one; 33 box units are 33 pixels on
    // an object shorter than 1000 pixels.
    for (const Case c : {Case{0, 100}, Case{10, 50}}) {
        SCOPED_TRACE(c.softness);
        dlg.SetType(CGraphicMaker::kLinear);
        dlg.m_nSoftness = c.softness;
        dlg.m_nOpacity = c.opacity;
        dlg.m_ptShadowOffset = wxPoint(33, 0);
        ASSERT_TRUE(dlg.MakeNow());
        ASSERT_TRUE(dlg.HasShadow());
        const wxRect all = dlg.GetLayerRect();
        EXPECT_EQ(all.x, 0);
        EXPECT_GE(all.GetRight(), 40 + 33 - 1) << "the shadow reaches past the background's right edge";
        EXPECT_GT(all.width, int(kW));

        COVDoc doc;
        ASSERT_TRUE(dlg.BuildDocument(&doc, L"Cat"));
        ASSERT_EQ(doc.m_rgpLayers.size(), 2u);
        const COVLayer& object = *doc.m_rgpLayers[1];
        EXPECT_EQ(object.GetRangeRect(), all) << "placed at the union's top-left corner";
        // Where no shadow lies the object's pixels are its own.
        EXPECT_TRUE(SamePixel(object.m_Bmp.GetRow(15)[25 - all.x], kObject));
        if (c.softness == 0) {
            EXPECT_TRUE(SamePixel(object.m_Bmp.GetRow(15)[65 - all.x], CPixel16{0, 0, 0, 65535}))
                << "the hard shadow beyond the edge";
            EXPECT_EQ(object.m_Bmp.GetRow(5)[65 - all.x].a, 0) << "above the shadow";
        }

        // The flattened document against the preview, pixel by pixel.
        CQuorinImage16 flat;
        ASSERT_TRUE(doc.GetFlatImage(&flat, true, CPixel16{0, 0, 0, 65535}));
        const CQuorinImage16& preview = Layer();
        int worst = 0;
        for (uint32_t i = 0; i < flat.m_nTotalPixel; ++i) {
            const CPixel16 a = flat.GetBuffer()[i], b = preview.GetBuffer()[i];
            worst = std::max({worst, std::abs(a.b - b.b), std::abs(a.g - b.g), std::abs(a.r - b.r)});
        }
        // The layers merge through 8-bit alpha: one step of it at most.
        EXPECT_LE(worst, 300) << "largest channel difference of 65535";
    }
}

TEST_F(GraphicBack, OkReplacesTheDocumentByTheBackgroundAndTheObject)
{
    // A selection and a saved selection of the old document go with it.
    ASSERT_TRUE(edited.m_doc.m_Channel.Create(kW, kH));
    std::fill_n(edited.m_doc.m_Channel.GetBuffer(), kW * kH, uint8_t(255));
    ASSERT_TRUE(edited.m_doc.KeepSelectionAs(L"kept"));
    ASSERT_TRUE(edited.m_doc.AddImageLayer(&cut, L"Floating", -1));
    edited.m_doc.SetCurLayer(0);
    const CQuorinImage16* shown = dlg.GetDestination();
    dlg.m_ptShadowOffset = wxPoint(-25, 4);

    // No preview ran: OK makes the result itself.
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.GetEndCode(), CDialogSprite::kIDOK);
    EXPECT_TRUE(said.empty());
    const COVDoc& doc = edited.m_doc;
    ASSERT_EQ(doc.m_rgpLayers.size(), 2u);
    EXPECT_STREQ(doc.m_szName, L"/photos/cat.jpg");
    EXPECT_STREQ(doc.m_rgpLayers[0]->m_szName, g_App.m_StringTab.Str("NewGraphicLayer"));
    EXPECT_STREQ(doc.m_rgpLayers[1]->m_szName, L"Photo") << "named like the layer the object came from";
    EXPECT_TRUE(doc.m_rgpSelMasks.empty());
    EXPECT_EQ(doc.m_Channel.GetBuffer(), nullptr);
    EXPECT_EQ(doc.m_rgpLayers[1]->GetRangeRect(), dlg.GetLayerRect());
    EXPECT_LT(doc.m_rgpLayers[1]->m_x, 0) << "the shadow lies left of the object";
    // The image the views showed lives on until the dialog goes.
    EXPECT_EQ(shown->m_nWidth, kW);
    dlg.Free(true);
}

TEST_F(GraphicBack, OkWithoutADocumentSaysSoAndStaysOpen)
{
    dlg.SetEditedDocument(nullptr);
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(dlg.GetEndCode(), 0);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], g_App.m_StringTab.Str("unexpect"));
}
