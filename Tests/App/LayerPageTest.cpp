// The layers pane without a window, on small documents: the thumbnails,
// the default names, the strip's enabled states and the pane's operations
// with their one history step each (none when refused or cancelled),
// undone through the history.
#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include "LayerPaneFixture.h"
#include "TempFolder.h"

// Two groups of checks: static helpers called directly, and the pane driven through OnCommand and
// OnButton as a click would. For the pane, OpenPane(n) builds a background plus n layers and
// leaves the history at one step, so the step counts below start from 1. A test then sets answer,
// fill or chosen, which the pane's questions read back; while they are unset, a question counts as
// cancelled. Results are read from the document's layers, from Steps() and LastStep(), and finally
// by stepping the history back. SetCurLayer picks the layer to work on without adding a step.
TEST(LayerThumbnail, TakesTheCanvasProportionsAndShowsTheCheckerboardThroughClearPixels)
{
    // Pixel members run blue, green, red, alpha, so this is opaque red.
    const CPixel16 red{0, 0, 0xFFFF, 0xFFFF};
    struct Case {
        wxSize canvas;
        unsigned w, h;
    };
    // The longer side becomes 40 and the other follows in proportion: 800 x 400 gives 400 * 40 /
    // 800 = 20. For 4000 x 10 that would be 0.1, so a side never drops below one pixel.
    for (const Case& c : {Case{{800, 400}, 40, 20}, Case{{400, 800}, 20, 40}, Case{{40, 40}, 40, 40},
                          Case{{4000, 10}, 40, 1}}) {
        CQuorinImage8 thumb;
        ASSERT_TRUE(CSLayerList::PrepareThumb(*FilledLayer(c.canvas.x, c.canvas.y, 0, 0, red), c.canvas, &thumb));
        EXPECT_EQ(thumb.m_nWidth, c.w) << c.canvas.x;
        EXPECT_EQ(thumb.m_nHeight, c.h) << c.canvas.x;
        EXPECT_EQ(thumb.GetRow(0)[0].r, 255);
        EXPECT_EQ(thumb.GetRow(0)[0].g, 0);
    }
    // A clear layer shows only the 5-pixel squares: two greys, the lighter
    // where the squares' sum is odd.
    CQuorinImage8 clear;
    ASSERT_TRUE(CSLayerList::PrepareThumb(*FilledLayer(400, 400, 0, 0, CPixel16{9, 9, 9, 0}), {400, 400}, &clear));
    // Columns 0 and 5 of the top row lie in squares 0 and 1, an even and an odd sum, which gives
    // one sample of each grey.
    const CPixel8 dark = clear.GetRow(0)[0], light = clear.GetRow(0)[5];
    EXPECT_GT(light.r, dark.r);
    EXPECT_EQ(light.r, light.g);
    EXPECT_EQ(dark.r, dark.b);
    for (unsigned y = 0; y < 40; ++y)
        for (unsigned x = 0; x < 40; ++x) {
            const CPixel8 p = clear.GetRow(y)[x];
            // For example (7, 12) is in square (1, 2), sum 3, so it must be light.
            const CPixel8 want = ((x / 5 + y / 5) & 1) ? light : dark;
            ASSERT_EQ(p.r, want.r) << x << "," << y;
            ASSERT_EQ(p.a, 255);
        }
    // A layer on the right half of the canvas: the left half is the checker.
    CQuorinImage8 half;
    // The scale is 1/10, so a layer starting at 200 covers thumbnail columns 20 to 39; column 30
    // falls inside it and column 10 outside.
    ASSERT_TRUE(CSLayerList::PrepareThumb(*FilledLayer(200, 400, 200, 0, red), {400, 400}, &half));
    EXPECT_EQ(half.GetRow(10)[30].r, 255);
    EXPECT_EQ(half.GetRow(10)[30].g, 0);
    EXPECT_EQ(half.GetRow(10)[10].g, half.GetRow(10)[10].r) << "grey checker left of the layer";
}

