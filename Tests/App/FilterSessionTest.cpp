// The pixels behind a filter dialog: the blend and mask laid over each
// preview, and Apply, OK and Cancel with the Apply backup file.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include "BlendMode.h"
#include "Channel8.h"
#include "EditedDocument.h"
#include "FilterSession.h"
#include "LosslessCodec.h"
#include "TempFileStore.h"
#include "TempFolder.h"
#include "WxBaseEnvironment.h"

namespace {

::testing::Environment* const g_wx = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

// Channels go in the order blue, green, red, alpha. The casts wrap, so a value outside 0 to 65535
// is reduced modulo 65536 rather than clamped.
CPixel16 Px(int b, int g, int r, int a) { return CPixel16{uint16_t(b), uint16_t(g), uint16_t(r), uint16_t(a)}; }

bool Same(const CPixel16& a, const CPixel16& b) { return a.b == b.b && a.g == b.g && a.r == b.r && a.a == b.a; }

::testing::AssertionResult SameImage(const CQuorinImage16& a, const CQuorinImage16& b)
{
    // The sizes must match first: the loop below indexes both buffers with the pixel count of a,
    // which would overrun b if b were smaller.
    if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight)
        return ::testing::AssertionFailure() << "sizes differ";
    for (uint32_t i = 0; i < a.m_nTotalPixel; ++i)
        if (!Same(a.GetBuffer()[i], b.GetBuffer()[i]))
            return ::testing::AssertionFailure() << "pixel " << i << " differs";
    return ::testing::AssertionSuccess();
}

// Makes an image of one colour. False means Create failed and the image must not be used, so
// callers wrap the call in ASSERT_TRUE.
bool Fill(CQuorinImage16& image, unsigned w, unsigned h, CPixel16 p)
{
    if (!image.Create(w, h))
        return false;
    std::fill_n(image.GetBuffer(), image.m_nTotalPixel, p);
    return true;
}

// A pattern that touches the whole word range, different per seed.
bool Pattern(CQuorinImage16& image, unsigned w, unsigned h, unsigned seed)
{
    if (!image.Create(w, h))
        return false;
    // The seed picks the start of a 32-bit generator that wraps on overflow, so the same seed and
    // size give the same pixels on each run.
    uint32_t s = seed * 2654435761u + 1;
    for (uint32_t i = 0; i < image.m_nTotalPixel; ++i) {
        auto next = [&s] {
            // The upper 16 bits are taken because the low bits of such a generator repeat after
            // short cycles.
            s = s * 1664525u + 1013904223u;
            return uint16_t(s >> 16);
        };
        // A braced list is evaluated from left to right, so the four draws reach blue, green, red
        // and alpha in a fixed order. Ordinary function arguments would not promise that.
        image.GetBuffer()[i] = CPixel16{next(), next(), next(), next()};
    }
    return true;
}

// A canvas with one layer at a position and a selection of canvas size.
class FakeDocument : public IEditedDocument {
public:
    CQuorinImage16* GetCurLayerImage() override { return layer; }
    // Never null: a document without a selection is shown by a channel that has no pixels yet.
    const CChannel8* GetSelection() override { return &selection; }
    wxSize GetCanvasSize() override { return canvas; }
    // The position is written even when the answer is false; only the return value tells whether
    // the image is the current layer.
    bool GetLayerPosition(const CQuorinImage16* image, wxPoint* at) override
    {
        *at = position;
        return image == layer;
    }
    void SetModified() override { modified = true; }
    COVDoc* GetOVDoc() override { return nullptr; }
    CMetaData* GetMetaData() override { return nullptr; }

    // Borrowed from the test, which keeps the image alive while the session is in use.
    CQuorinImage16* layer = nullptr;
    CChannel8 selection;
    wxSize canvas{0, 0};
    wxPoint position{0, 0};
    bool modified = false;
};

// Stands in for a filter: writes a result made from the source into the layer.
void RunFilter(const CFilterSession& session, int add)
{
    const CQuorinImage16& src = session.GetSource();
    CQuorinImage16* dst = session.GetDestination();
    for (uint32_t i = 0; i < src.m_nTotalPixel; ++i) {
        CPixel16 p = src.GetBuffer()[i];
        // Wraps past 65535: 65500 + 100 gives 64. Together with the flipped red bits below, every
        // pixel is sure to differ from its source after one run.
        p.b = uint16_t(p.b + add);
        p.r = uint16_t(p.r ^ 0x5555);
        dst->GetBuffer()[i] = p;
    }
}

