// The content-aware resize without a window: which presets suit a
// document, preset commands that never meet the menu's own commands, where
// a ratio or a drag puts the handle and the size it gives (never 0), and
// the masks cut to a smaller document.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "ContentResizeDlg.h"
#include "OVDoc.h"
#include "RecoverFromMaskList.h"

namespace {

using D = CContentResizeDlg;

std::vector<LOCK_RATIO> Presets()
{
    return {CLockRatioPresets::MakePreset("1:1", 1, 1), CLockRatioPresets::MakePreset("4:3", 4, 3),
            CLockRatioPresets::MakePreset("3:4", 3, 4), CLockRatioPresets::MakePreset("16:9", 16, 9),
            CLockRatioPresets::MakePreset("2:3", 2, 3)};
}

std::vector<std::wstring> Names(const std::vector<LOCK_RATIO>& presets)
{
    std::vector<std::wstring> names;
    for (const LOCK_RATIO& p : presets)
        names.push_back(p.szName);
    return names;
}

} // namespace

TEST(ContentResizeDlg, PresetsSuitTheDocumentsShape)
{
    struct Case {
        wxSize document;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {wxSize(3000, 4000), {L"1:1", L"3:4", L"2:3"}},
        {wxSize(4000, 3000), {L"1:1", L"4:3", L"16:9"}},
        {wxSize(3000, 3000), {L"1:1", L"4:3", L"3:4", L"16:9", L"2:3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(D::SuitingPresets(Presets(), c.document)), c.names) << c.document.x << "x" << c.document.y;
}

TEST(ContentResizeDlg, MoreThan99PresetsNeverMeetTheMenusOwnCommands)
{
    const size_t count = 300;
    std::set<unsigned> seen;
    const std::set<unsigned> own = {D::kCustomCommand, D::kWholeCommand, D::kSelectionCommand};
    for (size_t i = 0; i < count; ++i) {
        const unsigned id = D::PresetCommand(i);
        EXPECT_TRUE(seen.insert(id).second) << "preset " << i << " shares " << id;
        EXPECT_EQ(own.count(id), 0u) << "preset " << i;
        EXPECT_FALSE(id >= D::kFirstSavedMask && id <= D::kLastSavedMask) << "preset " << i << " takes a mask's id";
        EXPECT_EQ(D::PresetIndex(id, count), int(i));
    }
    EXPECT_EQ(D::PresetCommand(0), 201u);
    EXPECT_EQ(D::PresetCommand(98), 299u);
    // Commands that name no preset of the list.
    for (unsigned id : {100u, 101u, 200u, 9001u, 250u})
        EXPECT_EQ(D::PresetIndex(id, 10), -1) << id;
    EXPECT_EQ(D::PresetIndex(D::PresetCommand(150), 100), -1);
}

TEST(ContentResizeDlg, ARatioOrADragPutsTheHandleAndGivesTheSize)
{
    // A 4000 x 3000 picture shown at 800 x 600 from (10, 20).
    const wxRect full(10, 20, 800, 600);
    const wxSize source(4000, 3000);
    struct Case {
        const char* name;
        wxPoint handle;
        wxSize size;
    };
    const Case cases[] = {
        // 1:1: narrower, 600 screen pixels are 3000 source pixels.
        {"1:1", D::RatioHandle(full, 1, 1), wxSize(3000, 3000)},
        // 16:9 is wider: shorter, 800 x 9 / 16 = 450 rows are 2250.
        {"16:9", D::RatioHandle(full, 16, 9), wxSize(4000, 2250)},
        {"unchanged", wxPoint(810, 620), source},
        // Pulled mostly left: only narrower; mostly up: only shorter.
        {"pulled left", D::DragHandle(wxPoint(410, 600), full), wxSize(2000, 3000)},
        {"pulled up", D::DragHandle(wxPoint(790, 320), full), wxSize(4000, 1500)},
        // Past the right or bottom edge it stays at the full size.
        {"pulled out", D::DragHandle(wxPoint(2000, 900), full), source},
        // Past the left edge the handle stays a pixel in: 5 source pixels,
        // never a picture of no columns.
        {"past the left edge", D::DragHandle(wxPoint(-300, 610), full), wxSize(5, 3000)},
        {"handle on the edge", wxPoint(10, 20), wxSize(1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D::TargetSize(c.handle, full, source), c.size) << c.name;
    EXPECT_EQ(D::RatioHandle(full, 1, 1), wxPoint(610, 620));
    EXPECT_EQ(D::DragHandle(wxPoint(-300, 610), full), wxPoint(11, 620));
}

TEST(ContentResizeDlg, KeptMasksAreCutToTheSmallerDocument)
{
    COVDoc doc;
    ASSERT_TRUE(doc.m_Channel.Create(10, 4));
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 10; ++x)
            doc.m_Channel.GetRow(y)[x] = uint8_t(10 * y + x);
    wxSharedPtr<SEL_MASK> saved(new SEL_MASK);
    ASSERT_TRUE(saved->mask.Create(4, 2));
    std::memset(saved->mask.GetBuffer(), 255, 8);
    saved->x = 5;
    saved->y = 1;
    saved->nCanvasWidth = 10;
    saved->nCanvasHeight = 4;
    doc.m_rgpSelMasks.push_back(saved);

    ASSERT_TRUE(D::CutMasks(doc, wxSize(6, 3)));
    ASSERT_EQ(doc.m_Channel.m_nWidth, 6u);
    ASSERT_EQ(doc.m_Channel.m_nHeight, 3u);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 6; ++x)
            EXPECT_EQ(doc.m_Channel.GetRow(y)[x], 10 * y + x) << x << "," << y;
    // The saved selection expands on the new canvas: its part inside it.
    CChannel8 expanded;
    ASSERT_TRUE(RecoverFromMaskList(&expanded, 6, 3, saved.get()));
    EXPECT_EQ(expanded.GetRow(1)[5], 255);
    EXPECT_EQ(expanded.GetRow(1)[4], 0);
    EXPECT_EQ(expanded.GetRow(2)[5], 255);
}