TEST(LayerName, TheCountEntersOnlyAFormatOfOneInteger)
{
    struct Case {
        const wchar_t* format;
        const wchar_t* name;
    };
    // A format with any other conversion, two of them or none falls back to "Layer %d", since %s
    // or %n would make the formatter treat the number 7 as a pointer. Widths such as %02d and the
    // literal %% are accepted. The last case is cut at 31 characters, before its number is
    // reached.
    for (const Case& c : {Case{L"Layer %d", L"Layer 7"}, Case{L"%02d. Ebene", L"07. Ebene"},
                          Case{L"100%% %d", L"100% 7"}, Case{L"Layer %s", L"Layer 7"}, Case{L"%d of %d", L"Layer 7"},
                          Case{L"Layer", L"Layer 7"}, Case{L"%n%d", L"Layer 7"},
                          Case{L"A very long layer name for number %d", L"A very long layer name for numb"}})
        EXPECT_EQ(CSLayerPage::FormatLayerName(c.format, 7), c.name) << c.format;
}

TEST_F(LayerPane, TheStripOffersOnlyWhatTheCurrentLayerAllows)
{
    struct Case {
        int extra, current;
        bool del, merge, up, down;
    };
    // Delete and merge need a current layer above the background. Up also needs a layer above it,
    // and down needs an index of at least 2, because index 1 already rests on the background.
    for (const Case& c : {Case{0, 0, false, false, false, false}, Case{2, 2, true, true, false, true},
                          Case{2, 1, true, true, true, false}, Case{3, 2, true, true, true, true}}) {
        ASSERT_TRUE(OpenPane(c.extra));
        doc().SetCurLayer(c.current);
        pane().UpdateInterface();
        EXPECT_EQ(Enabled(CSLayerPage::kDelete), c.del) << c.extra << "/" << c.current;
        EXPECT_EQ(Enabled(CSLayerPage::kMerge), c.merge) << c.extra << "/" << c.current;
        EXPECT_EQ(Enabled(CSLayerPage::kUp), c.up) << c.extra << "/" << c.current;
        EXPECT_EQ(Enabled(CSLayerPage::kDown), c.down) << c.extra << "/" << c.current;
        for (unsigned id : {CSLayerPage::kNew, CSLayerPage::kRename, CSLayerPage::kExport})
            EXPECT_TRUE(Enabled(id));
    }
    // Without layers nothing but adding is offered.
    ASSERT_TRUE(OpenPane(0));
    doc().FreeLayers();
    doc().m_nCurLayer = -1;
    // With no layers there are no row names to render, so the list can be filled here without a
    // display.
    ASSERT_TRUE(pane().UpdateList());
    pane().UpdateInterface();
    EXPECT_EQ(list().GetRowCount(), 0);
    for (unsigned id : {CSLayerPage::kDelete, CSLayerPage::kMerge, CSLayerPage::kUp, CSLayerPage::kDown})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(LayerPane, NewBlankAndDuplicatedLayersGoOnTopAsOneStep)
{
    ASSERT_TRUE(OpenPane(1));
    // Cancelled: nothing.
    pane().OnCommand(CSLayerPage::kBlankLayer);
    // The background counts too: two layers exist, hence "Layer 2". The prompt is recorded before
    // the missing answer cancels it.
    ASSERT_EQ(prompts, std::vector<std::wstring>{L"Layer 2"}) << "the default name counts the layers";
    EXPECT_EQ(doc().m_rgpLayers.size(), 2u);
    EXPECT_EQ(Steps(), 1);

    answer = L"Paper";
    fill = CPixel16{100, 200, 300, 40000};
    pane().OnCommand(CSLayerPage::kBlankLayer);
    ASSERT_EQ(doc().m_rgpLayers.size(), 3u);
    const COVLayer& blank = *doc().m_rgpLayers[2];
    EXPECT_EQ(doc().m_nCurLayer, 2);
    EXPECT_EQ(std::wstring(blank.m_szName), L"Paper");
    // A blank layer takes the document's 60 x 40 size; its last and first pixels are sampled to
    // show that the fill reaches both corners.
    EXPECT_EQ(blank.m_Bmp.m_nWidth, 60u);
    EXPECT_EQ(blank.m_Bmp.m_nHeight, 40u);
    EXPECT_EQ(blank.m_Bmp.GetRow(39)[59].r, 300);
    EXPECT_EQ(blank.m_Bmp.GetRow(0)[0].a, 40000);
    EXPECT_EQ(LastStep().nType, HIS_DOCUMENT);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"newlayer"));

    // A duplicate of the background: its pixels, the typed name, on top.
    doc().SetCurLayer(0);
    // Drops the blank layer's prompt, so that only the duplicate's remains.
    prompts.clear();
    answer = L"Copy";
    pane().OnCommand(CSLayerPage::kDuplicateLayer);
    ASSERT_EQ(prompts.size(), 1u);
    // The parts are default name, title, label and buffer length; 29 leaves room for 28 characters
    // and the terminator.
    EXPECT_EQ(prompts[0], L"Layer 3|" + Str(L"newlayer") + L"|" + Str(L"newLayername") + L"|29");
    ASSERT_EQ(doc().m_rgpLayers.size(), 4u);
    const COVLayer& copy = *doc().m_rgpLayers[3];
    EXPECT_EQ(doc().m_nCurLayer, 3);
    EXPECT_EQ(std::wstring(copy.m_szName), L"Copy");
    ASSERT_EQ(copy.m_Bmp.m_nWidth, 60u);
    EXPECT_EQ(copy.m_Bmp.GetRow(30)[50].b, 50) << "the gradient's blue is x";
    EXPECT_EQ(copy.m_Bmp.GetRow(30)[50].g, 30);
    // The opening step, the blank layer and the duplicate; the cancelled attempt left none.
    EXPECT_EQ(Steps(), 3);
    ASSERT_TRUE(page->StepHistory(-1));
    EXPECT_EQ(doc().m_rgpLayers.size(), 3u);
    ASSERT_TRUE(page->StepHistory(-1));
    EXPECT_EQ(doc().m_rgpLayers.size(), 2u);
}