// Without wxDIR_DIRS the search stays in the folder itself and does not go down into subfolders.
int CountFiles(const wxString& folder, const wxString& spec)
{
    wxArrayString files;
    return int(wxDir::GetAllFiles(folder, &files, spec, wxDIR_FILES));
}

} // namespace

TEST(FilterSession, BlendModesAndOpacityOverOnePixel)
{
    // Worked by hand: source (backdrop) and result (layer) words.
    const CPixel16 src = Px(10000, 40000, 30000, 65535);
    // Red is one above the source's red, which makes half opacity land on a fraction and the
    // difference come out as 1. The low alpha shows which image the alpha is taken from.
    const CPixel16 res = Px(20000, 30000, 30001, 1000);
    struct Case {
        int mode, opacity;
        CPixel16 want;
    };
    const Case cases[] = {
        {BLEND_NORMAL, 100, res},                          // untouched: no pass at all
        {BLEND_NORMAL, 50, Px(15000, 35000, 30000, 1000)}, // 30000.5 truncates
        {BLEND_NORMAL, 0, Px(10000, 40000, 30000, 1000)},  // source colour, result alpha
        {BLEND_DARKEN, 100, Px(10000, 30000, 30000, 1000)},
        {BLEND_LIGHTEN, 100, Px(20000, 40000, 30001, 1000)},
        {BLEND_DIFFERENCE, 100, Px(10000, 10000, 1, 1000)},
        // 30% of the difference over 70% of the source: red (30 + 2100000) / 100.
        {BLEND_DIFFERENCE, 30, Px(10000, 31000, 21000, 1000)},
        {3, 100, res}, // a number without a mode of its own blends as normal
    };
    int checked = 0;
    for (const Case& c : cases) {
        // The blend overwrites the layer in place, so each case starts with new images.
        CQuorinImage16 source, layer;
        ASSERT_TRUE(Fill(source, 2, 1, src));
        ASSERT_TRUE(Fill(layer, 2, 1, res));
        CFilterSession session;
        ASSERT_TRUE(session.SetIO(&source, &layer, nullptr));
        session.SetBlend(c.mode, c.opacity);
        session.FinishPreview();
        for (int i = 0; i < 2; ++i) {
            const CPixel16 got = layer.GetBuffer()[i];
            EXPECT_TRUE(Same(got, c.want)) << "mode " << c.mode << " opacity " << c.opacity << ": " << got.b << ","
                                           << got.g << "," << got.r << "," << got.a;
            ++checked;
        }
    }
    // Eight cases of two pixels each; the count proves that no case was skipped.
    EXPECT_EQ(checked, 16);
}

TEST(FilterSession, BlendPassMatchesPlainPerPixelReference)
{
    CQuorinImage16 source, result;
    ASSERT_TRUE(Pattern(source, 37, 11, 1));
    ASSERT_TRUE(Pattern(result, 37, 11, 2));
    int checked = 0;
    for (int mode = 0; mode <= 11; ++mode) {
        for (int opacity : {0, 1, 33, 50, 99, 100}) {
            CQuorinImage16 layer;
            // Each combination needs a new copy of the result, because ApplyBlending writes over
            // the layer.
            ASSERT_TRUE(layer.DuplicateFrom(&result));
            CFilterSession session;
            ASSERT_TRUE(session.SetIO(&source, &layer, nullptr));
            session.SetBlend(mode, opacity);
            // Called directly instead of through FinishPreview, so the blend is compared by
            // itself.
            session.ApplyBlending();
            CQuorinImage16 want;
            ASSERT_TRUE(want.DuplicateFrom(&result));
            for (uint32_t i = 0; i < want.m_nTotalPixel; ++i) {
                const CPixel16 s = source.GetBuffer()[i], r = result.GetBuffer()[i];
                CPixel16 b = r;
                // The reference blends at full strength first and mixes by opacity afterwards.
                // Since b starts as the result, a channel that BlendPixel left alone would still
                // have a defined value.
                BlendPixel(&s, &r, &b, mode);
                const double o = opacity / 100.0;
                // The cast truncates, so a whole number that floating point gives as
                // 29999.99999999999 would lose 1. Adding 1e-9 prevents that, and it cannot lift a
                // true fraction: with whole percentages the results lie 0.01 apart. The alpha
                // comes from the result in every mode.
                want.GetBuffer()[i] = Px(int(o * b.b + (1 - o) * s.b + 1e-9), int(o * b.g + (1 - o) * s.g + 1e-9),
                                         int(o * b.r + (1 - o) * s.r + 1e-9), r.a);
            }
            EXPECT_TRUE(SameImage(layer, want)) << "mode " << mode << " opacity " << opacity;
            ++checked;
        }
    }
    // Twelve modes times six opacities.
    EXPECT_EQ(checked, 72);
}

