// The filter dialog frame without a window: which completions are blended
// and masked, the mask choices (saved selections included) and the history
// step without a history.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Algorithm.h"
#include "Channel8.h"
#include "EditedDocument.h"
#include "FilterDialog.h"
#include "MessageCodes.h"
#include "OVDoc.h"
#include "QuorinApplication.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// A 4 x 1 canvas, its layer at the origin, a real document for the saved
// selections.
class SavedMaskDocument : public IEditedDocument {
public:
    CQuorinImage16* GetCurLayerImage() override { return &layer; }
    const CChannel8* GetSelection() override { return &doc.m_Channel; }
    wxSize GetCanvasSize() override { return wxSize(4, 1); }
    bool GetLayerPosition(const CQuorinImage16* image, wxPoint* at) override
    {
        *at = wxPoint(0, 0);
        return image == &layer;
    }
    void SetModified() override { modified = true; }
    COVDoc* GetOVDoc() override { return &doc; }
    CMetaData* GetMetaData() override { return nullptr; }

    // A saved selection of the given canvas width keeping pixel x (a 1 x 1
    // mask of 255 at x).
    bool AddSaved(int x, int canvasWidth)
    {
        wxSharedPtr<SEL_MASK> saved(new SEL_MASK);
        if (!saved->mask.Create(1, 1))
            return false;
        saved->mask.GetBuffer()[0] = 255;
        saved->x = x;
        saved->nCanvasWidth = canvasWidth;
        saved->nCanvasHeight = 1;
        doc.m_rgpSelMasks.push_back(saved);
        return true;
    }

    CQuorinImage16 layer;
    COVDoc doc;
    bool modified = false;
};

class FilterFrame : public CFilterDialog {
public:
    FilterFrame() { g_App.m_Skin.Init("/nonexistent/", L""); }
    using CFilterDialog::KeepCurrentResult;
    void Deliver(uint64_t wparam)
    {
        SpriteMesPtr mes(new SPRITE_MES);
        mes->code = SMES_ALGORITHM;
        mes->wparam = wparam;
        mes->lparam = 1;
        ProcessMessage(mes);
    }
};

constexpr uint16_t kSource = 1000;
constexpr uint16_t kResult = 3000;

// Source and layer of four pixels: the source all kSource, the layer (the
// filter's result) all kResult.
bool Prepare(SavedMaskDocument& doc, FilterFrame& frame)
{
    if (!doc.layer.Create(4, 1))
        return false;
    std::fill_n(doc.layer.GetBuffer(), 4, CPixel16{kSource, kSource, kSource, 65535});
    if (!frame.SetDoc(&doc))
        return false;
    std::fill_n(doc.layer.GetBuffer(), 4, CPixel16{kResult, kResult, kResult, 65535});
    return true;
}

std::vector<int> Blue(const CQuorinImage16& image)
{
    std::vector<int> out;
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i)
        out.push_back(image.GetBuffer()[i].b);
    return out;
}

} // namespace