TEST_F(LayerPane, ALayerLoadsFromAPictureFileNamedAfterIt)
{
    TempFolder folder;
    ASSERT_TRUE(OpenPane(0));
    // Cancelled and unreadable files change nothing.
    pane().OnCommand(CSLayerPage::kLoadLayer);
    chosen = folder.Path() + "broken.png";
    {
        // The inner block closes the file, so its 13 bytes are written before the pane reads it.
        wxFFile broken(chosen, "wb");
        ASSERT_TRUE(broken.Write("not a picture", 13));
    }
    pane().OnCommand(CSLayerPage::kLoadLayer);
    EXPECT_EQ(doc().m_rgpLayers.size(), 1u);
    EXPECT_EQ(Steps(), 1);

    wxImage picture(6, 4);
    picture.SetRGB(wxRect(0, 0, 6, 4), 255, 0, 0);
    chosen = folder.Path() + "red tile.png";
    // wxImage takes ownership of the handler, and the check keeps a second one from being added
    // when another test has already registered it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(picture.SaveFile(chosen, wxBITMAP_TYPE_PNG));
    pane().OnCommand(CSLayerPage::kLoadLayer);
    ASSERT_EQ(doc().m_rgpLayers.size(), 2u);
    const COVLayer& loaded = *doc().m_rgpLayers[1];
    EXPECT_EQ(std::wstring(loaded.m_szName), L"red tile");
    // The layer keeps the picture's own size and is not stretched to the document.
    EXPECT_EQ(loaded.m_Bmp.m_nWidth, 6u);
    // The file's sRGB red, taken into the working colours.
    CQuorinImage8 red8;
    CQuorinImage16 red16;
    ASSERT_TRUE(red8.Create(1, 1));
    red8.GetRow(0)[0] = CPixel8{0, 0, 255, 255};
    // The expected colour comes from the same 8 to 16 bit conversion, so the test holds no fixed
    // working-colour numbers.
    ASSERT_TRUE(red16.From8Bit(&red8, 1));
    const CPixel16 got = loaded.m_Bmp.GetRow(3)[5], want = red16.GetRow(0)[0];
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.a, 65535);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"newlayer"));
    EXPECT_EQ(Steps(), 2);
}