TEST(FilterSession, MaskFollowsLayerPositionAfterBlend)
{
    // A 2 x 1 layer at (1, 1) of a 3 x 2 canvas: it meets mask bytes 128 and 0.
    FakeDocument doc;
    doc.canvas = wxSize(3, 2);
    doc.position = wxPoint(1, 1);
    ASSERT_TRUE(doc.selection.Create(3, 2));
    // Layer pixel 0 lies at canvas (1, 1), byte 1 * 3 + 1 = 4, and pixel 1 at byte 5. If the
    // position were ignored, both pixels would meet 255 and keep the full blend, so the expected
    // values below would fail.
    const uint8_t bytes[6] = {255, 255, 255, 255, 128, 0};
    std::copy_n(bytes, 6, doc.selection.GetBuffer());
    CQuorinImage16 layer;
    ASSERT_TRUE(Fill(layer, 2, 1, Px(10000, 20000, 30000, 40000)));
    doc.layer = &layer;

    CFilterSession session;
    // Must come before the layer is overwritten: binding takes the present pixels as the source,
    // and the fill that follows plays the filter's result.
    ASSERT_TRUE(session.SetDoc(&doc));
    EXPECT_EQ(session.GetMask(), &doc.selection);
    std::fill_n(layer.GetBuffer(), 2, Px(60000, 0, 30255, 50000));
    session.SetBlend(BLEND_NORMAL, 50); // (35000, 10000, 30127)
    session.FinishPreview();
    // 128: blended + 127 * (source - blended) / 255, truncated:
    // blue 35000 - 12450.98 -> 22550, green 10000 + 4980.39 -> 14980,
    // red 30127 - 63.25 -> 30064; the alpha stays the result's.
    EXPECT_TRUE(Same(layer.GetBuffer()[0], Px(22550, 14980, 30064, 50000)));
    // Here the alpha goes back to the source's 40000 as well, whereas the partly masked pixel
    // keeps the result's 50000.
    EXPECT_TRUE(Same(layer.GetBuffer()[1], Px(10000, 20000, 30000, 40000))) << "mask 0 gives the pixel back whole";
    EXPECT_FALSE(session.IsAutomatable());
}

// Both images have four pixels, so comparing pixel counts would not notice the mismatch; width and
// height have to be compared. A darken at 50% would turn the 9s into 1, 2 and 3, so a blend that
// ran anyway would show.
TEST(FilterSession, ResultOfAnotherSizeIsLeftAlone)
{
    CQuorinImage16 source, layer;
    ASSERT_TRUE(Fill(source, 2, 2, Px(1, 2, 3, 4)));
    ASSERT_TRUE(Fill(layer, 4, 1, Px(9, 9, 9, 9)));
    CChannel8 mask;
    ASSERT_TRUE(mask.Create(4, 1));
    CFilterSession session;
    ASSERT_TRUE(session.SetIO(&source, &layer, &mask));
    session.SetBlend(BLEND_DARKEN, 50);
    session.FinishPreview();
    EXPECT_EQ(std::count_if(layer.GetBuffer(), layer.GetBuffer() + 4, [](CPixel16 p) { return Same(p, Px(9, 9, 9, 9)); }),
              4);
}

TEST(FilterSession, DocumentBinding)
{
    FakeDocument doc;
    doc.canvas = wxSize(2, 2);
    CFilterSession session;
    // No layer: no destination; a selection without pixels is no mask.
    ASSERT_TRUE(session.SetDoc(&doc));
    EXPECT_EQ(session.GetDestination(), nullptr);
    EXPECT_EQ(session.GetMask(), nullptr);
    ASSERT_TRUE(doc.selection.Create(2, 2));
    // Bound again after the selection gets its pixels, so the check does not depend on the session
    // noticing the change by itself.
    ASSERT_TRUE(session.SetDoc(&doc));
    EXPECT_EQ(session.GetMask(), &doc.selection);
    EXPECT_FALSE(session.Apply(nullptr)) << "nothing to apply without a layer";

    CQuorinImage16 layer;
    ASSERT_TRUE(Pattern(layer, 2, 2, 5));
    doc.layer = &layer;
    ASSERT_TRUE(session.SetDoc(&doc));
    EXPECT_EQ(session.GetDestination(), &layer);
    EXPECT_TRUE(SameImage(session.GetSource(), layer));
    // A null document is accepted and clears both the destination and the mask of the earlier
    // binding.
    ASSERT_TRUE(session.SetDoc(nullptr));
    EXPECT_EQ(session.GetDestination(), nullptr);
    EXPECT_EQ(session.GetMask(), nullptr);
}