TEST(FilterDialog, OnlyThePreviewStepIsBlendedAndMasked)
{
    struct Case {
        uint64_t wparam;
        std::vector<int> blue;
    };
    // Opacity 50 gives (1000 + 3000) / 2 = 2000; the mask then keeps pixel 1
    // only and gives the source back elsewhere.
    const Case cases[] = {
        {ALGORITHM_END, {1000, 2000, 1000, 1000}},
        {ALGORITHM_END + 1, {3000, 3000, 3000, 3000}},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SavedMaskDocument doc;
        FilterFrame frame;
        ASSERT_TRUE(Prepare(doc, frame));
        ASSERT_TRUE(doc.AddSaved(1, 4));
        ASSERT_TRUE(frame.ChooseMask(CFilterDialog::kFirstSavedMask));
        frame.Session().SetBlend(0, 50);
        frame.Deliver(c.wparam);
        EXPECT_EQ(Blue(doc.layer), c.blue) << "completion " << c.wparam;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

TEST(FilterDialog, MaskChoices)
{
    SavedMaskDocument doc;
    FilterFrame frame;
    ASSERT_TRUE(doc.doc.m_Channel.Create(4, 1));
    std::fill_n(doc.doc.m_Channel.GetBuffer(), 4, uint8_t(255));
    ASSERT_TRUE(Prepare(doc, frame));
    ASSERT_TRUE(doc.AddSaved(2, 4)); // 9001: pixel 2
    ASSERT_TRUE(doc.AddSaved(0, 8)); // 9002: saved on another canvas size
    EXPECT_EQ(frame.Session().GetMask(), &doc.doc.m_Channel) << "the selection is the first mask";

    ASSERT_TRUE(frame.ChooseMask(CFilterDialog::kFirstSavedMask));
    const CChannel8* expanded = frame.Session().GetMask();
    ASSERT_NE(expanded, nullptr);
    ASSERT_NE(expanded, &doc.doc.m_Channel);
    EXPECT_EQ(std::vector<uint8_t>(expanded->GetBuffer(), expanded->GetBuffer() + 4),
              (std::vector<uint8_t>{0, 0, 255, 0}));
    EXPECT_EQ(frame.GetSavedMaskIndex(), 0);

    // A selection that cannot be expanded, or an index past the list,
    // leaves the mask as it was.
    EXPECT_TRUE(frame.ChooseMask(CFilterDialog::kFirstSavedMask + 1));
    EXPECT_TRUE(frame.ChooseMask(CFilterDialog::kFirstSavedMask + 5));
    EXPECT_EQ(frame.Session().GetMask(), expanded);
    EXPECT_EQ(frame.GetSavedMaskIndex(), 0);

    EXPECT_TRUE(frame.ChooseMask(CFilterDialog::kMaskWhole));
    EXPECT_EQ(frame.Session().GetMask(), nullptr);
    EXPECT_EQ(frame.GetSavedMaskIndex(), -1);
    EXPECT_EQ(expanded->GetBuffer(), nullptr) << "the whole image frees the expanded selection";

    EXPECT_TRUE(frame.ChooseMask(CFilterDialog::kMaskSelection));
    EXPECT_EQ(frame.Session().GetMask(), &doc.doc.m_Channel);

    // A selection without pixels is no mask.
    doc.doc.m_Channel.Free();
    EXPECT_TRUE(frame.ChooseMask(CFilterDialog::kMaskSelection));
    EXPECT_EQ(frame.Session().GetMask(), nullptr);

    EXPECT_FALSE(frame.ChooseMask(CFilterDialog::kLastSavedMask + 1)) << "not a mask command";
}

TEST(FilterDialog, NoHistoryRecordsNothing)
{
    FilterFrame frame;
    uint32_t record = 7;
    EXPECT_TRUE(frame.Backup(L"hisAny", 5, &record, sizeof record));
}

namespace {

// Writes `value` into every blue sample of the destination and answers ok.
class CFill : public CAlgorithm {
public:
    CFill(uint16_t v, bool result) : value(v), ok(result) {}
    bool DoAlgorithm() override
    {
        for (uint32_t i = 0; i < m_pDstImage->m_nTotalPixel; ++i)
            m_pDstImage->GetBuffer()[i].b = value;
        return ok;
    }
    uint16_t value;
    bool ok;
};

std::vector<std::wstring> g_told;
int Tell(const wxString& text, int, int, bool)
{
    g_told.push_back(text.ToStdWstring());
    return 0;
}

} // namespace

TEST(FilterDialog, AResultIsMadeHereWhenTheLayerDoesNotShowTheSettings)
{
    // The layer shows no finished run: the settings run here, and the
    // blend (50 %) finishes them as a preview: (1000 + 7000) / 2.
    SavedMaskDocument doc;
    FilterFrame frame;
    frame.SetMessageBox(&Tell);
    g_told.clear();
    ASSERT_TRUE(Prepare(doc, frame));
    frame.Session().SetBlend(0, 50);
    CFill fill(7000, true);
    int filled = 0;
    EXPECT_TRUE(frame.KeepCurrentResult(&fill, [&]() -> void* { ++filled; return nullptr; }));
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(Blue(doc.layer), (std::vector<int>{4000, 4000, 4000, 4000}));
    // Now current: nothing runs again.
    EXPECT_TRUE(frame.KeepCurrentResult(&fill, [&]() -> void* { ++filled; return nullptr; }));
    EXPECT_EQ(filled, 1);
    EXPECT_TRUE(g_told.empty());
}

TEST(FilterDialog, AResultThatCannotBeMadeLeavesTheUntouchedLayerAndTellsTheUser)
{
    SavedMaskDocument doc;
    FilterFrame frame;
    frame.SetMessageBox(&Tell);
    g_told.clear();
    ASSERT_TRUE(Prepare(doc, frame));
    // A run that fails half-way through its work.
    CFill broken(9999, false);
    EXPECT_FALSE(frame.KeepCurrentResult(&broken, []() -> void* { return nullptr; }));
    EXPECT_EQ(Blue(doc.layer), (std::vector<int>{1000, 1000, 1000, 1000})) << "the untouched copy";
    EXPECT_EQ(g_told.size(), 1u) << "the user is told";
}