TEST_F(LayerPane, DeleteMergeAndMovesKeepTheBackgroundAtTheBottom)
{
    ASSERT_TRUE(OpenPane(3));
    // Plain addresses identify the layers while they change places. They own nothing and are
    // compared only before the first delete.
    COVLayer* bg = doc().m_rgpLayers[0].get();
    COVLayer* l1 = doc().m_rgpLayers[1].get();
    COVLayer* l2 = doc().m_rgpLayers[2].get();
    COVLayer* l3 = doc().m_rgpLayers[3].get();

    // Up at the top, down onto the background, delete and merge of the
    // background: nothing.
    doc().SetCurLayer(3);
    pane().OnButton(CSLayerPage::kUp);
    doc().SetCurLayer(1);
    pane().OnButton(CSLayerPage::kDown);
    doc().SetCurLayer(0);
    pane().OnButton(CSLayerPage::kDelete);
    pane().OnButton(CSLayerPage::kMerge);
    EXPECT_EQ(doc().m_rgpLayers.size(), 4u);
    EXPECT_EQ(doc().m_rgpLayers[0].get(), bg);
    EXPECT_EQ(doc().m_rgpLayers[3].get(), l3);
    EXPECT_EQ(Steps(), 1);

    doc().SetCurLayer(1);
    pane().OnButton(CSLayerPage::kUp);
    EXPECT_EQ(doc().m_rgpLayers[1].get(), l2);
    EXPECT_EQ(doc().m_rgpLayers[2].get(), l1);
    // The current index follows the moved layer, so the Down below acts on the same layer and
    // restores the order.
    EXPECT_EQ(doc().m_nCurLayer, 2);
    EXPECT_EQ(LastStep().nType, HIS_DOCUMENT);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hisLayerChange"));
    pane().OnButton(CSLayerPage::kDown);
    EXPECT_EQ(doc().m_rgpLayers[1].get(), l1);
    EXPECT_EQ(doc().m_nCurLayer, 1);
    // Both moves are recorded, although together they leave the order as it was.
    EXPECT_EQ(Steps(), 3);

    doc().SetCurLayer(3);
    pane().OnButton(CSLayerPage::kDelete);
    EXPECT_EQ(doc().m_rgpLayers.size(), 3u);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"delLayer"));
    // After the delete, index 2 is the top layer; it merges into index 1, not into the background.
    doc().SetCurLayer(2);
    pane().OnButton(CSLayerPage::kMerge);
    EXPECT_EQ(doc().m_rgpLayers.size(), 2u);
    EXPECT_EQ(std::wstring(LastStep().szCaption), Str(L"hismergedown"));
    EXPECT_EQ(LastStep().nType, HIS_DOCUMENT);
    EXPECT_EQ(Steps(), 5);
    // The first step back undoes the merge and the second the delete, each returning one layer.
    ASSERT_TRUE(page->StepHistory(-1));
    EXPECT_EQ(doc().m_rgpLayers.size(), 3u);
    ASSERT_TRUE(page->StepHistory(-1));
    EXPECT_EQ(doc().m_rgpLayers.size(), 4u);
}

TEST_F(LayerPane, A256thLayerIsRefusedWithAMessage)
{
    // 254 layers plus the background make 255, the most a document may hold.
    ASSERT_TRUE(OpenPane(254));
    answer = L"One more";
    pane().OnCommand(CSLayerPage::kBlankLayer);
    pane().OnCommand(CSLayerPage::kDuplicateLayer);
    // A path is set so that an empty choice cannot be what stops the load; the limit message shows
    // that the count was.
    chosen = L"/nonexistent.png";
    pane().OnCommand(CSLayerPage::kLoadLayer);
    EXPECT_EQ(doc().m_rgpLayers.size(), 255u);
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"layerlimit", L"layerlimit", L"layerlimit"}));
    EXPECT_TRUE(prompts.empty()) << "refused before asking";
    EXPECT_EQ(Steps(), 1);
}