TEST(FilterSession, AutomatableOnlyForThePlainFilter)
{
    CQuorinImage16 source, layer;
    ASSERT_TRUE(Fill(source, 1, 1, Px(1, 2, 3, 65535)));
    ASSERT_TRUE(layer.DuplicateFrom(&source));
    // Has no pixels on purpose: a mask handed to SetIO counts by being there, while SetDoc treats
    // an empty selection as no mask.
    CChannel8 mask;
    struct Case {
        int mode, opacity;
        bool masked, want;
    };
    // An opacity of 150 counts as full. Each of the false cases departs from the plain filter in
    // one respect only: opacity, mode or mask.
    const Case cases[] = {
        {BLEND_NORMAL, 100, false, true},  {BLEND_NORMAL, 150, false, true}, {BLEND_NORMAL, 99, false, false},
        {BLEND_SCREEN, 100, false, false}, {BLEND_NORMAL, 100, true, false},
    };
    for (const Case& c : cases) {
        CFilterSession session;
        ASSERT_TRUE(session.SetIO(&source, &layer, c.masked ? &mask : nullptr));
        session.SetBlend(c.mode, c.opacity);
        EXPECT_EQ(session.IsAutomatable(), c.want) << c.mode << " " << c.opacity << " " << c.masked;
    }
    TempFolder folder;
    CTempFileStore store;
    // The store must be open before the first Apply, which writes its backup there.
    ASSERT_TRUE(store.Open(folder.Path()));
    CFilterSession applied;
    ASSERT_TRUE(applied.SetIO(&source, &layer, nullptr));
    ASSERT_TRUE(applied.Apply(&store));
    EXPECT_FALSE(applied.IsAutomatable()) << "an Apply makes the step manual";
}

TEST(FilterSession, ApplyTwiceThenCancelGivesTheLayerBack)
{
    TempFolder folder;
    CTempFileStore store;
    ASSERT_TRUE(store.Open(folder.Path()));
    FakeDocument doc;
    CQuorinImage16 layer, original;
    ASSERT_TRUE(Pattern(layer, 9, 7, 3));
    // Copied before any filter runs, since the layer is changed in place from here on.
    ASSERT_TRUE(original.DuplicateFrom(&layer));
    doc.layer = &layer;
    doc.canvas = wxSize(9, 7);

    CFilterSession session;
    ASSERT_TRUE(session.SetDoc(&doc));
    RunFilter(session, 100);
    ASSERT_TRUE(session.Apply(&store));
    const wxString backup = session.GetBackupPath();
    EXPECT_TRUE(backup.StartsWith(folder.Path() + "filter")) << backup;
    EXPECT_TRUE(wxFileExists(backup));
    EXPECT_TRUE(SameImage(session.GetSource(), layer)) << "the result is the new starting point";
    // Starts from the applied result, so blue is now 107 above the original.
    RunFilter(session, 7);
    ASSERT_TRUE(session.Apply(&store));
    EXPECT_EQ(session.GetBackupPath(), backup) << "only the first Apply writes the backup";
    // Left unapplied, so Restore has to undo a pending preview as well as two Applies.
    RunFilter(session, 3);

    session.Restore();
    // The backup holds the layer as the image codec stores it.
    CQuorinImage16 stored;
    {
        const wxString probe = folder.Path() + "probe";
        // The original goes through the same codec as the backup, so anything the codec changes in
        // a pixel affects both sides alike. The name does not start with "filter", which keeps it
        // apart from backup files.
        wxFFile out(probe, "wb");
        ASSERT_TRUE(CLosslessCodec::Encode(&original, &out));
        // Closed before reading, so that buffered bytes are in the file when Decode opens it.
        ASSERT_TRUE(out.Close());
        wxFFile in(probe, "rb");
        ASSERT_TRUE(CLosslessCodec::Decode(&in, &stored));
    }
    EXPECT_TRUE(SameImage(layer, stored));
    EXPECT_FALSE(wxFileExists(backup));
    EXPECT_FALSE(session.IsApplied());
}

TEST(FilterSession, ApplyThenOkKeepsTheLastResultAndDropsTheBackup)
{
    TempFolder folder;
    CTempFileStore store;
    ASSERT_TRUE(store.Open(folder.Path()));
    CQuorinImage16 source, layer;
    ASSERT_TRUE(Pattern(source, 5, 5, 8));
    ASSERT_TRUE(layer.DuplicateFrom(&source));
    CFilterSession session;
    ASSERT_TRUE(session.SetIO(&source, &layer, nullptr));
    RunFilter(session, 11);
    ASSERT_TRUE(session.Apply(&store));
    // A second run after the Apply puts blue 22 above the source, so the kept result differs from
    // both the source and the applied image.
    RunFilter(session, 11);
    CQuorinImage16 last;
    ASSERT_TRUE(last.DuplicateFrom(&layer));
    // Read before Accept, so the check for the file does not depend on what the session reports
    // afterwards.
    const wxString backup = session.GetBackupPath();
    session.Accept();
    EXPECT_FALSE(wxFileExists(backup));
    EXPECT_TRUE(SameImage(layer, last));
    EXPECT_FALSE(session.IsAutomatable()) << "the step after an Apply stays manual";
}

TEST(FilterSession, CancelWithoutApplyCopiesTheSourceBackExactly)
{
    CQuorinImage16 source, layer;
    ASSERT_TRUE(Pattern(source, 6, 3, 4));
    ASSERT_TRUE(layer.DuplicateFrom(&source));
    CFilterSession session;
    ASSERT_TRUE(session.SetIO(&source, &layer, nullptr));
    RunFilter(session, 1);
    // With no Apply there is no backup to decode, so the pixels are compared with the source
    // itself and not with a codec round trip.
    session.Restore();
    EXPECT_TRUE(SameImage(layer, source));
}

// Apply must succeed as a whole or change nothing: after a failure the session is not applied, its
// source is the old one and Restore works from that source.
TEST(FilterSession, BackupThatCannotBeWrittenStopsTheApply)
{
    TempFolder folder;
    struct Case {
        const char* what;
        bool openStore;
        unsigned width;
    };
    // No file can be made; a layer too wide for the image record cannot be encoded.
    const Case cases[] = {{"no temporary folder", false, 8}, {"encoding fails", true, 65536}};
    for (const Case& c : cases) {
        // In the first case the store was never opened. In the second the file can be made but the
        // encoding fails, so Apply has to remove what it began.
        CTempFileStore store;
        if (c.openStore) {
            ASSERT_TRUE(store.Open(folder.Path()));
        }
        CQuorinImage16 source, layer;
        ASSERT_TRUE(Pattern(source, c.width, 1, 6));
        ASSERT_TRUE(layer.DuplicateFrom(&source));
        CFilterSession session;
        ASSERT_TRUE(session.SetIO(&source, &layer, nullptr));
        RunFilter(session, 5);
        EXPECT_FALSE(session.Apply(&store)) << c.what;
        EXPECT_FALSE(session.IsApplied()) << c.what;
        EXPECT_EQ(CountFiles(folder.Path(), "filter*"), 0) << c.what << ": no half-written backup stays";
        EXPECT_TRUE(SameImage(session.GetSource(), source)) << c.what << ": the starting point is unchanged";
        session.Restore();
        EXPECT_TRUE(SameImage(layer, source)) << c.what << ": Cancel still gives the layer back";
    }
}

TEST(FilterSession, DamagedBackupFallsBackToTheLastApply)
{
    TempFolder folder;
    CTempFileStore store;
    ASSERT_TRUE(store.Open(folder.Path()));
    CQuorinImage16 source, layer;
    ASSERT_TRUE(Pattern(source, 4, 4, 9));
    ASSERT_TRUE(layer.DuplicateFrom(&source));
    CFilterSession session;
    ASSERT_TRUE(session.SetIO(&source, &layer, nullptr));
    RunFilter(session, 2);
    ASSERT_TRUE(session.Apply(&store));
    // The state Restore should fall back to, copied before the next run changes the layer.
    CQuorinImage16 applied;
    ASSERT_TRUE(applied.DuplicateFrom(&layer));
    {
        // Opening with "wb" empties the backup, and two bytes are too few to decode. The file
        // still exists, so the failure comes from reading it; the inner scope closes it before
        // Restore opens it.
        wxFFile cut(session.GetBackupPath(), "wb");
        ASSERT_TRUE(cut.Write("\x04\x00", 2) == 2);
    }
    // Moves the layer away from the applied copy, so a Restore that did nothing would fail the
    // comparison.
    RunFilter(session, 2);
    session.Restore();
    EXPECT_TRUE(SameImage(layer, applied));
    // The backup is deleted even though it could not be read.
    EXPECT_EQ(CountFiles(folder.Path(), "filter*"), 0);
}
